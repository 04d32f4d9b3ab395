// The staggered tree update: slots, the growth between full updates, the new year, and health and
// death.
#include "entities/trees/TreeTestWorld.h"

#include "entities/trees/BranchStepping.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/TreeSaving.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

class TreeUpdate : public ::testing::Test {
  protected:
    void SetUp() override { Tree::nextUpdateBucket = 0; }

    TreeTestWorld world;
    TreeGameState& game = world.game();

    // A birch whose stem is a straight 600 grown all the way, with three side branches.
    Tree& grownBirch() {
        Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
        std::vector<vec2> points;
        for (int i = 0; i <= 15; ++i)
            points.push_back(vec2(0.0f, -40.0f * static_cast<float>(i)));
        TreeTestWorld::SetPath(tree.stem(), points);
        for (const float at : {250.0f, 350.0f, 450.0f}) {
            Branch& side = TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                                    {vec2(0.0f, -at), vec2(240.0f, -at - 40.0f)});
            side.parentOffset = at;
        }
        return world.tree(EntityType::Birch, 0);
    }
};

TEST_F(TreeUpdate, SlotsAreHandedOutInTurnAndWrapAfterSixty) {
    for (int i = 0; i < 61; ++i)
        world.plant(EntityType::Pine, vec2(100.0f * static_cast<float>(i), 0.0f));
    EntityVectorV2& pines = world.container(EntityType::Pine);
    for (int i = 0; i < 61; ++i)
        pines.at<Tree>(i).update(game);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(pines.at<Tree>(i).updateBucket, i);
    EXPECT_EQ(pines.at<Tree>(60).updateBucket, 0);
    // Every tree ran its full update on its first step.
    for (int i = 0; i < 61; ++i)
        EXPECT_EQ(pines.at<Tree>(i).age, 1.0f);
}

TEST_F(TreeUpdate, TheStepsBetweenFullUpdatesAddExactlyTheGrowthStep) {
    Tree& tree = grownBirch();
    tree.update(game); // first update: slot 0 and a full update
    Branch& side = tree.treeBranches[1];
    side.length = 100.0f;
    side.trailingLength = 0.0f;
    side.growthStep = 59.0f;
    Branch& broken = tree.treeBranches[2];
    broken.length = 100.0f;
    broken.growthStep = 59.0f;
    broken.breakIndex = 1;
    Branch& burnt = tree.treeBranches[3];
    burnt.length = 100.0f;
    burnt.growthStep = 59.0f;
    burnt.hasBurnt = true;
    Branch& root = tree.rootBranches[1];
    root.length = 10.0f;
    root.growthStep = 5.9f;
    root.hasBurnt = true; // roots take their step whatever happened to them
    for (uint64_t frame = 1; frame < 60; ++frame) {
        game.world.frameNumber = frame;
        tree.update(game);
    }
    EXPECT_NEAR(tree.treeBranches[1].length, 159.0f, 1e-3f);
    EXPECT_EQ(tree.treeBranches[2].length, 100.0f);
    EXPECT_EQ(tree.treeBranches[3].length, 100.0f);
    EXPECT_NEAR(tree.rootBranches[1].length, 15.9f, 1e-4f);
    EXPECT_NEAR(tree.treeBranches[1].trailingLength, 149.0f, 1e-3f);
}

TEST_F(TreeUpdate, TheStepsBetweenFullUpdatesGrowAndEaseOnlyWhatTheSubtreeListNames) {
    Tree& tree = grownBirch();
    tree.update(game); // slot 0 and a full update
    const int listed = tree.treeBranches.size();
    for (Branch& b : tree.treeBranches.entities()) {
        b.length = 100.0f;
        b.growthStep = 59.0f;
        for (BranchSegmentData& segment : b.perSegmentData) {
            segment.sunshine = vec2(1.0f);
            segment.smoothSunshine = vec2(0.0f);
        }
        // Light written by hand, not measured: the branch must be told its easing is not settled.
        b.lightSettled = false;
    }
    // A record no list names yet, as a read may leave one until the next full update tidies up.
    Branch& stray = tree.treeBranches.addEntity();
    stray.length = 10.0f;
    stray.growthStep = 59.0f;
    stray.perSegmentData.resize(2);
    for (BranchSegmentData& segment : stray.perSegmentData)
        segment.sunshine = vec2(1.0f);

    game.world.frameNumber = 6; // not the tree's slot, and one of its easing steps
    tree.update(game);
    const float grown = 100.0f + 1.0f / 59.0f * 59.0f;
    for (int i = 0; i < listed; ++i) {
        const Branch& b = tree.treeBranches[i];
        EXPECT_EQ(b.length, grown) << "branch " << i;
        ASSERT_FALSE(b.perSegmentData.empty());
        for (const BranchSegmentData& segment : b.perSegmentData)
            EXPECT_EQ(segment.smoothSunshine, vec2(0.2f)) << "branch " << i;
    }
    const Branch& after = tree.treeBranches[listed];
    EXPECT_EQ(after.length, 10.0f);
    for (const BranchSegmentData& segment : after.perSegmentData)
        EXPECT_EQ(segment.smoothSunshine, vec2(0.0f));
}

// The step goes over each species' trees in one pass; it must leave the forest as every tree's own
// update would, also where the sunshine cursor moves on to a tree later in the same pass, within the
// species or in the next one (young trees have one branch each, so it moves on every step).
TEST(TreeSpeciesPass, LeavesTheForestAsEachTreesOwnUpdateWould) {
    TreeTestWorld byPass;
    TreeTestWorld byTree;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        byTree.game().entityTypeRecord(ToEntityType(type)).updateAll = nullptr;
    ASSERT_TRUE(byPass.game().entityTypeRecord(EntityType::Birch).updateAll);
    // The trees take their update slots at their first step, from the process-wide rotation.
    for (TreeTestWorld* world : {&byPass, &byTree}) {
        world->plantMixedForest(30, 90.0f);
        world->run(1);
    }
    for (const int steps : {1, 6, 60, 133}) {
        byPass.run(steps);
        byTree.run(steps);
        EXPECT_EQ(byPass.game().sunshineTreeIndex, byTree.game().sunshineTreeIndex) << steps;
        EXPECT_EQ(byPass.game().sunshineBranchIndex, byTree.game().sunshineBranchIndex) << steps;
        EXPECT_EQ(SaveWorld(byPass), SaveWorld(byTree)) << steps;
        std::vector<const Tree*> others;
        for (const Tree& tree : AllTrees(byTree.game().world))
            others.push_back(&tree);
        std::size_t k = 0;
        for (const Tree& tree : AllTrees(byPass.game().world)) {
            ASSERT_LT(k, others.size());
            const Tree& other = *others[k++];
            ASSERT_EQ(tree.treeBranches.size(), other.treeBranches.size());
            for (int i = 0; i < tree.treeBranches.size(); ++i) {
                const Branch& a = tree.treeBranches[i];
                const Branch& b = other.treeBranches[i];
                EXPECT_EQ(a.trailingLength, b.trailingLength);
                EXPECT_EQ(a.growthStep, b.growthStep);
                EXPECT_EQ(a.lightSettled, b.lightSettled);
            }
        }
    }
}

TEST(TreeSpeciesPass, TheSlotsThatEaseAreThoseOfEverySixthStep) {
    // The pass asks one bit per slot instead of the remainder of every tree's slot.
    for (const uint64_t frame : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{4}, uint64_t{5},
                                 uint64_t{59}, uint64_t{60}, uint64_t{1234567}}) {
        const uint64_t slots = EasingSlotsAt(frame);
        for (uint64_t slot = 0; slot < Tree::kUpdateBucketCount; ++slot)
            EXPECT_EQ((slots >> slot) & 1, (frame + slot) % 6 == 0 ? 1u : 0u) << frame << ", slot " << slot;
    }
}

TEST(BranchLayout, TheFieldsEveryStepTouchesShareOneCacheLine) {
    static_assert(alignof(Branch) == 64);
    const Branch b;
    const auto end = [&b](const auto& field) {
        return reinterpret_cast<const char*>(&field) + sizeof(field) - reinterpret_cast<const char*>(&b);
    };
    for (const std::ptrdiff_t used :
         {end(b.length), end(b.growthStep), end(b.trailingLength), end(b.breakIndex), end(b.hasBurnt),
          end(b.lightSettled), end(b.perSegmentData)})
        EXPECT_LE(used, 64);
}

TEST_F(TreeUpdate, ARestingBranchsTrailingLengthCatchesUp) {
    Tree& tree = grownBirch();
    tree.update(game);
    Branch& side = tree.treeBranches[1];
    side.length = 100.0f;
    side.trailingLength = 90.0f;
    side.growthStep = 0.0f;
    const float perStep =
        world.species(EntityType::Birch).branch.growthSpeed * game.stepLength * 60.0f / 59.0f;
    game.world.frameNumber = 1;
    tree.update(game);
    EXPECT_NEAR(tree.treeBranches[1].trailingLength, 90.0f + perStep, 1e-4f);
    for (uint64_t frame = 2; frame < 59; ++frame) {
        game.world.frameNumber = frame;
        tree.update(game);
    }
    EXPECT_EQ(tree.treeBranches[1].trailingLength, 100.0f);
}

TEST_F(TreeUpdate, ANewYearAgesTheDeadAndForgetsBrowsing) {
    Tree& tree = grownBirch();
    tree.update(game);
    tree.health = -0.2f;
    tree.autoSeedsReleasedThisYear = 1;
    tree.stem().hasBeenEatenOn = true;
    tree.stem().perSegmentData[2].eatenAmount = 0.7f;
    game.newYearStarted = true;
    game.world.frameNumber = 1;
    tree.update(game);
    EXPECT_NEAR(tree.health, -0.21f, 1e-6f);
    EXPECT_EQ(tree.autoSeedsReleasedThisYear, 0);
    EXPECT_FALSE(tree.stem().hasBeenEatenOn);
    EXPECT_EQ(tree.stem().perSegmentData[2].eatenAmount, 0.0f);
}

TEST_F(TreeUpdate, LivingTreesOutsideAFullStormBreakNothing) {
    grownBirch();
    world.species(EntityType::Birch).lengthForLowBranchTrim = 1e6f; // no trimming of low branches
    // Storms that never quite reach full strength (0.99 at their peak), one after another.
    for (int step = 0; step < 60 * 200; ++step) {
        if (game.world.stormEndT < game.world.t) {
            game.world.stormStartT = game.world.t;
            game.world.stormEndT = game.world.t + 5.97f;
        }
        world.step();
        ASSERT_LT(game.stormAmount, 1.0f);
    }
    EXPECT_EQ(world.container(EntityType::FallingBranch).size(), 0);
    EXPECT_EQ(world.tree(EntityType::Birch, 0).stem().breakIndex, 0);
}

TEST_F(TreeUpdate, AFullStormBreaksLongSideBranchesBeforeTheStem) {
    // A tall birch whose three side branches are long enough to stay longer than 200.
    Tree& tall = world.plant(EntityType::Birch, vec2(0.0f));
    std::vector<vec2> points;
    for (int i = 0; i <= 35; ++i)
        points.push_back(vec2(0.0f, -40.0f * static_cast<float>(i)));
    TreeTestWorld::SetPath(tall.stem(), points);
    for (const float at : {500.0f, 600.0f, 700.0f}) {
        Branch& side = TreeTestWorld::AddBranch(
            world.tree(EntityType::Birch, 0), world.tree(EntityType::Birch, 0).treeBranches, 0,
            {vec2(0.0f, -at), vec2(150.0f, -at - 20.0f), vec2(300.0f, -at - 40.0f)});
        side.parentOffset = at;
    }
    world.species(EntityType::Birch).lengthForLowBranchTrim = 1e6f;
    world.forceStorm(1000.0f); // at full strength for the whole wait
    auto longChildren = [this] {
        int count = 0;
        const Tree& tree = world.tree(EntityType::Birch, 0);
        for (const int32_t child : tree.stem().childIndices)
            count += tree.treeBranches[child].length > 200.0f;
        return count;
    };
    const int before = longChildren();
    ASSERT_EQ(before, 3);
    int steps = 0;
    while (world.container(EntityType::FallingBranch).size() == 0 && steps < 60 * 600) {
        world.step();
        ++steps;
    }
    ASSERT_GT(world.container(EntityType::FallingBranch).size(), 0);
    const Tree& tree = world.tree(EntityType::Birch, 0);
    EXPECT_EQ(tree.stem().breakIndex, 0);
    EXPECT_EQ(longChildren(), before - 1);
    EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds), "");
}

TEST_F(TreeUpdate, ADeadTreeBreaksItsStemThenShedsItsStumpAndGoes) {
    Tree& tree = grownBirch();
    tree.health = 0.0f;
    tree.stem().breakIndex = 0;
    world.run(60 * 400);
    EXPECT_EQ(world.container(EntityType::Birch).size(), 0);
    EXPECT_EQ(world.container(EntityType::FallenTrunk).size(), 1);
    EXPECT_GT(world.container(EntityType::FallingBranch).size(), 3);
}

TEST_F(TreeUpdate, AStumpKeepsFewerChildrenAsItsHealthFalls) {
    Tree& tree = grownBirch();
    tree.update(game);
    tree.stem().breakIndex = 14; // a stump already
    tree.stem().lengthBeforeBreaking = 600.0f;
    tree.stumpInitialChildCount = 5;
    tree.health = -0.5f;
    for (int i = 0; i < 2; ++i)
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -100.0f), vec2(-80.0f, -160.0f)});
    ASSERT_EQ(world.tree(EntityType::Birch, 0).stem().childIndices.size(), 5u);
    world.run(60 * 300);
    ASSERT_EQ(world.container(EntityType::Birch).size(), 1);
    EXPECT_LE(world.tree(EntityType::Birch, 0).stem().childIndices.size(), 2u);

    world.tree(EntityType::Birch, 0).health = -1.0f;
    world.run(60 * 300);
    EXPECT_EQ(world.container(EntityType::Birch).size(), 0);
}

TEST_F(TreeUpdate, ATreeDiesWhenItsMainRootKeepsOneChildOnly) {
    Tree& tree = grownBirch();
    tree.update(game);
    for (int i = 2; i <= 5; ++i)
        tree.rootBranches.markEntityForDeletion(i);
    world.settle();
    ASSERT_EQ(world.tree(EntityType::Birch, 0).mainRoot().childIndices.size(), 1u);
    world.run(60);
    EXPECT_LE(world.tree(EntityType::Birch, 0).health, 0.0f);

    // Without any child root the rule does not apply.
    TreeTestWorld other;
    Tree& bare = other.plant(EntityType::Birch, vec2(0.0f));
    for (int i = 1; i <= 5; ++i)
        bare.rootBranches.markEntityForDeletion(i);
    other.settle();
    other.run(60);
    EXPECT_GT(other.tree(EntityType::Birch, 0).health, 0.0f);
}

TEST_F(TreeUpdate, LowBranchesOfATallTreeBreakOffOverTime) {
    Tree& tree = grownBirch();
    // A side branch at the very bottom of a stem well past the trimming length.
    Branch& low =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -20.0f), vec2(-200.0f, -40.0f)});
    low.parentOffset = 20.0f;
    const uint64_t lowId = world.tree(EntityType::Birch, 0).treeBranches.idOfEntityAtIndex(4);
    world.species(EntityType::Birch).lengthForLowBranchTrim = 300.0f;
    world.run(60 * 400);
    EXPECT_EQ(world.tree(EntityType::Birch, 0).treeBranches.findEntity(lowId), nullptr);
}

} // namespace
} // namespace Process::testing
