#pragma once
// The newt's look for ants goes over every ant of the world in its container's order, and nearly all of
// them lie far from its mouth: four at a time are passed over by how far their x lies from the mouth's,
// and only the few that may be near are measured in full.
#include "base/MathTypes.h"

#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Process {

// A newt's mouth takes an ant closer than this, squared; the reach itself is its exact square root.
inline constexpr float kNewtReachSquared = 100.0f;
inline constexpr float kNewtReach = 10.0f;
static_assert(kNewtReach * kNewtReach == kNewtReachSquared);

// Whether the mouth takes something at `point`: the squared distance is below the reach. A point whose
// distance is no number (NaN) is taken, as the comparison has it.
inline bool WithinNewtReach(vec2 mouth, vec2 point) {
    const vec2 d = mouth - point;
    return !(glm::dot(d, d) >= kNewtReachSquared);
}

// The index of the first of the `count` places from `from` on that WithinNewtReach may hold for, or
// `count`. A place passed over is out of reach: its x lies at least the reach from the mouth's, so its
// x's squared distance alone, rounded, is at least the squared reach, and its y's distance is a number,
// so the sum cannot be NaN. `Place` is any record with a vec2 `position` (an ant).
template <class Place> int NextMaybeWithinNewtReach(const Place* places, int count, int from, vec2 mouth) {
    int i = from;
#if defined(__SSE__)
    // Two places a register, as (x, y, x, y): the x lanes ask |dx| >= reach, the y lanes |dy| >= 0, which
    // holds for every number and fails for NaN alone.
    const __m128 mouths = _mm_setr_ps(mouth.x, mouth.y, mouth.x, mouth.y);
    const __m128 bounds = _mm_setr_ps(kNewtReach, 0.0f, kNewtReach, 0.0f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    // Every lane of the answer set: both places are out of reach.
    auto outOfReach = [&](const Place& a, const Place& b) {
        const __m128 both =
            _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&a.position)),
                         reinterpret_cast<const __m64*>(&b.position));
        const __m128 distance = _mm_andnot_ps(sign, _mm_sub_ps(mouths, both));
        return _mm_cmpge_ps(distance, bounds);
    };
    // Eight at a time, their answers put together before the one test, then four: a look passes over
    // thousands of ants.
    for (; i + 8 <= count; i += 8) {
        const Place* p = places + i;
        const __m128 out = _mm_and_ps(_mm_and_ps(outOfReach(p[0], p[1]), outOfReach(p[2], p[3])),
                                      _mm_and_ps(outOfReach(p[4], p[5]), outOfReach(p[6], p[7])));
        if (_mm_movemask_ps(out) != 0xF) break; // one of them may be near
    }
    for (; i + 4 <= count; i += 4) {
        const Place* p = places + i;
        if (_mm_movemask_ps(_mm_and_ps(outOfReach(p[0], p[1]), outOfReach(p[2], p[3]))) != 0xF) break;
    }
#endif
    for (; i < count; ++i) {
        const vec2 p = places[i].position;
        const float dy = mouth.y - p.y;
        if (!(std::abs(mouth.x - p.x) >= kNewtReach && dy == dy)) return i;
    }
    return count;
}

} // namespace Process
