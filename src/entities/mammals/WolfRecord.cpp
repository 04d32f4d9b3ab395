// The wolf's saved record: the entity's keys, its walk animator and its own mesh, then its members. The
// howl it follows is kept by id, looked up (and dropped when gone) at every step.
#include "TreeGameState.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Wolf.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

float GetWolfLastHuntT(const Wolf& w) {
    return w.hunt.lastHuntT;
}
void SetWolfLastHuntT(Wolf& w, float v) {
    w.hunt.lastHuntT = v;
}
bool GetWolfHasAte(const Wolf& w) {
    return w.hunt.hasAte;
}
void SetWolfHasAte(Wolf& w, bool v) {
    w.hunt.hasAte = v;
}
bool GetWolfBlocked(const Wolf& w) {
    return w.hunt.hasBeenBlockedByPrey;
}
void SetWolfBlocked(Wolf& w, bool v) {
    w.hunt.hasBeenBlockedByPrey = v;
}

// The members after "mesh" and "animator", in file order.
const RecordDescription<Wolf>& WolfMembers() {
    static const auto record = RecordDescription<Wolf>()
                                   .value("hasAte", &GetWolfHasAte, &SetWolfHasAte)
                                   .value("targetHowlingWolf", &Wolf::targetHowlingWolf)
                                   .value("targetHowlingWolfDistance", &Wolf::targetHowlingWolfDistance)
                                   .value("scale", &Wolf::scale)
                                   .value("lastHuntT", &GetWolfLastHuntT, &SetWolfLastHuntT)
                                   .value("isAutoHunting", &Wolf::isAutoHunting)
                                   .value("hasBeenBlockedByPrey", &GetWolfBlocked, &SetWolfBlocked)
                                   .value("wasOnSteepSegment", &Wolf::wasOnSteepSegment);
    return record;
}

} // namespace

JSONValue Wolf::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    WriteWalkerBody(record, animator, mesh, allocator, state);
    WolfMembers().writeInto(*this, record, allocator);
    return record;
}

void Wolf::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    WolfMembers().read(value, *this);
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
    // A howl heard before the save is heard again only if it is still going; no sound is kept.
    animator._howlSoundI = -1;
}

} // namespace Process
