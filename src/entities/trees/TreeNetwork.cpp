/*
 * Turns an entity type and id into the entity and its neighbour list, and sums over the world's
 * containers the ids no longer held.
 */
#include "entities/trees/TreeNetwork.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/fungi/Mycelium.h"
#include "entities/terrain/Groundwater.h"
#include "entities/trees/Tree.h"

namespace Process {

Entity* WorldLinks::findEntity(EntityType type, uint64_t id) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    return record.findEntity ? record.findEntity(id) : nullptr;
}

NeighborList* WorldLinks::neighborsOf(Entity& entity, EntityType type) {
    // The casts are unchecked, so the type passed must be the entity's own; a wrong one would read
    // another class's memory.
    if (isTreeType(type)) return &static_cast<Tree&>(entity).neighbors;
    if (type == EntityType::Groundwater) return &static_cast<Groundwater&>(entity).neighbors;
    if (type == EntityType::Mycelium) return &static_cast<Mycelium&>(entity).neighbors;
    return nullptr;
}

uint64_t NetworkKindsGone(GameWorld& world) {
    uint64_t gone = 0;
    auto add = [&](EntityType type) {
        const EntityVectorV2& container = world.untypedContainer(type);
        // Only a container that hands out ids can be counted this way: a next id of 10 with 7
        // entities held adds 3.
        if (container.entityByteSize() > 0 && container.usesEntityIds())
            gone += container.nextEntityId() - static_cast<uint64_t>(container.size());
    };
    add(EntityType::Mycelium);
    add(EntityType::Groundwater);
    // The start and end values are themselves left out.
    for (int type = ToInt(EntityType::TreeTypeStart) + 1; type < ToInt(EntityType::TreeTypeEnd); ++type)
        add(static_cast<EntityType>(type));
    return gone;
}

} // namespace Process
