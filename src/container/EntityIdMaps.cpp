#include "container/EntityIdMaps.h"

#include "base/Assert.h"

namespace Process {

void ForgetRemovedId(IndexToEntityIdMap& _indexToEntityId, EntityIdToIndexMap& _entityIdToIndex,
                     EntityIdsByIndex& idsByIndex, uint64_t removedId, int deleteI, int lastIndex,
                     uint64_t movedId, const char* functionName, EntityIndexChanges* indexChanges) {
    if (deleteI == lastIndex) {
        _indexToEntityId.erase(deleteI);
        _entityIdToIndex.erase(removedId);
    } else {
        {
            const auto it = _indexToEntityId.find(deleteI);
            GAME_ASSERT_IN(it != _indexToEntityId.end(), functionName);
            it->second = movedId;
        }
        {
            const auto it = _entityIdToIndex.find(movedId);
            GAME_ASSERT_IN(it != _entityIdToIndex.end(), functionName);
            it->second = deleteI;
        }
        _entityIdToIndex.erase(removedId);
        _indexToEntityId.erase(lastIndex);
        if (indexChanges) {
            // A second move keeps the index from before the first.
            const auto [change, added] = indexChanges->try_emplace(movedId, lastIndex, deleteI);
            if (!added) change->second.second = deleteI;
        }
    }
    if (indexChanges) indexChanges->erase(removedId);
    GAME_ASSERT_IN(lastIndex >= 0 && static_cast<std::size_t>(lastIndex) + 1 == idsByIndex.size(),
                   functionName);
    if (deleteI != lastIndex) idsByIndex[static_cast<std::size_t>(deleteI)] = movedId;
    idsByIndex.pop_back();
}

} // namespace Process
