// The fox's saved record: the entity's keys, its walk animator and its own mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/GroundWalker.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The three hunt values lie inside the fox's HuntState, where a pointer to a Fox member cannot
// reach them, so each gets a pair of functions to read and set it.
float GetLastHuntT(const Fox& f) {
    return f.hunt.lastHuntT;
}
void SetLastHuntT(Fox& f, float v) {
    f.hunt.lastHuntT = v;
}
bool GetHasAte(const Fox& f) {
    return f.hunt.hasAte;
}
void SetHasAte(Fox& f, bool v) {
    f.hunt.hasAte = v;
}
bool GetBlocked(const Fox& f) {
    return f.hunt.hasBeenBlockedByPrey;
}
void SetBlocked(Fox& f, bool v) {
    f.hunt.hasBeenBlockedByPrey = v;
}

// The members after "mesh" and "animator", in file order.
const RecordDescription<Fox>& FoxMembers() {
    // The hunt values are stored flat beside the fox's own members, under their own keys, not as a
    // nested object. The record is built once and shared by saving and loading.
    static const auto record = RecordDescription<Fox>()
                                   .value("scale", &Fox::scale)
                                   .value("lastDirectionSwitchT", &Fox::lastDirectionSwitchT)
                                   .value("lastHuntT", &GetLastHuntT, &SetLastHuntT)
                                   .value("hasAte", &GetHasAte, &SetHasAte)
                                   .value("hasBeenBlockedByPrey", &GetBlocked, &SetBlocked)
                                   .value("wasOnSteepSegment", &Fox::wasOnSteepSegment);
    return record;
}

} // namespace

JSONValue Fox::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    FoxMembers().writeInto(*this, record, allocator);
    return record;
}

void Fox::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    FoxMembers().read(value, *this);
    // Needs the scale and the entity's values already read. The factor equals kFoxMeshScale used
    // at spawn and must change with it. It matters only when the saved mesh cannot be read: a fox
    // of scale 1.2 is then dressed at about 2.
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale * 1.6666666f, directionX, position);
}

} // namespace Process
