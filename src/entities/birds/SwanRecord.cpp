// The swan's saved record: the entity's keys, then its own, its posed mesh and the four joint indices
// into it among them. The indices come from the file like everything else, so they are checked against
// the mesh they came with: a swan whose indices do not fit takes its joints by name and its rest pose
// (from the kind's file when the saved mesh lacks them), and the error is logged.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/SavedMesh.h"
#include "entities/birds/Swan.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<Swan>& SwanRecord() {
    static const auto record = [] {
        using S = Swan;
        RecordDescription<S> r(EntityRecord());
        r.name("action", &S::action, SwanActionToString, SwanActionFromString).value("waterBodyId", &S::waterBodyId);
        AddSavedMesh(r, &S::mesh, S::kMeshFile);
        r.value("rootJointI", &S::rootJointI)
            .value("neckJointI", &S::neckJointI)
            .value("noseJointI", &S::noseJointI)
            .value("backJointI", &S::backJointI)
            .value("neckPosition", &S::neckPosition)
            .value("lastDirectionSwitchT", &S::lastDirectionSwitchT)
            .value("noiseOffset", &S::noiseOffset)
            .value("targetPosition", &S::targetPosition)
            .value("actionStartT", &S::actionStartT)
            .value("lastWeedId", &S::lastWeedId)
            .value("isHunting", &S::isHunting)
            .value("isEatingPondWeed", &S::isEatingPondWeed)
            .name("targetEntityType", &S::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &S::targetEntityId)
            .value("lastHuntT", &S::lastHuntT);
        return r;
    }();
    return record;
}

} // namespace

JSONValue Swan::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return SwanRecord().write(*this, allocator);
}

void Swan::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    SwanRecord().read(value, *this);
    if (!jointsFitMesh()) {
        LOG_ERROR("A saved swan's joints (root {:d}, neck {:d}, nose {:d}, back {:d}) do not fit its mesh of {:d} "
                  "joints; it takes its rest pose",
                  rootJointI, neckJointI, noseJointI, backJointI, static_cast<int32_t>(mesh.joints.size()));
        if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
        if (!FindSwanJoints(mesh, rootJointI, neckJointI, noseJointI, backJointI)) {
            LOG_ERROR("The saved swan's mesh lacks its neck's joints; it is dressed afresh from '{:s}'", kMeshFile);
            mesh = state.loadMesh(kMeshFile, 1.0f);
            mesh.scaleUniform(kMeshScale);
            if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
            if (directionX > 0.0f) mesh.mirrorX();
            FindSwanJoints(mesh, rootJointI, neckJointI, noseJointI, backJointI);
        }
        // The head starts over from where the rest pose holds it.
        action = Action::Swimming;
        isHunting = false;
        isEatingPondWeed = false;
        targetEntityType = EntityType::None;
        targetEntityId = 0;
        restPose();
        if (jointsFitMesh()) neckPosition = targetPosition = mesh.pose[static_cast<std::size_t>(neckJointI)].position;
    }
    mesh.updatePosedVertices();
}
WILDMERE_RECORD_CHECK(Swan, [](const JSONValue& value) { return SwanRecord().check(value); })

} // namespace Process
