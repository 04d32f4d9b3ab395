#pragma once
// The mapping between world units and screen pixels, and the visibility questions drawing, sound and
// spawning ask. One affine map: the world's camera centre shows at the middle of the display, scaled
// by the camera scale (pixels per world unit). Both axes keep their direction, y growing downward on
// the screen and in the world, so the visible world rectangle runs from screenToWorld((0, 0)) to
// screenToWorld(viewSize).
//
// Every drawn point of every entity passes through worldToScreen, so these stay inline and allocate
// nothing. The declarations are members of TreeGameState; this header holds their definitions (the
// world view's free functions in view/ScreenMapping.h are the same mapping).
#include "TreeGameState.h"
#include "view/ViewTransform.h"

#include <algorithm>
#include <vector>

namespace Process {

inline ViewTransform TreeGameState::viewTransform() const {
    return ViewTransform{world.cameraCenter, world.cameraScale, viewSize, dpiScale};
}

inline vec2 TreeGameState::worldToScreen(const vec2& p) const {
    return WorldToScreen(viewTransform(), p);
}

inline vec2 TreeGameState::screenToWorld(const vec2& s) const {
    return ScreenToWorld(viewTransform(), s);
}

// A rectangle that only touches an edge of the display is off screen.
inline bool TreeGameState::isRectOnScreen(const vec2& minCorner, const vec2& maxCorner) const {
    return IsRectOnScreen(viewTransform(), minCorner, maxCorner);
}

inline bool TreeGameState::isBoxOnScreen(const vec2& minCorner, const vec2& maxCorner, float margin) const {
    return IsBoxOnScreen(viewTransform(), minCorner, maxCorner, margin);
}

// Points on the border of the visible rectangle count as visible.
inline bool TreeGameState::anyPointOnScreen(const std::vector<vec2>& points) const {
    const vec2 topLeft = screenToWorld(vec2(0.0f, 0.0f));
    const vec2 bottomRight = screenToWorld(viewSize);
    return std::any_of(points.begin(), points.end(), [&](const vec2& p) {
        return topLeft.x <= p.x && p.x <= bottomRight.x && topLeft.y <= p.y && p.y <= bottomRight.y;
    });
}

inline float TreeGameState::unlockedWorldWest() const {
    return -static_cast<float>(world.unlockedChunksWest) * parameters.game.chunkWidth;
}

inline float TreeGameState::unlockedWorldEast() const {
    return static_cast<float>(world.unlockedChunksEast) * parameters.game.chunkWidth;
}

inline bool TreeGameState::isInsideWorldX(float x) const {
    return unlockedWorldWest() <= x && x <= unlockedWorldEast();
}

// With an empty span (east end west of the west end) the east end wins.
inline vec2 TreeGameState::clampToWorldX() const {
    const float x = std::min(unlockedWorldEast(), std::max(unlockedWorldWest(), world.cameraCenter.x));
    return vec2(x, world.cameraCenter.y);
}

} // namespace Process
