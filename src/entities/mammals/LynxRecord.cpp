// The lynx's saved record: the entity's keys, its walk animator and its own mesh, then its members.
#include "TreeGameState.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Lynx.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The hunt's values sit in a nested struct that a plain pointer to a Lynx member cannot name, so
// each of them reaches the record through a getter and a setter.
float GetLynxLastHuntT(const Lynx& l) {
    return l.hunt.lastHuntT;
}
void SetLynxLastHuntT(Lynx& l, float v) {
    l.hunt.lastHuntT = v;
}
bool GetLynxHasAte(const Lynx& l) {
    return l.hunt.hasAte;
}
void SetLynxHasAte(Lynx& l, bool v) {
    l.hunt.hasAte = v;
}
bool GetLynxBlocked(const Lynx& l) {
    return l.hunt.hasBeenBlockedByPrey;
}
void SetLynxBlocked(Lynx& l, bool v) {
    l.hunt.hasBeenBlockedByPrey = v;
}

// The members after "mesh" and "animator", in file order.
const RecordDescription<Lynx>& LynxMembers() {
    // The strings are the keys in the saved games: a renamed key no longer matches the value in an
    // existing save. The table is built once, at the first use.
    static const auto record = RecordDescription<Lynx>()
                                   .value("hasAte", &GetLynxHasAte, &SetLynxHasAte)
                                   .value("scale", &Lynx::scale)
                                   .value("lastHuntT", &GetLynxLastHuntT, &SetLynxLastHuntT)
                                   .value("isAutoHunting", &Lynx::isAutoHunting)
                                   .value("hasBeenBlockedByPrey", &GetLynxBlocked, &SetLynxBlocked)
                                   .value("wasOnSteepSegment", &Lynx::wasOnSteepSegment)
                                   .value("lastDirectionSwitchT", &Lynx::lastDirectionSwitchT);
    return record;
}

} // namespace

JSONValue Lynx::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    // The body is written between the entity's keys and the members, which keeps the file order.
    WriteWalkerBody(record, animator, mesh, allocator, state);
    LynxMembers().writeInto(*this, record, allocator);
    return record;
}

void Lynx::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    LynxMembers().read(value, *this);
    // The body comes last because it is handed the scale, facing and position that the two reads
    // above fill in. Read first, it would get a scale still at its default of 1.
    ReadWalkerBody(value, animator, mesh, state, kMeshFile, scale, directionX, position);
}

} // namespace Process
