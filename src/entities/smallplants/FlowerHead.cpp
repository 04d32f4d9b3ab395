#include "entities/smallplants/FlowerHead.h"

#include "TreeGameState.h"
#include "container/FindByHint.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

EntityVectorV2& Heads(GameWorld& world) {
    return world.container<FlowerHead>(EntityType::FlowerHead);
}

// The entity of a (type, id) link through the type's record. A type outside the table or one without
// a lookup (a damaged save may name one) finds nothing. A record with a container looks in the
// container of its type value, so the id standing at `hint` there answers the same without the
// search; the hint follows the entity whenever the search runs.
bool LinkExists(TreeGameState& state, EntityType type, uint64_t id, int32_t& hint) {
    const int value = ToInt(type);
    if (value < 0 || value >= static_cast<int>(state.entityTypeRecords().size())) return false;
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    EntityVectorV2* container =
        record.hasNoContainer || record.type != type ? nullptr : &state.world.untypedContainer(type);
    if (container != nullptr && id != 0 && container->idAtIndexOrZero(hint) == id) return true;
    const bool found = record.findEntity && record.findEntity(id) != nullptr;
    hint =
        found && container != nullptr && container->usesEntityIds() ? container->indexOfEntityWithId(id) : -1;
    return found;
}

} // namespace

uint64_t AddFlowerHead(TreeGameState& state, EntityType ownerType, uint64_t ownerId, float pointMultiplier,
                       vec2 position) {
    EntityVectorV2& heads = Heads(state.world);
    FlowerHead& head = heads.addEntity<FlowerHead>();
    head.flowerType = ownerType;
    head.flowerId = ownerId;
    head.pointMultiplier = pointMultiplier;
    head.position = position;
    return heads.lastEntityId();
}

FlowerHead* FindFlowerHead(TreeGameState& state, uint64_t id) {
    if (id == 0) return nullptr;
    return Heads(state.world).findEntity<FlowerHead>(id);
}

FlowerHead* FindFlowerHead(TreeGameState& state, uint64_t id, int32_t& hint) {
    if (id == 0) return nullptr;
    return FindByHint<FlowerHead>(Heads(state.world), id, hint);
}

void PlaceFlowerHead(TreeGameState& state, uint64_t id, vec2 position) {
    if (FlowerHead* head = FindFlowerHead(state, id)) head->position = position;
}

void PlaceFlowerHead(TreeGameState& state, uint64_t id, int32_t& hint, vec2 position) {
    if (FlowerHead* head = FindFlowerHead(state, id, hint)) head->position = position;
}

void FlowerHead::update(TreeGameState& state) {
    // A head whose owner is gone (or names no kind with entities) leaves at the end of this step.
    if (!LinkExists(state, flowerType, flowerId, flowerHint)) Heads(state.world).markEntityForDeletion(*this);
    if (!isFree() && !LinkExists(state, targetedByEntityType, targetedByEntityId, targetedByHint)) {
        targetedByEntityType = EntityType::None;
        targetedByEntityId = 0;
    }
}

namespace {

const RecordDescription<FlowerHead>& FlowerHeadRecord() {
    static const auto record =
        RecordDescription<FlowerHead>(EntityRecord())
            .name("targetedByEntityType", &FlowerHead::targetedByEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("targetedByEntityId", &FlowerHead::targetedByEntityId)
            .name("flowerType", &FlowerHead::flowerType, EntityTypeToString, EntityTypeFromString)
            .value("flowerId", &FlowerHead::flowerId)
            .value("pointMultiplier", &FlowerHead::pointMultiplier);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FlowerHead, FlowerHeadRecord)

} // namespace Process
