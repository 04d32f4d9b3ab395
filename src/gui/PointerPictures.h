#pragma once
// While a plant or tool is armed and no panel is open, its picture follows the pointer with lines that
// help to place it: how many live in the forest; the water depth or the altitude at the pointer against
// the plant's limits; for bracket fungi and bark beetles the health of the tree under the pointer; for
// water the price and size of the lake it would dig; for bark beetles their price on that tree.
// Clicking the picture disarms it.
#include "widgets/ImGuiCompat.h"

#include <optional>
#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// One line beside a picture: its text, colour and top in interface units below the pointer.
struct PointerLine {
    std::string text;
    ImU32 color = IM_COL32_WHITE;
    float top = 0.0f;
};

// The information line beside the plant's picture (none, or one).
std::vector<PointerLine> PlantPointerLines(TreeGameState& state, const EntityInfo& plant);
// The lines beside the tool's picture.
std::vector<PointerLine> ToolPointerLines(TreeGameState& state, const EntityInfo& tool);

// The health of the living tree, or of the wood of the fallen trunk, under the pointer; none when the
// pointer is on neither or the value is unknown (the largest float).
std::optional<float> HealthUnderPointer(TreeGameState& state);

// `plantsButton` and `toolsButton` are where the column's buttons stand (the touch-screen anchors).
void ShowPointerPictures(TreeGameState& state, ImVec2 plantsButton, ImVec2 toolsButton);

} // namespace Process
