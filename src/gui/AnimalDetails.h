#pragma once
// The first tab of the animal details: the button that introduces the highlighted kind into the
// forest or buys one more individual, and the habitat needs for the population after the purchase.
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <string>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The window's height in interface units: a line per species, attribute and statistic need, at least 246.
float AnimalDetailsHeight(const EntityInfo& info);

// The title over the button: introduce the kind, or raise the population to one more.
std::string AnimalPopulationTitle(const TreeGameState& state, const EntityInfo& info);

// Buys up to `steps` individuals, each at its own price, while the balance covers it, the habitat
// supports one more and the kind's spawn succeeds. A failed spawn ends the purchase uncharged.
// Returns how many were bought.
int32_t BuyIndividuals(TreeGameState& state, EntityInfo& info, int32_t steps);

void ShowAnimalPopulationWindow(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size);

} // namespace Process
