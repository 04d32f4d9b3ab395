/*
 * Compares the container's fields with one another and returns a text at the first mismatch. The
 * order matters: the element size must be known before the count can be derived from the buffer,
 * and that count is then the measure for marks, id maps and wake keys. Nothing is changed on the
 * way.
 */
#include "container/EntityVectorInvariants.h"

#include "container/EntityVectorV2.h"

#include <fmt/format.h>

namespace Process {

std::string VerifyEntityVectorInvariants(const EntityVectorV2& v) {
    // Byte size 0 means no class is bound yet. Returning here also keeps the remainder and the
    // division below from dividing by zero.
    if (v._entityByteSize == 0) {
        if (!v._buffer.empty()) return "an unbound container holds bytes";
        if (v._entityCount != 0) return "an unbound container counts entities";
        return {};
    }
    if (v._buffer.size() % v._entityByteSize != 0) return "the buffer is not a whole number of entities";
    if (v._buffer.size() > v._buffer.capacity()) return "the buffer is longer than its storage";
    // An empty container may be bound by size alone; addEntity stores the class operations before
    // it constructs the first entity.
    if (!v._buffer.empty() && !v._classOperations) return "entities are held without their class operations";
    if (v._classOperations && v._classOperations->byteSize != v._entityByteSize)
        return "the class operations belong to a class of another size";
    const int count = static_cast<int>(v._buffer.size() / v._entityByteSize);
    if (v._entityCount != count)
        return fmt::format("the container counts {} entities where its buffer holds {}", v._entityCount,
                           count);

    // Positions are checked against the count first, because with ids on each one is looked up in
    // the id map further down.
    const std::vector<int> marked = v._pendingDeletionSet.indices();
    for (const int index : marked)
        if (index < 0 || index >= count)
            return fmt::format("marked index {} is outside the container", index);

    if (v._usesEntityIDs) {
        if (v._indexToEntityId.size() != static_cast<std::size_t>(count) ||
            v._entityIdToIndex.size() != static_cast<std::size_t>(count))
            return fmt::format("the id maps hold {} and {} entries for {} entities",
                               v._indexToEntityId.size(), v._entityIdToIndex.size(), count);
        // Equal sizes plus this round trip make the maps exact inverses. Ids 3 and 2 at indices 0
        // and 1 need 3 to lead back to 0 and 2 to 1; if both indices held 3, its single entry
        // could match only one of them.
        for (int index = 0; index < count; ++index) {
            const auto it = v._indexToEntityId.find(index);
            if (it == v._indexToEntityId.end()) return fmt::format("index {} has no id", index);
            const uint64_t id = *it;
            // With _nextEntityId at 4, ids 1 to 3 pass; an entity already holding 4 would clash
            // with the next addition.
            if (id == 0 || id >= v._nextEntityId)
                return fmt::format("index {} has id {}, outside 1 … {}", index, id, v._nextEntityId - 1);
            const auto back = v._entityIdToIndex.find(id);
            if (back == v._entityIdToIndex.end() || back->second != index)
                return fmt::format("id {} does not map back to index {}", id, index);
        }
        if (v._pendingDeletions.size() > static_cast<std::size_t>(count))
            return "more ids marked than entities";
        for (const uint64_t id : v._pendingDeletions)
            if (!v._entityIdToIndex.count(id)) return fmt::format("marked id {} is not in use", id);
        // A mark by position records the id of the entity there; it must still be that entity's.
        for (const int index : marked)
            if (!v._pendingDeletions.count(v._indexToEntityId.at(index)))
                return fmt::format("index {} is marked but the entity there is not", index);
    } else {
        if (!v._indexToEntityId.empty() || !v._entityIdToIndex.empty())
            return "a container without ids has id maps";
        if (!v._pendingDeletions.empty()) return "a container without ids holds marked ids";
    }
    // Wake keys run parallel to the entities, so every list needs one key per entity.
    if (v._keepsWakeKeys)
        for (const std::vector<uint32_t>& keys : v._wakeKeys)
            if (keys.size() != static_cast<std::size_t>(count))
                return fmt::format("{} wake keys for {} entities", keys.size(), count);
    return {};
}

} // namespace Process
