// The wild boar's saved record: the entity's keys, its own posed mesh and its walk animator, then its
// members in declaration order.
#include "TreeGameState.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/WildBoar.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// Holds the boar's own members without the entity's keys, because the walker's body is written
// between the two.
const RecordDescription<WildBoar>& WildBoarMembers() {
    using B = WildBoar;
    static const auto record = RecordDescription<WildBoar>()
                                   .value("scale", &B::scale)
                                   .value("lastDirectionSwitchT", &B::lastDirectionSwitchT)
                                   .value("lastHuntT", &B::lastHuntT)
                                   .value("hasAte", &B::hasAte)
                                   .value("wasOnSteepSegment", &B::wasOnSteepSegment);
    return record;
}

} // namespace

JSONValue WildBoar::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    // The body needs the game state as well as the allocator, so it is written by a helper rather
    // than described as a member.
    WriteWalkerBody(record, animator, mesh, allocator, state);
    WildBoarMembers().writeInto(*this, record, allocator);
    return record;
}

void WildBoar::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    // Must come before the body is read: ReadWalkerBody() is given the scale from these members,
    // and the heading and position from the entity's keys. Read later, they would reach it with
    // the values the boar had before loading.
    WildBoarMembers().read(value, *this);
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale * kMeshScale, directionX, position);
}

} // namespace Process
