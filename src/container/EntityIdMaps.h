#pragma once
// The pair of id maps every entity container keeps (index → id and its inverse), the plain list of
// ids by index beside them (read without hashing by whoever keeps an index and checks it against an
// id), and the one way all three change when a removal closes a hole with the last element.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Process {

using IndexToEntityIdMap = std::unordered_map<int, uint64_t>;
using EntityIdToIndexMap = std::unordered_map<uint64_t, int>;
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
