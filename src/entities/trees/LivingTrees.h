#pragma once
// Every tree of the twelve species, for code that must also run in worlds whose species containers a
// test has bound to a stand-in class: such containers are skipped.
#include "GameWorld.h"
#include "entities/trees/Tree.h"

namespace Process {

template <class Visit> void ForEachTree(GameWorld& world, Visit&& visit) {
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value) {
        EntityVectorV2& trees = world.untypedContainer(ToEntityType(value));
        if (!HoldsTrees(trees)) continue;
        for (int i = 0; i < trees.size(); ++i)
            visit(trees.at<Tree>(i));
    }
}

} // namespace Process
