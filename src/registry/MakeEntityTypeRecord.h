#pragma once
// The class builder of type records: one instance per entity class T. Every instance runs the same
// steps; only the class through which the container's entities are read differs. The type value is
// an argument because several values share a class (the twelve tree species, chick and chaffinch,
// water-body preview and water body), and each record reaches only the container of its own value.
#include "GameWorld.h"
#include "base/ProcessReset.h"
#include "container/EntityVectorV2.h"
#include "model/Entity.h"
#include "model/EntityInfo.h"
#include "registry/EntityTypeRecord.h"

#include <cstddef>
#include <type_traits>

namespace Process {

namespace RecordOperations {

// Both ends carry the same start and stride, so a walk may run either way.
inline EntityIterator RangeAt(GameWorld* world, EntityType type, bool atEnd) {
    // Containers are looked up again at every call: records keep no container pointer.
    EntityVectorV2& container = world->untypedContainer(type);
    const int64_t count = container.size();
    auto* start = reinterpret_cast<uint8_t*>(container.rawBegin());
    return EntityIterator(start, count, container.entityByteSize(), atEnd ? count : 0);
}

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

} // namespace RecordOperations

template <class T>
EntityTypeRecord MakeEntityTypeRecord(GameWorld& world, EntityType type, EntityInfo* info,
                                      const SpawnFunction& spawn) {
    static_assert(std::is_base_of_v<Entity, T>, "type records hand entities out as Entity");
    // One default description per class, for records built without one; it lives until exit.
    static EntityInfo defaultInfo;
    WILDMERE_PROCESS_RESET("a class's default description", [] { defaultInfo = EntityInfo(); });

    // Each operation holds only {world address, type value}, small enough to sit inside the callable.
    GameWorld* w = &world;
    using namespace RecordOperations;
    EntityTypeRecord record([w, type] { return RangeAt(w, type, false); }, //
                            [w, type] { return RangeAt(w, type, true); },
                            [w, type] { ProcessPending<T>(w, type); },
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
    record.type = type;
    return record;
}

} // namespace Process
