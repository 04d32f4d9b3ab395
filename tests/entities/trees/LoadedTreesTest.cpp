// A forest with dead standing trees at the end of their life comes back from the game's own save as it
// was, and steps on as the forest that was never saved: no tree it keeps is lost, none ages by a year.
#include "entities/trees/TreeTestWorld.h"
#include "serialization/LoadedWorlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace Process::testing {
namespace {

struct StandingTree {
    EntityType species = EntityType::None;
    uint64_t id = 0;
    float health = 0.0f;
};

// Every tree of the forest by species and id.
std::vector<StandingTree> StandingTrees(TreeTestWorld& world) {
    std::vector<StandingTree> trees;
    for (const Tree& tree : AllTrees(world.game().world))
        trees.push_back({tree.treeEntityType, tree.treeId, tree.health});
    std::sort(trees.begin(), trees.end(), [](const StandingTree& a, const StandingTree& b) {
        return std::tie(a.species, a.id) < std::tie(b.species, b.id);
    });
    return trees;
}

// The trees of `world` that are not in `expected` as they are there (species, id and health), and those
// of `expected` that `world` has lost, one line each; empty when the two forests hold the same trees.
std::string TreesNotAsIn(TreeTestWorld& world, TreeTestWorld& expected) {
    const std::vector<StandingTree> have = StandingTrees(world);
    const std::vector<StandingTree> want = StandingTrees(expected);
    const auto name = [](const StandingTree& tree) {
        return std::string(EntityTypeToString(tree.species)) + " " + std::to_string(tree.id);
    };
    std::string differences;
    for (const StandingTree& tree : want) {
        const auto found = std::find_if(have.begin(), have.end(), [&](const StandingTree& other) {
            return other.species == tree.species && other.id == tree.id;
        });
        if (found == have.end()) {
            differences += name(tree) + " (health " + std::to_string(tree.health) + ") is lost\n";
        } else if (!(std::abs(found->health - tree.health) <= 1e-5f)) {
            differences += name(tree) + " has health " + std::to_string(found->health) + " instead of " +
                           std::to_string(tree.health) + "\n";
        }
    }
    for (const StandingTree& tree : have) {
        if (std::none_of(want.begin(), want.end(), [&](const StandingTree& other) {
                return other.species == tree.species && other.id == tree.id;
            }))
            differences += name(tree) + " stands only here\n";
    }
    return differences;
}

// Sixty saplings of the twelve species thirty apart, grown into their second summer: the shaded ones
// reach the end of their short life together, and of those whose stem broke while short a few stand on
// at a health just above -1, which the next year's decay takes to -1 and the tree's end. Saved in the
// middle of the year by the game's own save and loaded, into a fresh game and into one that played a
// later year before, the forest must go on as the one that was never saved: every tree it keeps, with the
// health it has there (a load that started a new year killed them and aged every dead tree a year).
TEST(LoadedTrees, AForestWithDeadStandingTreesStepsOnAfterALoadAsTheRunningForest) {
    TreeTestWorld running;
    running.flatGround(0.0f, -2000.0f, 4000.0f);
    for (int i = 0; i < 60; ++i)
        running.plant(ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount),
                      vec2(-400.0f + 30.0f * static_cast<float>(i), 0.0f));
    running.runYears(1.3f);
    int atTheirEnd = 0;
    int living = 0;
    for (const StandingTree& tree : StandingTrees(running)) {
        atTheirEnd += tree.health > -1.0f && tree.health < -0.9f ? 1 : 0;
        living += tree.health > 0.0f ? 1 : 0;
    }
    ASSERT_GE(atTheirEnd, 3) << "the grown forest holds dead standing trees at the end of their life";
    ASSERT_GE(living, 5);
    constexpr int kStepsOn = 240; // four full updates of every tree
    const int32_t year = running.game().yearNumber;

    TreeTestWorld freshGame;
    TreeTestWorld playedBefore;
    ASSERT_EQ(SaveAndLoadTwice(running, freshGame, playedBefore), "");
    EXPECT_EQ(TreesNotAsIn(freshGame, running), "") << "as loaded";
    // Each tree hands out the branch and root ids next that it would have: none of a branch gone before.
    for (const Tree& tree : AllTrees(running.game().world)) {
        const Tree* loaded = FindTree(freshGame.game().world, tree.treeEntityType, tree.treeId);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->treeBranches.nextEntityId(), tree.treeBranches.nextEntityId());
        EXPECT_EQ(loaded->rootBranches.nextEntityId(), tree.rootBranches.nextEntityId());
    }

    running.run(kStepsOn);
    ASSERT_EQ(running.game().yearNumber, year) << "the steps stay within the year";
    for (TreeTestWorld* loaded : {&freshGame, &playedBefore}) {
        SCOPED_TRACE(HowLoaded(*loaded, freshGame));
        loaded->run(kStepsOn);
        EXPECT_EQ(loaded->game().yearNumber, year);
        EXPECT_EQ(TreesNotAsIn(*loaded, running), "");
    }
}

} // namespace
} // namespace Process::testing
