#pragma once
// The filter window beside the plant or animal list: one entry per attribute its kinds have, headed
// by the entry for all kinds. While a filter with an explanation is chosen, a second window above
// the list explains it, with links.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

#include <set>
#include <vector>

namespace Process {

struct TreeGameState;

// The entries shown: the offered values from None (all kinds) to GroundCover, ascending.
std::vector<EntityAttribute> ShownFilterEntries(const std::set<EntityAttribute>& offered);
// The filter after a click on `clicked`: clicking the chosen attribute again returns to all kinds.
EntityAttribute FilterAfterClick(EntityAttribute current, EntityAttribute clicked);
// The window's height in interface units for `entries` entries.
inline float FilterWindowHeight(int entries) {
    return 25.0f * static_cast<float>(entries) + 24.0f;
}

void ShowAttributeFilterWindow(const char* title, ImVec2 anchor, TreeGameState& state,
                               const std::set<EntityAttribute>& offered, const char* allKey,
                               EntityAttribute& value);

} // namespace Process
