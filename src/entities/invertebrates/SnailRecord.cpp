// The snail's saved record: the entity's keys, then its members in order, its own posed mesh among
// them. A mesh the reader refuses (or a record without one, or one of an older file whose animations
// turn bones) is dressed afresh from the kind's file at the saved facing; an unknown action name reads as None, which the next step turns into creeping.
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "entities/SavedMesh.h"
#include "entities/invertebrates/Snail.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<Snail>& SnailRecord() {
    static const auto record = [] {
        auto r = RecordDescription<Snail>(EntityRecord())
                     .name("action", &Snail::action, SnailActionToString, SnailActionFromString)
                     .name("lastAction", &Snail::lastAction, SnailActionToString, SnailActionFromString)
                     .value("actionStartT", &Snail::actionStartT)
                     .value("nextEatT", &Snail::nextEatT);
        AddSavedMesh(r, &Snail::mesh, Snail::kMeshFile);
        r.value("scale", &Snail::scale)
            // Scales as the kind is made: a fraction to a few; it never grows.
            .within(0.001f, 100.0f)
            .value("lastDirectionSwitchT", &Snail::lastDirectionSwitchT)
            .value("wasOnSteepSegment", &Snail::wasOnSteepSegment)
            .value("rotation", &Snail::rotation);
        return r;
    }();
    return record;
}

// A mesh saved from an older file turned its bones in its animations, which the snail now plays as made
// whichever way it faces: facing east, it would curl its horns the wrong way.
bool SnailMeshTurnsBones(const Mesh& mesh) {
    for (const MeshAnimation& animation : mesh.animations)
        for (const Curve& curve : animation.rotations)
            if (!curve.empty()) return true;
    return false;
}

} // namespace

JSONValue Snail::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return SnailRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the snail itself waits on.
    Snail posed = *this;
    posed.posedMesh();
    return SnailRecord().write(posed, allocator);
}

void Snail::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    SnailRecord().read(value, *this);
    posePending = false; // the saved mesh is posed
    if (mesh.joints.empty() || SnailMeshTurnsBones(mesh)) dress(state, directionX, scale);
}

WILDMERE_RECORD_CHECK(Snail, [](const JSONValue& value) { return SnailRecord().check(value); })

} // namespace Process
