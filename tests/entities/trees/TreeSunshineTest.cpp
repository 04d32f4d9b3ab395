// Light on the branches: rays towards the sun count the branches in the way.
#include "entities/trees/TreeLight.h"
#include "entities/trees/TreeTestWorld.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

// A straight stem `height` tall, grown all the way.
void GrowStraightStem(Tree& tree, float height) {
    // One key point every 50 units, upwards being negative y: a height of 150 gives four points
    // and three segments. A height that is no multiple of 50 is cut down to the last full step, so
    // 120 would end at 100.
    std::vector<vec2> points;
    for (float y = 0.0f; y <= height; y += 50.0f)
        points.push_back(tree.position - vec2(0.0f, y));
    // SetPath also throws away earlier light records and leaves the segments unmeasured, so the
    // next calcSunshine counts as a first measurement.
    TreeTestWorld::SetPath(tree.stem(), points);
    tree.stem().widthToLength = 0.02f;
    // SetPath touches the branch alone; the subtree order and bounds kept on the stem have to be
    // rebuilt after its path changes.
    TreeTestWorld::Refresh(tree.treeBranches);
}

// A wide crown branch across the whole test area at `height` above the tree's base.
void AddCrownBranch(Tree& tree, float height) {
    // Both halves start on the stem and run 600 outwards in opposite directions, so a vertical ray
    // beside the stem meets one half and not the other. With the tree at x = 60, the left half
    // covers x from -540 to 60 and shades a stem at x = 0 exactly once.
    const vec2 at = tree.position - vec2(0.0f, height);
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {at, at + vec2(-600.0f, 0.0f)});
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {at, at + vec2(600.0f, 0.0f)});
}

// GoogleTest builds a new fixture for every test, so a sun direction set in one test does not
// reach the next.
class TreeSunshine : public ::testing::Test {
  protected:
    // Must stay declared before `game`: members are initialised in declaration order, and `game`
    // is bound through this object.
    TreeTestWorld world;
    TreeGameState& game = world.game();
};

TEST_F(TreeSunshine, ALoneStemStandsInFullLightWhenTheSunIsOverhead) {
    game.parameters.game.sunDirection = vec2(0.0f, -1.0f);
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    GrowStraightStem(tree, 400.0f);
    tree.stem().calcSunshine(tree, game);
    ASSERT_EQ(tree.stem().perSegmentData.size(), tree.stem().targetPath.getSegments().size());
    for (const BranchSegmentData& segment : tree.stem().perSegmentData)
        EXPECT_EQ(segment.sunshine, vec2(1.0f));
}

TEST_F(TreeSunshine, ATallerNeighbourDarkensEverySegmentOfASmallTree) {
    Tree& small = world.plant(EntityType::Birch, vec2(0.0f));
    GrowStraightStem(small, 150.0f);
    small.stem().calcSunshine(small, game);
    // A copy, because the second calcSunshine overwrites the records this is compared with.
    const std::vector<BranchSegmentData> alone = small.stem().perSegmentData;

    Tree& tall = world.plant(EntityType::Maple, vec2(60.0f, 0.0f));
    GrowStraightStem(tall, 500.0f);
    AddCrownBranch(tall, 450.0f);
    // The tree is looked up again by species and index after the second planting, instead of
    // relying on the earlier reference.
    Tree& shaded = world.tree(EntityType::Birch, 0);
    shaded.stem().calcSunshine(shaded, game);
    ASSERT_EQ(shaded.stem().perSegmentData.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        const vec2 before = alone[i].sunshine;
        const vec2 after = shaded.stem().perSegmentData[i].sunshine;
        // The two components are checked separately, as both must lose light. The sun keeps its
        // default direction here, so the test asks only for less light and not for an exact value.
        EXPECT_LT(after.x, before.x) << "segment " << i;
        EXPECT_LT(after.y, before.y) << "segment " << i;
        EXPECT_NE(after, vec2(0.0f));
    }
}

TEST_F(TreeSunshine, EachBranchInTheWayOfARayIsOneStepOfShade) {
    game.parameters.game.sunDirection = vec2(0.0f, -1.0f);
    Tree& small = world.plant(EntityType::Birch, vec2(0.0f));
    GrowStraightStem(small, 150.0f);
    Tree& tall = world.plant(EntityType::Maple, vec2(60.0f, 0.0f));
    GrowStraightStem(tall, 500.0f);
    AddCrownBranch(tall, 450.0f);
    Tree& shaded = world.tree(EntityType::Birch, 0);

    shaded.stem().calcSunshine(shaded, game);
    // One branch in the way of each ray, and shade is full at four.
    for (const BranchSegmentData& segment : shaded.stem().perSegmentData) {
        // One crown half in the way out of the four the birch bears gives 1 - 1/4 = 0.75 for both
        // components.
        EXPECT_EQ(segment.sunshine, vec2(0.75f, 0.75f));
        // The first measurement of a segment copies its light into the eased value, so the two
        // agree here.
        EXPECT_EQ(segment.smoothSunshine, segment.sunshine);
    }

    // Branches that have not grown yet cast no shade.
    Tree& neighbour = world.tree(EntityType::Maple, 0);
    // Starts at 1 to leave the stem grown. It stands at x = 60, beside the vertical rays, so full
    // light must return once the crown has no length, although the crown's planned paths are still
    // there.
    for (int i = 1; i < neighbour.treeBranches.size(); ++i)
        neighbour.treeBranches[i].length = 0.0f;
    shaded.stem().calcSunshine(shaded, game);
    for (const BranchSegmentData& segment : shaded.stem().perSegmentData)
        EXPECT_EQ(segment.sunshine, vec2(1.0f));
}

TEST_F(TreeSunshine, DeepShadeLeavesOneSideASliverOfLightAndSpeciesToleranceSetsTheScale) {
    game.parameters.game.sunDirection = vec2(0.0f, -1.0f);
    Tree& small = world.plant(EntityType::Birch, vec2(0.0f));
    GrowStraightStem(small, 100.0f);
    Tree& beechUnder = world.plant(EntityType::Beech, vec2(30.0f, 0.0f));
    GrowStraightStem(beechUnder, 100.0f);
    Tree& tall = world.plant(EntityType::Maple, vec2(200.0f, 0.0f));
    GrowStraightStem(tall, 800.0f);
    for (int level = 0; level < 5; ++level) {
        // Five branches at heights 300 to 700, each running from x = 200 to x = -500, so both
        // small trees, at x = 0 and x = 30, stand under all of them.
        const vec2 at = tall.position - vec2(0.0f, 300.0f + 100.0f * static_cast<float>(level));
        TreeTestWorld::AddBranch(tall, tall.treeBranches, 0, {at, at + vec2(-700.0f, 0.0f)});
    }

    Tree& birch = world.tree(EntityType::Birch, 0);
    birch.stem().calcSunshine(birch, game);
    // Five branches exceed the birch's four, so the first component stops at 0 instead of going
    // negative, while the second keeps one step, 1/4.
    for (const BranchSegmentData& segment : birch.stem().perSegmentData)
        EXPECT_EQ(segment.sunshine, vec2(0.0f, 0.25f)); // never (0, 0)

    // The beech bears six branches before its shade is full.
    Tree& beech = world.tree(EntityType::Beech, 0);
    beech.stem().calcSunshine(beech, game);
    // The same five branches leave the beech 1 - 5/6 = 1/6. That has no exact float form, unlike
    // the quarters above, hence the tolerance.
    for (const BranchSegmentData& segment : beech.stem().perSegmentData)
        EXPECT_NEAR(segment.sunshine.x, 1.0f / 6.0f, 1e-6f);
}

TEST_F(TreeSunshine, OnlyTheFirstMeasurementOfASegmentSetsItsEasedValue) {
    game.parameters.game.sunDirection = vec2(0.0f, -1.0f);
    Tree& small = world.plant(EntityType::Birch, vec2(0.0f));
    GrowStraightStem(small, 150.0f);
    Tree& tall = world.plant(EntityType::Maple, vec2(60.0f, 0.0f));
    GrowStraightStem(tall, 500.0f);
    Tree& tree = world.tree(EntityType::Birch, 0);
    tree.stem().calcSunshine(tree, game);
    // The maple is still a bare stem off to the side, so the first measurement finds full light
    // and starts the eased value at 1.
    EXPECT_EQ(tree.stem().perSegmentData[0].smoothSunshine, vec2(1.0f));

    AddCrownBranch(world.tree(EntityType::Maple, 0), 450.0f);
    tree.stem().calcSunshine(tree, game);
    // The new crown takes the measured light to 0.75 at once, but the eased value stays at 1:
    // calcSunshine does not move it after the first time; the tree's update steps do the easing.
    EXPECT_EQ(tree.stem().perSegmentData[0].sunshine, vec2(0.75f));
    EXPECT_EQ(tree.stem().perSegmentData[0].smoothSunshine, vec2(1.0f));

    // After a reset (as after loading) the next measurement fills both again.
    tree.stem().resetPerSegmentData();
    // -1 marks a segment as unmeasured and lies outside the range of real light; the measured
    // value itself goes back to full light meanwhile.
    EXPECT_EQ(tree.stem().perSegmentData[0].smoothSunshine, vec2(-1.0f));
    EXPECT_EQ(tree.stem().perSegmentData[0].sunshine, vec2(1.0f));
    tree.stem().calcSunshine(tree, game);
    EXPECT_EQ(tree.stem().perSegmentData[0].smoothSunshine, vec2(0.75f));
}

TEST_F(TreeSunshine, RootsKeepARecordPerSegmentButMeasureNoLight) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    ASSERT_EQ(tree.mainRoot().perSegmentData.size(), 2u);
    // Emptied so that the next check proves calcSunshine itself restores one record per segment,
    // with zero light for a root.
    tree.mainRoot().perSegmentData.clear();
    tree.mainRoot().calcSunshine(tree, game);
    ASSERT_EQ(tree.mainRoot().perSegmentData.size(), 2u);
    EXPECT_EQ(tree.mainRoot().perSegmentData[0].sunshine, vec2(0.0f));
    // A single key point makes no segment, so there is nothing to keep a record for and the call
    // must cope with that.
    Branch single;
    single.targetPath.editKeyFrames() = {KeyFrame{vec2(0.0f)}};
    single.calcSunshine(tree, game);
    EXPECT_TRUE(single.perSegmentData.empty());
}

// The forest measures one branch per step, tree after tree, branch after branch in subtree order;
// a tree that takes over the cursor within a step waits for the next one.
TEST_F(TreeSunshine, TheStepCursorVisitsEveryBranchOfEveryTreeOnceInTurn) {
    Tree& first = world.plant(EntityType::Birch, vec2(0.0f));
    GrowStraightStem(first, 300.0f);
    TreeTestWorld::AddBranch(first, first.treeBranches, 0, {vec2(0.0f, -100.0f), vec2(80.0f, -160.0f)});
    // Attached to branch 1, at the middle of its path, so the subtree order runs 0, 1, 2 through a
    // nested child.
    TreeTestWorld::AddBranch(first, first.treeBranches, 1, {vec2(40.0f, -130.0f), vec2(40.0f, -200.0f)});
    Tree& second = world.plant(EntityType::Spruce, vec2(500.0f, 0.0f));
    GrowStraightStem(second, 200.0f);

    // -5 cannot come out of a measurement, so any branch whose first segment no longer holds it
    // was measured since the last marking.
    auto markUnmeasured = [this] {
        for (Tree& tree : AllTrees(game.world))
            for (Branch& branch : tree.treeBranches.entities())
                for (BranchSegmentData& segment : branch.perSegmentData)
                    segment.sunshine = vec2(-5.0f);
    };
    auto measured = [this] {
        std::vector<std::pair<EntityType, int32_t>> found;
        for (Tree& tree : AllTrees(game.world))
            for (const Branch& branch : tree.treeBranches.entities())
                if (branch.perSegmentData.front().sunshine != vec2(-5.0f))
                    found.emplace_back(tree.treeEntityType, branch.index);
        return found;
    };

    using Visit = std::pair<EntityType, int32_t>;
    // Three birch branches, the spruce's lone stem, then back to the first birch branch: the fifth
    // visit shows the cursor wrapping round.
    const std::vector<Visit> expected = {{EntityType::Birch, 0},
                                         {EntityType::Birch, 1},
                                         {EntityType::Birch, 2},
                                         {EntityType::Spruce, 0},
                                         {EntityType::Birch, 0}};
    for (const Visit& visit : expected) {
        markUnmeasured();
        // One pass over all trees is one step. When the birch finishes its last branch, the spruce
        // comes later in the same pass and must still not measure, so each pass may yield just one
        // visit.
        for (Tree& tree : AllTrees(game.world))
            tree.updateSunshineStep(game);
        EXPECT_EQ(measured(), std::vector<Visit>{visit});
    }
    // The fifth visit measured branch 0 of the first tree, so the cursor already points at its
    // branch 1.
    EXPECT_EQ(game.sunshineTreeIndex, 0);
    EXPECT_EQ(game.sunshineBranchIndex, 1);
}

// A load measures every tree at once, the trees shared among threads: each branch must get exactly the
// light it gets measured alone, also where the trees shade each other and where the threads' shares meet.
TEST_F(TreeSunshine, TreesMeasuredSideBySideGetTheLightEachGetsAlone) {
    world.plantMixedForest(16, 120.0f);
    world.run(world.stepsPerYear() / 4);
    // These pointers are used to the end of the test, so nothing after this may plant trees or
    // step the world.
    std::vector<Tree*> trees;
    for (Tree& tree : AllTrees(game.world))
        trees.push_back(&tree);
    // The eased value is filled only by a first measurement, so without this reset it would keep
    // an older value and the comparison would not test it.
    auto forgetLight = [&trees] {
        for (Tree* tree : trees)
            for (Branch& branch : tree->treeBranches.entities())
                branch.resetPerSegmentData();
    };
    auto light = [&trees] {
        std::vector<vec2> values;
        for (Tree* tree : trees)
            for (const Branch& branch : tree->treeBranches.entities())
                for (const BranchSegmentData& segment : branch.perSegmentData) {
                    values.push_back(segment.sunshine);
                    values.push_back(segment.smoothSunshine);
                }
        return values;
    };

    forgetLight();
    for (Tree* tree : trees)
        for (Branch& branch : tree->treeBranches.entities())
            branch.calcSunshine(*tree, game);
    const std::vector<vec2> alone = light();
    // Counts values, not segments: a shaded segment adds both its measured and its eased light,
    // which are equal after a first measurement.
    const auto shaded =
        std::count_if(alone.begin(), alone.end(), [](vec2 v) { return v.x < 1.0f || v.y < 1.0f; });
    ASSERT_GT(shaded, 10) << "the forest must shade itself for the comparison to tell anything";

    for (const int helpers : {0, 1, 3}) {
        SCOPED_TRACE(helpers);
        // Without this the light of the previous round would still be in place, and a call that
        // measured nothing would pass.
        forgetLight();
        MeasureLightOfTrees(trees, game, helpers);
        // Compared exactly and in a fixed order of trees, branches and segments, so a different
        // number of helpers may not change even the last bit.
        EXPECT_EQ(light(), alone);
    }
}

} // namespace
} // namespace Process::testing
