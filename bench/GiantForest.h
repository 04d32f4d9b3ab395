#pragma once
// The living forest with the largest trees the game's rules grow in it: three spruces whose roots reach
// 24 groundwater pockets each (GiantTrees.h), one under the middle of the forest, where the kept
// forest's camera looks and the real game opens, and one halfway to each end, each in a clearing of the
// forest's trees 6,000 wide (crowded, a giant's crown and roots stay small). Every other tree, plant and
// animal is the living forest's, so the figures of the two stand side by side. Kept as
// "giant300_year<N>_<stamp>.zip"; every grown year is read back from its save as the others are, so a
// tree the reader refused would stop the growth. Each year's line tells the giants' branches and roots:
// their counts stop rising by about the tenth year.
#include "LivingForest.h"

#include "../tests/entities/trees/GiantTrees.h"

#include <cmath>
#include <string>

namespace Process::bench {

inline constexpr float kGiantForestXs[] = {15100.0f, 30100.0f, 45100.0f};
inline constexpr float kGiantClearing = 3000.0f;

inline void PlantGiantForest(testing::TreeTestWorld& world) {
    PlantLivingForest(world);
    TreeGameState& state = world.game();
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& trees = world.container(ToEntityType(type));
        for (int i = trees.size() - 1; i >= 0; --i) {
            Tree& tree = trees.at<Tree>(i);
            for (const float x : kGiantForestXs)
                if (std::abs(tree.position.x - x) < kGiantClearing) {
                    state.entityTypeRecord(ToEntityType(type)).removeEntity(&tree, true);
                    break;
                }
        }
    }
    for (const float x : kGiantForestXs)
        testing::PlantGiantTree(world, x);
}

// The living forest's line, then each giant's branches and roots.
inline std::string DescribeGiantForest(testing::TreeTestWorld& world) {
    std::string giants;
    for (const Tree& tree : AllTrees(world.game().world))
        if (tree.groundwaterCount >= testing::kGiantTreePockets)
            giants += (giants.empty() ? "" : " ") + std::to_string(tree.treeBranches.size()) + "+" +
                      std::to_string(tree.rootBranches.size());
    return "giants (branches+roots) " + giants + "; " + DescribeLivingForest(world);
}

inline std::string GiantForestName() {
    return "giant" + std::to_string(kKeptForestTrees);
}

inline KeptForest& SharedGiantForest() {
    static KeptForest forest(ForestPlan{GiantForestName(), &PlantGiantForest, &PrepareLivingForest,
                                        &PopulateLivingForest, &LivingForestFrame, &DescribeGiantForest});
    return forest;
}

} // namespace Process::bench
