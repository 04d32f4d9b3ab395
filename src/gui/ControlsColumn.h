#pragma once
// The column of panel buttons at the bottom left (plants, animals, tools, menu), the tools the level
// offers, and the three speed buttons at the top left.
#include <cstdint>

namespace Process {

struct TreeGameState;

// Refills `ui.toolRows`: in a campaign level the tools bought as evolutions first, then the level's
// tools in list order; in a free-play forest every tool; without a level record none.
void RebuildToolRows(TreeGameState& state);

// The height of the column in units of the interface scale: the tools button is left out while the
// level offers no tools.
float ControlsColumnHeight(const TreeGameState& state);

// The column's width in units of the interface scale.
inline constexpr float kControlsColumnWidth = 50.0f;

// The column's top in the host window (pixels from the host's top) for a host of that height.
float ControlsColumnTop(const TreeGameState& state, float hostHeight);

void ShowControlsColumn(TreeGameState& state);

// The game speeds the three buttons choose.
inline constexpr float kSpeedButtonSpeeds[3] = {1.0f, 3.0f, 9.0f};
void ShowSpeedButtons(TreeGameState& state);

} // namespace Process
