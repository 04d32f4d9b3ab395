#pragma once
// The interface scale s: every length of the interface is a number of pixels times s (the window's
// DPI factor times the player's interface scale, refreshed by the game's update every frame).
#include "TreeGameState.h"

namespace Process {

inline float GuiScale(const TreeGameState& state) {
    return state.uiScale;
}

} // namespace Process
