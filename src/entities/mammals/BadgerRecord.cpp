// The badger's saved record: the entity's keys, its own posed mesh and its walk animator (with the
// height of a den being dug), then its members in declaration order.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/MeshJson.h"
#include "animation/WalkAnimatorRecord.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "parameters/GameParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

#include <cfloat>
#include <cmath>

namespace Process {

namespace {

// Saved records are matched by these keys, so renaming one loses that member's value from earlier
// saves. The mesh and the animator are absent because JSONRepresentation and setupFromJSON handle
// them with calls of their own.
const RecordDescription<Badger>& BadgerMembers() {
    using B = Badger;
    // Begun without EntityRecord(), so that the mesh and the animator can be written between the
    // entity's keys and these.
    static const auto record = RecordDescription<Badger>()
                                   .value("scale", &B::scale)
                                   .value("lastDirectionSwitchT", &B::lastDirectionSwitchT)
                                   .value("denDirectionX", &B::denDirectionX)
                                   .value("denPositionX", &B::denPositionX)
                                   .value("isReturningFromDen", &B::isReturningFromDen)
                                   .value("digStartPositionX", &B::digStartPositionX)
                                   .value("lastDirtTime", &B::lastDirtTime)
                                   .value("lastChewT", &B::lastChewT)
                                   .value("wasOnSteepSegment", &B::wasOnSteepSegment)
                                   .value("lastEggHuntT", &B::lastEggHuntT);
    return record;
}

} // namespace

JSONValue Badger::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue record = EntityRecord().write(*this, allocator);
    AddMember(record, "mesh", MeshToJSON(mesh, allocator), allocator);
    AddMember(record, "animator", animator.JSONRepresentation(allocator, state), allocator);
    BadgerMembers().writeInto(*this, record, allocator);
    return record;
}

// The entity's keys and the badger's members are read first because the later steps use them: the
// mesh takes scale and directionX, and the animator is placed on the ground at position.x.
void Badger::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    EntityRecord().read(value, *this);
    BadgerMembers().read(value, *this);
    ReadWalkerMesh(value, mesh, state, kMeshFile, scale, directionX);
    if (const JSONValue* saved = FindMember(value, "animator")) {
        const Path& ground = state.world.ground().path;
        // A non-empty result is an error. The badger then gets the first value of its kind's speed
        // range, signed by its facing: 100 with directionX -1 gives -100.
        if (!ReadWalkAnimatorRecord(animator, *saved, mesh, ground, ground.distanceAtX(position.x)).empty())
            animator.speed = (directionX >= 0.0f ? 1.0f : -1.0f) * state.parameters.animals.badger.speedRange.x;
    }
    // A den that runs nowhere (a damaged record) is closed: the badger walks on the ground.
    if (animator.isDigging() && !(std::isfinite(animator.digY) && std::isfinite(denPositionX) &&
                                  std::isfinite(digStartPositionX) && (denDirectionX == 1.0f || denDirectionX == -1.0f)))
        animator.digY = FLT_MAX;
    // The check above accepts only 1 and -1 because update compares sides with denDirectionX by
    // equality. This line brings a height that isDigging() does not count as a den to FLT_MAX, the
    // value for no den.
    if (!animator.isDigging()) animator.digY = FLT_MAX;
}

} // namespace Process
