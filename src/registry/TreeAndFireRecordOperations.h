#pragma once
// The operations that the registration puts into a few finished records in place of the class forms:
// the tree species' pending deletions (which also renumber every tree's branches), the fire's
// pending deletions (which then let the queued fires in) and the tree species' spawn. They are
// templates over the class so that they take shape only where the class is bound. Like every record
// operation they hold the address of the world they were made for, so they need nothing of the game
// state but its name.
#include "GameWorld.h"
#include "container/EntityVectorV2.h"
#include "registry/EntityTypeRecord.h"

#include <functional>

namespace Process {

struct TreeGameState;

// Applies the species' marked tree deletions, then prunes both branch containers of every remaining
// tree, lowest index first, tree branches before root branches. A tree with no links and nothing
// marked or queued in either container is passed over: the pass would leave it as it is.
template <class TreeClass>
std::function<void()> MakeTreeSpeciesPendingDeletions(GameWorld& world, EntityType type,
                                                      TreeGameState& state) {
    GameWorld* w = &world;
    TreeGameState* s = &state;
    return [w, type, s] {
        EntityVectorV2& trees = w->template container<TreeClass>(type);
        trees.template processPendingDeletions<TreeClass>();
        const int count = trees.size();
        for (int i = 0; i < count; ++i) {
            TreeClass& tree = trees.template at<TreeClass>(i);
            if (!tree.hasPendingIndexWork()) continue;
            tree.pruneAndUpdateInternalIndices(*s, tree.treeBranches);
            tree.pruneAndUpdateInternalIndices(*s, tree.rootBranches);
        }
    };
}

// Deletions first, then every fire queued since the last pass enters the container, in queue order.
template <class FireClass> std::function<void()> MakeFirePendingDeletions(GameWorld& world) {
    GameWorld* w = &world;
    return [w] {
        EntityVectorV2& fires = w->template container<FireClass>(EntityType::Fire);
        fires.template processPendingDeletions<FireClass>();
        fires.processPendingInsertions();
    };
}

// Plays the tree sound once; nothing without an audio manager.
void PlayTreeSpawnSound(TreeGameState& state);

// The spawn of a tree species: a new tree of the held species in the world the record belongs to (the
// state's own), set up at the point with the given ground offset and its path built automatically,
// and the tree sound played once, whether the player planted it or the forest sowed it. The flag
// plays no part.
template <class TreeClass> struct SpawnTree {
    EntityType type;
    GameWorld* world;

    bool operator()(TreeGameState& state, bool, const vec2& position, float groundOffset) const {
        EntityVectorV2& trees = world->template container<TreeClass>(type);
        trees.template addEntity<TreeClass>();
        const uint64_t id = trees.lastEntityId();
        trees.template last<TreeClass>().setup(*world, id, position, state, type, groundOffset, true);
        PlayTreeSpawnSound(state);
        return true;
    }
};

} // namespace Process
