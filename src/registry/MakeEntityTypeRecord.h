#pragma once
// The class builder of type records: one instance per entity class T. Every instance runs the same
// steps; only the class through which the container's entities are read differs. The type value is
// an argument because several values share a class (the twelve tree species, chick and chaffinch,
// water-body preview and water body), and each record reaches only the container of its own value.
#include "GameWorld.h"
#include "base/ProcessReset.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "model/Entity.h"
#include "model/EntityInfo.h"
#include "registry/EntityTypeRecord.h"

#include <cstddef>
#include <type_traits>

namespace Process {

namespace RecordOperations {

template <class T> Entity* Find(GameWorld* world, EntityType type, uint64_t id) {
    return static_cast<Entity*>(world->template find<T>(type, id));
}

template <class T> uint64_t IdOf(GameWorld* world, EntityType type, Entity& entity) {
    return world->template container<T>(type).template idOfEntity<T>(static_cast<T&>(entity));
}

template <class T> bool Remove(GameWorld* world, EntityType type, Entity* entity, bool now) {
    EntityVectorV2& container = world->template container<T>(type);
    T& typed = static_cast<T&>(*entity);
    if (!now) return container.template markEntityForDeletion<T>(typed);
    container.template deleteEntity<T>(&typed);
    return true;
}

template <class T> void ProcessPending(GameWorld* world, EntityType type) {
    world->template container<T>(type).template processPendingDeletions<T>();
}

// Every entity's update through T itself: the container holds T and nothing else, so T's own update is
// the one each entity's table would name. A container that has come to hold another class (one bound by
// size alone) is walked through the tables.
template <class T> void UpdateEach(TreeGameState& state, EntityVectorV2& container) {
    const int64_t count = container.size();
    auto* at = reinterpret_cast<uint8_t*>(container.rawBegin());
    const uint64_t stride = container.entityByteSize();
    if (!container.template holdsClass<T>()) {
        for (int64_t left = count; left > 0; --left, at += stride)
            reinterpret_cast<Entity*>(at)->update(state);
        return;
    }
    for (int64_t left = count; left > 0; --left, at += stride)
        reinterpret_cast<T*>(at)->T::update(state);
}

} // namespace RecordOperations

template <class T>
EntityTypeRecord MakeEntityTypeRecord(GameWorld& world, EntityType type, EntityInfo* info,
                                      const SpawnFunction& spawn) {
    static_assert(std::is_base_of_v<Entity, T>, "type records hand entities out as Entity");
    // One default description per class, for records built without one; it lives until exit.
    static EntityInfo defaultInfo;
    WILDMERE_PROCESS_RESET("a class's default description", [] { defaultInfo = EntityInfo(); });

    // Each operation holds only {world address, type value}, small enough to sit inside the callable. The
    // ranges look at the value's container itself, which stays where the world made it.
    GameWorld* w = &world;
    using namespace RecordOperations;
    EntityVectorV2& container = world.untypedContainer(type);
    EntityTypeRecord record(
        EntityRangeOperation::OfContainer(container, false),
        EntityRangeOperation::OfContainer(container, true), [w, type] { ProcessPending<T>(w, type); },
        [w, type](Entity* entity, bool now) { return Remove<T>(w, type, entity, now); },
        info != nullptr ? info : &defaultInfo, spawn, false);
    record.idOfEntity = [w, type](Entity& entity) { return IdOf<T>(w, type, entity); };
    record.findEntity = [w, type](uint64_t id) { return Find<T>(w, type, id); };
    // A class with its own pass over the container: `static void updateContainer(TreeGameState&,
    // EntityVectorV2&)`.
    if constexpr (requires(TreeGameState & state, EntityVectorV2 & container) {
                      T::updateContainer(state, container);
                  })
        record.updateAll = [w, type](TreeGameState& state) {
            T::updateContainer(state, w->template container<T>(type));
        };
    // Only where T's update with the step's one argument is the override itself: not where T hides
    // it behind another update (one with more parameters, say), nor where T's is out of reach.
    if constexpr (requires(T & entity, TreeGameState & state) {
                      static_cast<void (T::*)(TreeGameState&)>(&T::update);
                      entity.T::update(state);
                  })
        record.updateEach = &UpdateEach<T>;
    record.type = type;
    return record;
}

} // namespace Process
