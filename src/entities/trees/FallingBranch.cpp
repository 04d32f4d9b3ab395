#include "entities/trees/FallingBranch.h"

#include "entities/trees/TreeJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"

namespace Process {

FallingBranch::FallingBranch(Random&, const Branch& broken, EntityType species)
    : treeEntityType(species), branch(broken) {
    // It turns the way its base points, so a piece leaning east falls east.
    rotationDirection = branch.targetPath.directionAtDistance(0.0f).x > 0.0f ? 1.0f : -1.0f;
}

JSONValue FallingBranch::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue object = Entity::JSONRepresentation(allocator, state);
    AddMember(object, "treeEntityType", JSONValue(rapidjson::StringRef(EntityTypeToString(treeEntityType))),
              allocator);
    AddMember(object, "branch", BranchToJSON(branch, allocator), allocator);
    AddVec2Member(object, "oldPosition", oldPosition, allocator);
    AddFloatMember(object, "alpha", alpha, allocator);
    AddVec2Member(object, "velocity", velocity, allocator);
    AddFloatMember(object, "rotationDirection", rotationDirection, allocator);
    AddFloatMember(object, "rotationDirectionAfterGroundHit", rotationDirectionAfterGroundHit, allocator);
    AddFloatMember(object, "health", health, allocator);
    AddFloatMember(object, "minHealth", minHealth, allocator);
    AddUInt64Member(object, "rootFallingBranchId", rootFallingBranchId, allocator);
    AddIntMember(object, "intersectionIndex1", intersectionIndex1, allocator);
    AddIntMember(object, "intersectionIndex2", intersectionIndex2, allocator);
    AddFloatMember(object, "age", age, allocator);
    AddFloatMember(object, "fallSpeed", fallSpeed, allocator);
    AddFloatMember(object, "timeInGround", timeInGround, allocator);
    AddFloatMember(object, "nextRecalculateBoundsT", nextRecalculateBoundsT, allocator);
    AddIntMember(object, "framesUpdated", framesUpdated, allocator);
    return object;
}

void FallingBranch::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    Entity::setupFromJSON(value, state);
    if (const JSONValue* type = FindMember(value, "treeEntityType"); type && type->IsString())
        treeEntityType = EntityTypeFromString(TextOf(*type));
    if (const JSONValue* record = FindMember(value, "branch"); record && record->IsObject())
        BranchFromJSON(*record, branch);
    ReadVec2(value, "oldPosition", oldPosition);
    ReadFloat(value, "alpha", alpha);
    ReadVec2(value, "velocity", velocity);
    ReadFloat(value, "rotationDirection", rotationDirection);
    ReadFloat(value, "rotationDirectionAfterGroundHit", rotationDirectionAfterGroundHit);
    ReadFloat(value, "health", health);
    ReadFloat(value, "minHealth", minHealth);
    ReadUInt64(value, "rootFallingBranchId", rootFallingBranchId);
    ReadInt(value, "intersectionIndex1", intersectionIndex1);
    ReadInt(value, "intersectionIndex2", intersectionIndex2);
    ReadFloat(value, "age", age);
    ReadFloat(value, "fallSpeed", fallSpeed);
    ReadFloat(value, "timeInGround", timeInGround);
    ReadFloat(value, "nextRecalculateBoundsT", nextRecalculateBoundsT);
    ReadInt(value, "framesUpdated", framesUpdated);
}

} // namespace Process
