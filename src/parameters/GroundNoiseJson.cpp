// The JSON forms of a terrain and its noise layers (terrain files and the world settings use them).
#include "parameters/GroundNoise.h"
#include "serialization/JsonValues.h"

namespace Process {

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
    ReadFloat(value, "frequency", frequency);
    ReadFloat(value, "height", height);
    ReadFloat(value, "complexity", complexity);
    ReadFloat(value, "offsetX", offsetX);
    ReadFloat(value, "minY", minY);
    ReadFloat(value, "maxY", maxY);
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
        noiseFunctions.resize(layers->Size());
        for (rapidjson::SizeType i = 0; i < layers->Size(); ++i)
            noiseFunctions[i].setupFromJSON((*layers)[i]);
    }
    ReadFloat(value, "globalOffsetX", globalOffsetX);
    ReadFloat(value, "globalOffsetY", globalOffsetY);
    ReadFloat(value, "globalScaleX", globalScaleX);
    ReadFloat(value, "globalScaleY", globalScaleY);
    ReadFloat(value, "originY", originY);
    ReadFloat(value, "worldHeight", worldHeight);
    ReadBool(value, "hasWaterLevel", hasWaterLevel);
    ReadFloat(value, "groundWaterOffsetX", groundWaterOffsetX);
}

} // namespace Process
