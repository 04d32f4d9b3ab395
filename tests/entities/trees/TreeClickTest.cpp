// The tree tools through the world's hit test: which branch a press finds, what the hover shows, and
// what erasing, cutting and growing a branch do and cost.
#include "entities/trees/TreeTestWorld.h"

#include "entities/interface/HoveringText.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/trees/FallingBranch.h"
#include "view/CameraInput.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

using T = EntityType;

// A stem 300 tall at x with two side branches: east from 100 up and west from 200 up, 200 long each.
void PlantForkedPair(TreeTestWorld& world, float x) {
    // Up is negative y, so a point's height is its offset along this straight stem. The stem is
    // record 0 and the parent of both side branches.
    Tree& tree = world.plant(T::Birch, vec2(x, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -150.0f), vec2(x, -300.0f)});
    // The order of the two calls fixes the indices the tests use: the east branch becomes record 1
    // and the west branch record 2, making three records per tree.
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(x, -100.0f), vec2(x + 200.0f, -100.0f)})
        .parentOffset = 100.0f;
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(x, -200.0f), vec2(x - 200.0f, -200.0f)})
        .parentOffset = 200.0f;
}

// Two forked birches, at x = 0 and x = 600, on a flat ground, seen through a 1280 × 800 view.
class TreeClickTest : public ::testing::Test {
  protected:
    TreeTestWorld world;
    // Bound to the world declared above it, so the two members must keep this order.
    TreeGameState& state = world.game();

    void SetUp() override {
        world.setView();
        world.useTextTable();
        world.flatGround(0.0f);
        PlantForkedPair(world, 0.0f);
        PlantForkedPair(world, 600.0f);
        // The starting balance that the tests' expected balances are worked out from.
        state.world.balancePoints = 1000;
    }

    // Looked up by index on each call rather than kept as a reference, because deletions reorder
    // the container: once the tree at x = 0 is gone, index 0 is the one at x = 600.
    Tree& first() { return world.tree(T::Birch, 0); }
    Tree& second() { return world.tree(T::Birch, 1); }

    // The same hit test as a press, run with `testOnly` set, so a hover and a press at one point
    // can be compared.
    bool hover(vec2 point) { return press(point, true); }
    bool press(vec2 point, bool testOnly = false) {
        // Clears what an earlier call highlighted, so the hover fields checked afterwards come
        // from this call.
        ResetHighlight(state);
        ClickSound sound = ClickSound::None;
        return HitTestWorld(point, state, testOnly, sound);
    }

    std::string lastText() {
        EntityVectorV2& texts = world.container(T::HoveringText);
        // With no text shown this gives an empty string, so a comparison fails plainly instead of
        // reading the last entry of an empty container.
        return texts.size() == 0 ? std::string() : std::string(texts.last<HoveringText>().text.data());
    }
};

TEST_F(TreeClickTest, TheEraserHoverNamesTheTreeAndBranchItWouldTakeAndThePressTakesThem) {
    Arm(state, T::Eraser);
    // The second tree's west branch reaches x = 400 at y = −200.
    ASSERT_TRUE(hover(vec2(450.0f, -190.0f)));
    EXPECT_EQ(state.hoveredType, T::Birch);
    EXPECT_EQ(state.hoveredId, second().treeId) << "the tree that was hit, not the species' first";
    EXPECT_EQ(state.placementTarget.branchIndex, 2);
    EXPECT_TRUE(state.placementTarget.onBranch);
    EXPECT_TRUE(state.placementTarget.found);
    // The target lies on the branch itself, at −200, not at the pointer's −190.
    EXPECT_NEAR(state.placementTarget.point.y, -200.0f, 0.5f);

    ASSERT_TRUE(press(vec2(450.0f, -190.0f)));
    world.settle();
    EXPECT_EQ(second().treeBranches.size(), 2);
    EXPECT_EQ(first().treeBranches.size(), 3);

    // 10 beside the first stem and 50 up, below both forks at 100 and 200, so the stem is what
    // gets hit.
    ASSERT_TRUE(press(vec2(10.0f, -50.0f)));
    world.game().entityTypeRecord(T::Birch).processPendingDeletions();
    ASSERT_EQ(world.count(T::Birch), 1) << "the stem takes the whole tree";
    EXPECT_EQ(world.tree(T::Birch, 0).position.x, 600.0f);
    EXPECT_EQ(state.world.balancePoints, 1000) << "erasing is free";

    EXPECT_FALSE(hover(vec2(300.0f, -150.0f))) << "30 from every branch: nothing";
}

TEST_F(TreeClickTest, TheCutterCutsOnlyWhereASegmentRemainsAndPaysForIt) {
    Arm(state, T::CutBranch);
    state.parameters.tools.cutBranch.cost = 10.0f;
    // The east branch (0, −100) to (200, −100) is one piece: only its base can be cut.
    EXPECT_TRUE(hover(vec2(50.0f, -95.0f)));
    EXPECT_NEAR(state.placementTarget.point.x, 0.0f, 0.5f) << "the pointer stands at the cut";
    EXPECT_FALSE(hover(vec2(150.0f, -95.0f)));
    EXPECT_FALSE(state.placementTarget.found);

    // One point short of the cost. The press still returns true, since it found a branch; the
    // refusal shows in `placementRefused`, the message and the absence of falling wood.
    state.world.balancePoints = 9;
    EXPECT_TRUE(press(vec2(50.0f, -95.0f)));
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(lastText(), "Not enough balance points (10 needed)");
    EXPECT_EQ(world.count(T::FallingBranch), 0);

    state.world.balancePoints = 100;
    EXPECT_TRUE(press(vec2(50.0f, -95.0f)));
    EXPECT_EQ(state.world.balancePoints, 90);
    EXPECT_GT(world.count(T::FallingBranch), 0);
    // Exactly 10: the refused press before must not have been counted as spending.
    EXPECT_EQ(
        state.world.entityStats[T::CutBranch].entries[BPHistoryType::BPSpent].entries[Activity::Use].value,
        10);
    EXPECT_EQ(lastText(), "-10 BP");

    // 5 beside the second stem and 50 up its first segment of 150. The second cut brings the
    // balance from 90 to 80.
    EXPECT_TRUE(press(vec2(595.0f, -50.0f)));
    EXPECT_LE(second().health, 0.0f) << "a cut stem is a dead tree";
    EXPECT_EQ(state.world.balancePoints, 80);
}

TEST_F(TreeClickTest, TheBranchCreatorGrowsAShortImmuneBranchFreeOrAtItsPrice) {
    // A free branch adds one overlay entry and leaves the balance alone; a paid one adds none and
    // takes 1000 − 15 = 985.
    struct Case {
        float cost;
        int marks;
        int32_t balanceAfter;
    } cases[] = {{0.0f, 1, 1000}, {15.0f, 0, 985}};
    for (const Case& c : cases) {
        Arm(state, T::CreateBranch);
        state.parameters.tools.createBranch.cost = c.cost;
        state.world.balancePoints = 1000;
        // Both cases grow on the same tree, so the count is taken afresh: 3 records in the first
        // round, 4 in the second. The old count is also the new branch's index.
        const int branchesBefore = first().treeBranches.size();
        const size_t marksBefore = state.overlayCallbacks._entities.size();

        ASSERT_TRUE(press(vec2(5.0f, -250.0f))) << c.cost;
        world.settle();
        ASSERT_EQ(first().treeBranches.size(), branchesBefore + 1) << c.cost;
        const Branch& grown = first().treeBranches[branchesBefore];
        EXPECT_TRUE(grown.isImmuneToBreaking);
        EXPECT_TRUE(grown.autoBuildPath);
        // In the second round the first round's branch already starts at this spot, yet the new
        // one must still hang on the stem.
        EXPECT_EQ(grown.parentIndices, std::vector<int32_t>{0});
        EXPECT_NEAR(grown.parentOffset, 250.0f, 0.5f);
        const std::vector<KeyFrame>& keys = grown.targetPath.getKeyFrames();
        ASSERT_EQ(keys.size(), 2u);
        // The path starts on the stem at x = 0, not at the pressed x = 5.
        EXPECT_NEAR(keys[0].value.x, 0.0f, 0.5f);
        EXPECT_NEAR(keys[0].value.y, -250.0f, 0.5f);
        EXPECT_NEAR(glm::length(keys[1].value - keys[0].value), 20.0f, 0.01f);
        EXPECT_EQ(state.overlayCallbacks._entities.size(), marksBefore + c.marks) << c.cost;
        EXPECT_EQ(state.world.balancePoints, c.balanceAfter);
    }

    // The cost is still 15 from the last case, so 14 is one short and must stay untouched.
    state.world.balancePoints = 14;
    EXPECT_TRUE(press(vec2(5.0f, -250.0f)));
    EXPECT_TRUE(state.placementRefused);
    world.settle();
    EXPECT_EQ(state.world.balancePoints, 14);
}

TEST_F(TreeClickTest, RootsOutOfSightAreNotTaken) {
    Arm(state, T::Eraser);
    // The root runs along y = x + 10, so the point tested below, (55, 60), lies about 3.5 from it.
    // Both hovers use that point, which leaves `pointerBelowGround` as the only difference.
    TreeTestWorld::AddBranch(first(), first().rootBranches, 0, {vec2(0.0f, 10.0f), vec2(100.0f, 110.0f)});
    const vec2 onRoot(55.0f, 60.0f);
    state.pointerBelowGround = false;
    EXPECT_FALSE(hover(onRoot)) << "roots only with the underground view";
    state.pointerBelowGround = true;
    EXPECT_TRUE(hover(onRoot));
    EXPECT_FALSE(state.placementTarget.onBranch) << "a root";
}

// The swarm costs its price times the tree's health: a weak tree takes it and the price, a healthy one
// refuses it with its reason and costs nothing, and a tree it cannot be paid for is not attacked.
TEST_F(TreeClickTest, TheSwarmPressedOnAWeakTreeSetsBeetlesOnItForAPriceThatFollowsItsHealth) {
    Arm(state, T::BarkBeetleSwarm);
    first().health = 0.9f;
    EXPECT_TRUE(press(vec2(5.0f, -250.0f)));
    EXPECT_TRUE(state.placementRefused) << "too healthy";
    EXPECT_EQ(world.count(T::BarkBeetle), 0);
    EXPECT_EQ(state.world.balancePoints, 1000);

    // Reset by hand, so the check after the next press can't see the earlier refusal.
    state.placementRefused = false;
    first().health = 0.5f;
    EXPECT_TRUE(press(vec2(5.0f, -250.0f)));
    EXPECT_FALSE(state.placementRefused);
    EXPECT_EQ(world.count(T::BarkBeetle), 400);
    // Half health halves the price: 1000 − 500 leaves 500.
    EXPECT_EQ(state.world.balancePoints, 500);
    EXPECT_EQ(state.world.statistics[StatisticType::BarkBeetleSwarms], 1);
    EXPECT_TRUE(state.settings.hasUsedBarkBeetleSwarm);

    // At health 0.6 the price is 600, so 599 is one short. The beetle count must stay at the 400
    // from the first tree.
    second().health = 0.6f;
    state.world.balancePoints = 599;
    EXPECT_TRUE(press(vec2(605.0f, -250.0f)));
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(world.count(T::BarkBeetle), 400);
    EXPECT_EQ(lastText(), "Not enough balance points (600 needed)");
}

TEST_F(TreeClickTest, LichenGrowsWhereABranchIsPressedForItsPrice) {
    Arm(state, T::Lichen);
    // Taken before the press, so the expected charge is the price that stood when the lichen was
    // bought.
    const int32_t price = state.parameters.plants.lichen.info.nextCost(state.settings.evolutions);
    // The first tree's east branch runs at y = −100.
    EXPECT_TRUE(press(vec2(120.0f, -95.0f)));
    ASSERT_EQ(world.count(T::Lichen), 1);
    EXPECT_EQ(state.world.balancePoints, 1000 - price);
    EXPECT_EQ(lastText(), "-" + std::to_string(price) + state.localization.text("bp_suffix"));
}

} // namespace
} // namespace Process::testing
