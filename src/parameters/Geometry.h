#pragma once
// Small 2D tests and mappings shared by the paths, the step, the renderer and the entities.
#include "base/MathTypes.h"

#include <cmath>

namespace Process {

bool SegmentIntersectsCircle(vec2 a, vec2 b, vec2 centre, float radius);

// Segment p1-q1 against segment p2-q2, touching included.
bool SegmentsIntersect(vec2 p1, vec2 q1, vec2 p2, vec2 q2);
// 0 collinear, 1 clockwise, 2 counter-clockwise.
int Orientation(vec2 p, vec2 q, vec2 r);
// Whether q lies within the box spanned by p and r (used for collinear points).
bool OnSegment(vec2 p, vec2 q, vec2 r);

// Where the ray from origin along direction crosses the segment a-b, as the segment parameter in
// [0, 1], or -1 when it does not. Inline: ray tests call it for every chord they cannot rule out.
inline float SegmentIntersection(vec2 origin, vec2 direction, vec2 a, vec2 b) {
    const vec2 s = b - a;
    const vec2 w = origin - a;
    const float denom = direction.x * s.y - direction.y * s.x;
    if (std::fabs(denom) < 1e-6f) return -1.0f;
    const float t = (s.x * w.y - s.y * w.x) / denom;
    const float u = (direction.x * w.y - direction.y * w.x) / denom;
    if (t >= 0.0f && u >= 0.0f && u <= 1.0f) return u;
    return -1.0f;
}

float Cross2D(vec2 a, vec2 b);

bool PointInRect(vec2 p, vec2 min, vec2 max);
bool PointInRectWithMargin(vec2 p, vec2 min, vec2 max, float margin);
bool PointInRectWithMargins(vec2 p, vec2 min, vec2 max, float marginX, float marginY);
// Strict: boxes that only touch do not overlap. Inline: the growth of a mycelium and the walks over
// branches and threads ask it millions of times a second.
inline bool BoxesOverlap(vec2 aMin, vec2 aMax, vec2 bMin, vec2 bMax) {
    return aMin.x < bMax.x && aMax.x > bMin.x && aMin.y < bMax.y && aMax.y > bMin.y;
}

// Maps x from [a, b] to [c, d] and clamps to the interval between c and d.
float RemapClamped(float x, float a, float b, float c, float d);

} // namespace Process
