#pragma once
// The world-to-screen mapping the view draws and reads the pointer with: the camera centre shows at
// the middle of the view, scaled by the camera scale; y grows downward in both. Inline, because every
// drawn point passes through it.
#include "TreeGameState.h"

namespace Process {

inline vec2 WorldToScreen(const TreeGameState& state, vec2 p) {
    const GameWorld& world = state.world;
    return (p - world.cameraCenter) * world.cameraScale + state.viewSize * 0.5f;
}

inline vec2 ScreenToWorld(const TreeGameState& state, vec2 s) {
    const GameWorld& world = state.world;
    return (s - state.viewSize * 0.5f) * (1.0f / world.cameraScale) + world.cameraCenter;
}

// Whether the world rectangle overlaps the view; touching an edge is not enough.
inline bool IsRectOnScreen(const TreeGameState& state, vec2 minCorner, vec2 maxCorner) {
    const vec2 a = WorldToScreen(state, minCorner);
    const vec2 b = WorldToScreen(state, maxCorner);
    return state.viewSize.x > a.x && b.x > 0.0f && state.viewSize.y > a.y && b.y > 0.0f;
}

} // namespace Process
