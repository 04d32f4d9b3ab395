// Branches leaving a tree: broken pieces fall with everything beyond the cut, deleted subtrees go,
// and every index list stays true.
#include "entities/trees/TreeTestWorld.h"

#include "base/ProcessReset.h"
#include "container/ContainerResets.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/TreeSaving.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"
#include "serialization/WorldSnapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

class TreeBreaking : public ::testing::Test {
  protected:
    TreeTestWorld world;
    TreeGameState& game = world.game();

    EntityVectorV2& pieces() { return world.container(EntityType::FallingBranch); }
    EntityVectorV2& trunks() { return world.container(EntityType::FallenTrunk); }
    Tree& birch() { return world.tree(EntityType::Birch, 0); }

    // A straight stem of `segments` segments 50 long, grown all the way.
    Tree& plantStem(int segments) {
        Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
        std::vector<vec2> points;
        for (int i = 0; i <= segments; ++i)
            points.push_back(vec2(0.0f, -50.0f * static_cast<float>(i)));
        TreeTestWorld::SetPath(tree.stem(), points);
        tree.stem().widthToLength = 0.02f;
        return birch();
    }
    // A side branch of `parent` starting at `offset` along it, 120 long, heading east.
    Branch& addSide(int32_t parent, float offset) {
        Tree& tree = birch();
        const vec2 base = tree.treeBranches[parent].targetPath.pointAtDistance(offset);
        Branch& side = TreeTestWorld::AddBranch(
            tree, tree.treeBranches, parent, {base, base + vec2(60.0f, -10.0f), base + vec2(120.0f, -20.0f)});
        side.parentOffset = offset;
        return side;
    }
};

TEST_F(TreeBreaking, ASideBranchBrokenAtItsBaseFallsWholeWithItsSubtreeAndNoTrunk) {
    plantStem(6);
    addSide(0, 120.0f);
    addSide(1, 60.0f);
    addSide(2, 30.0f);
    const uint64_t stemId = birch().treeBranches.idOfEntityAtIndex(0);
    const uint64_t result = birch().breakBranch(game, birch().treeBranches[1], 0, false);
    world.settle();

    EXPECT_EQ(result, 0u);
    EXPECT_EQ(trunks().size(), 0);
    ASSERT_EQ(pieces().size(), 3); // one piece per record, the first the whole branch
    const FallingBranch& first = pieces().at<FallingBranch>(0);
    EXPECT_EQ(first.rootFallingBranchId, 0u);
    EXPECT_NEAR(first.branch.targetPath.getLength(), 121.66f, 0.05f);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(pieces().at<FallingBranch>(i).rootFallingBranchId, pieces().idOfEntityAtIndex(0));
    EXPECT_EQ(birch().treeBranches.size(), 1);
    EXPECT_EQ(birch().treeBranches.idOfEntityAtIndex(0), stemId);
    EXPECT_EQ(VerifyTreeInvariants(birch(), TreeCheck::StructureAndBounds), "");
}

TEST_F(TreeBreaking, AStemCutAtTheGroundTakesTheTreeAndKeepsItsFirstSegmentAsTheStump) {
    plantStem(6);
    addSide(0, 200.0f);
    birch().breakBranch(game, birch().stem(), 0, true);
    EXPECT_TRUE(world.container(EntityType::Birch).entityIsMarkedForDeletion(birch().treeId));
    EXPECT_TRUE(birch().cutByBeaver);
    EXPECT_EQ(birch().stem().breakIndex, 1);
    EXPECT_EQ(birch().stem().length, 50.0f);
    EXPECT_EQ(birch().stem().lengthBeforeBreaking, 300.0f);
    // The stem's pruning ran at once: the side branch fell with it.
    EXPECT_EQ(birch().treeBranches.size(), 1);
    EXPECT_EQ(trunks().size(), 1);
    EXPECT_TRUE(trunks().at<FallenTrunk>(0).cutByBeaver);
    EXPECT_EQ(trunks().at<FallenTrunk>(0).fallingBranchId, pieces().idOfEntityAtIndex(0));
    world.settle();
    EXPECT_EQ(world.container(EntityType::Birch).size(), 0);
}

TEST_F(TreeBreaking, OnlyAFallingStemLongerThan300LeavesALastingTrunk) {
    struct Case {
        int segments;
        int32_t breakAt;
        bool lasting;
    };
    for (const Case c : {Case{7, 1, false}, Case{8, 1, true}}) {
        TreeTestWorld local;
        Tree& tree = local.plant(EntityType::Birch, vec2(0.0f));
        std::vector<vec2> points;
        for (int i = 0; i <= c.segments; ++i)
            points.push_back(vec2(0.0f, -50.0f * static_cast<float>(i)));
        TreeTestWorld::SetPath(tree.stem(), points);
        tree.stem().length = c.lasting ? 351.0f : 350.0f; // 301 or 300 beyond the break at 50
        const uint64_t result = tree.breakBranch(local.game(), tree.stem(), c.breakAt, false);
        EntityVectorV2& trunks = local.container(EntityType::FallenTrunk);
        ASSERT_EQ(trunks.size(), 1);
        EXPECT_EQ(result, c.lasting ? trunks.lastEntityId() : 0u) << c.segments;
        EXPECT_EQ(local.container(EntityType::FallingBranch).at<FallingBranch>(0).minHealth,
                  c.lasting ? -1.0f : 0.0f);
    }
}

TEST_F(TreeBreaking, ABranchBrokenTwiceKeepsItsFirstLengthAndTheSecondPieceItsOwnBreak) {
    plantStem(8);
    Branch& side = TreeTestWorld::AddBranch(
        birch(), birch().treeBranches, 0,
        {vec2(0.0f, -100.0f), vec2(50.0f, -100.0f), vec2(100.0f, -100.0f), vec2(150.0f, -100.0f),
         vec2(200.0f, -100.0f), vec2(250.0f, -100.0f), vec2(300.0f, -100.0f), vec2(350.0f, -100.0f)});
    side.parentOffset = 100.0f;
    birch().breakBranch(game, birch().treeBranches[1], 5, false);
    const Branch& once = birch().treeBranches[1];
    EXPECT_EQ(once.breakIndex, 5);
    EXPECT_EQ(once.length, 250.0f);
    EXPECT_EQ(once.lengthBeforeBreaking, 350.0f);
    const FallingBranch& tip = pieces().at<FallingBranch>(0);
    EXPECT_EQ(tip.branch.length, 100.0f);
    EXPECT_EQ(tip.branch.breakIndex, 0);
    EXPECT_EQ(tip.branch.targetPath.getKeyFrames().front().value, vec2(250.0f, -100.0f));
    EXPECT_EQ(tip.position, vec2(250.0f, -100.0f));

    birch().breakBranch(game, birch().treeBranches[1], 2, false);
    const Branch& twice = birch().treeBranches[1];
    EXPECT_EQ(twice.breakIndex, 2);
    EXPECT_EQ(twice.length, 100.0f);
    EXPECT_EQ(twice.lengthBeforeBreaking, 350.0f);
    // Widths still come from the length before the first break.
    EXPECT_NEAR(twice.widthAtOffset(0.0f), 350.0f * twice.widthToLength, 1e-4f);
    const FallingBranch& middle = pieces().at<FallingBranch>(1);
    EXPECT_EQ(middle.branch.breakIndex, 3);
    EXPECT_EQ(middle.branch.length, 150.0f);
    EXPECT_EQ(middle.branch.lengthBeforeBreaking, 250.0f);
}

TEST_F(TreeBreaking, AChildAtTheCutFallsAndOneJustBelowItStays) {
    plantStem(6);
    addSide(0, 150.0f);
    addSide(0, 149.5f);
    const uint64_t atCut = birch().treeBranches.idOfEntityAtIndex(1);
    const uint64_t below = birch().treeBranches.idOfEntityAtIndex(2);
    birch().breakBranch(game, birch().stem(), 3, false);
    EXPECT_EQ(birch().treeBranches.findEntity(atCut), nullptr);
    ASSERT_NE(birch().treeBranches.findEntity(below), nullptr);
    EXPECT_EQ(pieces().size(), 2);
    // The fallen child now starts where the falling stem starts.
    EXPECT_EQ(pieces().at<FallingBranch>(1).branch.parentOffset, 0.0f);
    EXPECT_EQ(pieces().at<FallingBranch>(1).rootFallingBranchId, pieces().idOfEntityAtIndex(0));
}

TEST_F(TreeBreaking, PiecesFlyWithTheStormsWindAndFadeByTheirDrawnHealth) {
    plantStem(6);
    addSide(0, 200.0f);
    addSide(1, 60.0f);
    game.world.stormEndT = 100.0f;
    game.world.windVelocity = vec2(2.0f, 1.0f);
    birch().health = 0.5f;
    birch().breakBranch(game, birch().stem(), 2, false);
    ASSERT_EQ(pieces().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pieces().at<FallingBranch>(i).velocity, vec2(300.0f, 50.0f));
    EXPECT_EQ(pieces().at<FallingBranch>(0).health, 0.0f);
    // The stem fell with 200 of its length, so everything fades in time; children draw below their parent.
    EXPECT_EQ(pieces().at<FallingBranch>(0).minHealth, 0.0f);
    EXPECT_LE(pieces().at<FallingBranch>(2).minHealth, 0.0f);
}

// A piece's wood rots once a year: the step its age passes a year's end takes the yearly share off,
// and the steps around it take nothing.
TEST_F(TreeBreaking, APieceRotsOnceAsItsAgePassesEachYearsEnd) {
    plantStem(6);
    birch().breakBranch(game, birch().stem(), 2, false);
    ASSERT_EQ(pieces().size(), 1);
    const float year = game.parameters.game.yearDuration;
    const float dt = game.stepLength;
    ASSERT_GT(year, 1.0f);
    ASSERT_LT(dt, 0.25f);
    struct Case {
        float age;
        float rot;
    };
    for (const Case& c : {Case{year - 3.5f * dt, 0.01f}, Case{2.0f * year - 0.5f * dt, 0.01f},
                          Case{0.5f * year + 0.5f, 0.0f}, Case{year + 0.5f * dt, 0.0f}}) {
        FallingBranch& piece = pieces().at<FallingBranch>(0);
        piece.age = c.age;
        piece.health = 1.0f;
        world.run(8);
        EXPECT_FLOAT_EQ(pieces().at<FallingBranch>(0).health, 1.0f - c.rot) << "age " << c.age;
    }
}

// A long fallen stem lies for a century of yearly rot; its limbs rot away sooner, and a twig never
// outlasts the limb it grew on.
TEST_F(TreeBreaking, ALongFallenStemsLimbsNeverOutlastTheWoodTheyGrewOn) {
    plantStem(10);
    for (float offset : {150.0f, 250.0f, 350.0f}) {
        const int32_t limb = addSide(0, offset).index;
        addSide(limb, 60.0f);
    }
    birch().breakBranch(game, birch().stem(), 1, false);
    ASSERT_EQ(pieces().size(), 7); // the stem, then each limb followed by its twig
    EXPECT_EQ(pieces().at<FallingBranch>(0).minHealth, -1.0f);
    for (int limb = 1; limb < 7; limb += 2) {
        const float limbEnd = pieces().at<FallingBranch>(limb).minHealth;
        const float twigEnd = pieces().at<FallingBranch>(limb + 1).minHealth;
        EXPECT_GE(limbEnd, -1.0f);
        EXPECT_LE(limbEnd, 0.0f);
        EXPECT_GE(twigEnd, limbEnd) << "the twig fades first";
        EXPECT_LE(twigEnd, 0.0f);
    }
}

TEST_F(TreeBreaking, ADeletedRootTakesItsGroundwaterLinksWithIt) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    Groundwater& pocket = world.addGroundwater(vec2(0.0f, 200.0f), 50.0f);
    const uint64_t pocketId = world.container(EntityType::Groundwater).lastEntityId();
    const uint64_t rootA = tree.rootBranches.idOfEntityAtIndex(1);
    const uint64_t rootB = tree.rootBranches.idOfEntityAtIndex(2);
    tree.neighbors.add(EntityType::Groundwater, pocketId, 0);
    pocket.neighbors.add(EntityType::Birch, tree.treeId, rootA);
    pocket.neighbors.add(EntityType::Birch, tree.treeId, rootB);

    tree.deleteBranch(game, tree.rootBranches[1]);
    world.settle();
    Groundwater& after = world.container(EntityType::Groundwater).at<Groundwater>(0);
    EXPECT_FALSE(after.neighbors.contains(EntityType::Birch, birch().treeId, rootA));
    EXPECT_TRUE(after.neighbors.contains(EntityType::Birch, birch().treeId, rootB));
    EXPECT_TRUE(
        birch().neighbors.contains(EntityType::Groundwater, pocketId, 0)); // another root still touches it

    birch().deleteBranch(game, birch().rootBranches[birch().rootBranches.indexOfEntityWithId(rootB)]);
    world.settle();
    EXPECT_TRUE(world.container(EntityType::Groundwater).at<Groundwater>(0).neighbors.empty());
    EXPECT_TRUE(birch().neighbors.empty());
    EXPECT_EQ(VerifyTreeInvariants(birch(), TreeCheck::Structure), "");
}

TEST_F(TreeBreaking, TheIntegrityCheckRemovesRecordsTheSubtreeListsLostTrackOf) {
    plantStem(6);
    addSide(0, 100.0f);
    addSide(1, 50.0f);
    addSide(0, 200.0f);
    // Record 1 (with its child 2) is dropped from the stem's lists without being deleted.
    Branch& stem = birch().stem();
    stem.childIndices.erase(stem.childIndices.begin());
    stem.rebuildAncestorIndices(birch().treeBranches);
    ASSERT_EQ(birch().stem().ancestorIndices.size(), 2u);
    const uint64_t kept = birch().treeBranches.idOfEntityAtIndex(3);

    birch().verifyBranchIntegrity(game);
    EXPECT_EQ(birch().treeBranches.size(), 2);
    EXPECT_NE(birch().treeBranches.findEntity(kept), nullptr);
    EXPECT_EQ(VerifyTreeInvariants(birch(), TreeCheck::Structure), "");
}

TEST_F(TreeBreaking, PruningAGrownTreeAtRandomKeepsEveryPromise) {
    Tree::nextUpdateBucket = 0;
    world.flatGround(0.0f);
    world.plant(EntityType::Oak, vec2(0.0f));
    world.run(world.stepsPerYear() / 2);
    Random pick(99, 99);
    for (int round = 0; round < 20; ++round) {
        Tree& oak = world.tree(EntityType::Oak, 0);
        if (oak.treeBranches.size() > 1) {
            const int32_t index = pick.intRange(1, oak.treeBranches.size() - 1);
            if (round % 2 == 0) {
                oak.deleteBranch(game, oak.treeBranches[index]);
            } else {
                Branch& b = oak.treeBranches[index];
                // Above an earlier break, and never at the tip's own segment.
                const int32_t last = b.breakIndex != 0
                                         ? b.breakIndex - 1
                                         : static_cast<int32_t>(b.targetPath.getSegments().size()) - 2;
                oak.breakBranch(game, b, pick.intRange(0, std::max(last, 0)), false);
            }
        }
        if (oak.rootBranches.size() > 2)
            oak.deleteBranch(game, oak.rootBranches[pick.intRange(2, oak.rootBranches.size() - 1)]);
        world.settle();
        EXPECT_EQ(VerifyTreeInvariants(world.tree(EntityType::Oak, 0), TreeCheck::StructureAndBounds), "")
            << round;
        world.run(30);
    }
}

TEST_F(TreeBreaking, TheSpeciesPassRemovesMarkedTreesAndPrunesEveryOtherOne) {
    for (int i = 0; i < 3; ++i) {
        Tree& tree = world.plant(EntityType::Birch, vec2(300.0f * static_cast<float>(i), 0.0f));
        TreeTestWorld::SetPath(tree.stem(), {vec2(300.0f * static_cast<float>(i), 0.0f),
                                             vec2(300.0f * static_cast<float>(i), -200.0f)});
    }
    EntityVectorV2& birches = world.container(EntityType::Birch);
    const uint64_t lastId = birches.idOfEntityAtIndex(2);
    birches.markEntityForDeletion<Tree>(birches.at<Tree>(0));
    Tree& last = birches.at<Tree>(2);
    last.deleteBranch(game, last.rootBranches[4]);
    last.stem().nextChildBranchOffset = 10.0f;
    last.stem().length = 100.0f;
    last.stem().autoBuild(game.world.random, game, last);
    ASSERT_EQ(last.treeBranches.pendingInsertionCount(), 1u);

    game.entityTypeRecord(EntityType::Birch).processPendingDeletions();
    ASSERT_EQ(birches.size(), 2);
    const Tree& moved = *birches.findEntity<Tree>(lastId);
    EXPECT_EQ(moved.rootBranches.size(), 5);
    EXPECT_EQ(moved.treeBranches.size(), 2);
    for (const Tree& tree : AllTrees(game.world))
        EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds), "");
}

// A birch whose stem is broken into falling wood: the stem's upper part with two limbs; the first piece
// low on health, and the year's end for the wood about eight seconds on.
void BreakStemIntoWood(TreeTestWorld& world) {
    TreeGameState& game = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    std::vector<vec2> points;
    for (int i = 0; i <= 6; ++i)
        points.push_back(vec2(0.0f, -50.0f * static_cast<float>(i)));
    TreeTestWorld::SetPath(tree.stem(), points);
    tree.stem().widthToLength = 0.02f;
    for (const float offset : {200.0f, 250.0f}) {
        const vec2 base = tree.stem().targetPath.pointAtDistance(offset);
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                 {base, base + vec2(60.0f, -10.0f), base + vec2(120.0f, -20.0f)})
            .parentOffset = offset;
    }
    world.tree(EntityType::Birch, 0).breakBranch(game, world.tree(EntityType::Birch, 0).stem(), 2, false);
    EntityVectorV2& pieces = world.container(EntityType::FallingBranch);
    // The year ends for the wood about eight seconds on, well after it has come to rest.
    for (int i = 0; i < pieces.size(); ++i)
        pieces.at<FallingBranch>(i).age = game.parameters.game.yearDuration - 8.0f;
    pieces.at<FallingBranch>(0).health = 0.005f;
}

// The falling pieces' saved records at each checkpoint of a broken stem's wood: it falls and comes to
// rest, makes its bounds again now and then, is pushed along as a beaver pushes a trunk, loses some
// health to a bite, and rots at a year's end to its fading point; then the count of pieces left. With
// `fullPasses` every step is made to look at every piece (a container reset before each step says the pass's
// notes may be stale); otherwise `leftAlone` counts the pieces the step had left alone at the checkpoints.
std::vector<std::string> BrokenStemRecords(bool fullPasses, int& leftAlone) {
    ResetProcessWideValues();
    TreeTestWorld world;
    TreeGameState& game = world.game();
    BreakStemIntoWood(world);
    EntityVectorV2& pieces = world.container(EntityType::FallingBranch);

    std::vector<std::string> records;
    int steps = 0;
    const auto runTo = [&](int until) {
        for (; steps < until; ++steps) {
            if (fullPasses) CountContainerReset();
            world.run(1);
        }
        for (int i = 0; i < pieces.size(); ++i)
            leftAlone += pieces.at<FallingBranch>(i).firstUncountedFrame < game.world.frameNumber ? 1 : 0;
        records.push_back(ContainerText(world, EntityType::FallingBranch, true));
    };
    runTo(300);
    for (int i = 0; i < pieces.size(); ++i) {
        FallingBranch& piece = pieces.at<FallingBranch>(i);
        piece.branch.targetPath.translate(vec2(5.0f, 0.0f));
        piece.boundsMin += vec2(5.0f, 0.0f);
        piece.boundsMax += vec2(5.0f, 0.0f);
    }
    runTo(301);
    runTo(420);
    // A step count set anew (as a test's start in the season does) takes no step of the wood's.
    world.startAt(0.9f);
    pieces.at<FallingBranch>(0).health = 0.004f;
    runTo(470);
    runTo(500);
    runTo(700);
    records.push_back(std::to_string(pieces.size()));
    return records;
}

TEST(FallenWood, PiecesLeftAloneWhileTheyLieStillAreSavedAsIfSteppedEveryStep) {
    int leftAlone = 0;
    int unused = 0;
    const std::vector<std::string> left = BrokenStemRecords(false, leftAlone);
    const std::vector<std::string> stepped = BrokenStemRecords(true, unused);
    ASSERT_EQ(left.size(), stepped.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(FirstDifference(left[i], stepped[i]), "") << "checkpoint " << i;
    EXPECT_GT(leftAlone, 0) << "the step never left a piece alone";
    EXPECT_EQ(stepped.back(), "0") << "the wood rotted to its fading point and went";
}

// A save's snapshot is written later, on the worker, while the world steps on: wood the step leaves
// alone is written as it stood when the snapshot was taken, not counted on through the steps since.
TEST(FallenWood, ASnapshotWritesWoodLeftAloneAsItStoodWhenTaken) {
    ResetProcessWideValues();
    TreeTestWorld world;
    TreeGameState& game = world.game();
    BreakStemIntoWood(world);
    world.run(300);
    EntityVectorV2& pieces = world.container(EntityType::FallingBranch);
    int leftAlone = 0;
    for (int i = 0; i < pieces.size(); ++i)
        leftAlone += pieces.at<FallingBranch>(i).firstUncountedFrame < game.world.frameNumber ? 1 : 0;
    ASSERT_GT(leftAlone, 0) << "the step never left a piece alone";

    const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(game);
    std::string atSnapshot;
    std::string error;
    ASSERT_TRUE(WriteCompactJson(MakeWorldDocument(game), atSnapshot, error)) << error;
    world.run(60);
    JsonTextWriter out;
    ASSERT_TRUE(WriteWorldSnapshot(*snapshot, game, out, error)) << error;
    EXPECT_EQ(FirstDifference(std::string(out.text()), atSnapshot), "");
}

} // namespace
} // namespace Process::testing
