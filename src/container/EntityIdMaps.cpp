/*
 * Keeps the two directions between element indices and ids. Index to id is a plain list trimmed to
 * its last used slot; id to index is an open-addressed table probed linearly from a hashed home
 * slot. ForgetRemovedId changes both together when a removal fills its hole with the last element,
 * and it relies on the list's length to tell that the maps still describe the elements before the
 * removal.
 */
#include "container/EntityIdMaps.h"

#include "base/Assert.h"

#include <algorithm>

#include <bit>

namespace Process {

IndexToEntityIdMap::IndexToEntityIdMap(std::initializer_list<std::pair<int, uint64_t>> entries) {
    for (const auto& [index, id] : entries)
        set(index, id);
}

uint64_t IndexToEntityIdMap::at(int index) const {
    const uint64_t* found = find(index);
    GAME_ASSERT(found != nullptr);
    return *found;
}

void IndexToEntityIdMap::set(int index, uint64_t id) {
    GAME_ASSERT(index >= 0 && id != 0);
    const auto at = static_cast<std::size_t>(index);
    // An addition writes the slot just after the last.
    if (at == _ids.size()) {
        _ids.push_back(id);
        ++_size;
        return;
    }
    // Indices skipped over get 0, meaning no id: setting index 5 in a list of two leaves slots 2
    // to 4 empty and uncounted.
    if (at > _ids.size()) _ids.resize(at + 1, 0);
    uint64_t& slot = _ids[at];
    if (slot == 0) ++_size;
    slot = id;
}

std::size_t IndexToEntityIdMap::erase(int index) {
    uint64_t* found = find(index);
    if (found == nullptr) return 0;
    *found = 0;
    --_size;
    // The list ends at the last index with an id; the room stays.
    while (!_ids.empty() && _ids.back() == 0)
        _ids.pop_back();
    return 1;
}

void IndexToEntityIdMap::clear() {
    _ids.clear();
    _size = 0;
}

std::pair<EntityIdToIndexMap::Entry*, bool> EntityIdToIndexMap::emplace(uint64_t id, int index) {
    GAME_ASSERT(id != 0);
    if (Entry* found = find(id)) return {found, false};
    // Keeps at least half the slots free, so every probe ends at a free one. With 16 slots the
    // ninth id gives 18 > 16 and the table doubles to 32.
    if (2 * (_size + 1) > _slots.size()) growTo(std::max<std::size_t>(16, 2 * _slots.size()));
    return {place(id, index), true};
}

EntityIdToIndexMap::Entry* EntityIdToIndexMap::place(uint64_t id, int index) {
    std::size_t at = homeOf(id);
    while (_slots[at].first != 0)
        at = (at + 1) & _mask;
    _slots[at] = Entry{id, index};
    ++_size;
    return &_slots[at];
}

std::size_t EntityIdToIndexMap::erase(uint64_t id) {
    Entry* found = find(id);
    if (found == nullptr) return 0;
    // Moves back every later entry of the run whose home does not lie between the hole and it, so
    // that each stays reachable from its home without passing a free slot.
    std::size_t hole = static_cast<std::size_t>(found - _slots.data());
    for (std::size_t at = (hole + 1) & _mask; _slots[at].first != 0; at = (at + 1) & _mask) {
        const std::size_t home = homeOf(_slots[at].first);
        // The second form covers a run that wraps past the table's end. With 16 slots, hole 14 and
        // an entry at 1, home 15 stays, while home 14 must move back into the hole.
        const bool reachable = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (reachable) continue;
        _slots[hole] = _slots[at];
        hole = at;
    }
    _slots[hole] = Entry{};
    --_size;
    return 1;
}

void EntityIdToIndexMap::clear() {
    std::fill(_slots.begin(), _slots.end(), Entry{});
    _size = 0;
}

void EntityIdToIndexMap::reserve(std::size_t room) {
    if (2 * room > _slots.size()) growTo(std::bit_ceil(std::max<std::size_t>(16, 2 * room)));
}

void EntityIdToIndexMap::growTo(std::size_t slots) {
    std::vector<Entry> old = std::move(_slots);
    _slots.assign(slots, Entry{});
    _mask = slots - 1;
    // Keeps the product's top bits as the home slot: 16 slots give a shift of 60, leaving four
    // bits, 0 to 15.
    _shift = static_cast<unsigned>(64 - std::countr_zero(slots));
    // place() counts each entry again as it is put back at its new home.
    _size = 0;
    for (const Entry& entry : old)
        if (entry.first != 0) place(entry.first, entry.second);
}

void ForgetRemovedId(IndexToEntityIdMap& _indexToEntityId, EntityIdToIndexMap& _entityIdToIndex,
                     uint64_t removedId, int deleteI, int lastIndex, uint64_t movedId,
                     const char* functionName, EntityIndexChanges* indexChanges) {
    GAME_ASSERT_IN(lastIndex >= 0 && static_cast<std::size_t>(lastIndex) + 1 == _indexToEntityId.slotCount(),
                   functionName);
    if (deleteI == lastIndex) {
        _indexToEntityId.erase(deleteI);
        _entityIdToIndex.erase(removedId);
    } else {
        {
            const auto it = _indexToEntityId.find(deleteI);
            GAME_ASSERT_IN(it != _indexToEntityId.end(), functionName);
            *it = movedId;
        }
        {
            const auto it = _entityIdToIndex.find(movedId);
            GAME_ASSERT_IN(it != _entityIdToIndex.end(), functionName);
            it->second = deleteI;
        }
        _entityIdToIndex.erase(removedId);
        // Shortens the list to lastIndex slots, which the check at the top expects on the next
        // removal.
        _indexToEntityId.erase(lastIndex);
        if (indexChanges) {
            // A second move keeps the index from before the first.
            const auto [change, added] = indexChanges->try_emplace(movedId, lastIndex, deleteI);
            if (!added) change->second.second = deleteI;
        }
    }
    // An entity that moved earlier in the pass and is now removed has no index left to repair.
    if (indexChanges) indexChanges->erase(removedId);
}

} // namespace Process
