#pragma once
// A plant's box at fixed offsets from its foot, or standing on it, worked out in one register: every
// pass over a kind's plants writes it for each of them. Adding an offset is to the bit what subtracting its
// negation gives (x + (-35) is x - 35), and an offset of -0 leaves a coordinate as it is, -0 included.
#include "model/Entity.h"

#include <xmmintrin.h>

namespace Process {

// boundsMin = position + low, boundsMax = position + high.
inline void SetBoxFromFoot(Entity& plant, vec2 low, vec2 high) {
    const __m128 foot = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&plant.position));
    const __m128 box = _mm_add_ps(_mm_movelh_ps(foot, foot), _mm_setr_ps(low.x, low.y, high.x, high.y));
    _mm_storel_pi(reinterpret_cast<__m64*>(&plant.boundsMin), box);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&plant.boundsMax), box);
}

// boundsMin = (x - halfWidth, y - height) and boundsMax = (x + halfWidth, y) of the foot (x, y): the foot
// less (halfWidth, height, -halfWidth, 0) in one register. Subtracting -w is adding w to the bit, and
// subtracting 0 leaves a coordinate as it is, -0 included.
inline void SetBoxAboveFoot(Entity& plant, float halfWidth, float height) {
    const __m128 foot = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&plant.position));
    // The height goes in on its own lane, (0, height, 0, 0), after the kind's fixed offsets: y - 0 is y to
    // the bit, so y - 0 - height is y - height, and the fixed offsets stay one constant for a kind's pass.
    const __m128 lift = _mm_unpacklo_ps(_mm_setzero_ps(), _mm_set_ss(height));
    const __m128 box = _mm_sub_ps(
        _mm_sub_ps(_mm_movelh_ps(foot, foot), _mm_setr_ps(halfWidth, 0.0f, -halfWidth, 0.0f)), lift);
    _mm_storel_pi(reinterpret_cast<__m64*>(&plant.boundsMin), box);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&plant.boundsMax), box);
}

// The same box with its top `more` higher again, y - height - more worked out in that order.
inline void SetBoxAboveFoot(Entity& plant, float halfWidth, float height, float more) {
    const __m128 foot = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&plant.position));
    const __m128 lift = _mm_unpacklo_ps(_mm_setzero_ps(), _mm_set_ss(height));
    const __m128 box = _mm_sub_ps(
        _mm_sub_ps(_mm_sub_ps(_mm_movelh_ps(foot, foot), _mm_setr_ps(halfWidth, 0.0f, -halfWidth, 0.0f)),
                   lift),
        _mm_setr_ps(0.0f, more, 0.0f, 0.0f));
    _mm_storel_pi(reinterpret_cast<__m64*>(&plant.boundsMin), box);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&plant.boundsMax), box);
}

} // namespace Process
