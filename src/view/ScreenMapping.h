#pragma once
// The world-to-screen mapping the view draws and reads the pointer with: the camera centre shows at
// the middle of the view, scaled by the camera scale; y grows downward in both. Inline, because every
// drawn point passes through it.
#include "TreeGameState.h"

namespace Process {

inline vec2 WorldToScreen(const TreeGameState& state, vec2 p) {
    return state.worldToScreen(p);
}

inline vec2 ScreenToWorld(const TreeGameState& state, vec2 s) {
    return state.screenToWorld(s);
}

// Whether the world rectangle overlaps the view; touching an edge is not enough.
inline bool IsRectOnScreen(const TreeGameState& state, vec2 minCorner, vec2 maxCorner) {
    return state.isRectOnScreen(minCorner, maxCorner);
}

} // namespace Process
