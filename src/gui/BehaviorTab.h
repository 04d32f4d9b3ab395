#pragma once
// The behaviour tab of the details: the player buys how many times a year the kind does its work by
// itself (hunting, droppings, eggs, cutting trees, digging up plants or holes) while enough
// individuals live, and may give steps back without refund.
#include "widgets/ImGuiCompat.h"

#include <cstdint>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The texts of the kind's behaviour: the title before and after the first step, the yearly rate in
// singular and plural, and the give-back button.
struct BehaviorTexts {
    const char* enableTitle;
    const char* increaseTitle;
    const char* rateSingular;
    const char* ratePlural;
    const char* decrease;
};
BehaviorTexts BehaviorTextsFor(const EntityInfo& info);

// Buys up to `steps` steps, each at its own price, while the supported individuals and the balance
// suffice. Returns how many were bought.
int32_t BuyBehaviorSteps(TreeGameState& state, EntityInfo& info, int32_t steps);
// Gives up to `steps` steps back, never below none; nothing is refunded.
void GiveBackBehaviorSteps(EntityInfo& info, int32_t steps);

void ShowAutoAbilitiesTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size);

} // namespace Process
