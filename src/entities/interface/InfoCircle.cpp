#include "entities/interface/InfoCircle.h"

#include "TreeGameState.h"

#include <imgui.h>

namespace Process {

namespace {
EntityVectorV2& Circles(GameWorld& world) {
    return world.container<InfoCircle>(EntityType::InfoCircle);
}
} // namespace

bool TargetHidden(GameWorld& world, EntityType type, uint64_t id) {
    const EntityTypeRecord& record = world.entityTypeRecords()[ToInt(type)];
    const Entity* target = record.findEntity ? record.findEntity(id) : nullptr;
    return target != nullptr && target->boundsMin == target->boundsMax;
}

InfoCircle::InfoCircle(TreeGameState& state, EntityType type, uint64_t id, vec2 at)
    : targetType(type), targetId(id), offset(at), createdT(state.world.t) {
    position = at;
    if (targetId != 0) {
        const EntityTypeRecord& record = state.entityTypeRecord(targetType);
        if (const Entity* target = record.findEntity ? record.findEntity(targetId) : nullptr)
            position = target->position + offset;
    }
}

bool InfoCircle::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (isWarning() && state.settings.disableBPAndWarningPopups) return false;
    const float radius = 25.0f * state.uiScale / state.world.cameraScale;
    if (glm::length(point - position) > radius || state.actionIsRepeat) return false;
    if (testOnly) return true;
    // The action may add circles, which moves this one: run a copy.
    const auto run = action;
    run(state);
    return true;
}

void InfoCircle::update(TreeGameState& state) {
    if (targetId == 0) return;
    const EntityTypeRecord& record = state.entityTypeRecord(targetType);
    const Entity* target = record.findEntity ? record.findEntity(targetId) : nullptr;
    if (target == nullptr) {
        state.entityTypeRecord(EntityType::InfoCircle).removeEntity(this, false);
        return;
    }
    position = target->position + offset;
}

uint64_t AddInfoCircle(TreeGameState& state, EntityType targetType, uint64_t targetId, vec2 offset) {
    EntityVectorV2& circles = Circles(state.world);
    InfoCircle& circle = circles.addEntity<InfoCircle>(state, targetType, targetId, offset);
    return circles.idOfEntity(circle);
}

InfoCircle* FindInfoCircle(TreeGameState& state, uint64_t id) {
    if (id == 0) return nullptr;
    return Circles(state.world).findEntity<InfoCircle>(id);
}

void DeleteInfoCircle(TreeGameState& state, uint64_t id) {
    if (FindInfoCircle(state, id) != nullptr) Circles(state.world).deleteEntityWithId<InfoCircle>(id);
}

} // namespace Process
