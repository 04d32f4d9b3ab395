#pragma once
// The reproduction tab of the plant and animal details: the player buys yearly automatic
// reproductions of the kind while enough individuals are supported, and may give steps back
// without refund.
#include "widgets/ImGuiCompat.h"

#include <cstdint>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// Buys up to `steps` steps, each at its own price, while the supported individuals and the balance
// suffice. Returns how many were bought.
int32_t BuyReproductionSteps(TreeGameState& state, EntityInfo& info, int32_t steps);
// Gives up to `steps` steps back, never below none; nothing is refunded.
void GiveBackReproductionSteps(EntityInfo& info, int32_t steps);

void ShowReproductionTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size);

} // namespace Process
