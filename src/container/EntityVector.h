#pragma once
// The typed container a tree keeps its branches (and, separately, its roots) in: the branches by value
// in a vector, each with an id that stays fixed while branches come and go, so other entities can
// link to one branch as (tree type, tree id, branch id). Ids start at 1 and are never reused.
// Branches are removed through marks applied in the tree's clean-up pass, or at once when a queued
// addition is rejected; removal moves the last branch into the hole.
#include "base/Assert.h"
#include "container/EntityVectorV2.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Process {

template <class T> class EntityVector {
  public:
    // Fills a freshly added element and says whether it stays.
    using Insertion = std::function<bool(T&)>;

    EntityVector() = default;
    EntityVector(const EntityVector&) = default;
    EntityVector& operator=(const EntityVector&) = default;
    EntityVector(EntityVector&&) = default;
    EntityVector& operator=(EntityVector&&) = default;

    int size() const { return static_cast<int>(_entities.size()); }
    bool empty() const { return _entities.empty(); }
    uint64_t nextEntityId() const { return _nextEntityId; }
    // Direct access for walks in the order the elements keep among themselves.
    std::vector<T>& entities() { return _entities; }
    const std::vector<T>& entities() const { return _entities; }
    const IndexToEntityIdMap& indexToEntityIdMap() const { return _indexToEntityId; }
    const EntityIdToIndexMap& entityIdToIndexMap() const { return _entityIdToIndex; }
    const std::unordered_set<uint64_t>& pendingDeletionIds() const { return _pending.deletions; }
    const std::unordered_set<int>& pendingDeletionIndexSet() const { return _pending.indexDeletions; }
    std::size_t pendingInsertionCount() const { return _pending.insertions.size(); }
    // How many lists of this class, in any world or copy, hold a mark or a queued addition now. Zero
    // tells a clean-up pass that no list has anything to apply without reading one of them.
    static std::size_t ListsWithPendingChanges() {
        return Pending::listCount.load(std::memory_order_relaxed);
    }
    // How many times an element left a list of this class, in any world or copy, or a list had its
    // content replaced (restored from a record, or assigned over). While it stands still, every element
    // found at an index of a list is still there, and the indices its elements keep of each other are
    // as they were: additions only append. Only compared, so it needs no reset.
    static uint64_t RemovalCount() { return Replacements::count.load(std::memory_order_relaxed); }
    // How many elements were added to lists of this class, in any world or copy. While it and the count
    // of removals stand still, every list of the class has the elements it had, where it had them. Only
    // compared, so it needs no reset.
    static uint64_t AdditionCount() { return additionCount.load(std::memory_order_relaxed); }

    // Appends a default element with the next id. References taken before may be invalid after.
    T& addEntity() {
        const uint64_t entityId = _nextEntityId++;
        additionCount.fetch_add(1, std::memory_order_relaxed);
        const int index = size();
        GAME_ASSERT_IN(_indexToEntityId.find(index) == _indexToEntityId.end(),
                       "Process::EntityVector::addEntity");
        GAME_ASSERT_IN(_entityIdToIndex.find(entityId) == _entityIdToIndex.end(),
                       "Process::EntityVector::addEntity");
        _entities.emplace_back();
        _indexToEntityId.set(index, entityId);
        _entityIdToIndex[entityId] = index;
        return _entities.back();
    }

    T& operator[](int i) {
        GAME_ASSERT_IN(i >= 0 && i < (int)_entities.size(), "Process::EntityVector::operator[]");
        return _entities[static_cast<std::size_t>(i)];
    }
    const T& operator[](int i) const {
        GAME_ASSERT_IN(i >= 0 && i < (int)_entities.size(), "Process::EntityVector::operator[]");
        return _entities[static_cast<std::size_t>(i)];
    }

    int indexOfEntityWithId(uint64_t entityId) const {
        const auto it = _entityIdToIndex.find(entityId);
        GAME_ASSERT_IN(it != _entityIdToIndex.end(), "Process::EntityVector::indexOfEntityWithId");
        return it->second;
    }

    T& entityWithId(uint64_t entityId) {
        const auto it = _entityIdToIndex.find(entityId);
        GAME_ASSERT_IN(it != _entityIdToIndex.end(), "Process::EntityVector::entityWithId");
        const int index = it->second;
        GAME_ASSERT_IN(index >= 0 && index < (int)_entities.size(), "Process::EntityVector::entityWithId");
        return _entities[static_cast<std::size_t>(index)];
    }

    // Null for an id that is not in use.
    T* findEntity(uint64_t entityId) {
        const auto it = _entityIdToIndex.find(entityId);
        if (it == _entityIdToIndex.end()) return nullptr;
        const int index = it->second;
        GAME_ASSERT_IN(index >= 0 && index < (int)_entities.size(), "Process::EntityVector::findEntity");
        return &_entities[static_cast<std::size_t>(index)];
    }

    // The id at an index, or 0 (no element's id) outside the elements: one read, for holders of an
    // index that check it still names the element they mean.
    uint64_t idAtIndexOrZero(int i) const { return _indexToEntityId.idOrZero(i); }

    uint64_t idOfEntityAtIndex(int i) const {
        const auto it = _indexToEntityId.find(i);
        GAME_ASSERT_IN(it != _indexToEntityId.end(), "Process::EntityVector::idOfEntityAtIndex");
        return *it;
    }

    int indexOfEntity(const T& entity) const {
        const auto distance = &entity - _entities.data();
        const int index = distance < 0 || distance >= static_cast<std::ptrdiff_t>(_entities.size())
                              ? -1
                              : static_cast<int>(distance);
        GAME_ASSERT_IN(index >= 0 && index < (int)_entities.size(), "Process::EntityVector::indexOfEntity");
        return index;
    }

    uint64_t idOfEntity(const T& entity) const {
        const auto it = _indexToEntityId.find(indexOfEntity(entity));
        GAME_ASSERT_IN(it != _indexToEntityId.end(), "Process::EntityVector::idOfEntity");
        return *it;
    }

    // Marks for the clean-up pass; true when the element was not marked yet.
    bool markEntityForDeletion(int index) {
        GAME_ASSERT_IN(index >= 0 && index < (int)_entities.size(),
                       "Process::EntityVector::markEntityForDeletion");
        _pending.indexDeletions.insert(index);
        const bool added = _pending.deletions.insert(idOfEntityAtIndex(index)).second;
        _pending.recount();
        return added;
    }

    bool isIndexMarkedForDeletion(int index) const { return _pending.indexDeletions.count(index) > 0; }

    // Makes room for n elements without moving them again while they are added.
    void reserve(int n) {
        GAME_ASSERT_IN(n >= 0, "Process::EntityVector::reserve");
        _entities.reserve(static_cast<std::size_t>(n));
        _indexToEntityId.reserve(static_cast<std::size_t>(n));
        _entityIdToIndex.reserve(static_cast<std::size_t>(n));
    }

    // Removes at once. The last element moves into the hole, keeping its id and its mark.
    void deleteEntityWithIdAndIndex(uint64_t entityId, int deleteI) {
        GAME_ASSERT_IN(deleteI >= 0 && deleteI < (int)_entities.size(),
                       "Process::EntityVector::deleteEntityWithIdAndIndex");
        GAME_ASSERT_IN(idOfEntityAtIndex(deleteI) == entityId,
                       "Process::EntityVector::deleteEntityWithIdAndIndex");
        _pending.deletions.erase(entityId);
        const int lastIndex = size() - 1;
        _pending.indexDeletions.erase(deleteI);
        if (deleteI != lastIndex && _pending.indexDeletions.erase(lastIndex) > 0)
            _pending.indexDeletions.insert(deleteI);
        _pending.recount();
        removeAt(entityId, deleteI, nullptr, "Process::EntityVector::deleteEntityWithIdAndIndex");
    }

    // Applies every mark; `indexChanges` (optional) records each moved element's first and last index,
    // which is what the holder needs to renumber the indices its elements keep of each other.
    void processPendingDeletions(EntityIndexChanges* indexChanges = nullptr) {
        GAME_ASSERT_IN(_pending.deletions.size() <= _entities.size(),
                       "Process::EntityVector::processPendingDeletions");
        for (const uint64_t entityId : _pending.deletions)
            removeAt(entityId, indexOfEntityWithId(entityId), indexChanges,
                     "Process::EntityVector::processPendingDeletions");
        _pending.deletions.clear();
        _pending.indexDeletions.clear();
        _pending.recount();
    }

    void queueInsertion(Insertion insertion) {
        _pending.insertions.push_back(std::move(insertion));
        _pending.recount();
    }

    // Replaces the content with saved elements and their ids (one per element, unique, not 0); the
    // next id stays above every id read, and at least `nextId` (the saved one: ids of elements gone
    // before the save are not handed out again). For a checked record only: a bad id list is fatal.
    void restore(std::vector<T> elements, const std::vector<uint64_t>& ids, uint64_t nextId = 0) {
        GAME_ASSERT_IN(ids.size() == elements.size(), "Process::EntityVector::restore");
        GAME_ASSERT_IN(!_pending.any(), "Process::EntityVector::restore");
        Replacements::countOne();
        _entities = std::move(elements);
        _indexToEntityId.clear();
        _entityIdToIndex.clear();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            GAME_ASSERT_IN(ids[i] != 0 && _entityIdToIndex.emplace(ids[i], static_cast<int>(i)).second,
                           "Process::EntityVector::restore");
            _indexToEntityId.set(static_cast<int>(i), ids[i]);
            if (ids[i] >= _nextEntityId) _nextEntityId = ids[i] + 1;
        }
        _nextEntityId = std::max(_nextEntityId, nextId);
    }

    // Adds one element per queued insertion, in queuing order, and removes it again at once when its
    // insertion rejects it.
    void processPendingInsertions() {
        if (_pending.insertions.empty()) return;
        reserve(size() + static_cast<int>(_pending.insertions.size()));
        std::vector<Insertion> queue;
        queue.swap(_pending.insertions);
        _pending.recount();
        for (Insertion& insertion : queue) {
            addEntity();
            const int index = size() - 1;
            if (!insertion(_entities.back())) deleteEntityWithIdAndIndex(idOfEntityAtIndex(index), index);
        }
    }

  private:
    // The marks and queued additions, kept together with whether this list is in the count of lists
    // that hold any. Every change to them ends in recount(); a copy or a move counts both sides again,
    // and a list that goes away while it holds some leaves the count.
    struct Pending {
        std::unordered_set<uint64_t> deletions;
        std::unordered_set<int> indexDeletions;
        std::vector<Insertion> insertions;
        bool counted = false;
        static inline std::atomic<std::size_t> listCount{0};

        Pending() = default;
        Pending(const Pending& other)
            : deletions(other.deletions), indexDeletions(other.indexDeletions), insertions(other.insertions) {
            recount();
        }
        Pending(Pending&& other) noexcept
            : deletions(std::move(other.deletions)), indexDeletions(std::move(other.indexDeletions)),
              insertions(std::move(other.insertions)) {
            recount();
            other.recount();
        }
        Pending& operator=(const Pending& other) {
            deletions = other.deletions;
            indexDeletions = other.indexDeletions;
            insertions = other.insertions;
            recount();
            return *this;
        }
        Pending& operator=(Pending&& other) noexcept {
            deletions = std::move(other.deletions);
            indexDeletions = std::move(other.indexDeletions);
            insertions = std::move(other.insertions);
            recount();
            other.recount();
            return *this;
        }
        ~Pending() {
            if (counted) listCount.fetch_sub(1, std::memory_order_relaxed);
        }

        bool any() const { return !deletions.empty() || !insertions.empty(); }
        void recount() {
            const bool now = any();
            if (now == counted) return;
            counted = now;
            if (now) {
                listCount.fetch_add(1, std::memory_order_relaxed);
            } else {
                listCount.fetch_sub(1, std::memory_order_relaxed);
            }
        }
    };

    // Counts every assignment over a list, which replaces its content wholesale; it takes no room.
    struct Replacements {
        static inline std::atomic<uint64_t> count{0};
        static void countOne() { count.fetch_add(1, std::memory_order_relaxed); }

        Replacements() = default;
        Replacements(const Replacements&) = default;
        Replacements(Replacements&&) = default;
        Replacements& operator=(const Replacements&) {
            countOne();
            return *this;
        }
        Replacements& operator=(Replacements&&) noexcept {
            countOne();
            return *this;
        }
    };

    void removeAt(uint64_t entityId, int deleteI, EntityIndexChanges* indexChanges,
                  const char* functionName) {
        Replacements::countOne();
        const int oldIndexOfMovedEntity = size() - 1;
        uint64_t movedId = entityId;
        if (deleteI != oldIndexOfMovedEntity) {
            GAME_ASSERT_IN(oldIndexOfMovedEntity >= 0, functionName);
            GAME_ASSERT_IN(deleteI >= 0 && deleteI < (int)_entities.size(), functionName);
            movedId = idOfEntityAtIndex(oldIndexOfMovedEntity);
            _entities[static_cast<std::size_t>(deleteI)] = std::move(_entities.back());
        }
        _entities.pop_back();
        ForgetRemovedId(_indexToEntityId, _entityIdToIndex, entityId, deleteI, oldIndexOfMovedEntity, movedId,
                        functionName, indexChanges);
    }

    static inline std::atomic<uint64_t> additionCount{0};

    uint64_t _nextEntityId = 1;
    std::vector<T> _entities;
    Pending _pending;
    IndexToEntityIdMap _indexToEntityId;
    EntityIdToIndexMap _entityIdToIndex;
    [[no_unique_address]] Replacements _replacements;
};

// The same promises as for the untyped container: exact inverse id maps over 0 … size−1, ids below
// the counter, and marks that name only live elements. Empty text when all hold.
template <class T> std::string VerifyEntityVectorInvariants(const EntityVector<T>& vector) {
    const int count = vector.size();
    const auto& toId = vector.indexToEntityIdMap();
    const auto& toIndex = vector.entityIdToIndexMap();
    if (toId.size() != static_cast<std::size_t>(count) || toIndex.size() != static_cast<std::size_t>(count))
        return "the id maps do not hold one entry per element";
    for (int index = 0; index < count; ++index) {
        const auto it = toId.find(index);
        if (it == toId.end()) return "index " + std::to_string(index) + " has no id";
        if (*it == 0 || *it >= vector.nextEntityId())
            return "index " + std::to_string(index) + " has an id that was never handed out";
        const auto back = toIndex.find(*it);
        if (back == toIndex.end() || back->second != index)
            return "id " + std::to_string(*it) + " does not map back to index " + std::to_string(index);
    }
    for (const uint64_t id : vector.pendingDeletionIds())
        if (!toIndex.count(id)) return "marked id " + std::to_string(id) + " is not in use";
    for (const int index : vector.pendingDeletionIndexSet()) {
        if (index < 0 || index >= count) return "marked index " + std::to_string(index) + " is outside";
        if (!vector.pendingDeletionIds().count(toId.at(index)))
            return "index " + std::to_string(index) + " is marked but the element there is not";
    }
    return {};
}

} // namespace Process
