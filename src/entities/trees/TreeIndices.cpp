// Keeping a tree's index lists true while branches come and go. Records are only marked or queued
// during a step; this pass removes the marked ones, renumbers every list after the moves the removal
// made, lets the queued ones in and rebuilds the subtree lists.
#include "TreeGameState.h"
#include "base/Assert.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeNetwork.h"

#include <vector>

namespace Process {

namespace {

// Working lists of the pass, kept between calls so that a pass allocates nothing once they have grown.
struct IndexPassScratch {
    // Per old index: whether the record is marked; where it stands after the removal.
    std::vector<char> marked;
    std::vector<int32_t> newIndex;
    std::vector<char> moved;
};

IndexPassScratch& PassScratch() {
    thread_local IndexPassScratch scratch;
    return scratch;
}

// Renumbers indices of records that moved; any other index (a kept record that stayed, or one that
// names no record) is left as it is.
void RenumberMoved(std::vector<int32_t>& indices, const std::vector<int32_t>& newIndex) {
    const auto count = static_cast<int32_t>(newIndex.size());
    for (int32_t& i : indices)
        if (i >= 0 && i < count) i = newIndex[static_cast<std::size_t>(i)];
}

} // namespace

void Tree::pruneAndUpdateInternalIndices(TreeGameState& state, EntityVector<Branch>& branches) {
    GAME_ASSERT(!branches.empty());
    WorldLinks links(state);
    neighbors.prune(links);

    if (!branches.pendingDeletionIds().empty()) {
        IndexPassScratch& scratch = PassScratch();
        const int32_t oldCount = branches.size();
        const auto isMarked = [&scratch, oldCount](int32_t i) {
            return i >= 0 && i < oldCount && scratch.marked[static_cast<std::size_t>(i)] != 0;
        };
        scratch.marked.assign(static_cast<std::size_t>(oldCount), 0);
        for (const int i : branches.pendingDeletionIndexSet())
            if (i >= 0 && i < oldCount) scratch.marked[static_cast<std::size_t>(i)] = 1;
        for (Branch& record : branches.entities()) {
            std::vector<int32_t>& children = record.childIndices;
            for (const int32_t child : children) {
                if (!record.isRoot || !isMarked(child)) continue;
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
            std::erase_if(children, isMarked);
        }

        // The seeds of a branch that goes find it gone at their next look.
        for (const uint64_t id : branches.pendingDeletionIds())
            if (Branch* going = branches.findEntity(id)) WakeHangingSeeds(state.world, *going);
        EntityIndexChanges changes;
        branches.processPendingDeletions(&changes);
        if (!changes.empty()) {
            GAME_ASSERT(changes.find(branches.idOfEntityAtIndex(0)) == changes.end());
            scratch.newIndex.resize(static_cast<std::size_t>(oldCount));
            for (int32_t i = 0; i < oldCount; ++i)
                scratch.newIndex[static_cast<std::size_t>(i)] = i;
            scratch.moved.assign(static_cast<std::size_t>(oldCount), 0);
            for (const auto& [id, move] : changes) {
                if (move.first < 0 || move.first >= oldCount) continue;
                const auto from = static_cast<std::size_t>(move.first);
                // One entry per moved record; should two name one index, the first one counts.
                if (scratch.moved[from]) continue;
                scratch.moved[from] = 1;
                scratch.newIndex[from] = move.second;
            }
            for (Branch& record : branches.entities()) {
                if (record.index >= 0 && record.index < oldCount)
                    record.index = scratch.newIndex[static_cast<std::size_t>(record.index)];
                RenumberMoved(record.childIndices, scratch.newIndex);
                RenumberMoved(record.parentIndices, scratch.newIndex);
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
