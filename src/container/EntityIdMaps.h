#pragma once
// The pair of id maps every entity container keeps (index → id, a plain list also read without hashing
// by whoever keeps an index and checks it against an id, and its inverse), and the one way both change
// when a removal closes a hole with the last element.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Process {

// Indices to ids. The elements stand at 0 … size−1, so one id per index, in a plain list, is the
// map: slot i holds index i's id, or 0 (never an entity's id) when the index has none. An addition
// writes the slot after the last, a removal clears one, and neither allocates a node nor hashes the
// way a node-based map does. The same list is what holders of an index read, without hashing, to
// check it still names the entity they mean (idOrZero). Only the handful of operations the
// containers use, with the standard map's meaning; a found id holds until the next change.
class IndexToEntityIdMap {
  public:
    IndexToEntityIdMap() = default;
    explicit IndexToEntityIdMap(std::size_t room) { reserve(room); }
    IndexToEntityIdMap(std::initializer_list<std::pair<int, uint64_t>> entries);

    // The index's id, or end() (null) when the index has none.
    uint64_t* find(int index) { return const_cast<uint64_t*>(std::as_const(*this).find(index)); }
    const uint64_t* find(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= _ids.size()) return nullptr;
        const uint64_t& slot = _ids[static_cast<std::size_t>(index)];
        return slot == 0 ? nullptr : &slot;
    }
    uint64_t* end() { return nullptr; }
    const uint64_t* end() const { return nullptr; }
    // The index's id, or 0 when it has none: one read.
    uint64_t idOrZero(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < _ids.size()
                   ? _ids[static_cast<std::size_t>(index)]
                   : 0;
    }
    std::size_t count(int index) const { return find(index) != nullptr ? 1 : 0; }
    // The id of an index that has one (fatal otherwise).
    uint64_t at(int index) const;
    // Gives the index the id (not 0), whether it had one or not.
    void set(int index, uint64_t id);
    std::size_t erase(int index);
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // One past the last index with an id.
    std::size_t slotCount() const { return _ids.size(); }
    void clear();
    // Room for indices below `room` without growing the list again.
    void reserve(std::size_t room) { _ids.reserve(room); }
    std::size_t bucket_count() const { return _ids.capacity(); }

    // The same indices with the same ids: both lists end at their last index with an id.
    bool operator==(const IndexToEntityIdMap& other) const { return _ids == other._ids; }

  private:
    // Slot i is index i's; the list ends at the last index with an id.
    std::vector<uint64_t> _ids;
    std::size_t _size = 0;
};

// Ids to indices, the lookup every find by id makes: one flat table of (id, index) slots, a power of
// two of them and at most half in use, each id in the first free slot from where its hash points on
// (id 0, never an entity's, marks a free slot). A find reads one or two slots where a node-based map
// walks a chain. Only the handful of operations the containers use, with the standard map's meaning;
// a find's result, like an insertion's, holds until the next insertion or removal.
class EntityIdToIndexMap {
  public:
    struct Entry {
        uint64_t first = 0; // the id; 0 in a free slot
        int second = 0;     // the index
    };

    EntityIdToIndexMap() = default;
    explicit EntityIdToIndexMap(std::size_t room) { reserve(room); }

    // The id's entry, or end() (null) when the id is not in the table.
    Entry* find(uint64_t id) { return const_cast<Entry*>(std::as_const(*this).find(id)); }
    const Entry* find(uint64_t id) const {
        if (id == 0 || _slots.empty()) return nullptr;
        for (std::size_t at = homeOf(id);; at = (at + 1) & _mask) {
            const Entry& slot = _slots[at];
            if (slot.first == id) return &slot;
            if (slot.first == 0) return nullptr;
        }
    }
    Entry* end() { return nullptr; }
    const Entry* end() const { return nullptr; }
    std::size_t count(uint64_t id) const { return find(id) != nullptr ? 1 : 0; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // Slots in the table; `reserve(n)` makes room for n ids without growing it again.
    std::size_t bucket_count() const { return _slots.size(); }

    // Adds the id with the index unless it is there already; the entry, and whether it was added.
    std::pair<Entry*, bool> emplace(uint64_t id, int index);
    int& operator[](uint64_t id) { return emplace(id, 0).first->second; }
    std::size_t erase(uint64_t id);
    void clear();
    void reserve(std::size_t room);

  private:
    std::size_t homeOf(uint64_t id) const {
        // Fibonacci hashing: consecutive ids, which a container hands out, spread over the table.
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> _shift) & _mask;
    }
    void growTo(std::size_t slots);
    // Writes an id known to be absent at the first free slot from its home (room is there).
    Entry* place(uint64_t id, int index);

    std::vector<Entry> _slots;
    std::size_t _mask = 0;
    unsigned _shift = 63;
    std::size_t _size = 0;
};

// Filled by a pass of pending deletions when asked: for each entity that moved, the index it had
// before its first move and the index after its latest. Holders of indices repair them from it.
using EntityIndexChanges = std::unordered_map<uint64_t, std::pair<int, int>>;

// The element at `lastIndex` (id `movedId`) now stands at `deleteI`, or `deleteI` was the last one:
// `removedId` leaves both maps and the moved id names its new index. `functionName` is reported when
// the maps turn out not to match the elements.
void ForgetRemovedId(IndexToEntityIdMap& indexToEntityId, EntityIdToIndexMap& entityIdToIndex,
                     uint64_t removedId, int deleteI, int lastIndex, uint64_t movedId,
                     const char* functionName, EntityIndexChanges* indexChanges);

} // namespace Process
