#pragma once
// Applying the deletion marks of one container in a single pass, after the update pass has finished
// walking it. Removal moves the last entity into each hole; ids survive every move.
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/EntityVectorV2.h"

namespace Process {

template <class T> void EntityVectorV2::processPendingDeletions(EntityIndexChanges* indexChanges) {
    checkClass<T>("Process::EntityVectorV2::processPendingDeletions");
    if (_usesEntityIDs) {
        GAME_ASSERT_IN(_pendingDeletions.size() <= (std::size_t)size(),
                       "Process::EntityVectorV2::processPendingDeletions");
        for (const uint64_t entityId : _pendingDeletions) {
            // Looked up now: earlier removals of this pass may have moved the entity.
            const int deleteI = indexOfEntityWithId(entityId);
            const int oldIndexOfMovedEntity = size() - 1;
            uint64_t movedId = entityId;
            if (deleteI != oldIndexOfMovedEntity) {
                movedId = idOfEntityAtIndex(oldIndexOfMovedEntity);
                GAME_ASSERT_IN(deleteI >= 0 && deleteI < (int)size(),
                               "Process::EntityVectorV2::processPendingDeletions");
                GAME_ASSERT_IN(oldIndexOfMovedEntity >= 0,
                               "Process::EntityVectorV2::processPendingDeletions");
            }
            swapRemove<T>(deleteI, oldIndexOfMovedEntity);
            ForgetRemovedId(_indexToEntityId, _entityIdToIndex, entityId, deleteI, oldIndexOfMovedEntity,
                            movedId, "Process::EntityVectorV2::processPendingDeletions", indexChanges);
        }
        _pendingDeletions.clear();
    } else {
        // Largest first: every mark still waiting lies below the hole, the entity moved into it above,
        // so each removal takes exactly the entity that was marked.
        _pendingDeletionSet.forEachLargestFirst([this](const int deleteI) {
            const int oldIndexOfMovedEntity = size() - 1;
            if (deleteI != oldIndexOfMovedEntity) {
                // The logged condition of this path is spelt with the blank.
                // clang-format off
                GAME_ASSERT_IN(deleteI >= 0 && deleteI < (int) size(), "Process::EntityVectorV2::processPendingDeletions");
                // clang-format on
                GAME_ASSERT_IN(oldIndexOfMovedEntity >= 0,
                               "Process::EntityVectorV2::processPendingDeletions");
            }
            swapRemove<T>(deleteI, oldIndexOfMovedEntity);
        });
    }
    _pendingDeletionSet.clear();
}

// Applies the marks, then lets every surviving entity repair what it keeps by index, in index order.
// Trees renumber their branches this way; the visitor must not add or remove entities here.
template <class T, class Visitor>
void ProcessPendingDeletionsThenVisitSurvivors(EntityVectorV2& vector, Visitor&& visit) {
    vector.processPendingDeletions<T>();
    for (int i = 0; i < vector.size(); ++i)
        visit(vector.at<T>(i));
}

// Applies the marks, then the queued insertions, so that what was queued during the update pass
// enters only after the entities marked in the same pass are gone.
template <class T> void ProcessPendingDeletionsThenInsertions(EntityVectorV2& vector) {
    vector.processPendingDeletions<T>();
    vector.processPendingInsertions();
}

} // namespace Process
