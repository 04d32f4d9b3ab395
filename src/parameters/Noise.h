#pragma once
// Deterministic simplex noise in one to three dimensions and fractal sums of it: no state, no seed,
// the same values in every run.
#include <array>
#include <bit>
#include <cstdint>

namespace Process {

namespace noise_detail {
// The one-dimensional gradient of every cell (by the low byte its hash reads), worked out once: its
// size as the float the formula's conversion gives, and its sign as the bit the formula's negation
// flips on the product (Noise.cpp).
struct Gradient1 {
    float size;
    uint32_t signBit;
};
extern const std::array<Gradient1, 256> kGradient1;
// The general case of SimplexNoise1D: coordinates beyond ±2e9 and values that are not numbers.
float SimplexNoise1DFar(float x);
} // namespace noise_detail

// Inline: the plants' sway, the insects' flight and the weather ask for it hundreds of times a step.
// Inside ±2e9 (never for not-a-number) the cell is the truncation, one lower when that lies above x,
// and its floor carries x's sign as the library floor gives it (a zero keeps its sign): the same bits
// as the general case in Noise.cpp, which takes the rest.
inline float SimplexNoise1D(float x) {
    if (!(x > -2.0e9f && x < 2.0e9f)) return noise_detail::SimplexNoise1DFar(x);
    int cell = static_cast<int>(x);
    float below = static_cast<float>(cell);
    if (below > x) {
        below -= 1.0f;
        --cell;
    }
    const float cellFloor = std::bit_cast<float>((std::bit_cast<uint32_t>(below) & 0x7fffffffu) |
                                                 (std::bit_cast<uint32_t>(x) & 0x80000000u));
    const float x0 = x - cellFloor;
    const float x1 = x0 - 1.0f;
    float t0 = 1.0f - x0 * x0;
    float t1 = 1.0f - x1 * x1;
    t0 *= t0;
    t1 *= t1;
    const noise_detail::Gradient1& g0 = noise_detail::kGradient1[static_cast<uint8_t>(cell)];
    const noise_detail::Gradient1& g1 = noise_detail::kGradient1[static_cast<uint8_t>(cell + 1)];
    const float n0 = std::bit_cast<float>(std::bit_cast<uint32_t>(g0.size * x0) ^ g0.signBit);
    const float n1 = std::bit_cast<float>(std::bit_cast<uint32_t>(g1.size * x1) ^ g1.signBit);
    return 0.395f * ((t0 * t0) * n0 + (t1 * t1) * n1);
}

float SimplexNoise2D(float x, float y);
float SimplexNoise3D(float x, float y, float z);

// A weighted mean of octaves; each octave multiplies the frequency by lacunarity and the amplitude by
// persistence. Zero octaves give not-a-number.
struct FractalNoise {
    float frequency = 1.0f;
    float amplitude = 1.0f;
    float lacunarity = 2.0f;
    float persistence = 0.5f;

    float sample1D(int octaves, float x) const;
    float sample2D(int octaves, float x, float y) const;
    float sample3D(int octaves, float x, float y, float z) const;
};

} // namespace Process
