#pragma once
// A turn of points about a pivot, for the walkers' joint-subtree turns.
#include "base/MathTypes.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Process {

// A turn by `angle` about `pivot`, applied to points: bit for bit what the matrix
// RotationAboutPoint(mat3(1), pivot, angle) does to a point with finite coordinates, without its three
// matrix products. The walkers turn a few joints about their parents several times a step, so it is
// built inline where they turn.
struct PivotRotation {
    // The products of RotationAboutPoint(mat3(1), pivot, angle) written out with the identity's ones and
    // zeros in place: what is left are the terms that can change a bit of the result. A sum with a zero
    // term stays as `+ 0.0f` where the product would turn a negative zero into a positive one.
    PivotRotation(vec2 pivot, float angle) : PivotRotation(pivot, std::cos(angle), std::sin(angle)) {}
    // The same turn from the angle's cosine c and sine s, for a caller that keeps them.
    PivotRotation(vec2 pivot, float c, float s) {
        const vec2 q(pivot.x + 0.0f, pivot.y + 0.0f);
        const vec2 r = -pivot;
        cosine = c;
        sine = s + 0.0f;
        negatedSine = -s + 0.0f;
        offset = vec2((c * r.x + negatedSine * r.y) + q.x, (sine * r.x + c * r.y) + q.y);
    }
    vec2 apply(vec2 p) const {
        return vec2((cosine * p.x + negatedSine * p.y) + offset.x, (sine * p.x + cosine * p.y) + offset.y);
    }

    float cosine = 1.0f;
    float sine = 0.0f;
    float negatedSine = 0.0f;
    vec2 offset{0.0f};
};

// The turn of a list of joints, two at a time where the processor has four-wide floats: each lane does
// the very operations apply does, in its order, so every coordinate keeps its bits. A walker turns a
// dozen joints at each carry of its body and a few at each nod, one joint after another, and an
// iteration went mostly on moving one coordinate pair into place and back.
//
// `Place` is any record with a vec2 `position` (a mesh's joint); `moved` names the records to turn, each
// at most once (a pair is read before either is written).
namespace PivotTurns {

#if defined(__SSE__)
namespace Detail {

struct Lanes {
    __m128 firstFactors;  // (cos, sin) for the x of each point
    __m128 secondFactors; // (-sin, cos) for its y
    __m128 offsets;

    explicit Lanes(const PivotRotation& r)
        : firstFactors(_mm_setr_ps(r.cosine, r.sine, r.cosine, r.sine)),
          secondFactors(_mm_setr_ps(r.negatedSine, r.cosine, r.negatedSine, r.cosine)),
          offsets(_mm_setr_ps(r.offset.x, r.offset.y, r.offset.x, r.offset.y)) {}

    // apply on the points (x0, y0) and (x1, y1) held as (x0, y0, x1, y1).
    __m128 apply(__m128 points) const {
        const __m128 xs = _mm_shuffle_ps(points, points, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 ys = _mm_shuffle_ps(points, points, _MM_SHUFFLE(3, 3, 1, 1));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(firstFactors, xs), _mm_mul_ps(secondFactors, ys)), offsets);
    }
};

// The two positions as one register and back (__m64 may alias any type).
[[gnu::always_inline]] inline __m128 LoadTwo(const vec2& a, const vec2& b) {
    return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&a)),
                        reinterpret_cast<const __m64*>(&b));
}
[[gnu::always_inline]] inline void StoreTwo(__m128 v, vec2& a, vec2& b) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&a), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&b), v);
}

} // namespace Detail
#endif

// places[i].position = r.apply(places[i].position) for every i in `moved`.
template <class Place>
[[gnu::always_inline]] inline void TurnInPlace(Place* places, std::span<const int32_t> moved,
                                               const PivotRotation& r) {
    std::size_t k = 0;
#if defined(__SSE__)
    const Detail::Lanes lanes(r);
    for (; k + 1 < moved.size(); k += 2) {
        vec2& a = places[moved[k]].position;
        vec2& b = places[moved[k + 1]].position;
        Detail::StoreTwo(lanes.apply(Detail::LoadTwo(a, b)), a, b);
    }
#endif
    for (; k < moved.size(); ++k)
        places[moved[k]].position = r.apply(places[moved[k]].position);
}

// The same for the places whose indices are the set bits of `moved`, in rising order: a turn kept as
// bits (a mesh's due turn) is made without a list of its joints.
template <class Place>
[[gnu::always_inline]] inline void TurnBitsInPlace(Place* places, uint64_t moved, const PivotRotation& r) {
#if defined(__SSE__)
    const Detail::Lanes lanes(r);
    while (moved != 0 && (moved & (moved - 1)) != 0) {
        vec2& a = places[std::countr_zero(moved)].position;
        moved &= moved - 1;
        vec2& b = places[std::countr_zero(moved)].position;
        moved &= moved - 1;
        Detail::StoreTwo(lanes.apply(Detail::LoadTwo(a, b)), a, b);
    }
#endif
    for (; moved != 0; moved &= moved - 1)
        places[std::countr_zero(moved)].position = r.apply(places[std::countr_zero(moved)].position);
}

// places[i].position = r.apply(rest[i].position - restRoot + posedRoot) for every i in `moved`: the
// rest shape stood at the posed root, then turned.
template <class Place, class RestPlace>
[[gnu::always_inline]] inline void TurnFromRest(Place* places, const RestPlace* rest,
                                                std::span<const int32_t> moved, vec2 restRoot, vec2 posedRoot,
                                                const PivotRotation& r) {
    std::size_t k = 0;
#if defined(__SSE__)
    const Detail::Lanes lanes(r);
    const __m128 restRoots = _mm_setr_ps(restRoot.x, restRoot.y, restRoot.x, restRoot.y);
    const __m128 posedRoots = _mm_setr_ps(posedRoot.x, posedRoot.y, posedRoot.x, posedRoot.y);
    for (; k + 1 < moved.size(); k += 2) {
        const int32_t i = moved[k];
        const int32_t j = moved[k + 1];
        const __m128 atRest = Detail::LoadTwo(rest[i].position, rest[j].position);
        const __m128 stood = _mm_add_ps(_mm_sub_ps(atRest, restRoots), posedRoots);
        Detail::StoreTwo(lanes.apply(stood), places[i].position, places[j].position);
    }
#endif
    for (; k < moved.size(); ++k) {
        const int32_t i = moved[k];
        places[i].position = r.apply(rest[i].position - restRoot + posedRoot);
    }
}

// The same for the places whose indices are the set bits of `moved`, in rising order: a body's tilt left
// due on a mesh is made without a list of its joints.
template <class Place, class RestPlace>
[[gnu::always_inline]] inline void TurnBitsFromRest(Place* places, const RestPlace* rest, uint64_t moved,
                                                    vec2 restRoot, vec2 posedRoot, const PivotRotation& r) {
#if defined(__SSE__)
    const Detail::Lanes lanes(r);
    const __m128 restRoots = _mm_setr_ps(restRoot.x, restRoot.y, restRoot.x, restRoot.y);
    const __m128 posedRoots = _mm_setr_ps(posedRoot.x, posedRoot.y, posedRoot.x, posedRoot.y);
    while (moved != 0 && (moved & (moved - 1)) != 0) {
        const int i = std::countr_zero(moved);
        moved &= moved - 1;
        const int j = std::countr_zero(moved);
        moved &= moved - 1;
        const __m128 atRest = Detail::LoadTwo(rest[i].position, rest[j].position);
        const __m128 stood = _mm_add_ps(_mm_sub_ps(atRest, restRoots), posedRoots);
        Detail::StoreTwo(lanes.apply(stood), places[i].position, places[j].position);
    }
#endif
    for (; moved != 0; moved &= moved - 1) {
        const int i = std::countr_zero(moved);
        places[i].position = r.apply(rest[i].position - restRoot + posedRoot);
    }
}

} // namespace PivotTurns

} // namespace Process
