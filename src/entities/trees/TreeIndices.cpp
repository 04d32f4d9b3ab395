// Keeping a tree's index lists true while branches come and go. Records are only marked or queued
// during a step; this pass removes the marked ones, renumbers every list after the moves the removal
// made, lets the queued ones in and rebuilds the subtree lists.
#include "TreeGameState.h"
#include "base/Assert.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeNetwork.h"

#include <algorithm>
#include <unordered_map>

namespace Process {

namespace {

void Renumber(std::vector<int32_t>& indices, const std::unordered_map<int32_t, int32_t>& oldToNew) {
    for (int32_t& i : indices) {
        const auto it = oldToNew.find(i);
        if (it != oldToNew.end()) i = it->second;
    }
}

} // namespace

void Tree::pruneAndUpdateInternalIndices(TreeGameState& state, EntityVector<Branch>& branches) {
    GAME_ASSERT(!branches.empty());
    WorldLinks links(state);
    neighbors.prune(links);

    if (!branches.pendingDeletionIds().empty()) {
        for (Branch& record : branches.entities()) {
            std::vector<int32_t>& children = record.childIndices;
            for (const int32_t child : children) {
                if (!record.isRoot || !branches.isIndexMarkedForDeletion(child)) continue;
                // A root that goes takes its links with it; the tree keeps a link while another of
                // its roots still touches that entity.
                const uint64_t rootId = branches.idOfEntityAtIndex(child);
                const std::vector<EntityNeighbor> linked = neighbors.entries;
                for (const EntityNeighbor& link : linked) {
                    NeighborList& theirs = NeighborsOfEntity(links, link.entityType, link.entityId);
                    if (theirs.remove(treeEntityType, treeId, rootId) &&
                        !theirs.contains(treeEntityType, treeId, 0))
                        neighbors.remove(link.entityType, link.entityId);
                }
            }
            children.erase(std::remove_if(children.begin(), children.end(),
                                          [&branches](int32_t child) {
                                              return branches.isIndexMarkedForDeletion(child);
                                          }),
                           children.end());
        }

        EntityIndexChanges changes;
        branches.processPendingDeletions(&changes);
        if (!changes.empty()) {
            GAME_ASSERT(changes.find(branches.idOfEntityAtIndex(0)) == changes.end());
            std::unordered_map<int32_t, int32_t> oldToNew;
            oldToNew.reserve(changes.size());
            for (const auto& [id, move] : changes)
                oldToNew.emplace(move.first, move.second);
            for (Branch& record : branches.entities()) {
                const auto it = oldToNew.find(record.index);
                if (it != oldToNew.end()) record.index = it->second;
                Renumber(record.childIndices, oldToNew);
                Renumber(record.parentIndices, oldToNew);
            }
        }
        branches[0].rebuildAncestorIndices(branches);
    }

    if (branches.pendingInsertionCount() > 0) {
        branches.processPendingInsertions();
        branches[0].rebuildAncestorIndices(branches);
    }

    GAME_ASSERT(branches[0].ancestorIndices.size() == static_cast<std::size_t>(branches.size()));
}

} // namespace Process
