// The bear through the game's own step: clicked beside a tall birch it rears up, rubs and comes down
// again, and the tree is shaken once, at the moment the rub begins (low short branches fall with their
// drawn leaves, every seed flies and is paid, the tree loses health, the rub is paid and counted); with
// no tall trunk behind it the click drops a dropping instead; while it rubs clicks do nothing. Its
// animator rears and lowers in the stated number of steps with the hind feet planted; a save taken in
// any action reads back the same, and a saved target that is no living tree is dropped.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/mammals/Bear.h"
#include "entities/terrain/PooBall.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeSaving.h"
#include "model/Activity.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

constexpr int kBearStepsDeadline = 2000;

class BearTest : public ::testing::Test {
  protected:
    BearTest() {
        bearInfo().dynamicInfo.habitatEdgeWest = -3000.0f;
        bearInfo().dynamicInfo.habitatEdgeEast = 3000.0f;
    }

    TreeGameState& state() { return world.game(); }
    EntityInfo& bearInfo() { return state().parameters.animals.bear.info; }
    Bear& bear(int i = 0) { return world.container(T::Bear).at<Bear>(i); }
    int statistic(StatisticType s) { return state().world.statistics[s]; }

    // A point on the bear's body (its posed body centre), where a click hits it.
    vec2 onBody() { return bear().mesh.posedPosition(bear().animator._bodyCenterJointI); }

    // A birch whose stem (`stemHeight` tall, 75 wide at its foot) stands at x, hand-made so that it
    // neither grows nor plans more.
    Tree& birch(float x, float stemHeight = 1500.0f) {
        world.plant(T::Birch, vec2(x, 0.0f));
        world.settle(); // the young tree's queued branches join before the hand-made ones
        Tree& tree = world.container(T::Birch).last<Tree>();
        Branch& stem = tree.treeBranches[0];
        MammalTestWorld::SetPath(stem, {vec2(x, 0.0f), vec2(x, -0.5f * stemHeight), vec2(x, -stemHeight)});
        stem.widthToLength = 75.0f / stemHeight;
        tree.autoBuildPath = false;
        settle(tree);
        return tree;
    }
    // A side branch of the stem, starting `offset` up it and reaching `length` level to the east.
    Branch& sideBranch(Tree& tree, int32_t parent, float offset, float length) {
        const float x = tree.treeBranches[0].targetPath.getKeyFrames().front().value.x;
        std::vector<vec2> points;
        for (float d = 0.0f; d <= length + 0.5f; d += 50.0f)
            points.push_back(vec2(x + d, -offset));
        Branch& side = MammalTestWorld::AddBranch(tree, tree.treeBranches, parent, points);
        side.parentOffset = offset;
        side.isImmuneToBreaking = true;
        settle(tree);
        return side;
    }
    // A hand-made shape is the whole tree: it neither grows nor plans more, and its branches, all in
    // full light, neither die nor break by themselves.
    static void settle(Tree& tree) {
        for (Branch& branch : tree.treeBranches.entities()) {
            branch.autoBuildPath = false;
            branch.isImmuneToBreaking = true;
            for (BranchSegmentData& segment : branch.perSegmentData)
                segment.smoothSunshine = segment.sunshine = vec2(1.0f, 1.0f);
        }
        tree.treeBranches[0].isImmuneToBreaking = true;
        MammalTestWorld::Refresh(tree.treeBranches);
    }
    uint64_t hangSeed(Tree& tree, int32_t index, float offset) {
        EntityVectorV2& seeds = world.container(T::Seed);
        Seed& seed = seeds.addEntity<Seed>();
        const uint64_t id = seeds.lastEntityId();
        Branch& branch = tree.treeBranches[index];
        seed.treeId = tree.treeId;
        seed.treeEntityType = tree.treeEntityType;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(index);
        seed.branchOffset = offset;
        seed.position = branch.targetPath.pointAtDistance(offset);
        seed.randomSeed = 4321.0f;
        branch.seedIds.push_back(id);
        return id;
    }

    // A bear walking west at x, and the x where a trunk stands right behind its back.
    float bearFacingWest(float x) {
        world.put<Bear>(T::Bear, x, -1.0f);
        return bear().animator.backTargetPosition(bear().mesh, bear().scale).x;
    }
    bool stepUntil(BearAction action) {
        for (int i = 0; i < kBearStepsDeadline; ++i) {
            if (bear().animator.action() == action) return true;
            world.step();
        }
        return bear().animator.action() == action;
    }

    MammalTestWorld world;
};

TEST_F(BearTest, AClickedBearRubsATallBirchAndTheShakeBreaksLowBranchesReleasesSeedsHurtsTheTreeOnce) {
    const float trunkX = bearFacingWest(0.0f);
    ASSERT_GT(trunkX, bear().position.x) << "a bear facing west has its back to the east";
    // Tall enough that a side branch 650 long low on it is within what the tree lets a child grow to:
    // on a shorter stem the tree itself trims such a branch back below the breaking length.
    Tree& tree = birch(trunkX, 3000.0f);
    const uint64_t treeId = world.container(T::Birch).idOfEntity<Tree>(tree);
    // Low and short: breaks with the twig growing from it. High, or low but long: stays.
    const int32_t low = sideBranch(tree, 0, 150.0f, 300.0f).index;
    const int32_t twig = sideBranch(tree, low, 100.0f, 100.0f).index;
    const int32_t high = sideBranch(tree, 0, 400.0f, 300.0f).index;
    const int32_t longLow = sideBranch(tree, 0, 100.0f, 650.0f).index;
    (void)twig;
    // Two leaves on the low branch: one drawn a moment ago, one never seen.
    const TreeLeafParameters& leaf = world.species(T::Birch).leaf;
    tree.treeBranches[low].addLeaf(state().world.random, leaf, 100.0f).lastRenderT = 1e6f;
    tree.treeBranches[low].addLeaf(state().world.random, leaf, 200.0f).lastRenderT = -1e6f;
    const uint64_t seeds[] = {hangSeed(tree, low, 200.0f), hangSeed(tree, high, 100.0f),
                              hangSeed(tree, longLow, 300.0f)};
    const int32_t branchesBefore = tree.treeBranches.size();
    // What breaks: every short child of the stem low on it, with everything growing from it (the young
    // tree's own first twigs among them).
    int32_t breaking = 0;
    for (const int32_t child : tree.treeBranches[0].childIndices) {
        const Branch& b = tree.treeBranches[child];
        if (b.parentOffset < Bear::kLowBranchOffset && b.length < Bear::kShortBranchLength)
            breaking += static_cast<int32_t>(b.ancestorIndices.size());
    }
    ASSERT_GE(breaking, 2) << "the low branch and its twig";

    ASSERT_TRUE(bear().onClick(state(), onBody(), false));
    EXPECT_EQ(bear().animator.action(), BearAction::RaiseBackToTarget);
    EXPECT_EQ(bear().targetTreeEntityType, T::Birch);
    EXPECT_EQ(bear().targetTreeId, treeId);
    EXPECT_EQ(world.count(T::PooBall), 0) << "a rub, not a dropping";

    // The world clock stands far from the leaf's drawn time: put the drawn leaf at the clock.
    tree.treeBranches[low].leaves[0].lastRenderT = state().world.t;
    const int32_t pointsBefore = state().world.balancePoints;
    float healthBefore = tree.health;
    for (int i = 0; i < 200 && bear().animator.action() == BearAction::RaiseBackToTarget; ++i) {
        healthBefore = world.tree(T::Birch, 0).health;
        tree.treeBranches[low].leaves[0].lastRenderT = state().world.t;
        world.step();
    }
    ASSERT_EQ(bear().animator.action(), BearAction::RubbingBack);
    Tree& shaken = world.tree(T::Birch, 0);
    EXPECT_EQ(world.count(T::Birch), 1);
    EXPECT_NEAR(healthBefore - shaken.health, Bear::kHealthLostPerRub, 0.01f);
    EXPECT_EQ(statistic(StatisticType::BearTreeRubs), 1);
    EXPECT_EQ(world.count(T::FallingBranch), breaking) << "one piece each";
    EXPECT_EQ(world.count(T::FallingLeaf), 1) << "only the leaf drawn lately falls";
    EXPECT_EQ(shaken.treeBranches.size(), branchesBefore - breaking) << "removed after the step";
    EXPECT_EQ(shaken.treeBranches.size(), 3) << "the stem, the high branch and the long low one stay";
    for (const uint64_t id : seeds)
        EXPECT_EQ(world.container(T::Seed).findEntity<Seed>(id), nullptr) << "every seed shaken loose";
    const vec2 span = world.species(T::Birch).seed.releaseCount;
    const int flying = world.count(T::FlyingSeed);
    EXPECT_EQ(flying % 3, 0) << "one draw for the rub, the same number for every seed";
    EXPECT_GE(flying, 3 * static_cast<int>(span.x));
    EXPECT_LE(flying, 3 * static_cast<int>(span.y));
    const int32_t seedPoints = 3 * static_cast<int32_t>(world.species(T::Birch).seed.releasePoints);
    const int32_t rubPoints = static_cast<int32_t>(state().parameters.animals.bear.backRubPoints);
    EXPECT_EQ(state().world.balancePoints - pointsBefore, seedPoints + rubPoints);

    // It rubs on, comes down and walks again; the tree is not shaken a second time. (The flying seeds
    // may root meanwhile and grow the birch list, so the tree is looked up again, not kept.)
    const float healthAfterRub = shaken.health;
    ASSERT_TRUE(stepUntil(BearAction::LowerBackFromTarget));
    ASSERT_TRUE(stepUntil(BearAction::MoveForwards));
    EXPECT_EQ(statistic(StatisticType::BearTreeRubs), 1);
    EXPECT_NEAR(world.tree(T::Birch, 0).health, healthAfterRub, 0.01f);
    EXPECT_EQ(world.count(T::FallingBranch), breaking);
}

TEST_F(BearTest, WithNoTallTrunkBehindItAClickDropsADroppingAndWhileRubbingAClickIsIgnored) {
    const float trunkX = bearFacingWest(0.0f);
    birch(trunkX, 300.0f); // too short to be rubbed
    birch(trunkX - 800.0f); // tall, but in front of the bear
    const int32_t before = state().world.balancePoints;
    ASSERT_TRUE(bear().onClick(state(), onBody(), false));
    EXPECT_EQ(bear().animator.action(), BearAction::MoveForwards);
    EXPECT_EQ(world.count(T::PooBall), 1);
    EXPECT_EQ(state().world.balancePoints - before, 4) << "a dropping's points, without click evolutions";
    EXPECT_EQ(world.container(T::PooBall).last<PooBall>().seedTreeEntityType, T::None);

    // A tall trunk behind it now: the click rears it up; clicks while it is up change nothing.
    bear().animator.startRaisingBack();
    world.step();
    const int32_t during = state().world.balancePoints;
    ASSERT_TRUE(bear().onClick(state(), onBody(), false));
    EXPECT_EQ(bear().animator.action(), BearAction::RaiseBackToTarget);
    EXPECT_EQ(world.count(T::PooBall), 1);
    EXPECT_EQ(state().world.balancePoints, during);
}

TEST_F(BearTest, ARubWhoseTreeIsGoneShakesNothingAndTheBearWalksOn) {
    const float trunkX = bearFacingWest(0.0f);
    birch(trunkX);
    ASSERT_TRUE(bear().onClick(state(), onBody(), false));
    world.container(T::Birch).clear<Tree>();
    ASSERT_TRUE(stepUntil(BearAction::RubbingBack));
    EXPECT_EQ(statistic(StatisticType::BearTreeRubs), 0);
    EXPECT_TRUE(stepUntil(BearAction::MoveForwards));
}

TEST_F(BearTest, TheAnimatorRearsInFortyEightStepsRubsThreeSecondsAndComesDownWithTheHindFeetPlanted) {
    bearFacingWest(0.0f);
    world.run(30);
    BearWalkAnimator& a = bear().animator;
    const Path& ground = state().world.ground().path;
    a.startRaisingBack();
    ASSERT_EQ(a._backKneeDescendantJointIndices.size(), 6u) << "two hind ankles, knees and toes";
    const int32_t hindAnkle = a._ankleJointIndices[2];
    int raise = 0;
    while (a.action() == BearAction::RaiseBackToTarget && raise < 200) {
        a.update(bear().mesh, ground, 1.0f / 60.0f);
        ++raise;
    }
    EXPECT_EQ(raise, 48);
    const vec2 planted = bear().mesh.pose[static_cast<size_t>(hindAnkle)].position;
    int rub = 0;
    while (a.action() == BearAction::RubbingBack && rub < 400) {
        a.update(bear().mesh, ground, 1.0f / 60.0f);
        ++rub;
    }
    EXPECT_EQ(rub, 181);
    int lower = 0;
    while (a.action() == BearAction::LowerBackFromTarget && lower < 400) {
        a.update(bear().mesh, ground, 1.0f / 60.0f);
        ++lower;
    }
    EXPECT_EQ(lower, 55);
    EXPECT_EQ(a.action(), BearAction::Idle);
    const vec2 after = bear().mesh.pose[static_cast<size_t>(hindAnkle)].position;
    EXPECT_NEAR(after.x, planted.x, 0.01f);
    EXPECT_NEAR(after.y, planted.y, 0.01f);
}

TEST_F(BearTest, AMeshWithoutHindquartersFailsItsSetUpAndTheBearStandsStill) {
    Mesh mesh = state().loadMesh(Bear::kMeshFile, 0.6f);
    for (Joint& joint : mesh.joints)
        if (joint.name == "Body Back") joint.name = "Rump";
    BearWalkAnimator animator;
    animator.setup(mesh, state().world.ground().path, 0.0f);
    EXPECT_EQ(animator.error, "Failed to find body back joint");
    const std::vector<Joint> pose = mesh.pose;
    animator.update(mesh, state().world.ground().path, 1.0f / 60.0f);
    EXPECT_EQ(mesh.pose, pose);
}

std::string SavedBears(MammalTestWorld& world) {
    return testing::SavedContainerText(world, T::Bear);
}

TEST_F(BearTest, ABearSavedInEveryActionReadsBackTheSame) {
    bearFacingWest(0.0f);
    world.run(20); // walking: legs in motion, not the pose it was put down in
    birch(bear().animator.backTargetPosition(bear().mesh, bear().scale).x);
    ASSERT_TRUE(bear().onClick(state(), onBody(), false));
    for (const BearAction action : {BearAction::RaiseBackToTarget, BearAction::RubbingBack,
                                    BearAction::LowerBackFromTarget, BearAction::MoveForwards}) {
        ASSERT_TRUE(stepUntil(action));
        world.run(5);
        const std::string saved = testing::SavedWorldText(world);
        MammalTestWorld second;
        ASSERT_EQ(testing::ReadWorldText(second, saved), "") << static_cast<int>(action);
        EXPECT_EQ(testing::FirstDifference(SavedBears(second), SavedBears(world)), "") << static_cast<int>(action);
        const Bear& loaded = second.container(T::Bear).at<Bear>(0);
        EXPECT_EQ(loaded.animator._bodyBackJointI, bear().animator._bodyBackJointI);
        EXPECT_EQ(loaded.animator._backKneeDescendantJointIndices, bear().animator._backKneeDescendantJointIndices);
        EXPECT_EQ(loaded.mesh, bear().mesh);
    }
}

TEST_F(BearTest, ASavedRubTargetThatIsNotALivingTreeIsDroppedAtLoad) {
    bearFacingWest(0.0f);
    const Tree& tree = birch(600.0f);
    const uint64_t treeId = world.container(T::Birch).idOfEntity<Tree>(tree);
    struct Case {
        T type;
        uint64_t id;
        bool kept;
    };
    for (const Case c : {Case{T::Birch, treeId, true}, Case{T::Birch, treeId + 100, false},
                         Case{T::Deer, treeId, false}, Case{T::Oak, treeId, false}}) {
        bear().targetTreeEntityType = c.type;
        bear().targetTreeId = c.id;
        MammalTestWorld second;
        ASSERT_EQ(testing::ReadWorldText(second, testing::SavedWorldText(world)), "");
        const Bear& loaded = second.container(T::Bear).at<Bear>(0);
        EXPECT_EQ(loaded.targetTreeEntityType, c.kept ? c.type : T::None) << ToInt(c.type);
        EXPECT_EQ(loaded.targetTreeId, c.kept ? c.id : 0u) << ToInt(c.type);
    }
}

} // namespace
} // namespace Process
