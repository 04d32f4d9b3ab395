#pragma once
// The type-erased face of one entity type. Code that holds nothing but an EntityType value (the step,
// the interface, the hit test, every entity that keeps a (type, id) link) walks, finds, identifies,
// removes and spawns the entities of that type through its record, without knowing their class.
//
// A world keeps one record per EntityType value (entry n is the record of value n); the registration
// fills the table each time a world is set up. Class records bind the world's address and their type
// value, and their ranges the address of their container (which the world never moves), so a world is
// set up in its final place and never moved or copied afterwards.
#include "base/MathTypes.h"
#include "container/EntityVectorV2.h"
#include "model/EntityType.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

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

// A record's range operation (its begin or its end). A class record's is a look at the container of its
// own value, made in place: the step and the kinds ask for ranges thousands of times a step, and a call
// through a callable for each cost more than the look. A default record's is the empty range, also
// without a call. Any other is the callable it was given, called as it is. Assigning a callable (or
// null) puts the callable in place of the look.
class EntityRangeOperation {
  public:
    EntityRangeOperation() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, EntityRangeOperation> &&
                                                std::is_constructible_v<std::function<EntityIterator()>, F>>>
    EntityRangeOperation(F&& call) : _call(std::forward<F>(call)) {}
    // The range of the container, at its first position or past its last.
    static EntityRangeOperation OfContainer(EntityVectorV2& container, bool atEnd) {
        EntityRangeOperation operation;
        operation._container = &container;
        operation._source = atEnd ? Source::ContainerEnd : Source::ContainerBegin;
        return operation;
    }
    // A range with nothing in it (a default iterator).
    static EntityRangeOperation Empty() {
        EntityRangeOperation operation;
        operation._source = Source::Nothing;
        return operation;
    }

    EntityIterator operator()() const {
        if (_source == Source::Callable) return _call();
        if (_source == Source::Nothing) return EntityIterator();
        // Both ends carry the same start and stride, so a walk may run either way.
        const int64_t count = _container->size();
        return EntityIterator(reinterpret_cast<uint8_t*>(_container->rawBegin()), count,
                              _container->entityByteSize(), _source == Source::ContainerEnd ? count : 0);
    }
    explicit operator bool() const { return _source != Source::Callable || static_cast<bool>(_call); }
    // The container a class record's range looks at; null for any other range.
    EntityVectorV2* container() const { return _container; }

  private:
    enum class Source : uint8_t { Callable, ContainerBegin, ContainerEnd, Nothing };
    // The look's members first: a record's range and the members before it share a cache line.
    EntityVectorV2* _container = nullptr;
    Source _source = Source::Callable;
    std::function<EntityIterator()> _call;
};

// (state, flag, point, ground offset) -> whether an entity was added. What the flag, the point and the
// number mean is up to each kind's spawn function.
using SpawnFunction = std::function<bool(TreeGameState&, bool, const vec2&, float)>;

struct EntityTypeRecord {
    // The members the step reads of every record at every step come first, close together.
    // The value the record was built for; 0 in default records.
    EntityType type = EntityType{0};
    // Set only in default records: no container stands behind the operations, and the count of the
    // type is the one its description keeps.
    bool hasNoContainer = false;
    // Not owned: a parameter block, a registration object or a builder's own default.
    EntityInfo* info = nullptr;
    EntityRangeOperation begin;
    // Set for a kind that updates its whole container in one pass: the step calls it instead of every
    // entity's update. It visits in index order every entity whose update would do anything, and may
    // pass over the others without touching them.
    std::function<void(TreeGameState&)> updateAll;
    // Set by the class builder for a class whose update it can name: every entity's update in index
    // order, called through the class rather than through each entity's table of operations, over the
    // range as it stands when the pass reaches it. The step uses it for a record without updateAll whose
    // range is its container's.
    void (*updateEach)(TreeGameState&, EntityVectorV2&) = nullptr;
    std::function<void()> processPendingDeletions;
    SpawnFunction spawn;
    EntityRangeOperation end;
    // (entity, now) -> now: removed at once, always true; deferred: true only for the first mark.
    std::function<bool(Entity*, bool)> removeEntity;
    std::function<uint64_t(Entity&)> idOfEntity;
    std::function<Entity*(uint64_t)> findEntity = [](uint64_t) -> Entity* { return nullptr; };
    // Filled by no builder and called by nobody; kept so every record has the same shape.
    std::function<void()> spareOperation;

    EntityTypeRecord() = default;
    EntityTypeRecord(EntityRangeOperation begin, EntityRangeOperation end,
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
