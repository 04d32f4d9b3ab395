#pragma once
// The binders that the registration table names for each class: bind the value's empty container to
// the class (with its save hooks or by size alone), switch its ids off where the row says so, build
// the class record, and add the one entity that every new world starts with where the row asks.
#include "GameWorld.h"
#include "base/Assert.h"
#include "container/EntityVectorJson.h"
#include "container/EntityVectorV2.h"
#include "registry/MakeEntityTypeRecord.h"
#include "registry/TreeAndFireRecordOperations.h"
#include "registry/TypeRegistration.h"

#include <type_traits>

namespace Process {

inline EntityInfo* RowInfo(RegistrationContext& context, const TypeRegistration& row) {
    return row.info != nullptr ? row.info(context.state, row.type) : nullptr;
}

inline SpawnFunction RowSpawn(const TypeRegistration& row) {
    return row.spawn != nullptr ? SpawnFunction(row.spawn) : SpawnFunction();
}

// What every binder does once the container knows its class: ids off where the row says so, the
// class record (the plain particle records have containers but no class record: the step drives them
// directly), and the entity that every new world starts with.
template <class T> void FinishBinding(RegistrationContext& context, const TypeRegistration& row) {
    EntityVectorV2& container = context.world.container<T>(row.type);
    if (row.idsOff) container.turnOffEntityIds();
    if constexpr (std::is_base_of_v<Entity, T>) {
        if (row.record == RecordKind::Class) {
            context.world.entityTypeRecords()[ToInt(row.type)] =
                MakeEntityTypeRecord<T>(context.world, row.type, RowInfo(context, row), RowSpawn(row));
        }
    }
    if (row.startsWithOne) container.template addEntity<T>();
}

// A saved kind: the container gets T's size and the hooks that write and read it whole.
template <class T> void BindSavedClass(RegistrationContext& context, const TypeRegistration& row) {
    GAME_ASSERT(row.storage == Storage::Bound);
    context.world.untypedContainer(row.type).template setupForType<T>();
    FinishBinding<T>(context, row);
}

// A kind that is never saved: T's size alone.
template <class T> void BindUnsavedClass(RegistrationContext& context, const TypeRegistration& row) {
    GAME_ASSERT(row.storage == Storage::SizeOnly);
    context.world.untypedContainer(row.type).template setupForTypeWithoutJSON<T>();
    FinishBinding<T>(context, row);
}

// The twelve tree species: the class record, then their own pending deletions and spawn.
template <class TreeClass, ClassBinder bindClass = BindSavedClass<TreeClass>>
void BindTreeSpecies(RegistrationContext& context, const TypeRegistration& row) {
    bindClass(context, row);
    EntityTypeRecord& record = context.world.entityTypeRecords()[ToInt(row.type)];
    record.processPendingDeletions =
        MakeTreeSpeciesPendingDeletions<TreeClass>(context.world, row.type, context.state);
    record.spawn = SpawnTree<TreeClass>{row.type, &context.world};
}

// Fire: the class record with the pass that also lets queued fires in.
template <class FireClass, ClassBinder bindClass = BindSavedClass<FireClass>>
void BindFire(RegistrationContext& context, const TypeRegistration& row) {
    bindClass(context, row);
    context.world.entityTypeRecords()[ToInt(row.type)].processPendingDeletions =
        MakeFirePendingDeletions<FireClass>(context.world);
}

// A kind whose additions may be queued while its container is walked: the queue enters the container
// right after the kind's pending deletions, in queue order.
template <class T, ClassBinder Bind>
void BindWithQueuedInsertions(RegistrationContext& context, const TypeRegistration& row) {
    Bind(context, row);
    GameWorld* world = &context.world;
    const EntityType type = row.type;
    context.world.entityTypeRecords()[ToInt(type)].processPendingDeletions = [world, type] {
        EntityVectorV2& container = world->template container<T>(type);
        container.template processPendingDeletions<T>();
        container.processPendingInsertions();
    };
}

} // namespace Process
