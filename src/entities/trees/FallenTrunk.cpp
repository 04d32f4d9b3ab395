#include "entities/trees/FallenTrunk.h"

#include "serialization/JsonValues.h"

namespace Process {

JSONValue FallenTrunk::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue object = Entity::JSONRepresentation(allocator, state);
    AddUInt64Member(object, "fallingBranchId", fallingBranchId, allocator);
    AddBoolMember(object, "cutByBeaver", cutByBeaver, allocator);
    AddUInt64Member(object, "carriedByBeaverID", carriedByBeaverID, allocator);
    AddBoolMember(object, "hasDetectedFallComplete", hasDetectedFallComplete, allocator);
    return object;
}

void FallenTrunk::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    Entity::setupFromJSON(value, state);
    ReadUInt64(value, "fallingBranchId", fallingBranchId);
    ReadBool(value, "cutByBeaver", cutByBeaver);
    ReadUInt64(value, "carriedByBeaverID", carriedByBeaverID);
    ReadBool(value, "hasDetectedFallComplete", hasDetectedFallComplete);
}

} // namespace Process
