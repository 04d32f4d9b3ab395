#include "entities/smallplants/FlowerHead.h"

#include "TreeGameState.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

EntityVectorV2& Heads(GameWorld& world) {
    return world.container<FlowerHead>(EntityType::FlowerHead);
}

// The entity of a (type, id) link through the type's record. A type outside the table or one without
// a lookup (a damaged save may name one) finds nothing.
bool LinkExists(TreeGameState& state, EntityType type, uint64_t id) {
    const int value = ToInt(type);
    if (value < 0 || value >= static_cast<int>(state.entityTypeRecords().size())) return false;
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    return record.findEntity && record.findEntity(id) != nullptr;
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

void PlaceFlowerHead(TreeGameState& state, uint64_t id, vec2 position) {
    if (FlowerHead* head = FindFlowerHead(state, id)) head->position = position;
}

void FlowerHead::update(TreeGameState& state) {
    // A head whose owner is gone (or names no kind with entities) leaves at the end of this step.
    if (!LinkExists(state, flowerType, flowerId)) Heads(state.world).markEntityForDeletion(*this);
    if (!isFree() && !LinkExists(state, targetedByEntityType, targetedByEntityId)) {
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
