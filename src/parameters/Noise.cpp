#include "parameters/Noise.h"
#include "parameters/NoiseFar.h"
#include "parameters/NoiseLanes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Process {

namespace {

// The classic 256-entry permutation of improved gradient noise.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int Hash(int i) {
    return kPermutation[static_cast<uint8_t>(i & 255)];
}

// The permutation with its first entry once more after the last: Hash(j) and Hash(j + 1) side by side
// at the low byte of j.
constexpr std::array<uint8_t, 257> kPermutationOnce = [] {
    std::array<uint8_t, 257> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = kPermutation[i & 255];
    return table;
}();

// The floor of a coordinate, and its cell index for hashing. Only the low bits of a cell matter, so
// cells beyond the int range (and not-a-number) are folded into it instead of overflowing.
struct Cell {
    float floor;
    int index;
};

inline Cell CellOf(float v) {
    // Inside ±2e9 (never for not-a-number) the truncation, one lower when it lies above, is the floor,
    // with the sign of v as std::floor gives it (a zero keeps its sign): the library's rounding is
    // spared for the values every caller passes.
    if (v > -2.0e9f && v < 2.0e9f) {
        const int truncated = static_cast<int>(v);
        const float below = static_cast<float>(truncated);
        return below > v ? Cell{std::copysign(below - 1.0f, v), truncated - 1}
                         : Cell{std::copysign(below, v), truncated};
    }
    const float f = std::floor(v);
    if (f > -2.0e9f && f < 2.0e9f) return Cell{f, static_cast<int>(f)};
    if (std::isnan(f)) return Cell{f, 0};
    return Cell{f, static_cast<int>(static_cast<int64_t>(std::fmod(static_cast<double>(f), 4294967296.0)))};
}

inline float Pow4(float t) {
    t *= t;
    return t * t;
}

inline float Grad1OfCell(int cell, float x) {
    const noise_detail::Gradient1& g = noise_detail::kGradient1[static_cast<uint8_t>(cell & 255)];
    return std::bit_cast<float>(std::bit_cast<uint32_t>(g.size * x) ^ g.signBit);
}

inline float Grad2(int h, float x, float y) {
    const int hh = h & 63;
    const float u = hh < 4 ? x : y;
    const float v = hh < 4 ? y : x;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

inline float Grad3(int h, float x, float y, float z) {
    const int hh = h & 15;
    const float u = hh < 8 ? x : y;
    const float v = hh < 4 ? y : (hh == 12 || hh == 14) ? x : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

} // namespace

namespace noise_detail {

// Size times x with the sign bit flipped is the formula's value bit for bit (not a number included, as
// a negation only ever flips the sign bit), for two table reads in place of the hash's read, its
// masks, the conversion and a branch.
constinit const std::array<Gradient1, 256> kGradient1 = [] {
    std::array<Gradient1, 256> table{};
    for (std::size_t cell = 0; cell < table.size(); ++cell) {
        const int h = kPermutation[cell];
        table[cell] = {static_cast<float>((h & 7) + 1), (h & 8) ? 0x80000000u : 0u};
    }
    return table;
}();

constinit const std::array<float, 257> kSignedGradient1 = [] {
    std::array<float, 257> table{};
    for (std::size_t cell = 0; cell < table.size(); ++cell) {
        const int h = kPermutation[cell & 255];
        const float size = static_cast<float>((h & 7) + 1);
        table[cell] = (h & 8) ? -size : size;
    }
    return table;
}();

float SimplexNoise1DFar(float x) {
    const Cell c = CellOf(x);
    const int i0 = c.index;
    const float x0 = x - c.floor;
    const float x1 = x0 - 1.0f;
    const float t0 = 1.0f - x0 * x0;
    const float t1 = 1.0f - x1 * x1;
    return 0.395f * (Pow4(t0) * Grad1OfCell(i0, x0) + Pow4(t1) * Grad1OfCell(i0 + 1, x1));
}

} // namespace noise_detail

namespace {

// The two-dimensional gradient of every cell (by the low byte its hash reads): Grad2 of the cell's
// hash is gx * x + gy * y, with gx and gy each one or two, signed. Where the coordinates are finite the
// products are exact (a negation, or a negation and a doubling), and a sum is the same whichever term
// comes first, so the dot product gives Grad2's bits without its branches.
struct Gradient2 {
    float gx;
    float gy;
};
constinit const std::array<Gradient2, 256> kGradient2 = [] {
    std::array<Gradient2, 256> table{};
    for (std::size_t cell = 0; cell < table.size(); ++cell) {
        const int h = kPermutation[cell];
        const float u = (h & 1) ? -1.0f : 1.0f;
        const float v = (h & 2) ? -2.0f : 2.0f;
        table[cell] = (h & 63) < 4 ? Gradient2{u, v} : Gradient2{v, u};
    }
    return table;
}();

} // namespace

namespace noise_detail {

float SimplexNoise2DFar(float x, float y) {
    constexpr float F2 = 0.3660254f;
    constexpr float G2 = 0.21132487f;
    const float s = (x + y) * F2;
    const Cell ci = CellOf(x + s);
    const Cell cj = CellOf(y + s);
    const int i = ci.index;
    const int j = cj.index;
    const float t = (ci.floor + cj.floor) * G2;
    const float x0 = x - (ci.floor - t);
    const float y0 = y - (cj.floor - t);
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + G2;
    const float y1 = y0 - static_cast<float>(j1) + G2;
    const float x2 = x0 - 1.0f + 0.42264974f;
    const float y2 = y0 - 1.0f + 0.42264974f;
    const int g0 = Hash(i + Hash(j));
    const int g1 = Hash(i + i1 + Hash(j + j1));
    const int g2 = Hash(i + 1 + Hash(j + 1));
    auto corner = [](int g, float cx, float cy) {
        const float c = 0.5f - cx * cx - cy * cy;
        return c < 0.0f ? 0.0f : Pow4(c) * Grad2(g, cx, cy);
    };
    return 45.23065f * (corner(g0, x0, y0) + corner(g1, x1, y1) + corner(g2, x2, y2));
}

} // namespace noise_detail

float SimplexNoise2D(float x, float y) {
    constexpr float F2 = 0.3660254f;
    constexpr float G2 = 0.21132487f;
    // Inside ±2e9 (never for not-a-number) the skewed coordinates find their cells the short way, as
    // CellOf does; every value worked out from them is then finite. The rest take the general way.
    const float s = (x + y) * F2;
    const float xs = x + s;
    const float ys = y + s;
    if (!(xs > -2.0e9f && xs < 2.0e9f && ys > -2.0e9f && ys < 2.0e9f))
        return noise_detail::SimplexNoise2DFar(x, y);
    int i = static_cast<int>(xs);
    float fi = static_cast<float>(i);
    if (fi > xs) {
        fi -= 1.0f;
        --i;
    }
    int j = static_cast<int>(ys);
    float fj = static_cast<float>(j);
    if (fj > ys) {
        fj -= 1.0f;
        --j;
    }
    // A floor of -0 (CellOf keeps the coordinate's sign) would change nothing below: a skewed
    // coordinate is -0 only when the other is -0 or negative, and then both floors have one sign or
    // the other is a whole nonzero number, so every difference below comes out the same.
    const float t = (fi + fj) * G2;
    const float x0 = x - (fi - t);
    const float y0 = y - (fj - t);
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + G2;
    const float y1 = y0 - static_cast<float>(j1) + G2;
    const float x2 = x0 - 1.0f + 0.42264974f;
    const float y2 = y0 - 1.0f + 0.42264974f;
    // The gradient table is read by the cell Hash would have been given, one read short of its value.
    const Gradient2& g0 = kGradient2[static_cast<uint8_t>(i + Hash(j))];
    const Gradient2& g1 = kGradient2[static_cast<uint8_t>(i + i1 + Hash(j + j1))];
    const Gradient2& g2 = kGradient2[static_cast<uint8_t>(i + 1 + Hash(j + 1))];
#if defined(__SSE2__)
    // The three corners side by side, one to a lane (the fourth an idle corner at the origin): each lane
    // makes the scalar corner's operations in its order, and a corner whose falloff is below zero is
    // cleared to +0, as the scalar corner gives it, without a branch on where the point lies in its cell.
    const __m128 cx = _mm_setr_ps(x0, x1, x2, 0.0f);
    const __m128 cy = _mm_setr_ps(y0, y1, y2, 0.0f);
    const __m128 c = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(0.5f), _mm_mul_ps(cx, cx)), _mm_mul_ps(cy, cy));
    __m128 falloff = _mm_mul_ps(c, c);
    falloff = _mm_mul_ps(falloff, falloff);
    const __m128 gx = _mm_setr_ps(g0.gx, g1.gx, g2.gx, 0.0f);
    const __m128 gy = _mm_setr_ps(g0.gy, g1.gy, g2.gy, 0.0f);
    const __m128 dot = _mm_add_ps(_mm_mul_ps(gx, cx), _mm_mul_ps(gy, cy));
    const __m128 corners = _mm_and_ps(_mm_cmpnlt_ps(c, _mm_setzero_ps()), _mm_mul_ps(falloff, dot));
    // (first + second) + third.
    const __m128 sum =
        _mm_add_ss(_mm_add_ss(corners, _mm_shuffle_ps(corners, corners, 1)), _mm_movehl_ps(corners, corners));
    return 45.23065f * _mm_cvtss_f32(sum);
#else
    auto corner = [](const Gradient2& g, float cx, float cy) {
        const float c = 0.5f - cx * cx - cy * cy;
        return c < 0.0f ? 0.0f : Pow4(c) * (g.gx * cx + g.gy * cy);
    };
    return 45.23065f * (corner(g0, x0, y0) + corner(g1, x1, y1) + corner(g2, x2, y2));
#endif
}

#if defined(__SSE2__)
namespace {

// The pair's constants in every lane, read from memory as they are (an operand of the operation that
// takes them) rather than spread from one float each call.
struct alignas(16) FourLanes {
    float lane[4];
};
constexpr FourLanes Everywhere(float v) {
    return FourLanes{{v, v, v, v}};
}
constexpr FourLanes kSkew = Everywhere(0.3660254f);
constexpr FourLanes kUnskew = Everywhere(0.21132487f);
constexpr FourLanes kLastUnskew = Everywhere(0.42264974f);
constexpr FourLanes kLowest = Everywhere(-2.0e9f);
constexpr FourLanes kHighest = Everywhere(2.0e9f);
constexpr FourLanes kOne = Everywhere(1.0f);
constexpr FourLanes kHalf = Everywhere(0.5f);
constexpr FourLanes kScale = Everywhere(45.23065f);
inline __m128 Lanes(const FourLanes& v) {
    return _mm_load_ps(v.lane);
}

} // namespace
#endif

NoisePair SimplexNoise2DPair(float xa, float ya, float xb, float yb) {
#if defined(__SSE2__)
    // The two points' x in the low lanes and their y in the high ones: a sum of a point's x and y (the
    // skew, the unskew) is a lane plus the lane two along, which is the same either way round.
    const __m128 p = _mm_setr_ps(xa, xb, ya, yb);
    const auto ys = [](__m128 v) { return _mm_movehl_ps(v, v); };
    const auto twice = [](__m128 v) { return _mm_movelh_ps(v, v); };
    const __m128 s = twice(_mm_mul_ps(_mm_add_ps(p, ys(p)), Lanes(kSkew)));
    const __m128 skewed = _mm_add_ps(p, s);
    const __m128 inside =
        _mm_and_ps(_mm_cmpgt_ps(skewed, Lanes(kLowest)), _mm_cmplt_ps(skewed, Lanes(kHighest)));
    if (_mm_movemask_ps(inside) == 0xF) {
        // The truncation, one lower where it lies above: an all-ones lane adds -1 to the cell and takes 1
        // from its floor, the other lanes take away +0, which leaves the floor's bits as they are.
        __m128i cell = _mm_cvttps_epi32(skewed);
        __m128 cellFloor = _mm_cvtepi32_ps(cell);
        const __m128 above = _mm_cmpgt_ps(cellFloor, skewed);
        const __m128 one = Lanes(kOne);
        cellFloor = _mm_sub_ps(cellFloor, _mm_and_ps(above, one));
        cell = _mm_add_epi32(cell, _mm_castps_si128(above));
        const __m128 t = twice(_mm_mul_ps(_mm_add_ps(cellFloor, ys(cellFloor)), Lanes(kUnskew)));
        const __m128 c0 = _mm_sub_ps(p, _mm_sub_ps(cellFloor, t));
        // The middle corner steps along x where x0 > y0, else along y: one in the x lane and zero in the
        // y lane, or the other way round.
        const __m128 alongX = twice(_mm_cmpgt_ps(c0, ys(c0)));
        const __m128 middleStep =
            _mm_and_ps(_mm_xor_ps(alongX, _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1))), one);
        const __m128 c1 = _mm_add_ps(_mm_sub_ps(c0, middleStep), Lanes(kUnskew));
        const __m128 c2 = _mm_add_ps(_mm_sub_ps(c0, one), Lanes(kLastUnskew));
        // The gradient table is read by the cell Hash would have been given, one read short of its value.
        alignas(16) int32_t cells[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cells), cell);
        // The middle corner's row hash is the first corner's or the last one's (its row is one of
        // theirs), so each point reads the permutation twice, its row's two hashes side by side.
        const int mask = _mm_movemask_ps(alongX);
        const int ia = cells[0], ib = cells[1];
        const uint8_t* rowA = kPermutationOnce.data() + static_cast<uint8_t>(cells[2]);
        const uint8_t* rowB = kPermutationOnce.data() + static_cast<uint8_t>(cells[3]);
        const int firstA = ia + rowA[0], lastA = ia + 1 + rowA[1];
        const int firstB = ib + rowB[0], lastB = ib + 1 + rowB[1];
        const auto gradients = [](int ga, int gb) {
            const __m128 low = _mm_loadl_pi(
                _mm_setzero_ps(), reinterpret_cast<const __m64*>(&kGradient2[static_cast<uint8_t>(ga)]));
            return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(&kGradient2[static_cast<uint8_t>(gb)]));
        };
        const __m128 g0 = gradients(firstA, firstB);
        const __m128 g1 = gradients(mask & 1 ? firstA + 1 : lastA - 1, mask & 2 ? firstB + 1 : lastB - 1);
        const __m128 g2 = gradients(lastA, lastB);
        // A corner's share: its falloff (0.5 - x*x) - y*y to the fourth times the gradient's dot product,
        // cleared to +0 where the falloff is below zero, as the one-point noise clears it. The first two
        // corners of both points fill one register (first corners low, middle ones high), the last
        // corners half of another.
        const auto shares = [](__m128 cx, __m128 cy, __m128 gx, __m128 gy) {
            const __m128 f = _mm_sub_ps(_mm_sub_ps(Lanes(kHalf), _mm_mul_ps(cx, cx)), _mm_mul_ps(cy, cy));
            __m128 falloff = _mm_mul_ps(f, f);
            falloff = _mm_mul_ps(falloff, falloff);
            const __m128 dot = _mm_add_ps(_mm_mul_ps(gx, cx), _mm_mul_ps(gy, cy));
            return _mm_and_ps(_mm_cmpnlt_ps(f, _mm_setzero_ps()), _mm_mul_ps(falloff, dot));
        };
        const __m128 firstTwo = shares(_mm_movelh_ps(c0, c1), _mm_movehl_ps(c1, c0),
                                       _mm_shuffle_ps(g0, g1, _MM_SHUFFLE(2, 0, 2, 0)),
                                       _mm_shuffle_ps(g0, g1, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128 last = shares(c2, ys(c2), _mm_shuffle_ps(g2, g2, _MM_SHUFFLE(2, 0, 2, 0)),
                                   _mm_shuffle_ps(g2, g2, _MM_SHUFFLE(3, 1, 3, 1)));
        // (first + middle) + last, for both points in the low lanes.
        const __m128 sum = _mm_add_ps(_mm_add_ps(firstTwo, _mm_movehl_ps(firstTwo, firstTwo)), last);
        NoisePair pair;
        _mm_storel_pi(reinterpret_cast<__m64*>(&pair), _mm_mul_ps(Lanes(kScale), sum));
        return pair;
    }
#endif
    return {SimplexNoise2D(xa, ya), SimplexNoise2D(xb, yb)};
}

#if defined(__SSE2__)
__m128 SimplexNoise2DFourLanes(__m128 px, __m128 py) {
    const __m128 s = _mm_mul_ps(_mm_add_ps(px, py), Lanes(kSkew));
    const __m128 xs = _mm_add_ps(px, s);
    const __m128 ys = _mm_add_ps(py, s);
    const __m128 inside =
        _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(xs, Lanes(kLowest)), _mm_cmplt_ps(xs, Lanes(kHighest))),
                   _mm_and_ps(_mm_cmpgt_ps(ys, Lanes(kLowest)), _mm_cmplt_ps(ys, Lanes(kHighest))));
    if (_mm_movemask_ps(inside) != 0xF) {
        alignas(16) float x[4], y[4];
        _mm_store_ps(x, px);
        _mm_store_ps(y, py);
        return _mm_setr_ps(SimplexNoise2D(x[0], y[0]), SimplexNoise2D(x[1], y[1]), SimplexNoise2D(x[2], y[2]),
                           SimplexNoise2D(x[3], y[3]));
    }
    const __m128 one = Lanes(kOne);
    // The truncation, one lower where it lies above, as the pair takes it.
    const auto floorOf = [one](__m128 v, __m128i& cell) {
        cell = _mm_cvttps_epi32(v);
        const __m128 below = _mm_cvtepi32_ps(cell);
        const __m128 above = _mm_cmpgt_ps(below, v);
        cell = _mm_add_epi32(cell, _mm_castps_si128(above));
        return _mm_sub_ps(below, _mm_and_ps(above, one));
    };
    __m128i cellI, cellJ;
    const __m128 fi = floorOf(xs, cellI);
    const __m128 fj = floorOf(ys, cellJ);
    const __m128 t = _mm_mul_ps(_mm_add_ps(fi, fj), Lanes(kUnskew));
    const __m128 x0 = _mm_sub_ps(px, _mm_sub_ps(fi, t));
    const __m128 y0 = _mm_sub_ps(py, _mm_sub_ps(fj, t));
    const __m128 alongX = _mm_cmpgt_ps(x0, y0);
    const __m128 x1 = _mm_add_ps(_mm_sub_ps(x0, _mm_and_ps(alongX, one)), Lanes(kUnskew));
    const __m128 y1 = _mm_add_ps(_mm_sub_ps(y0, _mm_andnot_ps(alongX, one)), Lanes(kUnskew));
    const __m128 x2 = _mm_add_ps(_mm_sub_ps(x0, one), Lanes(kLastUnskew));
    const __m128 y2 = _mm_add_ps(_mm_sub_ps(y0, one), Lanes(kLastUnskew));
    // The gradient table is read by the cell Hash would have been given, each point's three gradients as
    // its row's two hashes come. The middle corner's row hash is the first corner's or the last one's
    // (its row is one of theirs), so each point reads the permutation twice.
    alignas(16) int32_t cells[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), cellI);
    _mm_store_si128(reinterpret_cast<__m128i*>(cells + 4), cellJ);
    const int mask = _mm_movemask_ps(alongX);
    const auto gradient = [](int cell) {
        return _mm_loadl_pi(_mm_setzero_ps(),
                            reinterpret_cast<const __m64*>(&kGradient2[static_cast<uint8_t>(cell)]));
    };
    struct Corners {
        __m128 first, middle, last;
    };
    // Each lane by name, so the gradients stay in registers.
    const auto lane = [&cells, mask, gradient](int k) {
        const int i = cells[k];
        const uint8_t* row = kPermutationOnce.data() + static_cast<uint8_t>(cells[4 + k]);
        const int a = i + row[0];
        const int c = i + 1 + row[1];
        return Corners{gradient(a), gradient((mask >> k) & 1 ? a + 1 : c - 1), gradient(c)};
    };
    const Corners l0 = lane(0), l1 = lane(1), l2 = lane(2), l3 = lane(3);
    const __m128 first[4] = {l0.first, l1.first, l2.first, l3.first};
    const __m128 middle[4] = {l0.middle, l1.middle, l2.middle, l3.middle};
    const __m128 last[4] = {l0.last, l1.last, l2.last, l3.last};
    // A corner's share at the four points, as the pair makes it.
    const auto shares = [](__m128 cx, __m128 cy, const __m128* g) {
        const __m128 low = _mm_unpacklo_ps(g[0], g[1]);  // gx0 gx1 gy0 gy1
        const __m128 high = _mm_unpacklo_ps(g[2], g[3]); // gx2 gx3 gy2 gy3
        const __m128 gx = _mm_movelh_ps(low, high);
        const __m128 gy = _mm_movehl_ps(high, low);
        const __m128 f = _mm_sub_ps(_mm_sub_ps(Lanes(kHalf), _mm_mul_ps(cx, cx)), _mm_mul_ps(cy, cy));
        __m128 falloff = _mm_mul_ps(f, f);
        falloff = _mm_mul_ps(falloff, falloff);
        const __m128 dot = _mm_add_ps(_mm_mul_ps(gx, cx), _mm_mul_ps(gy, cy));
        return _mm_and_ps(_mm_cmpnlt_ps(f, _mm_setzero_ps()), _mm_mul_ps(falloff, dot));
    };
    const __m128 sum =
        _mm_add_ps(_mm_add_ps(shares(x0, y0, first), shares(x1, y1, middle)), shares(x2, y2, last));
    return _mm_mul_ps(Lanes(kScale), sum);
}
#endif

std::array<float, 4> SimplexNoise2DFour(const std::array<float, 4>& x, const std::array<float, 4>& y) {
#if defined(__SSE2__)
    std::array<float, 4> out;
    _mm_storeu_ps(out.data(), SimplexNoise2DFourLanes(_mm_loadu_ps(x.data()), _mm_loadu_ps(y.data())));
    return out;
#else
    return {SimplexNoise2D(x[0], y[0]), SimplexNoise2D(x[1], y[1]), SimplexNoise2D(x[2], y[2]),
            SimplexNoise2D(x[3], y[3])};
#endif
}

float SimplexNoise3D(float x, float y, float z) {
    constexpr float F3 = 0.33333334f;
    constexpr float G3 = 0.16666667f;
    const float s = (x + y + z) * F3;
    const Cell ci = CellOf(x + s);
    const Cell cj = CellOf(y + s);
    const Cell ck = CellOf(z + s);
    const int i = ci.index;
    const int j = cj.index;
    const int k = ck.index;
    const float t = (ci.floor + cj.floor + ck.floor) * G3;
    const float x0 = x - (ci.floor - t);
    const float y0 = y - (cj.floor - t);
    const float z0 = z - (ck.floor - t);

    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }
    const float x1 = x0 - static_cast<float>(i1) + G3;
    const float y1 = y0 - static_cast<float>(j1) + G3;
    const float z1 = z0 - static_cast<float>(k1) + G3;
    const float x2 = x0 - static_cast<float>(i2) + 0.33333334f;
    const float y2 = y0 - static_cast<float>(j2) + 0.33333334f;
    const float z2 = z0 - static_cast<float>(k2) + 0.33333334f;
    const float x3 = x0 - 1.0f + 0.5f;
    const float y3 = y0 - 1.0f + 0.5f;
    const float z3 = z0 - 1.0f + 0.5f;
    const int g0 = Hash(i + Hash(j + Hash(k)));
    const int g1 = Hash(i + i1 + Hash(j + j1 + Hash(k + k1)));
    const int g2 = Hash(i + i2 + Hash(j + j2 + Hash(k + k2)));
    const int g3 = Hash(i + 1 + Hash(j + 1 + Hash(k + 1)));
    auto corner = [](int g, float cx, float cy, float cz) {
        const float c = 0.6f - cx * cx - cy * cy - cz * cz;
        return c < 0.0f ? 0.0f : Pow4(c) * Grad3(g, cx, cy, cz);
    };
    return 32.0f * (corner(g0, x0, y0, z0) + corner(g1, x1, y1, z1) + corner(g2, x2, y2, z2) +
                    corner(g3, x3, y3, z3));
}

namespace {

template <typename Sample> float SumOctaves(const FractalNoise& n, int octaves, Sample sample) {
    float f = n.frequency, a = n.amplitude, sum = 0.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += sample(f) * a;
        total += a;
        f *= n.lacunarity;
        a *= n.persistence;
    }
    return sum / total;
}

} // namespace

float FractalNoise::sample1D(int octaves, float x) const {
    return SumOctaves(*this, octaves, [&](float f) { return SimplexNoise1D(f * x); });
}

float FractalNoise::sample2D(int octaves, float x, float y) const {
    return SumOctaves(*this, octaves, [&](float f) { return SimplexNoise2D(f * x, f * y); });
}

float FractalNoise::sample3D(int octaves, float x, float y, float z) const {
    return SumOctaves(*this, octaves, [&](float f) { return SimplexNoise3D(f * x, f * y, f * z); });
}

} // namespace Process
