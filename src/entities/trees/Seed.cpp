#include "entities/trees/Seed.h"

#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"

namespace Process {

JSONValue Seed::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue object = Entity::JSONRepresentation(allocator, state);
    AddUInt64Member(object, "flowerHeadId", flowerHeadId, allocator);
    AddFloatMember(object, "age", age, allocator);
    AddFloatMember(object, "branchOffset", branchOffset, allocator);
    AddFloatMember(object, "energy", energy, allocator);
    AddBoolMember(object, "autoRelease", autoRelease, allocator);
    AddBoolMember(object, "isTargetedBySquirrel", isTargetedBySquirrel, allocator);
    AddUInt64Member(object, "branchId", branchId, allocator);
    AddUInt64Member(object, "treeId", treeId, allocator);
    AddMember(object, "treeEntityType", JSONValue(rapidjson::StringRef(EntityTypeToString(treeEntityType))),
              allocator);
    AddFloatMember(object, "randomSeed", randomSeed, allocator);
    return object;
}

void Seed::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    Entity::setupFromJSON(value, state);
    ReadUInt64(value, "flowerHeadId", flowerHeadId);
    ReadFloat(value, "age", age);
    ReadFloat(value, "branchOffset", branchOffset);
    ReadFloat(value, "energy", energy);
    ReadBool(value, "autoRelease", autoRelease);
    ReadBool(value, "isTargetedBySquirrel", isTargetedBySquirrel);
    ReadUInt64(value, "branchId", branchId);
    ReadUInt64(value, "treeId", treeId);
    if (const JSONValue* type = FindMember(value, "treeEntityType"); type && type->IsString())
        treeEntityType = EntityTypeFromString(TextOf(*type));
    ReadFloat(value, "randomSeed", randomSeed);
}

} // namespace Process
