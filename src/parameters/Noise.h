#pragma once
// Deterministic simplex noise in one to three dimensions and fractal sums of it: no state, no seed,
// the same values in every run.
namespace Process {

float SimplexNoise1D(float x);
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
