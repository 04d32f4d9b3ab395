#pragma once
// While a plant or tool is armed and no panel is open, its picture follows the pointer with a line
// that helps to place it: how many live in the forest, and the water depth or the altitude at the
// pointer against the plant's limits. Clicking the picture disarms it.
#include "widgets/ImGuiCompat.h"

#include <string>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The information line under the plant's picture at the pointer (empty: none) and whether it is
// within the plant's limits.
struct PointerInfoLine {
    std::string text;
    bool withinLimits = true;
};
PointerInfoLine PlantPointerInfo(const TreeGameState& state, const EntityInfo& info);

// `plantsButton` and `toolsButton` are where the column's buttons stand (the touch-screen anchors).
void ShowPointerPictures(TreeGameState& state, ImVec2 plantsButton, ImVec2 toolsButton);

} // namespace Process
