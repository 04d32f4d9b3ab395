// The hedgehog's saved record: the entity's keys, its walk animator and its own mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hedgehog.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// Holds the class's own members without the entity's keys, which the two methods below write and
// read separately.
const RecordDescription<Hedgehog>& HedgehogMembers() {
    static const auto record = RecordDescription<Hedgehog>()
                                   .value("scale", &Hedgehog::scale)
                                   .value("lastDirectionSwitchT", &Hedgehog::lastDirectionSwitchT)
                                   .value("wasOnSteepSegment", &Hedgehog::wasOnSteepSegment)
                                   .value("lastEggHuntT", &Hedgehog::lastEggHuntT);
    return record;
}

} // namespace

JSONValue Hedgehog::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    // The entity's description creates the record; the walker's body and the members then add
    // their keys to the same object.
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    HedgehogMembers().writeInto(*this, record, allocator);
    return record;
}

void Hedgehog::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    HedgehogMembers().read(value, *this);
    // Comes last because it takes the scale that the members' read has just filled in, along with
    // the direction and position. Run earlier, it would set up the body with the default scale of
    // 0.17.
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
}

} // namespace Process
