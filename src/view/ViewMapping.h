#pragma once
// What drawing code includes to place world points on the screen, without the game state: the view
// transform (view/ViewTransform.h), the same map through anything that hands out its view
// (view/ScreenMapping.h), and the visibility questions drawing, sound and spawning ask. Code that
// holds the game state and uses its members includes TreeGameState.h itself; the state's own mapping
// members are defined there, on top of these.
//
// The visible world rectangle runs from ScreenToWorld(view, (0, 0)) to ScreenToWorld(view, viewSize).
#include "view/ScreenMapping.h"
#include "view/ViewTransform.h"

#include <algorithm>
#include <vector>

namespace Process {

// Whether any of the points lies in the visible world rectangle; points on its border count as visible.
inline bool AnyPointOnScreen(const ViewTransform& view, const std::vector<vec2>& points) {
    const vec2 topLeft = ScreenToWorld(view, vec2(0.0f, 0.0f));
    const vec2 bottomRight = ScreenToWorld(view, view.viewSize);
    return std::any_of(points.begin(), points.end(), [&](const vec2& p) {
        return topLeft.x <= p.x && p.x <= bottomRight.x && topLeft.y <= p.y && p.y <= bottomRight.y;
    });
}

} // namespace Process
