#pragma once
// Binding, typed access, lookups and additions of EntityVectorV2 (declared in EntityVectorV2.h).
#include "container/EntityVectorV2.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace Process {

// ---- Binding ----------------------------------------------------------------------------------

template <class T> void EntityVectorV2::setupForTypeWithoutJSON() {
    setEntityByteSize(sizeof(T));
    _classOperations = OperationsOfClass<T>();
}

// ---- Typed access -----------------------------------------------------------------------------

// The class itself is compared, not its size: two classes of one size read each other's bytes as
// their own, which no later check would notice.
template <class T> bool EntityVectorV2::holdsClass() const {
    // The class's own operations first: every typed access asks, and nearly always they match.
    if (_classOperations == OperationsOfClass<T>()) return true;
    return !_classOperations && _entityByteSize != 0 && _entityByteSize == sizeof(T);
}

template <class T> void EntityVectorV2::checkClass(const char* function) const {
    GAME_ASSERT_IN(holdsClass<T>(), function);
}

// Once the class is checked, the element size is sizeof(T): the index is checked against the bytes in
// use without dividing by a size read at run time.
template <class T> T& EntityVectorV2::operator[](int i) {
    checkClass<T>("Process::EntityVectorV2::operator[]");
    GAME_ASSERT_IN(i >= 0 && static_cast<std::size_t>(i) * sizeof(T) < _buffer.size(),
                   "Process::EntityVectorV2::operator[]");
    return element<T>(i);
}

template <class T> T& EntityVectorV2::at(int i) {
    checkClass<T>("Process::EntityVectorV2::at");
    GAME_ASSERT_IN(i >= 0 && static_cast<std::size_t>(i) * sizeof(T) < _buffer.size(),
                   "Process::EntityVectorV2::at");
    return element<T>(i);
}

template <class T> T* EntityVectorV2::begin() {
    // An unbound container is empty: any class walks it as nothing.
    if (_entityByteSize != 0) checkClass<T>("Process::EntityVectorV2::begin");
    return reinterpret_cast<T*>(_buffer.data());
}

template <class T> T* EntityVectorV2::end() {
    return begin<T>() + size();
}

template <class T> T& EntityVectorV2::last() {
    return operator[]<T>(size() - 1);
}

template <class T> int EntityVectorV2::indexOfEntity(const T& entity) const {
    checkClass<T>("Process::EntityVectorV2::indexOfEntity");
    // An address before the buffer is no element, however close it lies.
    const int64_t distance = static_cast<int64_t>(reinterpret_cast<intptr_t>(&entity) -
                                                  reinterpret_cast<intptr_t>(_buffer.data()));
    const int64_t quotient = distance / static_cast<int64_t>(sizeof(T));
    const int index = distance < 0 || quotient > INT_MAX ? -1 : static_cast<int>(quotient);
    GAME_ASSERT_IN(index >= 0 && index < (int)size(), "Process::EntityVectorV2::indexOfEntity");
    return index;
}

template <class T> uint64_t EntityVectorV2::idOfEntity(const T& entity) const {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::idOfEntity");
    const int index = indexOfEntity(entity);
    const auto it = _indexToEntityId.find(index);
    GAME_ASSERT_IN(it != _indexToEntityId.end(), "Process::EntityVectorV2::idOfEntity");
    return *it;
}

template <class T> T& EntityVectorV2::entityWithId(uint64_t id) {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::entityWithId");
    return operator[]<T>(indexOfEntityWithId(id));
}

template <class T> T* EntityVectorV2::findEntity(uint64_t id) {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::findEntity");
    checkClass<T>("Process::EntityVectorV2::findEntity");
    const auto it = _entityIdToIndex.find(id);
    if (it == _entityIdToIndex.end()) return nullptr;
    return &operator[]<T>(it->second);
}

template <class T> int EntityVectorV2::CountEntitiesInXRange(float minX, float maxX) {
    int count = 0;
    for (T *entity = begin<T>(), *stop = end<T>(); entity != stop; ++entity) {
        const float x = entity->position.x;
        if (minX <= x && x <= maxX) ++count;
    }
    return count;
}

template <class T> bool EntityVectorV2::markEntityForDeletion(T& entity) {
    return markEntityForDeletion(indexOfEntity(entity));
}

// ---- Adding -----------------------------------------------------------------------------------

template <class T, class... Args> T& EntityVectorV2::addEntity(Args&&... args) {
    int index = -1;
    uint64_t entityId = 0;
    if (_usesEntityIDs) {
        index = size();
        entityId = _nextEntityId;
        _nextEntityId = entityId + 1;
        GAME_ASSERT_IN(_indexToEntityId.find(index) == _indexToEntityId.end(),
                       "Process::EntityVectorV2::addEntity");
        GAME_ASSERT_IN(_entityIdToIndex.find(entityId) == _entityIdToIndex.end(),
                       "Process::EntityVectorV2::addEntity");
        _indexToEntityId.set(index, entityId);
        _entityIdToIndex[entityId] = index;
    }
    checkClass<T>("Process::EntityVectorV2::addEntity");
    // A container bound by size alone learns its class here; after that only that class may add.
    if (!_classOperations) _classOperations = OperationsOfClass<T>();
    GAME_ASSERT_IN(_classOperations == OperationsOfClass<T>(), "Process::EntityVectorV2::addEntity");

    const std::size_t count = _buffer.size() / sizeof(T);
    try {
        if (_buffer.size() + sizeof(T) <= _buffer.capacity()) {
            ::new (static_cast<void*>(_buffer.data() + _buffer.size())) T(std::forward<Args>(args)...);
            _buffer.setSize(_buffer.size() + sizeof(T));
            ++_entityCount;
        } else {
            const std::size_t oldCapacity = _buffer.capacity() / sizeof(T);
            const std::size_t newCapacity = std::max(count + 1, oldCapacity + oldCapacity / 2);
            EntityBuffer grown = EntityBuffer::withCapacity(newCapacity * sizeof(T));
            // The new entity first: its arguments may refer to an entity in the old storage.
            T* added =
                ::new (static_cast<void*>(grown.data() + count * sizeof(T))) T(std::forward<Args>(args)...);
            try {
                detail::RelocateEntities<T>(_buffer.data(), grown.data(), count);
            } catch (...) {
                added->~T();
                throw;
            }
            grown.setSize((count + 1) * sizeof(T));
            _buffer = std::move(grown);
            _entityCount = static_cast<int>(count) + 1;
        }
    } catch (...) {
        // The entity was never added: its id stays used up, but neither map names it.
        if (_usesEntityIDs) {
            _indexToEntityId.erase(index);
            _entityIdToIndex.erase(entityId);
        }
        throw;
    }
    if (_keepsWakeKeys)
        for (std::vector<uint32_t>& keys : _wakeKeys)
            keys.push_back(0);
    return element<T>(static_cast<int>(count));
}

} // namespace Process
