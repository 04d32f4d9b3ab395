// The saved form of the members every entity shares: "position", "groundOffset", "directionX",
// "speed", "boundsMin", "boundsMax". The warning circle is not saved.
#include "Entity.h"
#include "serialization/JsonValues.h"

namespace Process {

JSONValue Entity::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    JSONValue object(rapidjson::kObjectType);
    AddVec2Member(object, "position", position, allocator);
    AddFloatMember(object, "groundOffset", groundOffset, allocator);
    AddFloatMember(object, "directionX", directionX, allocator);
    AddFloatMember(object, "speed", speed, allocator);
    AddVec2Member(object, "boundsMin", boundsMin, allocator);
    AddVec2Member(object, "boundsMax", boundsMax, allocator);
    return object;
}

void Entity::setupFromJSON(const JSONValue& value, TreeGameState&) {
    ReadVec2(value, "position", position);
    ReadFloat(value, "groundOffset", groundOffset);
    ReadFloat(value, "directionX", directionX);
    ReadFloat(value, "speed", speed);
    ReadVec2(value, "boundsMin", boundsMin);
    ReadVec2(value, "boundsMax", boundsMax);
}

} // namespace Process
