/*
 * Works out the ground's height and the spots for groundwater and stones from a position, the
 * noise layers and the global scales and offsets. heightAt rescales x for layeredNoise, which sums
 * the layers. The placement functions sample simplex noise at shifts of their own and return an
 * offset and a depth, or kNothingPlaced. They store nothing, so positions can be asked for in any
 * order.
 */
#include "parameters/GroundNoise.h"

#include "parameters/Noise.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// Terrain files are outside input: a layer asking for absurdly many octaves would stall the game
// while adding nothing visible beyond float precision.
constexpr int kMaxOctaves = 32;

// The negated test also sends not-a-number to 0. Limiting before the cast matters, since
// converting a float too large for int is undefined: 3.7 gives 3, 1000 gives 32.
int OctaveCount(float complexity) {
    if (!(complexity >= 1.0f)) return 0;
    return static_cast<int>(std::min(complexity, static_cast<float>(kMaxOctaves)));
}

const vec2 kNothingPlaced(GroundNoise::kNothing, GroundNoise::kNothing);

} // namespace

float ResourceAmountFactor(ResourceAmount amount) {
    switch (amount) {
    case ResourceAmount::Few:
        return 0.32f;
    case ResourceAmount::Several:
        return 0.4f;
    case ResourceAmount::Lots:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float GroundNoise::layeredNoise(float u) const {
    const FractalNoise terrain{1.0f, 1.0f, 2.0f, 0.5f};
    float sum = 0.0f;
    for (const NoiseFunction& f : noiseFunctions) {
        // The global offset is multiplied by the layer's frequency so that all layers shift by the
        // same distance; offsetX moves one layer alone.
        const float at = f.frequency * u / globalScaleX + f.offsetX + f.frequency * globalOffsetX;
        float v = terrain.sample1D(OctaveCount(f.complexity), at) * f.height;
        // Raise to minY first (this also replaces the not-a-number of zero octaves), then lower to maxY.
        if (!(v >= f.minY)) v = f.minY;
        if (v > f.maxY) v = f.maxY;
        sum += v;
    }
    return sum * globalScaleY + globalOffsetY;
}

float GroundNoise::heightAt(float x) const {
    // The negative factor makes higher noise give a smaller result: with originY 0 and worldHeight
    // 1000, a sum of 1 gives -500.
    return (layeredNoise(x / worldHeight) - originY) * worldHeight * -0.5f;
}

vec2 GroundNoise::groundwaterPlacementAt(float x, float amountFactor) const {
    // Rounds the shift down to whole steps of 200: a shift of 500 gives c = 2, so X is x + 400.
    const float c = std::floor((groundWaterOffsetX + globalOffsetX) * worldHeight * globalScaleX * 0.005f);
    const float X = c * 200.0f + x;
    const float e = X * 0.01f;
    const float f = SimplexNoise1D(e + 119.19f);
    if (static_cast<double>(SimplexNoise1D(X * 0.001f + 49.921f)) < 0.2) return kNothingPlaced;
    // Maps noise from -1..1 to 0..1 and compares it with the factor: 0.4 keeps f up to -0.2, 1
    // keeps all.
    if (amountFactor < (f + 1.0f) * 0.5f) return kNothingPlaced;
    const float deepest = amountFactor == 1.0f ? 1200.0f : 500.0f;
    const float offset = SimplexNoise1D(e + 195.43f) * 20.0f;
    // Noise 0 lands midway, at 325 when deepest is 500.
    const float depth = (SimplexNoise1D(e + 84.22f) + 1.0f) * 0.5f * (deepest - 150.0f) + 150.0f;
    return vec2(offset, std::clamp(depth, 150.0f, deepest));
}

vec2 GroundNoise::surfaceStonePlacementAt(float x, float amountFactor) const {
    const float c = std::floor(worldHeight * globalOffsetX * globalScaleX * 0.005f);
    const float X = c * 200.0f + x;
    const float f = SimplexNoise1D(X * 0.01f + 34.245f);
    if (SimplexNoise1D(X * 0.001f + 432.13f) < 0.2f) return kNothingPlaced;
    if (amountFactor < (f + 1.0f) * 0.5f) return kNothingPlaced;
    return vec2(SimplexNoise1D(X * 0.01f + 89.845f) * 95.0f, 0.0f);
}

vec2 GroundNoise::undergroundStonePlacementAt(float x, float amountFactor) const {
    const float c = std::floor(worldHeight * globalOffsetX * globalScaleX * 0.005f);
    const float X = c * 200.0f + x;
    const float e = X * 0.01f;
    const float f = SimplexNoise1D(e + 84.32f);
    if (SimplexNoise1D(X * 0.001f + 189.71f) < 0.2f) return kNothingPlaced;
    if (amountFactor < (f + 1.0f) * 0.5f) return kNothingPlaced;
    const float offset = SimplexNoise1D(e + 185.98f) * 95.0f;
    // Noise -1 gives 120, 0 gives 310 and 1 gives 500.
    const float depth = (SimplexNoise1D(e + 99.15f) + 1.0f) * 190.0f + 120.0f;
    return vec2(offset, std::clamp(depth, 120.0f, 500.0f));
}

} // namespace Process
