#include "entities/interface/InfoCircle.h"

#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/interface/InfoPopup.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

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
    if (!action) return false;
    if (isWarning() && state.settings.disableBPAndWarningPopups) return false;
    const float radius = 25.0f * state.uiScale / state.world.cameraScale;
    if (glm::length(point - position) > radius || state.actionIsRepeat) return false;
    if (testOnly) return true;
    // The action may add circles, which moves this one: run a copy.
    const auto run = action;
    EntityVectorV2& popups = state.world.container<InfoPopup>(EntityType::InfoPopup);
    const int before = popups.size();
    run(state);
    // The popup the action opened (added last) stays open when the press that opened it ends.
    InfoPopup* opened = popups.size() > before ? &popups.at<InfoPopup>(popups.size() - 1) : nullptr;
    if (opened != nullptr && !opened->isOpen) opened = nullptr;
    if (opened != nullptr) state.pressOpenedPopup = true;
    TellNothingWasPlanted(state, opened, point);
    return true;
}

namespace {

// What the target's record finds for the circle's target id, through the index the target stood at
// when last found: taken while that index still holds the id in a container behind a class record
// (whose lookup answers the entity at that index); otherwise the record looks the id up and the hint
// takes the index found (-1 for none).
[[gnu::always_inline]] inline const Entity* FindTarget(TreeGameState& state, EntityType type, uint64_t id,
                                                       int32_t& hint) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (!record.findEntity) return nullptr;
    if (record.hasNoContainer) return record.findEntity(id);
    EntityVectorV2& container = state.world.untypedContainer(type);
    const uint64_t stride = container.entityByteSize();
    if (stride != 0 && container.idAtIndexOrZero(hint) == id)
        return reinterpret_cast<const Entity*>(container.rawBegin() + static_cast<uint64_t>(hint) * stride);
    const Entity* found = record.findEntity(id);
    hint = -1;
    if (found != nullptr && stride != 0) {
        const auto offset =
            reinterpret_cast<std::uintptr_t>(found) - reinterpret_cast<std::uintptr_t>(container.rawBegin());
        const auto index = static_cast<int32_t>(offset / stride);
        if (offset % stride == 0 && container.idAtIndexOrZero(index) == id) hint = index;
    }
    return found;
}

// A circle's step: it follows its target, or marks itself for removal once the target is gone. Kept
// inline in the pass over every circle, where a call per circle cost as much as the step.
[[gnu::always_inline]] inline void FollowTarget(TreeGameState& state, InfoCircle& circle) {
    if (circle.targetId == 0) return;
    const Entity* target = FindTarget(state, circle.targetType, circle.targetId, circle.targetIndexHint);
    if (target == nullptr) {
        state.entityTypeRecord(EntityType::InfoCircle).removeEntity(&circle, false);
        return;
    }
    circle.position = target->position + circle.offset;
}

} // namespace

void InfoCircle::update(TreeGameState& state) {
    FollowTarget(state, *this);
}

namespace {

// Where the circles over one kind read their targets: the kind's container when it is read by index
// (null otherwise: a kind without a container, or a circle over no kind, takes the full way), its
// first entity and stride, and its ids by index as one plain array (what its idAtIndexOrZero reads):
// the list keeps them so from slot 0 on, and one whose slot 0 holds no id is asked itself.
struct TargetsOfKind {
    const EntityVectorV2* container = nullptr;
    const std::byte* base = nullptr;
    uint64_t stride = 0;
    const uint64_t* ids = nullptr;
    uint32_t idCount = 0;
};

TargetsOfKind TargetsOf(TreeGameState& state, EntityType kind) {
    TargetsOfKind targets;
    if (kind == EntityType::None) return targets;
    const EntityTypeRecord& record = state.entityTypeRecord(kind);
    if (!record.findEntity || record.hasNoContainer) return targets;
    EntityVectorV2& container = state.world.untypedContainer(kind);
    targets.stride = container.entityByteSize();
    targets.base = container.rawBegin();
    if (targets.stride == 0) return targets;
    targets.container = &container;
    targets.ids = container.indexToEntityIdMap().find(0);
    if (targets.ids != nullptr)
        targets.idCount = static_cast<uint32_t>(container.indexToEntityIdMap().slotCount());
    return targets;
}

// A circle whose target is not at its hint: out of line, so the pass keeps its run's facts at hand.
[[gnu::noinline]] void FollowTargetAnew(TreeGameState& state, InfoCircle& circle) {
    FollowTarget(state, circle);
}

} // namespace

void InfoCircle::updateContainer(TreeGameState& state, EntityVectorV2& circles) {
    // A circle's step only marks it: nothing is added or removed while the pass runs, so every
    // container stays where it is. Circles are added a kind at a time, so the record and container
    // of a target kind are looked up once for a run of circles over that kind; a circle whose target
    // still stands at its hint reads it there, as FindTarget would, and any other takes the full way.
    InfoCircle* circle = circles.begin<InfoCircle>();
    InfoCircle* const end = circle + circles.size();
    while (circle != end) {
        if (circle->targetId == 0) {
            ++circle;
            continue;
        }
        const EntityType kind = circle->targetType;
        const TargetsOfKind targets = TargetsOf(state, kind);
        // The run of circles over this kind (circles that stand at a point, without a target, pass).
        for (; circle != end; ++circle) {
            const uint64_t id = circle->targetId;
            if (id == 0) continue;
            if (circle->targetType != kind) break;
            const int32_t hint = circle->targetIndexHint;
            // A circle's target id is never 0, which an index without an id reads.
            const bool atHint =
                static_cast<uint32_t>(hint) < targets.idCount
                    ? targets.ids[hint] == id
                    : targets.container != nullptr && targets.container->idAtIndexOrZero(hint) == id;
            if (atHint) {
                const auto* target = reinterpret_cast<const Entity*>(
                    targets.base + static_cast<uint64_t>(hint) * targets.stride);
                circle->position = target->position + circle->offset;
                continue;
            }
            FollowTargetAnew(state, *circle);
        }
    }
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
