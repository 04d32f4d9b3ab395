#pragma once
// A terrain: a sum of clamped fractal noise layers giving the ground height at every x, and the noise
// rules that place stones and groundwater pockets as the ground is extended.
#include "base/MathTypes.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Process {

// How many stones or groundwater pockets world generation places.
enum class ResourceAmount : int32_t { None = 0, Few = 1, Several = 2, Lots = 3, Count = 4 };

// Few 0.32, Several 0.4, Lots 1.0, anything else 0.
float ResourceAmountFactor(ResourceAmount amount);

// One noise layer. The defaults are those of a layer newly added in the terrain editor or by a reader.
struct NoiseFunction {
    std::string name;
    float frequency = 2.68f;
    float height = 0.14f;
    float complexity = 2.0f; // number of octaves, used as a whole number
    float offsetX = 3.95f;
    float minY = -0.04f;
    float maxY = 1.0f;

    bool operator==(const NoiseFunction&) const = default;

    rapidjson::Value
    JSONRepresentation(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator) const;
    void setupFromJSON(const rapidjson::Value& value); // each key only when present
};

struct GroundNoise {
    // Returned by the placement rules where the noise places nothing.
    static constexpr float kNothing = 3.4028235e38f;

    std::string name;
    std::vector<NoiseFunction> noiseFunctions;
    float globalOffsetX = 0.0f;
    float globalOffsetY = 0.0f;
    float globalScaleX = 1.0f;
    float globalScaleY = 1.0f;
    float originY = 0.0f;
    float worldHeight = 2000.0f;
    bool hasWaterLevel = false;
    float groundWaterOffsetX = 0.0f;

    bool operator==(const GroundNoise&) const = default;

    // The summed layers at the normalised position u.
    float layeredNoise(float u) const;
    // The ground's y at world x; world y grows downwards, so more noise is higher ground.
    float heightAt(float x) const;
    // (x offset from x, depth below the ground), or (kNothing, kNothing).
    vec2 groundwaterPlacementAt(float x, float amountFactor) const;
    vec2 surfaceStonePlacementAt(float x, float amountFactor) const;
    vec2 undergroundStonePlacementAt(float x, float amountFactor) const;

    // {"name", "noiseFunctions" (only when there is a layer), "globalOffsetX", ..., "groundWaterOffsetX"}
    rapidjson::Value
    JSONRepresentation(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator) const;
    // Each key only when present; the layer list takes the array's length, new layers with their defaults.
    void setupFromJSON(const rapidjson::Value& value);
};

using GroundNoiseSettings = GroundNoise;

} // namespace Process
