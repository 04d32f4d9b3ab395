// The record every entity's own record starts with: the members all kinds share. Kinds that save
// more write this first and add their keys to it; kinds that save nothing more keep it as it is.
#include "serialization/EntityJson.h"

#include "model/Entity.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"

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

// Each member only when its key is present with a usable value; anything else keeps the member.
void Entity::setupFromJSON(const JSONValue& value, TreeGameState&) {
    ReadVec2(value, "position", position);
    ReadFloat(value, "groundOffset", groundOffset);
    ReadFloat(value, "directionX", directionX);
    ReadFloat(value, "speed", speed);
    ReadVec2(value, "boundsMin", boundsMin);
    ReadVec2(value, "boundsMax", boundsMax);
}

JSONValue EntityNeighborToJSON(const EntityNeighbor& neighbor, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddMember(object, "entityType", JSONValue(rapidjson::StringRef(EntityTypeToString(neighbor.entityType))),
              allocator);
    AddUInt64Member(object, "entityId", neighbor.entityId, allocator);
    AddUInt64Member(object, "branchId", neighbor.branchId, allocator);
    return object;
}

void EntityNeighborFromJSON(const JSONValue& value, EntityNeighbor& neighbor) {
    if (const JSONValue* type = FindMember(value, "entityType"); type && type->IsString())
        neighbor.entityType = EntityTypeFromString(TextOf(*type));
    ReadUInt64(value, "entityId", neighbor.entityId);
    ReadUInt64(value, "branchId", neighbor.branchId);
}

JSONValue NeighborListToJSON(const NeighborList& list, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    if (list.empty()) return object;
    JSONValue entries(rapidjson::kArrayType);
    entries.Reserve(static_cast<rapidjson::SizeType>(list.size()), allocator);
    for (const EntityNeighbor& neighbor : list.entries)
        entries.PushBack(EntityNeighborToJSON(neighbor, allocator), allocator);
    AddMember(object, "entries", std::move(entries), allocator);
    return object;
}

void NeighborListFromJSON(const JSONValue& value, NeighborList& list) {
    const JSONValue* entries = FindArray(value, "entries");
    if (!entries) return;
    list.entries.resize(entries->Size());
    for (rapidjson::SizeType i = 0; i < entries->Size(); ++i)
        EntityNeighborFromJSON((*entries)[i], list.entries[i]);
}

} // namespace Process
