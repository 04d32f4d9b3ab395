#pragma once
// The type-erased face of one entity type. Code that holds nothing but an EntityType value (the step,
// the interface, the hit test, every entity that keeps a (type, id) link) walks, finds, identifies,
// removes and spawns the entities of that type through its record, without knowing their class.
//
// A world keeps one record per EntityType value (entry n is the record of value n); the registration
// fills the table each time a world is set up. Class records bind the world's address and their type
// value and look their container up at every call, so a world is set up in its final place and never
// moved or copied afterwards.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <functional>

namespace Process {

class Entity;
struct EntityInfo;
struct TreeGameState;

// A position in one container: the element at `index` starts at base + index × stride and is used as
// an Entity (every entity class places its Entity part first). A snapshot: any addition or immediate
// removal in the container invalidates it.
struct EntityIterator {
    uint8_t* base = nullptr;
    int64_t count = 0;
    uint64_t stride = 0;
    int64_t index = 0;

    EntityIterator() = default;
    EntityIterator(uint8_t* base, int64_t count, uint64_t stride, int64_t index)
        : base(base), count(count), stride(stride), index(index) {}

    Entity& operator*() const { return *entityAt(index); }
    Entity* operator->() const { return entityAt(index); }
    EntityIterator& operator++() {
        ++index;
        return *this;
    }
    // Two positions of one range differ only in their index.
    bool operator==(const EntityIterator& other) const { return index == other.index; }

    Entity* entityAt(int64_t i) const {
        return reinterpret_cast<Entity*>(base + static_cast<uint64_t>(i) * stride);
    }
};

// (state, flag, point, ground offset) -> whether an entity was added. What the flag, the point and the
// number mean is up to each kind's spawn function.
using SpawnFunction = std::function<bool(TreeGameState&, bool, const vec2&, float)>;

struct EntityTypeRecord {
    // The value the record was built for; 0 in default records.
    EntityType type = EntityType{0};
    std::function<uint64_t(Entity&)> idOfEntity;
    std::function<Entity*(uint64_t)> findEntity = [](uint64_t) -> Entity* { return nullptr; };
    // Filled by no builder and called by nobody; kept so every record has the same shape.
    std::function<void()> spareOperation;
    // (entity, now) -> now: removed at once, always true; deferred: true only for the first mark.
    std::function<bool(Entity*, bool)> removeEntity;
    std::function<void()> processPendingDeletions;
    SpawnFunction spawn;
    // Not owned: a parameter block, a registration object or a builder's own default.
    EntityInfo* info = nullptr;
    std::function<EntityIterator()> begin;
    std::function<EntityIterator()> end;
    // Set for a kind that updates its whole container in one pass: the step calls it instead of every
    // entity's update. It visits in index order every entity whose update would do anything, and may
    // pass over the others without touching them.
    std::function<void(TreeGameState&)> updateAll;
    // Set only in default records: no container stands behind the operations, and the count of the
    // type is the one its description keeps.
    bool hasNoContainer = false;

    EntityTypeRecord() = default;
    EntityTypeRecord(const std::function<EntityIterator()>& begin, const std::function<EntityIterator()>& end,
                     const std::function<void()>& processPendingDeletions,
                     const std::function<bool(Entity*, bool)>& removeEntity, EntityInfo* info,
                     const SpawnFunction& spawn, bool hasNoContainer);
    EntityTypeRecord(const EntityTypeRecord&) = default;
    EntityTypeRecord(EntityTypeRecord&& other) noexcept;
    EntityTypeRecord& operator=(const EntityTypeRecord&) = default;
    // Member by member; the source's callables are left empty (a record assigned to itself keeps them).
    EntityTypeRecord& operator=(EntityTypeRecord&& other) noexcept;
    ~EntityTypeRecord() = default;

    // The number of entities: the description's count for a type without a container, else the
    // number in the container.
    int32_t entityCount() const;
    // The id of the entity at the last position of the range, or 0 when there is none.
    uint64_t lastEntityId(const TreeGameState& state) const;
};

// A record whose operations reach nothing: empty ranges, null lookups, removals that refuse.
// Without an argument its description is this overload's own shared default.
EntityTypeRecord MakeDefaultEntityTypeRecord();
// With a description, or this overload's own default (not the one above) when `info` is null.
EntityTypeRecord MakeDefaultEntityTypeRecord(EntityInfo* info);

} // namespace Process
