// The frog's saved record: the entity's keys, then its own, its posed mesh among them. A frog whose
// saved mesh was refused, or lacks the joints and vertices it poses, takes its kind's mesh afresh.
#include "TreeGameState.h"
#include "entities/SavedMesh.h"
#include "entities/coldblooded/Frog.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"

namespace Process {

namespace {

const RecordDescription<Frog>& FrogRecord() {
    static const auto record = [] {
        RecordDescription<Frog> r(EntityRecord());
        r.name("state", &Frog::state, FrogStateToString, FrogStateFromString)
            .value("jumpIsFromClick", &Frog::jumpIsFromClick)
            .value("isUnderwater", &Frog::isUnderwater)
            .value("lastStateSwitchT", &Frog::lastStateSwitchT)
            .value("nextJumpT", &Frog::nextJumpT)
            .value("jumpAnimationStartOffsetT", &Frog::jumpAnimationStartOffsetT)
            .value("lastDirectionSwitchT", &Frog::lastDirectionSwitchT);
        AddSavedMesh(r, &Frog::mesh, Frog::kMeshFile);
        r.value("lastFrameNumber", &Frog::lastFrameNumber)
            .value("scale", &Frog::scale)
            // Scales as the kind is made: a fraction to a few; it never grows.
            .within(0.001f, 100.0f)
            .value("groundPosition", &Frog::groundPosition)
            .value("jumpOffset", &Frog::jumpOffset)
            .value("velocityY", &Frog::velocityY)
            .value("didJustStartJump", &Frog::didJustStartJump)
            .value("tonguePosition", &Frog::tonguePosition)
            .value("lastHuntT", &Frog::lastHuntT)
            .name("targetEntityType", &Frog::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &Frog::targetEntityId)
            .value("hasPendingHunt", &Frog::hasPendingHunt)
            .value("attackDuration", &Frog::attackDuration)
            .value("capturePosition", &Frog::capturePosition)
            .value("wasOnSteepSegment", &Frog::wasOnSteepSegment)
            .value("currentAttackBlockPoints", &Frog::currentAttackBlockPoints);
        return r;
    }();
    return record;
}

} // namespace

JSONValue Frog::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return FrogRecord().write(*this, allocator);
}

void Frog::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    FrogRecord().read(value, *this);
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    if (!meshUsable()) mesh = state.loadMesh(kMeshFile, 1.0f);
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    if (meshUsable()) mesh.updatePosedVertices();
}
WILDMERE_RECORD_CHECK(Frog, [](const JSONValue& value) { return FrogRecord().check(value); })

} // namespace Process
