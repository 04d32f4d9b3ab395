// The gull's saved record: the entity's keys, then its own, its posed mesh among them. A gull whose saved
// mesh was refused, or whose root joint index does not name a root of that mesh, is dressed afresh from
// the kind's file; when even that mesh has no root joint the gull stays, unposed and undrawn.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/SavedMesh.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/Seagull.h"
#include "serialization/EntityJson.h"

namespace Process {

namespace {

const RecordDescription<Seagull>& SeagullRecord() {
    static const auto record = [] {
        using G = Seagull;
        RecordDescription<G> r(EntityRecord());
        r.name("currentState", &G::currentState, SeagullStateToString, SeagullStateFromString)
            .name("lastState", &G::lastState, SeagullStateToString, SeagullStateFromString)
            .value("rootJointI", &G::rootJointI)
            .value("lastStateSwitchT", &G::lastStateSwitchT)
            .value("flapT", &G::flapT)
            .value("timeUntilNextAutoPoop", &G::timeUntilNextAutoPoop);
        AddSavedMesh(r, &G::mesh, G::kMeshFile);
        r.value("lastHuntT", &G::lastHuntT)
            .value("nextFlyT", &G::nextFlyT)
            .value("rotation", &G::rotation)
            .value("idleHeight", &G::idleHeight);
        return r;
    }();
    return record;
}

} // namespace

JSONValue Seagull::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return SeagullRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the gull itself waits on.
    Seagull posed = *this;
    posed.posedMesh();
    return SeagullRecord().write(posed, allocator);
}

void Seagull::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    SeagullRecord().read(value, *this);
    posePending = false; // the saved mesh is posed
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    if (!IsRootJoint(mesh, rootJointI)) {
        if (LastRootJoint(mesh) >= 0) {
            rootJointI = LastRootJoint(mesh);
        } else {
            LOG_ERROR("A saved seagull had a mesh without a root joint; it is dressed afresh from '{:s}'",
                      kMeshFile);
            if (DressAloftMesh(state, kMeshFile, kMeshScale, "seagull", kMeshAnimations, mesh, rootJointI))
                pose();
        }
    }
    posedMesh().updatePosedVertices();
}
WILDMERE_RECORD_CHECK(Seagull, [](const JSONValue& value) { return SeagullRecord().check(value); })

} // namespace Process
