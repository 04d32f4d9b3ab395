/*
 * Walks a kind's entities through its type record, once types without a slot, container or class
 * are ruled out.
 */
#include "entities/KindVisit.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "registry/EntityTypeRecord.h"

namespace Process {

void ForEachLivingOfKind(TreeGameState& state, EntityType type,
                         const std::function<bool(Entity& entity, uint64_t id)>& visit) {
    // The id 1 only satisfies the id half of the test; the type is what is being checked.
    if (!CanNameEntity(type, 1)) return;
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end || !record.idOfEntity) return;
    if (state.world.untypedContainer(type).entityByteSize() == 0) return;
    // Read once, so the walk does not follow a change of size made by visit.
    const EntityIterator end = record.end();
    for (EntityIterator it = record.begin(); it.index < end.index; ++it)
        if (!visit(*it, record.idOfEntity(*it))) return;
}

} // namespace Process
