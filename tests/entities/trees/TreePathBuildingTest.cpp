// Branches planning their own shape: extending the path ahead of the growth and sprouting children,
// each refused when something is in the way.
#include "base/Angles.h"
#include "entities/trees/TreeTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Process::testing {
namespace {

// The tests plant trees in a small world, set branch paths, grown lengths and due offsets by hand,
// then call autoBuild and check what the branch planned or refused. An extension adds a key frame
// to targetPath during the call itself, while a child waits in its container's insertion queue
// until world.settle() lets it join. After settling or planting, the tests mostly fetch trees and
// branches again by species and index. Two shared things steer the results: the world's random
// generator, which autoBuild advances, and the clock game.world.t, which decides when a blocked
// branch may look again.
float AngleBetween(vec2 a, vec2 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// Googletest builds a new fixture for every test, so trees, clock and generator state do not leak
// from one test into the next.
class TreePathBuilding : public ::testing::Test {
  protected:
    TreeTestWorld world;
    // Bound to the world above, so it must stay declared after it: members are initialised in
    // order of declaration.
    TreeGameState& game = world.game();
};

TEST_F(TreePathBuilding, AStemExtendsItsPathOneSegmentAheadWithinItsTurn) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    const TreeParameters& birch = world.species(EntityType::Birch);
    const float segment = birch.branch.maxSegmentLength;

    tree.stem().autoBuild(game.world.random, game, tree);
    const Branch& stem = tree.stem();
    // A planted stem starts with two key frames, so three means exactly one was added, and indices
    // 1 and 2 are the old end and the new one.
    ASSERT_EQ(stem.targetPath.getKeyFrames().size(), 3u);
    const vec2 end = stem.targetPath.getKeyFrames()[1].value;
    const vec2 added = stem.targetPath.getKeyFrames()[2].value;
    EXPECT_NEAR(glm::length(added - end), segment, 1e-3f);
    // Up is negative y. The species' rotation limit is a fraction of a half turn, hence the factor
    // kPi; the 0.02 radians allow for rounding.
    EXPECT_LE(AngleBetween(added - end, vec2(0.0f, -1.0f)),
              birch.branch.maxStemSegmentRotation * kPi + 0.02f);
    EXPECT_FALSE(stem.autoBuildBlocked);
    // Segments and perSegmentData keep one entry per key frame, so both must grow along with the
    // path.
    EXPECT_EQ(stem.targetPath.getSegments().size(), 3u);
    EXPECT_EQ(stem.perSegmentData.size(), 3u);
    // This first call also draws the offset of the first child, which must fall inside the
    // species' spacing span.
    EXPECT_GE(stem.nextChildBranchOffset, birch.branch.childSpacingSpan.x);
    EXPECT_LE(stem.nextChildBranchOffset, birch.branch.childSpacingSpan.y);
    EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds), "");

    // Nothing more is planned while the growth is more than a segment behind the path's end.
    tree.stem().autoBuild(game.world.random, game, tree);
    EXPECT_EQ(tree.stem().targetPath.getKeyFrames().size(), 3u);
    // Leaves segment - 1 of ungrown path ahead of the tip, just under one segment, which makes the
    // next extension due.
    tree.stem().length = tree.stem().targetPath.getLength() - segment + 1.0f;
    tree.stem().autoBuild(game.world.random, game, tree);
    EXPECT_EQ(tree.stem().targetPath.getKeyFrames().size(), 4u);
}

TEST_F(TreePathBuilding, ABranchInTheWayBlocksTheExtensionForTenSeconds) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    // A neighbour's branch right across the young stem's way up.
    Tree& neighbour = world.plant(EntityType::Maple, vec2(300.0f, 0.0f));
    TreeTestWorld::SetPath(neighbour.stem(), {vec2(300.0f, 0.0f), vec2(300.0f, -60.0f)});
    // Runs west at height 40 and crosses x = 0, so it cuts the birch's way from its planted end to
    // a next point near (0, -50).
    TreeTestWorld::AddBranch(neighbour, neighbour.treeBranches, 0,
                             {vec2(300.0f, -40.0f), vec2(-100.0f, -40.0f)});
    Tree& birch = world.tree(EntityType::Birch, 0);

    // A clock other than zero shows that the time stored with the refusal is really taken from the
    // world.
    game.world.t = 5.0f;
    birch.stem().autoBuild(game.world.random, game, birch);
    EXPECT_TRUE(birch.stem().autoBuildBlocked);
    EXPECT_EQ(birch.stem().lastBlockCheckT, 5.0f);
    EXPECT_EQ(birch.stem().targetPath.getKeyFrames().size(), 2u);

    // The way is free again, but the branch only looks again once ten seconds have passed.
    world.tree(EntityType::Maple, 0).treeBranches[1].length = 0.0f; // the stem looks at grown wood only
    // Blocked at 5, so at 15 exactly ten seconds have passed. That is not yet enough: the wait
    // must be exceeded, as it is at 15.5.
    game.world.t = 15.0f;
    birch.stem().autoBuild(game.world.random, game, birch);
    EXPECT_EQ(birch.stem().targetPath.getKeyFrames().size(), 2u);
    game.world.t = 15.5f;
    birch.stem().autoBuild(game.world.random, game, birch);
    EXPECT_EQ(birch.stem().targetPath.getKeyFrames().size(), 3u);
}

TEST_F(TreePathBuilding, ARefusedExtensionEndsTheCallBeforeAnyChild) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    // Without a length the whole path counts as grown, so the tip stands at the path's end at 200
    // and an extension is due along with the child.
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f)});
    tree.stem().nextChildBranchOffset = 50.0f; // a child is due
    Tree& neighbour = world.plant(EntityType::Maple, vec2(300.0f, 0.0f));
    TreeTestWorld::SetPath(neighbour.stem(), {vec2(300.0f, 0.0f), vec2(300.0f, -260.0f)});
    // Crosses the stem's line at height 220, 20 beyond the path's end, so the next segment runs
    // into it.
    TreeTestWorld::AddBranch(neighbour, neighbour.treeBranches, 0,
                             {vec2(300.0f, -220.0f), vec2(-100.0f, -220.0f)});
    Tree& birch = world.tree(EntityType::Birch, 0);

    birch.stem().autoBuild(game.world.random, game, birch);
    EXPECT_TRUE(birch.stem().autoBuildBlocked);
    // The extension is tried before the child. Its refusal leaves the queue empty although the
    // grown 200 is well past the due offset of 50.
    EXPECT_EQ(birch.treeBranches.pendingInsertionCount(), 0u);
    // The offset is not drawn again either, so the child stays due for a later call.
    EXPECT_EQ(birch.stem().nextChildBranchOffset, 50.0f);
}

TEST_F(TreePathBuilding, ATallStemWaitsForItsRootsWithoutBeingBlockedAndStillSprouts) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    std::vector<vec2> points;
    for (int i = 0; i <= 6; ++i)
        points.push_back(vec2(0.0f, -50.0f * static_cast<float>(i)));
    // Seven key frames reach up to 300. A quarter of the grown 290 is 72.5, the length that the
    // roots below are measured against.
    TreeTestWorld::SetPath(tree.stem(), points, 290.0f); // within a segment of the path's end
    tree.stem().nextChildBranchOffset = 100.0f;
    // Every first-level root is shorter than a quarter of the stem.
    for (int i = 1; i <= 5; ++i)
        tree.rootBranches[i].length = 70.0f;

    tree.stem().autoBuild(game.world.random, game, tree);
    EXPECT_EQ(tree.stem().targetPath.getKeyFrames().size(), 7u);
    // Waiting for roots does not set the blocked flag, so no ten-second pause begins and the stem
    // can go on as soon as a root is long enough.
    EXPECT_FALSE(tree.stem().autoBuildBlocked);
    // Unlike a refused extension, this wait does not end the call: the child due at 100 is still
    // queued.
    EXPECT_EQ(tree.treeBranches.pendingInsertionCount(), 1u);

    // With one root past a quarter the stem goes on.
    tree.rootBranches[3].length = 73.0f;
    // The clock has not moved since the last call. The root of 73, just past 72.5, is the whole
    // difference.
    tree.stem().autoBuild(game.world.random, game, tree);
    EXPECT_EQ(tree.stem().targetPath.getKeyFrames().size(), 8u);
}

TEST_F(TreePathBuilding, AQueuedChildJoinsAfterTheStepWithItsListsAndFirstSegment) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    // The path runs 180 beyond the grown 120, so the child is what falls due here, not an
    // extension.
    TreeTestWorld::SetPath(
        tree.stem(), {vec2(0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f), vec2(0.0f, -300.0f)}, 120.0f);
    tree.stem().nextChildBranchOffset = 100.0f;
    const float segment = world.species(EntityType::Birch).branch.maxSegmentLength;

    tree.stem().autoBuild(game.world.random, game, tree);
    // The child sits at the length grown by the time of the call, 120, not at the offset of 100
    // where it fell due. The next spacing is counted from there.
    EXPECT_EQ(tree.stem().lastChildBranchOffset, 120.0f);
    EXPECT_GT(tree.stem().nextChildBranchOffset, 120.0f);
    EXPECT_EQ(tree.treeBranches.size(), 1); // not before the step's pass
    world.settle();

    Tree& grown = world.tree(EntityType::Birch, 0);
    ASSERT_EQ(grown.treeBranches.size(), 2);
    const Branch& child = grown.treeBranches[1];
    EXPECT_EQ(child.index, 1);
    // The link between parent and child is kept on both sides: the child lists record 0 as its
    // parent, and the stem lists record 1 as its child.
    EXPECT_EQ(child.parentIndices, std::vector<int32_t>{0});
    EXPECT_EQ(grown.stem().childIndices, std::vector<int32_t>{1});
    // Whatever the name suggests, the stem's list holds its own index followed by that of the new
    // child below it.
    EXPECT_EQ(grown.stem().ancestorIndices, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(child.parentOffset, 120.0f);
    EXPECT_TRUE(child.autoBuildPath);
    EXPECT_FALSE(child.isRoot);
    // The child joins with a planned first segment but no wood; growth has yet to follow the path.
    EXPECT_EQ(child.length, 0.0f);
    const std::vector<KeyFrame>& frames = child.targetPath.getKeyFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The stem is straight, so offset 120 along it is the point at y = -120, where the child's
    // path must begin.
    EXPECT_NEAR(frames[0].value.y, -120.0f, 1e-3f);
    EXPECT_NEAR(glm::length(frames[1].value - frames[0].value), segment, 1e-3f);
    // The stem points straight up, so the angle to up is the angle to the parent. It is turned
    // into degrees because the species' child angles are given in degrees.
    const float angle = AngleBetween(frames[1].value - frames[0].value, vec2(0.0f, -1.0f)) * 180.0f / kPi;
    EXPECT_GE(angle, world.species(EntityType::Birch).branch.childMinAngle - 0.01f);
    EXPECT_LE(angle, world.species(EntityType::Birch).branch.childMaxAngle + 0.01f);
    EXPECT_EQ(child.perSegmentData.size(), 2u);
    EXPECT_EQ(VerifyTreeInvariants(grown, TreeCheck::StructureAndBounds), "");
}

TEST_F(TreePathBuilding, ChildrenAlternateSidesWhenTheSpeciesAlwaysFlips) {
    // Changes this world's own copy of the species before planting, so that no draw can keep a
    // child on the side of the one before.
    world.species(EntityType::Spruce).branch.childFlipChance = 1.0f;
    Tree& tree = world.plant(EntityType::Spruce, vec2(0.0f));
    std::vector<vec2> points;
    for (int i = 0; i <= 20; ++i)
        points.push_back(vec2(0.0f, -40.0f * static_cast<float>(i)));
    // A straight path of 800 with nothing grown. The loop goes up to a length of 660, so at least
    // 140 of path stays ahead of the tip.
    TreeTestWorld::SetPath(tree.stem(), points, 0.0f);
    float sideBefore = 0.0f;
    int children = 0;
    for (float length = 60.0f; length < 700.0f; length += 60.0f) {
        Tree& spruce = world.tree(EntityType::Spruce, 0);
        spruce.stem().length = length;
        // Makes a child due in every round, whatever spacing the round before has drawn.
        spruce.stem().nextChildBranchOffset = length - 1.0f;
        spruce.stem().autoBuild(game.world.random, game, spruce);
        world.settle();
        Tree& after = world.tree(EntityType::Spruce, 0);
        // The container holds the stem plus the children so far. An unchanged size means this
        // round's child was refused, and the round is passed over.
        if (after.treeBranches.size() == children + 1) continue;
        ASSERT_EQ(after.treeBranches.size(), children + 2);
        ++children;
        const Branch& child = after.treeBranches[after.treeBranches.size() - 1];
        // The stem stands upright, so the sign of the first segment's x tells the side: negative
        // is west, positive east.
        const float side =
            child.targetPath.getKeyFrames()[1].value.x - child.targetPath.getKeyFrames()[0].value.x;
        // Opposite signs give a negative product. The comparison is with the last child that
        // joined, so a refused round in between must not upset the alternation. The first child
        // has nothing to compare with.
        if (sideBefore != 0.0f) EXPECT_LT(side * sideBefore, 0.0f);
        sideBefore = side;
    }
    // Of eleven rounds at least five must give a child, or the alternation would hardly have been
    // tested.
    EXPECT_GT(children, 4);
}

TEST_F(TreePathBuilding, AChildWhoseParentWentBeforeTheStepIsDropped) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f)}, 150.0f);
    // Becomes record 1, the parent of the child queued below. Its grown 120 is past the due offset
    // of 100, and 80 of path remains ahead.
    Branch& side =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -50.0f), vec2(-200.0f, -50.0f)});
    side.length = 120.0f;
    side.autoBuildPath = true;
    side.nextChildBranchOffset = 100.0f;
    Tree& birch = world.tree(EntityType::Birch, 0);
    birch.treeBranches[1].autoBuild(game.world.random, game, birch);
    ASSERT_EQ(birch.treeBranches.pendingInsertionCount(), 1u);
    // The queued child still names record 1 as its parent, and that record now goes in the same
    // settling that would let the child join.
    birch.treeBranches.markEntityForDeletion(1);
    world.settle();
    const Tree& after = world.tree(EntityType::Birch, 0);
    // The stem alone is left: the side branch was removed and its waiting child was not attached
    // to anything.
    EXPECT_EQ(after.treeBranches.size(), 1);
    EXPECT_EQ(VerifyTreeInvariants(after, TreeCheck::Structure), "");
}

TEST_F(TreePathBuilding, TheOaksTapRootNeverSprouts) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    // The tap root is the third child of the oak's main root.
    Branch& tap = oak.rootBranches[oak.mainRoot().childIndices[2]];
    EXPECT_TRUE(oak.isTapRoot(tap));
    EXPECT_FALSE(oak.isTapRoot(oak.rootBranches[oak.mainRoot().childIndices[1]]));
    // The same place in a birch's roots is no tap root, so the answer depends on the species and
    // not on the index alone.
    EXPECT_FALSE(world.plant(EntityType::Birch, vec2(500.0f))
                     .isTapRoot(world.tree(EntityType::Birch, 0).rootBranches[3]));
    Tree& again = world.tree(EntityType::Oak, 0);
    Branch& root = again.rootBranches[3];
    // The grown 25 is past the due offset of 10, so the call does get as far as trying a child.
    root.length = 25.0f;
    root.nextChildBranchOffset = 10.0f;
    root.autoBuild(game.world.random, game, again);
    EXPECT_EQ(again.rootBranches.pendingInsertionCount(), 0u);
    // The refusal still moves the offset on to the grown length, so the root does not try the same
    // child again at once.
    EXPECT_EQ(root.lastChildBranchOffset, 25.0f); // due, drawn, and refused
}

// ---------------------------------------------------------------------------------------------------
// The terrain in the way
// ---------------------------------------------------------------------------------------------------

// A birch on flat ground at y = 0; its stem's next point lies near (0, -50), its centre root's near
// (0, 70).
class TreePathBuildingOnGround : public TreePathBuilding {
  protected:
    // Runs before the test body, so the ground is there before anything is planted. Since y grows
    // downwards, branches live at negative y and roots at positive y.
    void SetUp() override { world.flatGround(0.0f); }

    Tree& birch() { return world.tree(EntityType::Birch, 0); }
    // Plans once; true when the branch took a new key frame.
    bool extends(int32_t index, bool root) {
        // The index is a record in the chosen container: 0 among the branches is the stem, 3 among
        // a birch's roots is its centre root.
        Tree& tree = birch();
        Branch& branch = root ? tree.rootBranches[index] : tree.treeBranches[index];
        const std::size_t before = branch.targetPath.getKeyFrames().size();
        branch.autoBuild(game.world.random, game, tree);
        // Looks the branch up again rather than trusting the reference from before the call, then
        // compares the key frame counts.
        Branch& after = root ? birch().rootBranches[index] : birch().treeBranches[index];
        return after.targetPath.getKeyFrames().size() > before;
    }
};

TEST_F(TreePathBuildingOnGround, BranchesStopAtWaterButRootsGoOnBelowIt) {
    world.plant(EntityType::Birch, vec2(0.0f));
    // The arguments are the west and east edges and the height of the surface. At -1000 the
    // surface is far above the stem's next point near -50, which is therefore under water.
    world.addWater(-100.0f, 100.0f, -1000.0f);
    EXPECT_FALSE(extends(0, false));
    EXPECT_TRUE(birch().stem().autoBuildBlocked);
    EXPECT_TRUE(extends(3, true));
}

TEST_F(TreePathBuildingOnGround, WaterBeyondTheNextPointOrAboveItDoesNotStopTheStem) {
    world.plant(EntityType::Birch, vec2(0.0f));
    world.addWater(60.0f, 400.0f, -1000.0f); // east of the stem
    // With the surface at -20, the next point near -50 is already in the air, though it lies
    // between the water's edges.
    world.addWater(-100.0f, 100.0f, -20.0f); // its surface lies below the next point
    EXPECT_TRUE(extends(0, false));
}

TEST_F(TreePathBuildingOnGround, StonesOfTheirOwnLayerStopBranchesAndRoots) {
    struct Case {
        const char* name;
        vec2 centre;
        bool underground;
        bool stemGoesOn, rootGoesOn;
    };
    const Case cases[] = {
        {"surface stone above the stem", vec2(0.0f, -50.0f), false, false, true},
        {"underground stone where the stem grows", vec2(0.0f, -50.0f), true, true, true},
        {"underground stone below the root", vec2(0.0f, 70.0f), true, true, false},
        {"surface stone where the root grows", vec2(0.0f, 70.0f), false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own per case, so neither a stone nor a blocked flag carries over from the
        // case before.
        TreeTestWorld local;
        local.flatGround(0.0f);
        // A radius of 25 around (0, -50) or (0, 70) covers the point where the stem or the centre
        // root would go next.
        local.addStone(c.centre, 25.0f, c.underground);
        Tree& tree = local.plant(EntityType::Birch, vec2(0.0f));
        tree.stem().autoBuild(local.game().world.random, local.game(), tree);
        // Planted paths have two key frames, so three means the extension was accepted.
        EXPECT_EQ(tree.stem().targetPath.getKeyFrames().size() == 3, c.stemGoesOn);
        tree.rootBranches[3].autoBuild(local.game().world.random, local.game(), tree);
        EXPECT_EQ(tree.rootBranches[3].targetPath.getKeyFrames().size() == 3, c.rootGoesOn);
    }
}

TEST_F(TreePathBuildingOnGround, BranchesStayAboveTheGroundLineAndRootsBelowIt) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    // A side branch drooping towards the ground, ending just above it.
    Branch& droop =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -60.0f), vec2(40.0f, -5.0f)});
    droop.autoBuildPath = true;
    // A root that has come up to just below the surface, heading up.
    Branch& rising =
        TreeTestWorld::AddBranch(tree, tree.rootBranches, 1, {vec2(-60.0f, 60.0f), vec2(-60.0f, 5.0f)});
    rising.autoBuildPath = true;
    EXPECT_FALSE(extends(1, false));
    // The ground line counts as an obstacle like any other: it sets the same flag.
    EXPECT_TRUE(birch().treeBranches[1].autoBuildBlocked);
    // The main root and its five first-level roots are records 0 to 5, so the added root is 6. It
    // ends 5 below the surface and heads straight up.
    EXPECT_FALSE(extends(6, true));
    EXPECT_TRUE(birch().rootBranches[6].autoBuildBlocked);
    // The stem and a root heading down are fine.
    EXPECT_TRUE(extends(0, false));
    EXPECT_TRUE(extends(3, true));
}

TEST_F(TreePathBuildingOnGround, AChildEndingInAnyStoneOrAcrossTheGroundLineIsRefused) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(
        tree.stem(), {vec2(0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f), vec2(0.0f, -300.0f)}, 30.0f);
    // Every child of the stem's first stretch ends within 55 of (0, -30): a ring of stones of both
    // layers around it leaves no free end.
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * kPi / 6.0f;
        // Neighbouring centres are about 21 apart, less than the radius of 22, so the stones
        // overlap. The ring covers distances from about 19 to 58 in every direction, and even and
        // odd stones are of different layers.
        world.addStone(vec2(0.0f, -30.0f) + 40.0f * vec2(std::cos(angle), std::sin(angle)), 22.0f,
                       i % 2 == 0);
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        Tree& birchNow = birch();
        // Set again for each attempt, because a refused child still moves the due offset. Each
        // attempt draws a new angle, so several directions are tried.
        birchNow.stem().nextChildBranchOffset = 10.0f;
        birchNow.stem().autoBuild(game.world.random, game, birchNow);
        EXPECT_EQ(birchNow.treeBranches.pendingInsertionCount(), 0u);
    }

    // A child of the main root's first child heading up out of the ground.
    Tree& again = birch();
    // Lies 4 below the surface, so a child turned upwards soon leaves the ground while one turned
    // downwards stays in it.
    Branch& shallow = TreeTestWorld::AddBranch(again, again.rootBranches, 1,
                                               {vec2(-20.0f, 4.0f), vec2(-200.0f, 4.0f)}, 60.0f);
    shallow.autoBuildPath = true;
    shallow.nextChildBranchOffset = 50.0f;
    int queued = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        Tree& t = birch();
        Branch& root = t.rootBranches[6];
        root.nextChildBranchOffset = 50.0f;
        root.autoBuild(game.world.random, game, t);
        const std::size_t pending = t.rootBranches.pendingInsertionCount();
        if (pending > 0) {
            ++queued;
            world.settle();
            // A child that has just joined is the last record of its container.
            const Branch& child = birch().rootBranches[birch().rootBranches.size() - 1];
            // Draws that point out of the ground must have been refused, so a child that did join
            // ends at positive y.
            EXPECT_GT(child.targetPath.getKeyFrames()[1].value.y, 0.0f) << "a root child ends below ground";
        }
    }
    // Without at least one accepted child the check inside the loop would never have run.
    EXPECT_GT(queued, 0);
}

TEST_F(TreePathBuildingOnGround, TheOaksTapRootSteersTowardsGroundwaterItHasNotReached) {
    // Lets an oak's tap root plan one step and returns the cosine of the angle between that step
    // and the direction to the pocket: 1 is straight at it, and lower values point further away.
    auto tapRootStep = [](TreeTestWorld& where, bool withWater, bool alreadyReached) {
        where.flatGround(0.0f);
        Tree& oak = where.plant(EntityType::Oak, vec2(0.0f));
        const vec2 pocket(600.0f, 900.0f);
        if (withWater) where.addGroundwater(pocket, 60.0f);
        Branch& tap = oak.rootBranches[3];
        if (alreadyReached) {
            // Through the pocket already and on downwards.
            TreeTestWorld::SetPath(tap,
                                   {vec2(0.0f), pocket + vec2(-10.0f, -20.0f), pocket + vec2(-10.0f, 60.0f)});
            // Puts the tip 10 short of the path's end, close enough for another extension to be
            // due.
            tap.length -= 10.0f;
        }
        const std::size_t before = tap.targetPath.getKeyFrames().size();
        // Copied before the call, since the new key frame becomes the last one.
        const vec2 end = tap.targetPath.getKeyFrames().back().value;
        tap.autoBuild(where.game().world.random, where.game(), oak);
        const Branch& after = where.tree(EntityType::Oak, 0).rootBranches[3];
        EXPECT_EQ(after.targetPath.getKeyFrames().size(), before + 1);
        const vec2 added = after.targetPath.getKeyFrames().back().value;
        return glm::dot(glm::normalize(added - end), glm::normalize(pocket - end));
    };
    // New worlds start from the same seed, so both oaks make the same draws and the groundwater is
    // the one difference between the steps.
    TreeTestWorld dry;
    TreeTestWorld wet;
    const float without = tapRootStep(dry, false, false);
    const float with = tapRootStep(wet, true, false);
    EXPECT_GT(with, without + 1e-3f); // same draws, turned towards the pocket

    TreeTestWorld reachedDry;
    TreeTestWorld reachedWet;
    // Once the root has been through the pocket, the water must no longer turn it: the step is the
    // same with and without it.
    EXPECT_FLOAT_EQ(tapRootStep(reachedWet, true, true), tapRootStep(reachedDry, false, true));
}

// Growing the shape round after round: every round leaves lists and boxes true, and the same world
// seed grows the same tree.
TEST_F(TreePathBuilding, AGrowingTreeKeepsItsListsAndBoxesTrueAfterEveryRound) {
    auto growTree = [](TreeTestWorld& where) {
        where.plant(EntityType::Oak, vec2(0.0f));
        for (int round = 0; round < 40; ++round) {
            where.growShape(where.tree(EntityType::Oak, 0), 25.0f);
            const std::string problem =
                VerifyTreeInvariants(where.tree(EntityType::Oak, 0), TreeCheck::StructureAndBounds);
            EXPECT_EQ(problem, "") << "round " << round;
            // Stops at the first broken round, as later rounds would mostly repeat the same
            // failure.
            if (!problem.empty()) break;
        }
        // Packs both counts into one number: 12 branches and 34 roots give 12034. This can be
        // taken apart again as long as there are fewer than 1000 roots.
        return where.tree(EntityType::Oak, 0).treeBranches.size() * 1000 +
               where.tree(EntityType::Oak, 0).rootBranches.size();
    };
    const int shape = growTree(world);
    EXPECT_GT(shape / 1000, 5);  // branches
    EXPECT_GT(shape % 1000, 10); // roots

    // An untouched world with the same seed, grown by the same calls.
    TreeTestWorld twin;
    EXPECT_EQ(growTree(twin), shape);
    const Tree& a = world.tree(EntityType::Oak, 0);
    const Tree& b = twin.tree(EntityType::Oak, 0);
    // Equal counts could come about by chance, so the stems' key frames are compared as well.
    EXPECT_EQ(a.stem().targetPath.getKeyFrames(), b.stem().targetPath.getKeyFrames());

    // A bounds pass measures the grown wood afresh.
    Tree& tree = world.tree(EntityType::Oak, 0);
    // Branches and roots are separate containers, each with its own record at the top, so both
    // need a pass before the stricter check of fresh bounds.
    tree.stem().recalculateSubtreeBounds(tree.treeBranches);
    tree.mainRoot().recalculateSubtreeBounds(tree.rootBranches);
    EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndFreshBounds), "");
}

// The tree's pass calls a branch's path building only when the branch says it has work. Every call
// with work draws from the generator (a first spacing, a turn or a child's angle); one without must
// leave the generator, the branch and the queue as they were, or skipping it would change the forest.
TEST_F(TreePathBuilding, ABranchWithoutPathWorkIsLeftExactlyAsTheCallWouldLeaveIt) {
    Tree& tree = world.plant(EntityType::Oak, vec2(0.0f));
    for (int round = 0; round < 8; ++round)
        world.growShape(tree, 25.0f);
    const TreeBranchParameters& oak = world.species(EntityType::Oak).branch;

    enum class State { Growing, Old, Dead };
    for (const State condition : {State::Growing, State::Old, State::Dead}) {
        SCOPED_TRACE(static_cast<int>(condition));
        // The conditions build on each other: the tree made old here stays old when it is dead in
        // the last round.
        if (condition == State::Old) tree.age = tree.maxAge;
        if (condition == State::Dead) tree.health = 0.0f;
        int withWork = 0;
        int without = 0;
        // Ten seconds apart, so a refused extension waits one pass and is tried again at the next.
        for (int pass = 0; pass < 4; ++pass) {
            // The passes stand at 0, 10, 20 and 30. A branch refused at 0 is still waiting at 10,
            // because the wait must be exceeded, and tries again at 20.
            const float t = 10.0f * static_cast<float>(pass);
            game.world.t = t;
            for (EntityVector<Branch>* records : {&tree.treeBranches, &tree.rootBranches}) {
                for (int32_t i = 0; i < records->size(); ++i) {
                    Branch& b = (*records)[i];
                    // Grown wood grows on towards its path's end, so extensions and children fall due;
                    // children that joined at the last pass stay ungrown, their first spacing undrawn.
                    if (b.length > 0.0f) b.length = std::min(b.length + 15.0f, b.targetPath.getLength());
                    // Asked before the call, because autoBuild changes the very state that the
                    // answer rests on.
                    const bool work = b.hasPathBuildingWork(tree, oak, t);
                    // A copy of the generator. If it differs from the world's after the call,
                    // something was drawn.
                    const Random random = game.world.random;
                    const std::size_t keyFrames = b.targetPath.getKeyFrames().size();
                    const float nextChild = b.nextChildBranchOffset;
                    const bool blocked = b.autoBuildBlocked;
                    const float checkedAt = b.lastBlockCheckT;
                    const std::size_t queued = records->pendingInsertionCount();
                    b.autoBuild(game.world.random, game, tree);
                    // Holds both ways: a branch that claims work must draw, and one that claims
                    // none must not.
                    EXPECT_EQ(game.world.random != random, work) << "record " << i << " at " << t;
                    if (work) {
                        ++withWork;
                        // What a branch with work changes is up to its draws, so the comparisons
                        // below apply to the others.
                        continue;
                    }
                    ++without;
                    EXPECT_EQ(b.targetPath.getKeyFrames().size(), keyFrames);
                    EXPECT_EQ(b.nextChildBranchOffset, nextChild);
                    EXPECT_EQ(b.autoBuildBlocked, blocked);
                    EXPECT_EQ(b.lastBlockCheckT, checkedAt);
                    EXPECT_EQ(records->pendingInsertionCount(), queued);
                }
            }
            // Children join between passes, not while the records are being walked.
            world.settle();
        }
        // Both kinds must turn up under each condition, or one half of the rule would go untested
        // there.
        EXPECT_GT(withWork, 0);
        EXPECT_GT(without, 0);
    }
}

} // namespace
} // namespace Process::testing
