// The woodpecker's saved record: the entity's keys, then its own, its posed mesh among them. A saved root
// joint index that names no root of the saved mesh is taken from the mesh again; a saved mesh that has no
// root joint or lacks its flight or peck is replaced by the kind's file, so no index is read past the
// mesh it belongs to.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/SavedMesh.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/Woodpecker.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<Woodpecker>& WoodpeckerRecord() {
    static const auto record = [] {
        using W = Woodpecker;
        RecordDescription<W> r(EntityRecord());
        r.name("currentState", &W::currentState, WoodpeckerStateToString, WoodpeckerStateFromString)
            .name("lastState", &W::lastState, WoodpeckerStateToString, WoodpeckerStateFromString)
            .value("rootJointI", &W::rootJointI)
            .value("lastStateSwitchT", &W::lastStateSwitchT)
            .value("peckCount", &W::peckCount)
            .value("peckAnimationProgress", &W::peckAnimationProgress)
            .value("peckT", &W::peckT)
            .value("targetPeckCount", &W::targetPeckCount)
            .value("peckRecoveryTime", &W::peckRecoveryTime)
            .value("timeToCreateHole", &W::timeToCreateHole)
            .value("flapT", &W::flapT)
            .value("nextHuntT", &W::nextHuntT)
            .name("targetTreeType", &W::targetTreeType, EntityTypeToString, EntityTypeFromString)
            .value("targetTreeId", &W::targetTreeId)
            .value("targetBranchId", &W::targetBranchId)
            .value("targetBranchOffset", &W::targetBranchOffset)
            .value("holeNormalizedPositionX", &W::holeNormalizedPositionX)
            .name("captorEntityType", &W::captorEntityType, EntityTypeToString, EntityTypeFromString)
            .value("captorEntityId", &W::captorEntityId);
        AddSavedMesh(r, &W::mesh, W::kMeshFile);
        r.value("lastHuntT", &W::lastHuntT).value("nextFlyT", &W::nextFlyT);
        return r;
    }();
    return record;
}

} // namespace

JSONValue Woodpecker::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return WoodpeckerRecord().write(*this, allocator);
}

void Woodpecker::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    WoodpeckerRecord().read(value, *this);
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    const bool playable = mesh.animations.size() >= static_cast<std::size_t>(kMeshAnimations);
    if (!IsRootJoint(mesh, rootJointI) && LastRootJoint(mesh) >= 0 && playable) {
        LOG_ERROR("A saved woodpecker's root joint {:d} is not a root of its mesh; joint {:d} is taken", rootJointI,
                  LastRootJoint(mesh));
        rootJointI = LastRootJoint(mesh);
    } else if (!IsRootJoint(mesh, rootJointI) || !playable) {
        LOG_ERROR("A saved woodpecker's mesh cannot be posed; it is dressed afresh from '{:s}'", kMeshFile);
        DressAloftMesh(state, kMeshFile, 1.0f, "woodpecker", kMeshAnimations, mesh, rootJointI);
    }
    mesh.updatePosedVertices();
}
WILDMERE_RECORD_CHECK(Woodpecker, [](const JSONValue& value) { return WoodpeckerRecord().check(value); })

} // namespace Process
