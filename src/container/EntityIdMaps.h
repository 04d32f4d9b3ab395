#pragma once
// The pair of id maps every entity container keeps (index → id and its inverse), the plain list of
// ids by index beside them (read without hashing by whoever keeps an index and checks it against an
// id), and the one way all three change when a removal closes a hole with the last element.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Process {

// Indices to ids. The elements stand at 0 … size−1, so one slot per index, in a plain list, is the
// map: an addition writes the slot after the last, a removal clears one, and neither allocates a node
// nor hashes the way a node-based map does. Only the handful of operations the containers use, with
// the standard map's meaning; a found entry holds until the next change.
class IndexToEntityIdMap {
  public:
    struct Entry {
        int first = kNoIndex; // the index; kNoIndex in a slot without an id
        uint64_t second = 0;  // the id
    };

    IndexToEntityIdMap() = default;
    explicit IndexToEntityIdMap(std::size_t room) { reserve(room); }
    IndexToEntityIdMap(std::initializer_list<std::pair<int, uint64_t>> entries);

    // The index's entry, or end() (null) when the index has no id.
    Entry* find(int index) { return const_cast<Entry*>(std::as_const(*this).find(index)); }
    const Entry* find(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= _slots.size()) return nullptr;
        const Entry& slot = _slots[static_cast<std::size_t>(index)];
        return slot.first == kNoIndex ? nullptr : &slot;
    }
    Entry* end() { return nullptr; }
    const Entry* end() const { return nullptr; }
    std::size_t count(int index) const { return find(index) != nullptr ? 1 : 0; }
    // The id of an index that has one (fatal otherwise).
    uint64_t at(int index) const;
    // The index's id, added as 0 when it has none.
    uint64_t& operator[](int index);
    std::size_t erase(int index);
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    void clear();
    // Room for indices below `room` without growing the list again.
    void reserve(std::size_t room) { _slots.reserve(room); }
    std::size_t bucket_count() const { return _slots.capacity(); }

    // The same indices with the same ids.
    bool operator==(const IndexToEntityIdMap& other) const;

  private:
    static constexpr int kNoIndex = -1;
    // Slot i is index i's; the list ends at the last index with an id.
    std::vector<Entry> _slots;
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

// Entry i is the id of the element at index i.
using EntityIdsByIndex = std::vector<uint64_t>;

// Filled by a pass of pending deletions when asked: for each entity that moved, the index it had
// before its first move and the index after its latest. Holders of indices repair them from it.
using EntityIndexChanges = std::unordered_map<uint64_t, std::pair<int, int>>;

// The element at `lastIndex` (id `movedId`) now stands at `deleteI`, or `deleteI` was the last one:
// `removedId` leaves both maps and the moved id names its new index. `functionName` is reported when
// the maps turn out not to match the elements.
void ForgetRemovedId(IndexToEntityIdMap& indexToEntityId, EntityIdToIndexMap& entityIdToIndex,
                     EntityIdsByIndex& idsByIndex, uint64_t removedId, int deleteI, int lastIndex,
                     uint64_t movedId, const char* functionName, EntityIndexChanges* indexChanges);

} // namespace Process
