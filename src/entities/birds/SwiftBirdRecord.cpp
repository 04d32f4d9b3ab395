// The swift's saved record: the entity's keys, then its own in a fixed order, its posed mesh among them.
// Its prey is a plain (type, id) pair that the next step looks up again. A swift whose saved mesh was
// refused, or whose root joint index does not name a root of that mesh, is dressed afresh from the
// kind's file; when even that mesh has no root joint the swift stays, unposed and undrawn.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/SavedMesh.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/SwiftBird.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<SwiftBird>& SwiftBirdRecord() {
    static const auto record = [] {
        using S = SwiftBird;
        RecordDescription<S> r(EntityRecord());
        r.name("currentState", &S::currentState, SwiftBirdStateToString, SwiftBirdStateFromString)
            .name("lastState", &S::lastState, SwiftBirdStateToString, SwiftBirdStateFromString)
            .value("lastPosition", &S::lastPosition)
            .value("targetPosition", &S::targetPosition)
            .value("velocity", &S::velocity)
            .value("acceleration", &S::acceleration)
            .value("rootJointI", &S::rootJointI)
            .value("lastStateSwitchT", &S::lastStateSwitchT)
            .value("lastDirectionSwitchT", &S::lastDirectionSwitchT)
            .value("maxWinterAmount", &S::maxWinterAmount)
            .value("idleHeightNoiseOffset", &S::idleHeightNoiseOffset)
            .value("speedXNoiseOffset", &S::speedXNoiseOffset)
            .value("speedYNoiseOffset", &S::speedYNoiseOffset)
            .value("nextDirectionSwitchT", &S::nextDirectionSwitchT)
            .value("speedTowardsTarget", &S::speedTowardsTarget)
            .value("flapT", &S::flapT)
            .value("nextHuntT", &S::nextHuntT)
            .name("targetEntityType", &S::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &S::targetEntityId)
            .value("targetAnchorPoint", &S::targetAnchorPoint)
            .value("scale", &S::scale);
        AddSavedMesh(r, &S::mesh, S::kMeshFile);
        r.value("hasTargetAngle", &S::hasTargetAngle)
            .value("targetAngle", &S::targetAngle)
            .value("flyAngle", &S::flyAngle)
            .value("overallDirectionX", &S::overallDirectionX)
            .value("rotationSpeedNoiseOffset", &S::rotationSpeedNoiseOffset)
            .value("angleDeltaNoiseOffset", &S::angleDeltaNoiseOffset)
            .value("lastHuntT", &S::lastHuntT);
        return r;
    }();
    return record;
}

} // namespace

JSONValue SwiftBird::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return SwiftBirdRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the swift itself waits on.
    SwiftBird posed = *this;
    posed.posedMesh();
    return SwiftBirdRecord().write(posed, allocator);
}

void SwiftBird::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    SwiftBirdRecord().read(value, *this);
    posePending = false; // the saved mesh is posed
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    if (!IsRootJoint(mesh, rootJointI)) {
        if (LastRootJoint(mesh) >= 0) {
            rootJointI = LastRootJoint(mesh);
        } else {
            LOG_ERROR("A saved swift had a mesh without a root joint; it is dressed afresh from '{:s}'",
                      kMeshFile);
            DressAloftMesh(state, kMeshFile, 1.0f, "swift", kMeshAnimations, mesh, rootJointI);
        }
    }
    mesh.updatePosedVertices();
}
WILDMERE_RECORD_CHECK(SwiftBird, [](const JSONValue& value) { return SwiftBirdRecord().check(value); })

} // namespace Process
