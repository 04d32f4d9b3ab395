// The bear's saved record: the entity's keys, its walk animator (with the rub's own members) and its own
// mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/Bear.h"
#include "entities/mammals/GroundWalker.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The members after "animator" and "mesh", in file order.
const RecordDescription<Bear>& BearMembers() {
    static const auto record =
        RecordDescription<Bear>()
            .value("targetTreeId", &Bear::targetTreeId)
            .name("targetTreeEntityType", &Bear::targetTreeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("layerZ", &Bear::layerZ)
            .value("scale", &Bear::scale)
            .value("direction", &Bear::direction)
            .value("timeUntilNextAutoPoop", &Bear::timeUntilNextAutoPoop)
            .value("wasOnSteepSegment", &Bear::wasOnSteepSegment)
            .value("lastDirectionSwitchT", &Bear::lastDirectionSwitchT)
            .value("backRubIsFromClick", &Bear::backRubIsFromClick);
    return record;
}

// The rub's members ride in the animator's record; its joints are found again from the mesh.
void WriteBearRub(JSONValue& record, const BearWalkAnimator& a, JSONAllocator& allocator) {
    JSONValue* animator = record.IsObject() && record.HasMember("animator") ? &record["animator"] : nullptr;
    if (animator == nullptr || !animator->IsObject()) return;
    AddFloatMember(*animator, "_headToBackTargetRotation", a._headToBackTargetRotation, allocator);
    AddVec2Member(*animator, "_backTargetPosition", a._backTargetPosition, allocator);
    AddFloatMember(*animator, "_targetBackPathOffset", a._targetBackPathOffset, allocator);
    AddFloatMember(*animator, "_startBackPathOffset", a._startBackPathOffset, allocator);
}

void ReadBearRub(const JSONValue& record, BearWalkAnimator& a) {
    const JSONValue* animator = FindMember(record, "animator");
    if (animator == nullptr || !animator->IsObject()) return;
    ReadFloat(*animator, "_headToBackTargetRotation", a._headToBackTargetRotation);
    ReadVec2(*animator, "_backTargetPosition", a._backTargetPosition);
    ReadFloat(*animator, "_targetBackPathOffset", a._targetBackPathOffset);
    ReadFloat(*animator, "_startBackPathOffset", a._startBackPathOffset);
}

} // namespace

JSONValue Bear::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    WriteBearRub(record, animator, allocator);
    BearMembers().writeInto(*this, record, allocator);
    return record;
}

void Bear::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    BearMembers().read(value, *this);
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, direction, position);
    ReadBearRub(value, animator);
    // A saved rub on a mesh without hindquarters cannot go on: the bear walks instead.
    if (!animator.bindBearJoints(mesh) && animator.action() != BearAction::Idle) animator.startMoving();
}

} // namespace Process
