// The adder's saved record: the entity's keys, then its own, its posed mesh among them. A snake whose
// saved mesh was refused takes its kind's mesh afresh.
#include "TreeGameState.h"
#include "entities/SavedMesh.h"
#include "entities/coldblooded/Snake.h"
#include "serialization/EntityJson.h"

namespace Process {

namespace {

const RecordDescription<Snake>& SnakeRecord() {
    static const auto record = [] {
        RecordDescription<Snake> r(EntityRecord());
        r.name("state", &Snake::state, SnakeStateToString, SnakeStateFromString)
            .value("isUnderwater", &Snake::isUnderwater)
            .value("lastStateSwitchT", &Snake::lastStateSwitchT)
            .value("nextSlitherT", &Snake::nextSlitherT)
            .value("jumpAnimationStartOffsetT", &Snake::jumpAnimationStartOffsetT)
            .value("lastDirectionSwitchT", &Snake::lastDirectionSwitchT);
        AddSavedMesh(r, &Snake::mesh, Snake::kMeshFile);
        r.value("lastFrameNumber", &Snake::lastFrameNumber)
            .value("scale", &Snake::scale)
            // Scales as the kind is made: a fraction to a few; it never grows.
            .within(0.001f, 100.0f)
            .value("velocityY", &Snake::velocityY)
            .value("lastHuntT", &Snake::lastHuntT)
            .value("capturePosition", &Snake::capturePosition)
            .value("wasOnSteepSegment", &Snake::wasOnSteepSegment)
            .value("rotation", &Snake::rotation)
            .value("hasBeenBlockedByPrey", &Snake::hasBeenBlockedByPrey)
            .value("hasAte", &Snake::hasAte)
            .value("tongueNoiseOffset", &Snake::tongueNoiseOffset)
            .value("lastEggHuntT", &Snake::lastEggHuntT);
        return r;
    }();
    return record;
}

} // namespace

JSONValue Snake::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    if (!posePending) return SnakeRecord().write(*this, allocator);
    // The record holds the mesh as posed: a copy is posed for it, the snake itself waits on.
    Snake posed = *this;
    posed.posedMesh();
    return SnakeRecord().write(posed, allocator);
}

void Snake::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    SnakeRecord().read(value, *this);
    posePending = false; // the saved mesh is posed
    if (mesh.joints.empty()) mesh = state.loadMesh(kMeshFile, 1.0f);
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
}
WILDMERE_RECORD_CHECK(Snake, [](const JSONValue& value) { return SnakeRecord().check(value); })

} // namespace Process
