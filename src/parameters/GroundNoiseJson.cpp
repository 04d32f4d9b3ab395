// The JSON forms of a terrain and its noise layers (terrain files and the world settings use them).
#include "base/Log.h"
#include "parameters/GroundNoise.h"
#include "serialization/JsonValues.h"

#include <algorithm>

namespace Process {

namespace {

// Plausible ranges of a terrain's numbers, far around every shipped terrain. Beyond them the sampled
// heights stop being floats (or the noise is sampled at one point for the whole world).
constexpr float kMaxOffset = 1.0e6f;
constexpr float kMaxShape = 100.0f; // layer heights, their clamps, the origin and the vertical scale

} // namespace

JsonValue NoiseFunction::JSONRepresentation(JsonAllocator& allocator) const {
    JsonValue object(rapidjson::kObjectType);
    AddStringMember(object, "name", name, allocator);
    AddFloatMember(object, "frequency", frequency, allocator);
    AddFloatMember(object, "height", height, allocator);
    AddFloatMember(object, "complexity", complexity, allocator);
    AddFloatMember(object, "offsetX", offsetX, allocator);
    AddFloatMember(object, "minY", minY, allocator);
    AddFloatMember(object, "maxY", maxY, allocator);
    return object;
}

void NoiseFunction::setupFromJSON(const JsonValue& value) {
    ReadString(value, "name", name);
    ReadFloatInRange(value, "frequency", frequency, 0.0f, 1000.0f);
    ReadFloatInRange(value, "height", height, -kMaxShape, kMaxShape);
    ReadFloatInRange(value, "complexity", complexity, 0.0f, 16.0f);
    ReadFloatInRange(value, "offsetX", offsetX, -kMaxOffset, kMaxOffset);
    ReadFloatInRange(value, "minY", minY, -kMaxShape, kMaxShape);
    ReadFloatInRange(value, "maxY", maxY, -kMaxShape, kMaxShape);
}

JsonValue GroundNoise::JSONRepresentation(JsonAllocator& allocator) const {
    JsonValue object(rapidjson::kObjectType);
    AddStringMember(object, "name", name, allocator);
    if (!noiseFunctions.empty()) {
        JsonValue layers(rapidjson::kArrayType);
        for (const NoiseFunction& f : noiseFunctions)
            layers.PushBack(f.JSONRepresentation(allocator), allocator);
        AddMember(object, "noiseFunctions", std::move(layers), allocator);
    }
    AddFloatMember(object, "globalOffsetX", globalOffsetX, allocator);
    AddFloatMember(object, "globalOffsetY", globalOffsetY, allocator);
    AddFloatMember(object, "globalScaleX", globalScaleX, allocator);
    AddFloatMember(object, "globalScaleY", globalScaleY, allocator);
    AddFloatMember(object, "originY", originY, allocator);
    AddFloatMember(object, "worldHeight", worldHeight, allocator);
    AddBoolMember(object, "hasWaterLevel", hasWaterLevel, allocator);
    AddFloatMember(object, "groundWaterOffsetX", groundWaterOffsetX, allocator);
    return object;
}

void GroundNoise::setupFromJSON(const JsonValue& value) {
    ReadString(value, "name", name);
    if (const JsonValue* layers = FindMember(value, "noiseFunctions"); layers && layers->IsArray()) {
        // More layers than any terrain needs would only sum to heights beyond the world.
        constexpr rapidjson::SizeType kMaxLayers = 64;
        if (layers->Size() > kMaxLayers)
            LOG_WARN("A terrain has {} noise layers; reading the first {}", layers->Size(), kMaxLayers);
        noiseFunctions.resize(std::min(layers->Size(), kMaxLayers));
        for (rapidjson::SizeType i = 0; i < noiseFunctions.size(); ++i)
            noiseFunctions[i].setupFromJSON((*layers)[i]);
    }
    ReadFloatInRange(value, "globalOffsetX", globalOffsetX, -kMaxOffset, kMaxOffset);
    ReadFloatInRange(value, "globalOffsetY", globalOffsetY, -kMaxShape, kMaxShape);
    // A horizontal scale of zero divides by zero.
    ReadFloatInRange(value, "globalScaleX", globalScaleX, 0.01f, 100.0f);
    ReadFloatInRange(value, "globalScaleY", globalScaleY, -kMaxShape, kMaxShape);
    ReadFloatInRange(value, "originY", originY, -kMaxShape, kMaxShape);
    ReadFloatInRange(value, "worldHeight", worldHeight, 1.0f, 10000.0f);
    ReadBool(value, "hasWaterLevel", hasWaterLevel);
    ReadFloatInRange(value, "groundWaterOffsetX", groundWaterOffsetX, -kMaxOffset, kMaxOffset);
}

} // namespace Process
