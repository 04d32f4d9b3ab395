// The moose's saved record: the entity's keys, its walk animator and its own mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Moose.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The direction has a key of its own because update works from it and overwrites directionX with
// it.
const RecordDescription<Moose>& MooseMembers() {
    // Built on the first call and shared by all later ones, for writing and reading alike.
    static const auto record = RecordDescription<Moose>()
                                   .value("direction", &Moose::direction)
                                   .value("scale", &Moose::scale)
                                   .value("lastFoodSeekTime", &Moose::lastFoodSeekTime)
                                   .value("timeUntilNextAutoPoop", &Moose::timeUntilNextAutoPoop)
                                   .value("wasOnSteepSegment", &Moose::wasOnSteepSegment)
                                   .value("lastDirectionSwitchT", &Moose::lastDirectionSwitchT)
                                   .name("eatenSeedTreeEntityType", &Moose::eatenSeedTreeEntityType,
                                         EntityTypeToString, EntityTypeFromString);
    return record;
}

} // namespace

JSONValue Moose::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    MooseMembers().writeInto(*this, record, allocator);
    return record;
}

// Reading does not follow the order of writing. The body is written before the members, but
// ReadWalkerBody takes the scale and the direction, so the members have to be read first. Swapping
// the two calls would rebuild the body with the values the moose had before loading.
void Moose::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    MooseMembers().read(value, *this);
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, direction, position);
}

} // namespace Process
