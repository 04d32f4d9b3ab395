// The marten's saved record: the entity's keys, its state, its own posed mesh and its walk animator,
// then its members in declaration order.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/MeshJson.h"
#include "animation/WalkAnimatorRecord.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Marten.h"
#include "entities/terrain/Ground.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// One table serves both directions: saving and loading use the same pairs of key and member, so
// the two cannot drift apart. A new field has to be added here to survive a save. Enum members go
// through a pair of name functions, so the record holds their names and does not depend on their
// numbers.
const RecordDescription<Marten>& MartenMembers() {
    using M = Marten;
    static const auto record =
        RecordDescription<Marten>()
            .value("scale", &M::scale)
            .value("lastDirectionSwitchT", &M::lastDirectionSwitchT)
            .value("lastHuntT", &M::lastHuntT)
            .value("hasAte", &M::hasAte)
            .value("digStartPositionX", &M::digStartPositionX)
            .value("lastDirtTime", &M::lastDirtTime)
            .value("lastChewT", &M::lastChewT)
            .name("treeEntityType", &M::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetTreeId", &M::targetTreeId)
            .value("currentBranchId", &M::currentBranchId)
            .name("targetEntityType", &M::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &M::targetEntityId)
            .value("velocityY", &M::velocityY)
            .value("currentPathOffset", &M::currentPathOffset)
            .value("initialPathOffset", &M::initialPathOffset)
            .value("lastTreeSearchT", &M::lastTreeSearchT)
            .value("lastEggHuntT", &M::lastEggHuntT)
            .value("wasOnSteepSegment", &M::wasOnSteepSegment)
            .name("captorEntityType", &M::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &M::captorEntityId);
    return record;
}

// Kept apart from the other members so that the state is written ahead of the mesh and the
// animator, while the rest follow them.
const RecordDescription<Marten>& MartenStateRecord() {
    static const auto record =
        RecordDescription<Marten>().name("state", &Marten::state, MartenStateToString, MartenStateFromString);
    return record;
}

} // namespace

JSONValue Marten::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    MartenStateRecord().writeInto(*this, record, allocator);
    AddMember(record, "mesh", MeshToJSON(mesh, allocator), allocator);
    AddMember(record, "animator", animator.JSONRepresentation(allocator, state), allocator);
    MartenMembers().writeInto(*this, record, allocator);
    return record;
}

void Marten::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    MartenStateRecord().read(value, *this);
    // The scale comes from this table and ReadWalkerMesh takes it, so the members are read before
    // the mesh. The animator in turn is read against the finished mesh.
    MartenMembers().read(value, *this);
    ReadWalkerMesh(value, mesh, state, kMeshFile, scale, directionX);
    // Without this key the animator and the state read above stay as they are.
    if (const JSONValue* saved = FindMember(value, "animator")) {
        const Path& ground = state.world.ground().path;
        if (!ReadWalkAnimatorRecord(animator, *saved, mesh, ground, ground.distanceAtX(position.x)).empty()) {
            // Set up afresh: it walks on the ground the way it faced.
            animator.speed = (directionX >= 0.0f ? 1.0f : -1.0f) * kWalkSpeed;
            // A marten saved while climbing or jumping goes back to walking, to match the ground
            // speed just set. A captured one keeps its state, so it stays with its captor. The
            // parameter hides the member of the same name, hence this->.
            if (this->state != State::Captured) this->state = State::WalkingOnGround;
        }
    }
}

} // namespace Process
