// Growth: target lengths, ageing and health, roots meeting groundwater and the surface, seeds and the
// pruning of leafless branches.
#include "entities/trees/TreeTestWorld.h"

#include "entities/trees/BranchStepping.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeSaving.h"
#include "model/Achievement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace Process::testing {
namespace {

class TreeGrowth : public ::testing::Test {
  protected:
    TreeTestWorld world;
    TreeGameState& game = world.game();

    // A full update's growth, one time unit.
    void grow(Tree& tree) { tree.growBranches(1.0f, game.world.random, game); }

    static std::vector<vec2> Line(vec2 from, vec2 step, int count) {
        std::vector<vec2> points;
        for (int i = 0; i <= count; ++i)
            points.push_back(from + step * static_cast<float>(i));
        return points;
    }
};

TEST_F(TreeGrowth, TheStemGrowsTowardsWhatItsLeavesCarry) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -100.0f), 30), 0.0f);
    const TreeParameters& birch = world.species(EntityType::Birch);
    tree.stem().aliveLeafCount = 4; // fewer than ten still count as ten
    EXPECT_FLOAT_EQ(tree.targetLength(birch, tree.stem(), nullptr), 10.0f * birch.lengthPerLeaf);
    tree.groundwaterCount = 2;
    EXPECT_FLOAT_EQ(tree.targetLength(birch, tree.stem(), nullptr), 18.0f * birch.lengthPerLeaf);
    // Pockets past two dozen lengthen nothing more: a tree grows to a size its save and the step hold.
    for (const int32_t pockets : {24, 25, 500}) {
        tree.groundwaterCount = pockets;
        EXPECT_FLOAT_EQ(tree.branchLengthFactor(), 10.6f) << pockets << " pockets";
    }
    tree.groundwaterCount = 23;
    EXPECT_FLOAT_EQ(tree.branchLengthFactor(), 10.2f);
    tree.groundwaterCount = 2;
    tree.stem().aliveLeafCount = 1000; // more than the planned path holds
    EXPECT_FLOAT_EQ(tree.targetLength(birch, tree.stem(), nullptr), tree.stem().targetPath.getLength());
    // The stem never shrinks.
    tree.stem().aliveLeafCount = 0;
    tree.groundwaterCount = 0;
    tree.stem().length = 500.0f;
    EXPECT_FLOAT_EQ(tree.targetLength(birch, tree.stem(), nullptr), 500.0f);
}

TEST_F(TreeGrowth, SideBranchesReachForTheirShareOfWhatTheParentHasLeftAbove) {
    const TreeParameters& p = world.species(EntityType::Oak);
    const float r = p.branch.maxParentLengthRatio;
    const float h = p.branch.maxLengthHeightBias;
    Tree& tree = world.plant(EntityType::Oak, vec2(0.0f));
    Branch parent;
    parent.length = 1000.0f;
    Branch child;
    TreeTestWorld::SetPath(child, Line(vec2(0.0f), vec2(100.0f, 0.0f), 20), 0.0f);
    struct Case {
        float offset, target;
    };
    for (const Case c : {Case{0.0f, (1.0f - h) * r * 1000.0f},
                         Case{500.0f, (0.5f * r * h + (1.0f - h) * r) * 500.0f}, Case{1000.0f, 0.0f}}) {
        child.parentOffset = c.offset;
        EXPECT_NEAR(tree.targetLength(p, child, &parent), c.target, 1e-2f) << c.offset;
    }
    // A broken parent counts the length it had.
    parent.breakIndex = 3;
    parent.length = 100.0f;
    parent.lengthBeforeBreaking = 1000.0f;
    child.parentOffset = 0.0f;
    EXPECT_NEAR(tree.targetLength(p, child, &parent), (1.0f - h) * r * 1000.0f, 1e-2f);
    // And never beyond the child's own planned path.
    TreeTestWorld::SetPath(child, Line(vec2(0.0f), vec2(10.0f, 0.0f), 2), 0.0f);
    EXPECT_FLOAT_EQ(tree.targetLength(p, child, &parent), 20.0f);
}

TEST_F(TreeGrowth, ABranchBeyondItsTargetShrinksButTheStemAndFirstRootsDoNot) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 8));
    Branch& side =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, Line(vec2(0.0f, -300.0f), vec2(50.0f, 0.0f), 8));
    side.parentOffset = 300.0f;
    grow(world.tree(EntityType::Birch, 0));
    const Tree& grown = world.tree(EntityType::Birch, 0);
    EXPECT_LT(grown.treeBranches[1].growthStep, 0.0f);
    EXPECT_GE(grown.stem().growthStep, 0.0f);
    for (const int32_t root : grown.mainRoot().childIndices)
        EXPECT_GE(grown.rootBranches[root].growthStep, 0.0f);
}

// A side branch and a root whose parents have fallen short of where they sprouted, each still shrinking
// by what its last cycle set: both withdraw to nothing and rest there, in the running world and in one
// loaded from its save alike (no growth step is saved), and grow again once their parents reach past
// them.
TEST_F(TreeGrowth, ABranchItsParentNoLongerReachesWithdrawsToNothingAndWaits) {
    world.flatGround(0.0f);
    Tree& planted = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(planted.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 24));
    planted.stem().autoBuildPath = false; // no sprouts of its own
    // The parents, grown 50 of the way to where their children sprouted (at 150), lengthen a growth
    // step a cycle towards targets beyond that.
    TreeTestWorld::AddBranch(planted, planted.treeBranches, 0,
                             Line(vec2(0.0f, -450.0f), vec2(50.0f, 0.0f), 8), 50.0f)
        .parentOffset = 450.0f;
    TreeTestWorld::SetPath(planted.rootBranches[1], Line(vec2(0.0f), vec2(-50.0f, 10.0f), 8), 50.0f);
    struct Withdrawing {
        const char* name;
        bool root;
        int32_t index;
    };
    const Withdrawing cases[] = {{"side branch", false, 2}, {"root", true, 6}};
    for (const Withdrawing& c : cases) {
        EntityVector<Branch>& branches = c.root ? planted.rootBranches : planted.treeBranches;
        const vec2 base = branches[1].targetPath.pointAtDistance(150.0f);
        Branch& child = TreeTestWorld::AddBranch(planted, branches, 1,
                                                 Line(base, vec2(0.0f, c.root ? 50.0f : -50.0f), 4), 40.0f);
        ASSERT_EQ(child.index, c.index) << c.name;
        child.parentOffset = 150.0f;
        child.growthStep = -30.0f;
    }
    const auto lengthOf = [](TreeTestWorld& w, const Withdrawing& c) {
        const Tree& tree = w.tree(EntityType::Birch, 0);
        return (c.root ? tree.rootBranches : tree.treeBranches)[c.index].length;
    };

    world.run(2 * 60);
    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorld(loaded, SaveWorld(world)), "");
    // Three cycles on, the parents still fall short.
    for (TreeTestWorld* w : {&world, &loaded}) {
        w->run(3 * 60);
        for (const Withdrawing& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (w == &world ? ", running" : ", loaded"));
            const Tree& tree = w->tree(EntityType::Birch, 0);
            ASSERT_LT(tree.treeBranches[1].length, 150.0f);
            ASSERT_LT(tree.rootBranches[1].length, 150.0f);
            EXPECT_NEAR(lengthOf(*w, c), 0.0f, 1e-3f);
        }
    }
    // Five cycles later the parents have passed them for a few cycles.
    for (TreeTestWorld* w : {&world, &loaded}) {
        w->run(5 * 60);
        for (const Withdrawing& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (w == &world ? ", running" : ", loaded"));
            EXPECT_GT(lengthOf(*w, c), 1.0f);
        }
    }
}

TEST_F(TreeGrowth, OldAgeAndFireWearAwayHealthInProportionToTheTree) {
    Tree& old = world.plant(EntityType::Birch, vec2(0.0f));
    old.health = 0.5f;
    old.stem().totalChildBranchCount = 100;
    old.age = old.maxAge = 1000.0f;
    old.age += 0.2f * game.parameters.game.yearDuration + 1.0f;
    old.maxAgeAtMaxLength = 0.0f;
    grow(old);
    EXPECT_NEAR(world.tree(EntityType::Birch, 0).health, 0.5f - 0.06f, 1e-5f);

    Tree& burnt = world.plant(EntityType::Birch, vec2(500.0f, 0.0f));
    burnt.stem().totalChildBranchCount = 100;
    burnt.stem().totalBurntBranchCount = 51;
    grow(burnt);
    EXPECT_NEAR(world.tree(EntityType::Birch, 1).health, 1.0f - 0.3f, 1e-5f);
}

TEST_F(TreeGrowth, DyingOfOldAgeAsAGrownTreeEarnsItsAchievement) {
    Tree& tree = world.plant(EntityType::Juniper, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 8));
    tree.health = 0.01f;
    tree.stem().totalChildBranchCount = 1;
    tree.maxAgeAtMaxLength = 0.0f;
    tree.age = 1000.0f;
    tree.maxAge = 10.0f;
    grow(tree);
    EXPECT_LE(world.tree(EntityType::Juniper, 0).health, 0.0f);
    EXPECT_TRUE(game.world.hasAchievement(ACH_TREE_DIE_OF_OLD_AGE));
}

TEST_F(TreeGrowth, ARootTipInGroundwaterLinksBothWaysAndLengthensTheTree) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    world.addGroundwater(vec2(-25.0f, 15.0f), 20.0f);
    const uint64_t pocketId = world.container(EntityType::Groundwater).lastEntityId();
    Branch& root = world.tree(EntityType::Birch, 0).rootBranches[1];
    root.length = 25.0f; // its tip lies in the pocket, past the first contact check
    Tree& birch = world.tree(EntityType::Birch, 0);
    game.world.t = 10.0f;
    grow(birch);
    const uint64_t rootId = birch.rootBranches.idOfEntityAtIndex(1);
    EXPECT_TRUE(birch.neighbors.contains(EntityType::Groundwater, pocketId, 0));
    const Groundwater& pocket = world.container(EntityType::Groundwater).at<Groundwater>(0);
    EXPECT_TRUE(pocket.neighbors.contains(EntityType::Birch, birch.treeId, rootId));
    // The network check after the link counts the pocket.
    birch.nextNeighborCheckT = 0.0f;
    grow(birch);
    EXPECT_EQ(birch.groundwaterCount, 1);
    EXPECT_FLOAT_EQ(birch.branchLengthFactor(), 1.4f);
}

// A tree's network check counts the pockets its network reaches. A walk from one tree also serves the
// trees that would meet the same network; a tree the walk reaches only through a link that it does not
// return keeps to its own network, and every later change is seen by each tree.
TEST_F(TreeGrowth, TheNetworkCheckCountsWhatEachTreeReachesAndSeesEveryChange) {
    // One species each, so that no planting moves another tree.
    Tree& a = world.plant(EntityType::Birch, vec2(-300.0f, 0.0f));
    Tree& b = world.plant(EntityType::Oak, vec2(0.0f, 0.0f));
    Tree& c = world.plant(EntityType::Pine, vec2(300.0f, 0.0f));
    world.addGroundwater(vec2(0.0f, 3000.0f), 10.0f);
    const uint64_t pocket = world.container(EntityType::Groundwater).lastEntityId();
    a.neighbors.add(EntityType::Oak, b.treeId, 0);
    b.neighbors.add(EntityType::Birch, a.treeId, 0);
    a.neighbors.add(EntityType::Pine, c.treeId, 0); // not returned
    a.neighbors.add(EntityType::Groundwater, pocket, 0);
    game.world.t = 10.0f;
    const auto pockets = [&](Tree& tree) {
        tree.nextNeighborCheckT = 0.0f;
        grow(tree);
        return tree.groundwaterCount;
    };
    EXPECT_EQ(pockets(a), 1);
    EXPECT_EQ(pockets(b), 1) << "through the tree that names it back";
    EXPECT_EQ(pockets(c), 0) << "nothing leads back from the pine";

    a.neighbors.remove(EntityType::Groundwater, pocket);
    EXPECT_EQ(pockets(b), 0) << "a link removed from another member's list";
    c.neighbors.add(EntityType::Groundwater, pocket, 0);
    EXPECT_EQ(pockets(c), 1);
    EXPECT_EQ(pockets(a), 1) << "a link added to another member's list";
    EXPECT_EQ(pockets(b), 1);

    const EntityTypeRecord& record = game.entityTypeRecord(EntityType::Groundwater);
    record.removeEntity(record.findEntity(pocket), true);
    EXPECT_EQ(pockets(b), 0) << "the pocket left the world";
    EXPECT_EQ(pockets(c), 0);
}

TEST_F(TreeGrowth, AnAspenRootNearTheSurfaceSendsUpOneSproutThere) {
    world.flatGround(0.0f);
    world.plant(EntityType::Aspen, vec2(0.0f));
    // Two roots running east just under the surface, their tips 150 from the tree and 40 apart.
    for (const float y : {20.0f, 25.0f}) {
        Branch& root = TreeTestWorld::AddBranch(world.tree(EntityType::Aspen, 0),
                                                world.tree(EntityType::Aspen, 0).rootBranches, 1,
                                                Line(vec2(0.0f, y), vec2(50.0f, 0.0f), 4));
        root.length = y == 20.0f ? 150.0f : 190.0f;
    }
    grow(world.tree(EntityType::Aspen, 0));
    EntityVectorV2& sprouts = world.container(EntityType::FlyingSeed);
    ASSERT_EQ(sprouts.size(), 1);
    const FlyingSeed& sprout = sprouts.at<FlyingSeed>(0);
    const Tree& tree = world.tree(EntityType::Aspen, 0);
    EXPECT_TRUE(sprout.hasLanded);
    EXPECT_FALSE(sprout.autoCreateTree);
    EXPECT_EQ(sprout.treeEntityType, EntityType::Aspen);
    EXPECT_EQ(sprout.parentTreeId, tree.treeId);
    EXPECT_EQ(sprout.parentBranchId, tree.rootBranches.idOfEntityAtIndex(6));
    EXPECT_NEAR(sprout.position.x, 150.0f, 1.0f);
    EXPECT_NEAR(sprout.position.y, 0.0f, 1e-3f);
    EXPECT_EQ(sprout.size, 20.0f);
    EXPECT_EQ(sprout.branchOffset, 150.0f);
}

TEST_F(TreeGrowth, AGrownTreeInLeafMakesSeedsAndOneReleasesItselfEachYear) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 20));
    TreeParameters& birch = world.species(EntityType::Birch);
    birch.seed.buildChance = 0.2f;
    birch.info.dynamicInfo.reproductionPerYear = 1;
    Tree& grown = world.tree(EntityType::Birch, 0);
    grown.stem().aliveLeafCount = 10000;
    grow(grown);
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    ASSERT_GT(seeds.size(), 3);
    int releasing = 0;
    for (const Seed& seed : EntityRange<Seed>(seeds)) {
        releasing += seed.autoRelease;
        EXPECT_EQ(seed.treeId, grown.treeId);
        EXPECT_EQ(seed.branchId, grown.treeBranches.idOfEntityAtIndex(0));
        EXPECT_GE(seed.branchOffset, birch.leaf.spacing);
    }
    EXPECT_EQ(releasing, 1);
    EXPECT_EQ(grown.stem().seedIds.size(), static_cast<std::size_t>(seeds.size()));

    // A seed older than a year is dropped from its branch and goes.
    seeds.at<Seed>(0).age = game.parameters.game.yearDuration + 1.0f;
    // An age written by hand, not counted up: the branch must be told to look at its seeds again.
    grown.stem().seedsYoungUntil = 0;
    const uint64_t oldSeed = seeds.idOfEntityAtIndex(0);
    grown.stem().aliveLeafCount = 0; // no new seeds this time
    grow(grown);
    EXPECT_TRUE(seeds.entityIsMarkedForDeletion(oldSeed));
    const std::vector<uint64_t>& carried = world.tree(EntityType::Birch, 0).stem().seedIds;
    EXPECT_EQ(std::count(carried.begin(), carried.end(), oldSeed), 0);
}

TEST_F(TreeGrowth, SeedsAreJudgedByTheirAgeCountedUpToTheStep) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 20));
    world.species(EntityType::Birch).seed.buildChance = 0.2f;
    tree.stem().aliveLeafCount = 10000;
    grow(tree);
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    ASSERT_GE(seeds.size(), 2);
    tree.stem().aliveLeafCount = 0; // no new seeds from here on

    // Both last counted 100 steps ago: one a little short of a year then, so the steps since carry it
    // past it, and one far from it.
    const float year = game.parameters.game.yearDuration;
    const float dt = game.stepLength;
    game.world.frameNumber = 1000;
    const uint64_t countedFrom = game.world.frameNumber - 100;
    Seed& nearlyOld = seeds.at<Seed>(0);
    nearlyOld.age = year - 10.0f * dt;
    nearlyOld.firstUncountedFrame = countedFrom;
    Seed& young = seeds.at<Seed>(1);
    young.age = 0.5f * year;
    young.firstUncountedFrame = countedFrom;
    const uint64_t oldId = seeds.idOfEntityAtIndex(0);
    const uint64_t youngId = seeds.idOfEntityAtIndex(1);
    Seed youngCounted = young;
    youngCounted.countUpTo(game, game.world.frameNumber + 1);
    tree.stem().seedsYoungUntil = 0;
    grow(tree);

    EXPECT_TRUE(seeds.entityIsMarkedForDeletion(oldId));
    const std::vector<uint64_t>& carried = world.tree(EntityType::Birch, 0).stem().seedIds;
    EXPECT_EQ(std::count(carried.begin(), carried.end(), oldId), 0);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), youngId), 1);
    // However late the young seed is counted up, it comes to what counting now gives.
    Seed& kept = *seeds.findEntity<Seed>(youngId);
    kept.countUpTo(game, game.world.frameNumber + 1);
    EXPECT_EQ(kept.age, youngCounted.age);
    EXPECT_EQ(kept.energy, youngCounted.energy);
}

TEST_F(TreeGrowth, WillowsSetSeedOnlyEarlyInTheYear) {
    struct Case {
        float phase;
        bool seeds;
    };
    for (const Case c : {Case{0.05f, true}, Case{0.5f, false}, Case{0.0f, false}}) {
        TreeTestWorld local;
        Tree& willow = local.plant(EntityType::Willow, vec2(0.0f));
        TreeTestWorld::SetPath(willow.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 20));
        willow.stem().aliveLeafCount = 10000;
        local.game().yearPhase = c.phase;
        willow.growBranches(1.0f, local.game().world.random, local.game());
        EXPECT_EQ(local.container(EntityType::Seed).size() > 0, c.seeds) << c.phase;
    }
}

TEST_F(TreeGrowth, LeaflessBranchesGoOutsideWinterUnlessThePlayerMadeThem) {
    auto prunedWith = [](float winter, bool immune) {
        TreeTestWorld local;
        Tree& tree = local.plant(EntityType::Birch, vec2(0.0f));
        TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f), vec2(0.0f, -400.0f)});
        Branch& bare = TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                                {vec2(0.0f, -200.0f), vec2(200.0f, -200.0f)});
        bare.autoBuildPath = true;
        bare.isImmuneToBreaking = immune;
        Tree& t = local.tree(EntityType::Birch, 0);
        t.maxAge = 1000.0f;
        t.autoBuildBranches(local.game().world.random, local.game(), winter);
        return t.treeBranches.isIndexMarkedForDeletion(1);
    };
    EXPECT_TRUE(prunedWith(0.0f, false));
    EXPECT_FALSE(prunedWith(0.3f, false));
    EXPECT_FALSE(prunedWith(0.0f, true));
}

// The growth pass halves the taper of exactly the roots isTapRoot names: the third of more than four
// first-level roots of an oak, whichever record that is, and none of a birch's or of an oak's with four.
TEST_F(TreeGrowth, OnlyTheRootIsTapRootNamesTapersAtHalfTheRate) {
    struct Case {
        const char* name;
        EntityType species;
        int rootsRemoved;
        bool reorder;
    };
    for (const Case c :
         {Case{"oak", EntityType::Oak, 0, false}, Case{"oak, roots listed anew", EntityType::Oak, 0, true},
          Case{"oak with four roots", EntityType::Oak, 1, false},
          Case{"birch", EntityType::Birch, 0, false}}) {
        TreeTestWorld local;
        Tree& planted = local.plant(c.species, vec2(0.0f));
        ASSERT_EQ(planted.mainRoot().childIndices.size(), 5u) << c.name;
        for (int k = 0; k < c.rootsRemoved; ++k)
            planted.rootBranches.markEntityForDeletion(
                planted.mainRoot().childIndices[static_cast<std::size_t>(k)]);
        local.settle();
        Tree& tree = local.tree(c.species, 0);
        // Another record third in the list: the tap root is the one at that place, not at that index.
        if (c.reorder) {
            std::swap(tree.mainRoot().childIndices[1], tree.mainRoot().childIndices[2]);
            tree.mainRoot().rebuildAncestorIndices(tree.rootBranches);
        }
        tree.growBranches(1.0f, local.game().world.random, local.game());
        const float full = tree.rootBranches[tree.mainRoot().childIndices[0]].widthToLength;
        int tapRoots = 0;
        for (const int32_t child : tree.mainRoot().childIndices) {
            const Branch& root = tree.rootBranches[child];
            tapRoots += tree.isTapRoot(root) ? 1 : 0;
            EXPECT_EQ(root.widthToLength, tree.isTapRoot(root) ? 0.5f * full : full)
                << c.name << " " << child;
        }
        EXPECT_EQ(tapRoots, c.species == EntityType::Oak && c.rootsRemoved == 0 ? 1 : 0) << c.name;
    }
}

// A root off the main root reaches for half the stem's length when its path runs level and three tenths
// when it heads straight down. Turning the same root's path between two updates must turn its reach too.
TEST_F(TreeGrowth, AFirstRootReachesFartherSidewaysThanDownAndFollowsItsPathWhenItTurns) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -50.0f), 8), 400.0f);
    const int32_t index =
        TreeTestWorld::AddBranch(tree, tree.rootBranches, 0, Line(vec2(0.0f), vec2(50.0f, 0.0f), 8), 0.0f)
            .index;
    struct Case {
        vec2 step;
        float share;
    };
    for (const Case c :
         {Case{vec2(50.0f, 0.0f), 0.5f}, Case{vec2(0.0f, 50.0f), 0.3f}, Case{vec2(-50.0f, 0.0f), 0.5f}}) {
        TreeTestWorld::SetPath(tree.rootBranches[index], Line(vec2(0.0f), c.step, 8), 0.0f);
        // Long enough a growth that the step is never what limits it.
        tree.growBranches(1000.0f, game.world.random, game);
        EXPECT_NEAR(tree.rootBranches[index].growthStep, c.share * 400.0f, 1e-3f)
            << c.step.x << ", " << c.step.y;
    }
}

TEST_F(TreeGrowth, SubtreeStatisticsCountBranchesBurntWoodAndLeavesInTheLight) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), Line(vec2(0.0f), vec2(0.0f, -45.0f), 4));
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, Line(vec2(0.0f, -90.0f), vec2(45.0f, 0.0f), 2));
    TreeTestWorld::AddBranch(world.tree(EntityType::Birch, 0), world.tree(EntityType::Birch, 0).treeBranches,
                             1, Line(vec2(45.0f, -90.0f), vec2(0.0f, -45.0f), 2));
    Tree& t = world.tree(EntityType::Birch, 0);
    t.treeBranches[2].hasBurnt = true;
    for (Branch& b : t.treeBranches.entities())
        for (BranchSegmentData& segment : b.perSegmentData)
            segment.smoothSunshine = vec2(1.0f);
    t.treeBranches[1].perSegmentData[1].smoothSunshine = vec2(0.05f, 1.0f); // its second stretch is in shade
    grow(t);
    const float spacing = world.species(EntityType::Birch).leaf.spacing;
    const Tree& after = world.tree(EntityType::Birch, 0);
    EXPECT_EQ(after.stem().totalChildBranchCount, 3);
    EXPECT_EQ(after.stem().totalBurntBranchCount, 1);
    EXPECT_EQ(after.treeBranches[1].totalBurntBranchCount, 1);
    const int32_t twig = static_cast<int32_t>(std::floor(90.0f / spacing));
    EXPECT_EQ(after.treeBranches[2].aliveLeafCount, twig);
    EXPECT_EQ(after.treeBranches[1].aliveLeafCount, twig + static_cast<int32_t>(std::floor(45.0f / spacing)));
    EXPECT_EQ(after.stem().aliveLeafCount,
              after.treeBranches[1].aliveLeafCount + static_cast<int32_t>(std::floor(180.0f / spacing)));
}

TEST_F(TreeGrowth, ABranchsLeafCountFollowsItsLightWhicheverWayTheLightChanged) {
    // The growth keeps each branch's leafy length between full updates while nothing it reads has
    // changed; every way its light changes in between must show in the next count.
    const float spacing = world.species(EntityType::Birch).leaf.spacing;
    const auto full = static_cast<int32_t>(std::floor(90.0f / spacing));
    ASSERT_GT(full, 0);
    const vec2 shade(0.05f, 1.0f);
    struct Case {
        const char* change;
        bool litBefore;
        int32_t after;
    };
    for (const Case c :
         {Case{"measured afresh in the open", false, full}, Case{"eased towards a new measure", false, full},
          Case{"set burning", true, 0}, Case{"reset after a read", true, 0}}) {
        TreeTestWorld local;
        TreeGameState& state = local.game();
        Tree& planted = local.plant(EntityType::Birch, vec2(0.0f));
        TreeTestWorld::SetPath(planted.stem(), Line(vec2(0.0f), vec2(0.0f, -45.0f), 4));
        TreeTestWorld::AddBranch(planted, planted.treeBranches, 0,
                                 Line(vec2(0.0f, -90.0f), vec2(45.0f, 0.0f), 2));
        Tree& tree = local.tree(EntityType::Birch, 0);
        Branch& twig = tree.treeBranches[1];
        // Measured once, so its path has the sampling the light measures along (a later measure
        // leaves the path's cache as it is).
        twig.calcSunshine(tree, state);
        for (BranchSegmentData& segment : twig.perSegmentData)
            segment.sunshine = segment.smoothSunshine = c.litBefore ? vec2(1.0f) : shade;
        tree.growBranches(1.0f, state.world.random, state);
        ASSERT_EQ(tree.treeBranches[1].aliveLeafCount, c.litBefore ? full : 0) << c.change;

        const std::string change = c.change;
        if (change == "measured afresh in the open") {
            // Unmeasured entries take the measure at once.
            twig.perSegmentData[0].smoothSunshine = vec2(-1.0f);
            twig.calcSunshine(tree, state);
        } else if (change == "eased towards a new measure") {
            for (BranchSegmentData& segment : twig.perSegmentData)
                segment.sunshine = vec2(1.0f);
            twig.lightSettled = false;
            EaseBranchLight(twig, StepAmountsOf(tree, state));
        } else if (change == "set burning") {
            for (BranchSegmentData& segment : twig.perSegmentData)
                segment.burntAmount = 0.01f;
            twig.hasBurnt = true;
            CountTreeLightChange();
        } else {
            twig.resetPerSegmentData();
        }
        tree.growBranches(1.0f, state.world.random, state);
        EXPECT_EQ(tree.treeBranches[1].aliveLeafCount, c.after) << c.change;
    }
}

} // namespace
} // namespace Process::testing
