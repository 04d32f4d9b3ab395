#pragma once
// The binders that the registration table names for each class: bind the value's empty container to
// the class, switch its ids off where the row says so, build the class record, and add the one entity
// that every new world starts with where the row asks for it.
#include "EntityVectorV2.h"
#include "GameWorld.h"
#include "TreeGameState.h"
#include "registry/MakeEntityTypeRecord.h"
#include "registry/SpecialRecordOperations.h"
#include "registry/TypeRegistration.h"

#include <type_traits>

namespace Process {

inline EntityInfo* RowInfo(RegistrationContext& context, const TypeRegistration& row) {
    return row.info != nullptr ? row.info(context.state, row.type) : nullptr;
}

inline SpawnFunction RowSpawn(const TypeRegistration& row) {
    return row.spawn != nullptr ? SpawnFunction(row.spawn) : SpawnFunction();
}

template <class T> void BindClass(RegistrationContext& context, const TypeRegistration& row) {
    EntityVectorV2& container = context.world.entities[ToInt(row.type)];
    if (row.storage == Storage::Bound) {
        container.template setupForType<T>();
    } else {
        container.template setupForTypeWithoutJSON<T>();
    }
    if (row.idsOff) container.turnOffEntityIds();
    // The plain particle records have containers but no class record: the step drives them directly.
    if constexpr (std::is_base_of_v<Entity, T>) {
        if (row.record == RecordKind::Class) {
            context.world.entityTypeRecords()[ToInt(row.type)] =
                MakeEntityTypeRecord<T>(context.world, row.type, RowInfo(context, row), RowSpawn(row));
        }
    }
    if (row.startsWithOne) container.template addEntity<T>();
}

// The twelve tree species: the class record, then their own pending deletions and spawn.
template <class TreeClass> void BindTreeSpecies(RegistrationContext& context, const TypeRegistration& row) {
    BindClass<TreeClass>(context, row);
    EntityTypeRecord& record = context.world.entityTypeRecords()[ToInt(row.type)];
    record.processPendingDeletions = MakeTreeSpeciesPendingDeletions<TreeClass>(context.world, row.type, context.state);
    record.spawn = SpawnTree<TreeClass>{row.type};
}

template <class FireClass> void BindFire(RegistrationContext& context, const TypeRegistration& row) {
    BindClass<FireClass>(context, row);
    context.world.entityTypeRecords()[ToInt(row.type)].processPendingDeletions =
        MakeFirePendingDeletions<FireClass>(context.world);
}

// A class whose entity records exist while containers have no JSON form yet: bound like BindClass,
// but without save hooks, so nothing asks for the container's JSON writer and reader.
template <class T> void BindClassWithoutSaving(RegistrationContext& context, const TypeRegistration& row) {
    EntityVectorV2& container = context.world.entities[ToInt(row.type)];
    container.template setupForTypeWithoutJSON<T>();
    if (row.idsOff) container.turnOffEntityIds();
    if (row.record == RecordKind::Class) {
        context.world.entityTypeRecords()[ToInt(row.type)] =
            MakeEntityTypeRecord<T>(context.world, row.type, RowInfo(context, row), RowSpawn(row));
    }
    if (row.startsWithOne) container.template addEntity<T>();
}

// A kind whose additions may be queued while its container is walked: the queue enters the container
// right after the kind's pending deletions, in queue order.
template <class T, ClassBinder Bind> void BindWithQueuedInsertions(RegistrationContext& context, const TypeRegistration& row) {
    Bind(context, row);
    GameWorld* world = &context.world;
    const EntityType type = row.type;
    context.world.entityTypeRecords()[ToInt(type)].processPendingDeletions = [world, type] {
        EntityVectorV2& container = world->entities[ToInt(type)];
        container.template processPendingDeletions<T>();
        container.processPendingInsertions();
    };
}

} // namespace Process
