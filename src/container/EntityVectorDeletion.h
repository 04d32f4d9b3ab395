/*
 * Removes an entity by moving the last one into its place, so a removal costs one move at any size
 * but changes the index of the entity that was last. The deletions by pointer, index and id all
 * end in deleteEntityWithIdAndIndex, which keeps marks, wake keys and id maps in step with the
 * buffer; swapRemove and popBack leave marks and ids to their caller.
 */
#pragma once
// Immediate removal and clearing of EntityVectorV2 (declared in EntityVectorV2.h).
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"

#include <type_traits>

namespace Process {

template <class T> void EntityVectorV2::popBack() {
    GAME_ASSERT_IN(!_buffer.empty(), "Process::EntityVectorV2::popBack");
    checkClass<T>("Process::EntityVectorV2::popBack");
    // With three entities of 16 bytes, 48 / 16 - 1 gives index 2; after the destructor has run, 32
    // bytes stay in use.
    const int lastIndex = static_cast<int>(_buffer.size() / sizeof(T)) - 1;
    element<T>(lastIndex).~T();
    _buffer.setSize(_buffer.size() - sizeof(T));
    --_entityCount;
    if (_keepsWakeKeys)
        for (std::vector<uint32_t>& keys : _wakeKeys)
            keys.pop_back();
}

template <class T> void EntityVectorV2::swapRemove(int deleteI, int lastIndex) {
    // The target keeps its class: the move assignment never touches the dispatch pointer, and every
    // entity of a container has the same class.
    if (deleteI != lastIndex) {
        element<T>(deleteI) = std::move(element<T>(lastIndex));
        if (_keepsWakeKeys)
            for (std::vector<uint32_t>& keys : _wakeKeys)
                keys[static_cast<std::size_t>(deleteI)] = keys[static_cast<std::size_t>(lastIndex)];
    }
    popBack<T>();
}

template <class T> void EntityVectorV2::deleteEntityWithIdAndIndex(uint64_t entityId, int deleteI) {
    checkClass<T>("Process::EntityVectorV2::deleteEntityWithIdAndIndex");
    GAME_ASSERT_IN(deleteI >= 0 && deleteI < (int)size(),
                   "Process::EntityVectorV2::deleteEntityWithIdAndIndex");
    if (_usesEntityIDs) {
        // A mismatched pair would quietly break both maps.
        GAME_ASSERT_IN(idOfEntityAtIndex(deleteI) == entityId,
                       "Process::EntityVectorV2::deleteEntityWithIdAndIndex");
        // A mark left behind would name an id no longer in use, which VerifyEntityVectorInvariants
        // reports.
        _pendingDeletions.erase(entityId);
    }
    const int lastIndex = size() - 1;
    // Read while the last index still names an entity: deleting index 1 of 5 moves the entity at 4
    // to index 1, and the id maps must then be corrected for it.
    const uint64_t movedId = _usesEntityIDs ? idOfEntityAtIndex(lastIndex) : 0;
    moveMarksForImmediateRemoval(deleteI, lastIndex);
    swapRemove<T>(deleteI, lastIndex);
    if (_usesEntityIDs)
        ForgetRemovedId(_indexToEntityId, _entityIdToIndex, entityId, deleteI, lastIndex, movedId,
                        "Process::EntityVectorV2::deleteEntityWithIdAndIndex", nullptr);
}

template <class T> void EntityVectorV2::deleteEntityAtIndex(int index) {
    const uint64_t entityId = _usesEntityIDs ? idOfEntityAtIndex(index) : 0;
    deleteEntityWithIdAndIndex<T>(entityId, index);
}

// Afterwards the pointer names the entity moved into the gap, or a destroyed one if it was the
// last.
template <class T> void EntityVectorV2::deleteEntity(T* entity) {
    deleteEntityAtIndex<T>(indexOfEntity(*entity));
}

template <class T> void EntityVectorV2::deleteEntityWithId(uint64_t entityId) {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::deleteEntityWithId");
    deleteEntityWithIdAndIndex<T>(entityId, indexOfEntityWithId(entityId));
}

// The container stays bound to its class, and _nextEntityId is left alone, so later additions
// continue with fresh ids.
template <class T> void EntityVectorV2::clear() {
    checkClass<T>("Process::EntityVectorV2::clear");
    const int count = size();
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (int i = 0; i < count; ++i)
            element<T>(i).~T();
    }
    _buffer.setSize(0);
    _entityCount = 0;
    _pendingDeletions.clear();
    _pendingDeletionSet.clear();
    _indexToEntityId.clear();
    _entityIdToIndex.clear();
    for (std::vector<uint32_t>& keys : _wakeKeys)
        keys.clear();
    _pendingInsertions.clear();
}

} // namespace Process
