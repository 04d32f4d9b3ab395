// The bear's saved record: the entity's keys, its walk animator (the rub's members among its keys) and
// its own mesh, then its members.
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

} // namespace

JSONValue Bear::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    BearMembers().writeInto(*this, record, allocator);
    return record;
}

void Bear::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    BearMembers().read(value, *this);
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, direction, position);
    // A saved rub on a mesh without hindquarters cannot go on: the bear walks instead.
    if (!animator.bindBearJoints(mesh) && animator.action() != BearAction::Idle) animator.startMoving();
}

} // namespace Process
