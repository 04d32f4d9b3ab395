#include "entities/trees/TreeNetwork.h"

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
    if (isTreeType(type)) return &static_cast<Tree&>(entity).neighbors;
    if (type == EntityType::Groundwater) return &static_cast<Groundwater&>(entity).neighbors;
    if (type == EntityType::Mycelium) return &static_cast<Mycelium&>(entity).neighbors;
    return nullptr;
}

} // namespace Process
