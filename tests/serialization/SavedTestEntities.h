#pragma once
// Entity classes with records of their own, following the pattern every saved kind follows: the base
// record first, then the class's keys, each read only when present with a usable value. One owns
// heap memory, so a reader that destroys or copies entities wrongly shows up under the sanitizers.
#include "model/Entity.h"
#include "serialization/JsonValues.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process::testing {

struct Mushroomlike : Entity {
    int32_t age = 0;
    float capWidth = 1.5f;
    bool poisonous = false;
    std::string label = "unnamed";
    std::vector<float> spots;
    // A link to another entity, saved as its type name and id.
    EntityType hostType = EntityType::None;
    uint64_t hostId = 0;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override {
        JSONValue object = Entity::JSONRepresentation(allocator, state);
        AddIntMember(object, "age", age, allocator);
        AddFloatMember(object, "capWidth", capWidth, allocator);
        AddBoolMember(object, "poisonous", poisonous, allocator);
        AddStringMember(object, "label", label, allocator);
        if (!spots.empty()) {
            JSONValue array(rapidjson::kArrayType);
            for (float spot : spots)
                PushFloat(array, spot, allocator, "spots");
            AddMember(object, "spots", std::move(array), allocator);
        }
        AddIntMember(object, "hostType", static_cast<int32_t>(hostType), allocator);
        AddUInt64Member(object, "hostId", hostId, allocator);
        return object;
    }

    void setupFromJSON(const JSONValue& value, TreeGameState& state) override {
        Entity::setupFromJSON(value, state);
        ReadInt(value, "age", age);
        ReadFloat(value, "capWidth", capWidth);
        ReadBool(value, "poisonous", poisonous);
        ReadString(value, "label", label);
        if (const JSONValue* array = FindMember(value, "spots"); array && array->IsArray()) {
            spots.resize(array->Size());
            for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
                if ((*array)[i].IsNumber()) spots[i] = static_cast<float>((*array)[i].GetDouble());
        }
        int32_t type = 0;
        if (ReadInt(value, "hostType", type)) hostType = static_cast<EntityType>(type);
        ReadUInt64(value, "hostId", hostId);
    }

    bool operator==(const Mushroomlike& other) const {
        return position == other.position && groundOffset == other.groundOffset &&
               directionX == other.directionX && speed == other.speed && boundsMin == other.boundsMin &&
               boundsMax == other.boundsMax && age == other.age && capWidth == other.capWidth &&
               poisonous == other.poisonous && label == other.label && spots == other.spots &&
               hostType == other.hostType && hostId == other.hostId;
    }
};

// A kind that saves nothing beyond the base record (like a hovering text).
struct BaseOnly : Entity {
    bool operator==(const BaseOnly& other) const {
        return position == other.position && groundOffset == other.groundOffset &&
               directionX == other.directionX && speed == other.speed && boundsMin == other.boundsMin &&
               boundsMax == other.boundsMax;
    }
};

// A mushroom with values that are no short decimals, so an inexact float form would show.
inline Mushroomlike MakeMushroom(int n) {
    Mushroomlike m;
    m.position = {100.0f / 3.0f + static_cast<float>(n), -0.1f * static_cast<float>(n)};
    m.groundOffset = 1e-7f * static_cast<float>(n + 1);
    m.directionX = n % 2 == 0 ? 1.0f : -1.0f;
    m.speed = 0.3f + static_cast<float>(n);
    m.boundsMin = m.position - 2.5f;
    m.boundsMax = m.position + 123456.78f;
    m.age = 7 * n;
    m.capWidth = 3.14159265f * static_cast<float>(n);
    m.poisonous = n % 3 == 0;
    m.label = "mushroom " + std::to_string(n) + " with a label beyond small-string storage";
    m.spots = {0.1f, 0.2f * static_cast<float>(n), 1e-6f};
    m.hostType = EntityType::Birch;
    m.hostId = 1000u + static_cast<uint64_t>(n);
    return m;
}

} // namespace Process::testing
