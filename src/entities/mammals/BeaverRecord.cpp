// The beaver's saved record: the entity's keys, its own posed mesh and its walk animator, then its
// members in declaration order.
#include "TreeGameState.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/GroundWalker.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// Starts from an empty description, not from the entity's record as the lodge's does, because
// these members are added to a record that already holds the entity's keys.
const RecordDescription<Beaver>& BeaverMembers() {
    using B = Beaver;
    static const auto record =
        RecordDescription<Beaver>()
            .value("scale", &B::scale)
            .value("lastDirectionSwitchT", &B::lastDirectionSwitchT)
            .value("lastHuntT", &B::lastHuntT)
            .value("hasAte", &B::hasAte)
            .value("cutTreeId", &B::cutTreeId)
            .name("cutTreeEntityType", &B::cutTreeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("wasOnSteepSegment", &B::wasOnSteepSegment)
            .value("treeCutComesFromClick", &B::treeCutComesFromClick)
            .value("fallenTrunkId", &B::fallenTrunkId);
    return record;
}

} // namespace

JSONValue Beaver::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    // This call creates the record; the walker's body and the beaver's members are then added to
    // that same object.
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    BeaverMembers().writeInto(*this, record, allocator);
    return record;
}

void Beaver::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    BeaverMembers().read(value, *this);
    // Comes last because it is handed scale, directionX and position: scale has just been read
    // with the members, and a mesh restored before that would be given the old value.
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
}

} // namespace Process
