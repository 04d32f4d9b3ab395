/*
 * Tests how points, segments, circles and rectangles meet in the plane, and maps a number from one
 * interval to another. SegmentsIntersect builds on Orientation and OnSegment; the rectangle tests
 * with margins widen the box and hand on to PointInRect. No function keeps state.
 */
#include "parameters/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Process {

bool SegmentIntersectsCircle(vec2 a, vec2 b, vec2 centre, float radius) {
    // Points of the segment are a + t * d with t in [0, 1]; qa, qb and qc are the quadratic whose
    // roots are the t values on the circle's edge.
    const vec2 d = b - a;
    const vec2 f = a - centre;
    const float qa = glm::dot(d, d);
    const float qb = 2.0f * glm::dot(f, d);
    const float qc = glm::dot(f, f) - radius * radius;
    const float disc = qb * qb - 4.0f * qa * qc;
    // Also rejects a not-a-number discriminant.
    if (!(disc >= 0.0f)) return false;
    const float root = std::sqrt(disc);
    const float t1 = (-qb - root) * (0.5f / qa);
    const float t2 = (root - qb) * (0.5f / qa);
    if (t1 >= 0.0f && t1 <= 1.0f) return true;
    if (t2 >= 0.0f && t2 <= 1.0f) return true;
    // Both roots outside [0, 1] on opposite sides: the whole segment lies inside the circle.
    return t1 < 0.0f && t2 > 1.0f;
}

int Orientation(vec2 p, vec2 q, vec2 r) {
    // For (0,0), (1,0), (1,1) this gives 0 * 0 - 1 * 1 = -1, so 2.
    const float v = (q.y - p.y) * (r.x - q.x) - (r.y - q.y) * (q.x - p.x);
    if (v > 0.0f) return 1;
    if (v < 0.0f) return 2;
    return 0;
}

bool OnSegment(vec2 p, vec2 q, vec2 r) {
    return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
           q.y >= std::min(p.y, r.y);
}

bool SegmentsIntersect(vec2 p1, vec2 q1, vec2 p2, vec2 q2) {
    const int o1 = Orientation(p1, q1, p2);
    const int o2 = Orientation(p1, q1, q2);
    const int o3 = Orientation(p2, q2, p1);
    const int o4 = Orientation(p2, q2, q1);
    // Each segment has the other's ends on different sides.
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && OnSegment(p1, p2, q1)) return true;
    if (o2 == 0 && OnSegment(p1, q2, q1)) return true;
    if (o3 == 0 && OnSegment(p2, p1, q2)) return true;
    if (o4 == 0 && OnSegment(p2, q1, q2)) return true;
    return false;
}

float Cross2D(vec2 a, vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool PointInRect(vec2 p, vec2 min, vec2 max) {
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

bool PointInRectWithMargin(vec2 p, vec2 min, vec2 max, float margin) {
    return PointInRectWithMargins(p, min, max, margin, margin);
}

bool PointInRectWithMargins(vec2 p, vec2 min, vec2 max, float marginX, float marginY) {
    const vec2 m(marginX, marginY);
    return PointInRect(p, min - m, max + m);
}

float RemapClamped(float x, float a, float b, float c, float d) {
    const float v = (x - a) / (b - a) * (d - c) + c;
    // c may exceed d, while std::clamp needs its lower bound first. Mapping 20 from [0, 10] to [1,
    // 0] gives -1, clamped to 0.
    return std::clamp(v, std::min(c, d), std::max(c, d));
}

} // namespace Process
