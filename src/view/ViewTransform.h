#pragma once
// The one affine map between world units and screen pixels, as a small value: drawing code that only
// places points on the screen takes this instead of the whole game state. The camera centre shows at
// the middle of the view, scaled by the camera scale (pixels per world unit); y grows downward in both.
// Every drawn point passes through it, so it stays inline and allocates nothing.
#include "base/MathTypes.h"

namespace Process {

struct ViewTransform {
    vec2 cameraCenter{0.0f, 0.0f};
    // Pixels per world unit (the world's cameraScale).
    float scale = 1.0f;
    vec2 viewSize{0.0f, 0.0f};
    // The display's DPI factor, for line widths and detail thresholds.
    float dpiFactor = 1.0f;
    // Shapes and strokes that fit in a box this many pixels wide may be drawn with fewer corners or
    // points (AddConvexPolyFilledAtSize and its kin); 0 draws every shape whole. The world view sets it
    // zoomed far out.
    float tinyShapeExtent = 0.0f;
};

inline vec2 WorldToScreen(const ViewTransform& view, vec2 p) {
    const float k = view.scale;
    return vec2((p.x - view.cameraCenter.x) * k + view.viewSize.x * 0.5f,
                (p.y - view.cameraCenter.y) * k + view.viewSize.y * 0.5f);
}

inline vec2 ScreenToWorld(const ViewTransform& view, vec2 s) {
    const float r = 1.0f / view.scale;
    return vec2((s.x - view.viewSize.x * 0.5f) * r + view.cameraCenter.x,
                (s.y - view.viewSize.y * 0.5f) * r + view.cameraCenter.y);
}

// Whether the world rectangle overlaps the view; touching an edge is not enough.
inline bool IsRectOnScreen(const ViewTransform& view, vec2 minCorner, vec2 maxCorner) {
    const vec2 a = WorldToScreen(view, minCorner);
    const vec2 b = WorldToScreen(view, maxCorner);
    return view.viewSize.x > a.x && b.x > 0.0f && view.viewSize.y > a.y && b.y > 0.0f;
}

// The same for the rectangle grown by `margin` world units on every side.
inline bool IsBoxOnScreen(const ViewTransform& view, vec2 minCorner, vec2 maxCorner, float margin) {
    const vec2 grow(margin, margin);
    return IsRectOnScreen(view, minCorner - grow, maxCorner + grow);
}

} // namespace Process
