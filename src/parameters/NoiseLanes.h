#pragma once
// Simplex noise at several points at once, for a step that asks it at several points together: the
// one-dimensional noise at four (a drifting insect's height and speeds), the two-dimensional at two (a
// swaying point's two directions) or four (two such points). Each lane makes the one-point noise's operations
// in its order (the gradient's sign taken into its product, which rounds alike), so every answer has the bits
// the one-point noise gives.
#include "parameters/Noise.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Process {

namespace noise_detail {
// Each cell's one-dimensional gradient with its sign, read by the low byte its hash reads, and the
// first once more after the last, so that a cell's and the next cell's stand side by side. The size
// times x with its sign bit flipped (SimplexNoise1D's product) is the signed size times x, bit for
// bit: a product's rounding does not depend on the signs.
extern const std::array<float, 257> kSignedGradient1;
} // namespace noise_detail

inline std::array<float, 4> SimplexNoise1DFour(const std::array<float, 4>& x) {
#if defined(__SSE2__)
    const __m128 v = _mm_loadu_ps(x.data());
    // Inside ±2e9 (never for not-a-number) every lane takes the short way at once; any other lane
    // sends all four to the one-point noise.
    const __m128 inside =
        _mm_and_ps(_mm_cmpgt_ps(v, _mm_set1_ps(-2.0e9f)), _mm_cmplt_ps(v, _mm_set1_ps(2.0e9f)));
    if (_mm_movemask_ps(inside) == 0xF) {
        // The truncation, one lower where it lies above x: an all-ones lane adds -1 to the cell and
        // takes 1 from its floor, the other lanes take away +0, which leaves the floor's bits as they are.
        __m128i cell = _mm_cvttps_epi32(v);
        __m128 below = _mm_cvtepi32_ps(cell);
        const __m128 above = _mm_cmpgt_ps(below, v);
        below = _mm_sub_ps(below, _mm_and_ps(above, _mm_set1_ps(1.0f)));
        cell = _mm_add_epi32(cell, _mm_castps_si128(above));
        const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(0x80000000u)));
        const __m128 cellFloor = _mm_or_ps(_mm_andnot_ps(sign, below), _mm_and_ps(sign, v));
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 x0 = _mm_sub_ps(v, cellFloor);
        const __m128 x1 = _mm_sub_ps(x0, one);
        __m128 t0 = _mm_sub_ps(one, _mm_mul_ps(x0, x0));
        __m128 t1 = _mm_sub_ps(one, _mm_mul_ps(x1, x1));
        t0 = _mm_mul_ps(t0, t0);
        t1 = _mm_mul_ps(t1, t1);
        // Each lane's gradients, its cell's and the next one's, read together as one pair.
        alignas(16) int32_t cells[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cells), cell);
        const float* gradients = noise_detail::kSignedGradient1.data();
        const auto pair = [gradients](int32_t c) {
            return _mm_castsi128_ps(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(gradients + static_cast<uint8_t>(c))));
        };
        const __m128 low = _mm_unpacklo_ps(pair(cells[0]), pair(cells[1]));  // g0 g1, then h0 h1
        const __m128 high = _mm_unpacklo_ps(pair(cells[2]), pair(cells[3])); // g2 g3, then h2 h3
        const __m128 n0 = _mm_mul_ps(_mm_movelh_ps(low, high), x0);
        const __m128 n1 = _mm_mul_ps(_mm_movehl_ps(high, low), x1);
        const __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(t0, t0), n0), _mm_mul_ps(_mm_mul_ps(t1, t1), n1));
        std::array<float, 4> out;
        _mm_storeu_ps(out.data(), _mm_mul_ps(_mm_set1_ps(0.395f), sum));
        return out;
    }
#endif
    return {SimplexNoise1D(x[0]), SimplexNoise1D(x[1]), SimplexNoise1D(x[2]), SimplexNoise1D(x[3])};
}

// SimplexNoise2D at (xa, ya) and at (xb, yb), bit for bit: a sway asks for both directions at once, and
// the two points' cells, corners and gradients are worked out side by side, without a branch on where
// either point lies in its cell.
struct NoisePair {
    float a;
    float b;
};
NoisePair SimplexNoise2DPair(float xa, float ya, float xb, float yb);

// SimplexNoise2D at four points (x[k], y[k]), bit for bit: two swaying points' two directions at once.
std::array<float, 4> SimplexNoise2DFour(const std::array<float, 4>& x, const std::array<float, 4>& y);
#if defined(__SSE2__)
// The same with the points' coordinates and the noises in lanes, for a caller that holds them there.
__m128 SimplexNoise2DFourLanes(__m128 x, __m128 y);
#endif

} // namespace Process
