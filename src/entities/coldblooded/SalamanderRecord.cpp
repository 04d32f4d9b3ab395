// The newt's saved record: the entity's keys, its own posed mesh, its walk animator (checked against
// that mesh), then its members. A mesh the reader refuses is dressed afresh from the kind's file and an
// animator that does not fit is set up afresh on the ground under the newt.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/WalkAnimatorRecord.h"
#include "entities/SavedMesh.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/terrain/Ground.h"
#include "serialization/EntityJson.h"
#include "serialization/JsonValues.h"

namespace Process {

namespace {

const RecordDescription<Salamander>& SalamanderMembers() {
    static const auto record = RecordDescription<Salamander>()
                                   .value("scale", &Salamander::scale)
                                   // Scales as the kind is made: a fraction to a few; it never grows.
                                   .within(0.001f, 100.0f)
                                   .value("lastDirectionSwitchT", &Salamander::lastDirectionSwitchT)
                                   .value("lastHuntT", &Salamander::lastHuntT)
                                   .value("hasAte", &Salamander::hasAte)
                                   .value("lastDirtTime", &Salamander::lastDirtTime)
                                   .value("wasOnSteepSegment", &Salamander::wasOnSteepSegment)
                                   .value("tailLoseT", &Salamander::tailLoseT)
                                   .value("tailPosition", &Salamander::tailPosition);
    return record;
}

const RecordDescription<Salamander>& SalamanderMesh() {
    static const auto record = [] {
        RecordDescription<Salamander> r;
        AddSavedMesh(r, &Salamander::mesh, Salamander::kMeshFile);
        return r;
    }();
    return record;
}

} // namespace

JSONValue Salamander::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    SalamanderMesh().writeInto(*this, record, allocator);
    AddMember(record, "animator", animator.JSONRepresentation(allocator, state), allocator);
    SalamanderMembers().writeInto(*this, record, allocator);
    return record;
}

void Salamander::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    SalamanderMesh().read(value, *this);
    SalamanderMembers().read(value, *this);
    if (mesh.joints.empty()) {
        dress(state, directionX);
        mesh.pose = mesh.joints;
    }
    const Path& ground = state.world.ground().path;
    const JSONValue* saved = FindMember(value, "animator");
    // A record without its animator, or with one that does not fit, walks on from the ground under it.
    const bool fresh =
        saved == nullptr ||
        !ReadWalkAnimatorRecord(animator, *saved, mesh, ground, ground.distanceAtX(position.x)).empty();
    if (saved == nullptr) animator.setup(mesh, ground, ground.distanceAtX(position.x));
    if (fresh) {
        animator.speed = (directionX >= 0.0f ? 1.0f : -1.0f) * 60.0f;
        animator.startMoving();
    }
}

WILDMERE_RECORD_CHECK(Salamander, [](const JSONValue& value) {
    std::string error = EntityRecord().check(value);
    if (error.empty()) error = SalamanderMesh().check(value);
    if (error.empty()) error = SalamanderMembers().check(value);
    return error;
})

} // namespace Process
