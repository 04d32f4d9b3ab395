#pragma once
// Every tree of the twelve species, for code that must also run in worlds whose species containers a
// test has bound to a stand-in class: such containers are skipped.
#include "GameWorld.h"
#include "entities/trees/Tree.h"

namespace Process {

// Species by species in type order, each in container order, with each tree's species and id.
template <class Visit> void ForEachTreeWithId(GameWorld& world, Visit&& visit) {
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value) {
        const EntityType type = ToEntityType(value);
        EntityVectorV2& trees = world.untypedContainer(type);
        if (!HoldsTrees(trees)) continue;
        for (int i = 0; i < trees.size(); ++i)
            visit(type, trees.idOfEntityAtIndex(i), trees.at<Tree>(i));
    }
}

template <class Visit> void ForEachTree(GameWorld& world, Visit&& visit) {
    ForEachTreeWithId(world, [&](EntityType, uint64_t, Tree& tree) { visit(tree); });
}

} // namespace Process
