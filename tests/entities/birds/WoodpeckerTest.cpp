// Woodpeckers through the real simulation step: the spots they choose on a tree (steep, high and thick
// enough, not over a pond), a bout of pecks paid a point each, the pause and the next bout, the hole a
// click or the yearly allowance makes (50 points, a hundredth of the tree's health), a tree that goes
// while it pecks, hunters, and a save.
#include "entities/birds/ChaffinchTestWorld.h"

#include "entities/birds/Woodpecker.h"
#include "entities/trees/TreeHole.h"
#include "model/EntityStats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>

namespace Process {
namespace {

using testing::ChaffinchTestWorld;
using T = EntityType;
using PeckerState = Woodpecker::State;

class WoodpeckerWorld : public ChaffinchTestWorld {
  public:
    WoodpeckerWorld() {
        DynamicEntityInfo& range = info(T::Woodpecker).dynamicInfo;
        range.habitatEdgeWest = -3000.0f;
        range.habitatEdgeEast = 3000.0f;
        range.autoAbilitiesPerYear = 0;
        range.autoAbilitiesTriggeredThisYear = 0;
    }

    // A birch at x whose stem runs through `points` (from its foot up) and is `width` wide at its
    // middle key frame; it neither grows nor breaks.
    Tree& peckTree(float x, const std::vector<vec2>& points, float width = 30.0f) {
        Tree& tree = plant(T::Birch, vec2(x, 0.0f));
        Branch& stem = tree.treeBranches[0];
        SetPath(stem, points);
        const float middle = stem.targetPath.segmentStarts()[1].distance;
        stem.widthToLength = width / (stem.length - middle);
        tree.autoBuildPath = false;
        for (Branch& branch : tree.treeBranches.entities()) {
            branch.autoBuildPath = false;
            branch.isImmuneToBreaking = true;
        }
        Refresh(tree.treeBranches);
        return tree;
    }
    // The usual one: a straight stem at x, 2000 high, 30 wide 1000 up.
    Tree& birch(float x) { return peckTree(x, {vec2(x, 0.0f), vec2(x, -1000.0f), vec2(x, -2000.0f)}); }

    Woodpecker& pecker(int i = 0) { return at<Woodpecker>(T::Woodpecker, i); }
    bool stepTo(PeckerState state, int limit = 60 * 60) {
        return stepUntil(limit, [&] { return pecker().currentState == state; }) >= 0;
    }
    int booked(BPHistoryType section, Activity activity) {
        return game().world.entityStats[T::Woodpecker].entries[section].entries[activity].value;
    }
};

TEST(WoodpeckerTest, ItChoosesOnlySteepThickSpotsWellAboveTheFootAndAwayFromAPond) {
    struct Case {
        const char* what;
        std::vector<vec2> stem; // relative to the tree's foot at (0, 0)
        float width;
        bool pond; // a pond around the stem whose surface is 30 below the middle key frame
        bool found;
    };
    const Case cases[] = {
        {"a straight thick stem", {{0, 0}, {0, -1000}, {0, -2000}}, 30.0f, false, true},
        {"too thin where it rises", {{0, 0}, {0, -1000}, {0, -2000}}, 12.0f, false, false},
        {"its steep stretch below 300", {{0, 0}, {0, -250}, {0, -2000}}, 30.0f, false, false},
        {"leaning more than it rises", {{0, 0}, {-900, -500}, {-1800, -1000}}, 30.0f, false, false},
        {"within 50 of a pond's surface", {{0, 0}, {0, -1000}, {0, -2000}}, 30.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WoodpeckerWorld world;
        if (c.pond) world.addWater(-200.0f, 200.0f, -970.0f);
        world.peckTree(0.0f, c.stem, c.width);
        Woodpecker& bird = world.buy<Woodpecker>(T::Woodpecker, 0.0f);
        bird.flyToTree(world.state(), true);
        EXPECT_EQ(bird.targetTreeType != T::None, c.found);
        if (!c.found) {
            EXPECT_EQ(bird.currentState, PeckerState::FlyingAimlessly) << "it flies on and tries again";
            continue;
        }
        EXPECT_EQ(bird.targetTreeType, T::Birch);
        EXPECT_NEAR(bird.targetBranchOffset, 1000.0f, 1e-2f);
        EXPECT_FLOAT_EQ(bird.holeNormalizedPositionX, 0.5f);
    }
}

TEST(WoodpeckerTest, WithoutTreesItFliesAimlesslyAndLooksAgainAfterAFewSeconds) {
    WoodpeckerWorld world;
    world.buy<Woodpecker>(T::Woodpecker, 0.0f);
    ASSERT_TRUE(world.stepTo(PeckerState::FlyingAimlessly, 5));
    const float started = world.state().world.t;
    ASSERT_TRUE(world.stepTo(PeckerState::FindingNewTree, 60 * 3));
    const float flown = world.state().world.t - started;
    EXPECT_GE(flown, 1.0f);
    EXPECT_LE(flown, 2.1f);
    EXPECT_LT(world.pecker().position.y, 0.0f) << "never under the ground";
}

TEST(WoodpeckerTest, ItPecksABoutOfPointsOnABirchThenAClickMakesAHoleThatHurtsTheTree) {
    WoodpeckerWorld world;
    TreeGameState& state = world.state();
    Tree& tree = world.birch(600.0f);
    world.buy<Woodpecker>(T::Woodpecker, 0.0f);
    ASSERT_TRUE(world.stepTo(PeckerState::Pecking));
    // At its spot, give or take the last step's flight and the stem's sway in the wind.
    EXPECT_NEAR(world.pecker().position.x, 600.0f, 15.0f);
    EXPECT_NEAR(world.pecker().position.y, -1000.0f, 15.0f);
    EXPECT_GT(world.pecker().nextFlyT, state.world.t + 7.9f);

    const int32_t before = state.world.balancePoints;
    ASSERT_TRUE(world.stepTo(PeckerState::RecoveringFromPecking, 60 * 5));
    const int32_t pecks = world.pecker().targetPeckCount;
    EXPECT_GE(pecks, 3);
    EXPECT_LE(pecks, 5);
    EXPECT_EQ(world.pecker().peckCount, pecks);
    EXPECT_EQ(state.world.balancePoints - before, pecks) << "a point a peck";
    EXPECT_EQ(world.booked(BPHistoryType::NumberOf, Activity::Peck), pecks);
    EXPECT_EQ(world.count(T::TreeHole), 0);

    // A pause, then another bout at the same spot.
    ASSERT_TRUE(world.stepTo(PeckerState::Pecking, 60 * 3));
    world.step();
    // Clicked while pecking: the bout ends with its next peck and a hole, paid 50 and no peck point.
    Woodpecker& bird = world.pecker();
    const vec2 middle = (bird.boundsMin + bird.boundsMax) * 0.5f;
    ASSERT_TRUE(bird.onClick(state, middle, false));
    const int32_t beforeHole = state.world.balancePoints;
    ASSERT_TRUE(world.stepTo(PeckerState::FindingNewTree, 60 * 2));
    EXPECT_EQ(state.world.balancePoints - beforeHole, 50);
    ASSERT_EQ(world.count(T::TreeHole), 1);
    const TreeHole& hole = world.at<TreeHole>(T::TreeHole);
    EXPECT_EQ(hole.treeEntityType, T::Birch);
    EXPECT_NEAR(hole.targetBranchOffset, 1000.0f, 1e-2f);
    EXPECT_NEAR(hole.position.y, -1000.0f, 5.0f);
    EXPECT_EQ(hole.outline.size(), static_cast<std::size_t>(TreeHole::kOutlinePoints));
    EXPECT_NEAR(tree.health, 0.99f, 1e-5f);
    EXPECT_EQ(world.info(T::Woodpecker).dynamicInfo.autoAbilitiesTriggeredThisYear, 0) << "a click's hole is free";
    EXPECT_FALSE(world.pecker().timeToCreateHole);
}

// Its box is worked out with what it keeps from step to step (its vertices sorted, its last box); every
// step's must be the box of its posed mesh worked out afresh, in flight, pecking and resting.
TEST(WoodpeckerTest, EveryStepsBoxIsThatOfItsPosedMeshBitForBit) {
    WoodpeckerWorld world;
    world.birch(600.0f);
    world.buy<Woodpecker>(T::Woodpecker, 0.0f);
    bool pecked = false, rested = false;
    for (int i = 0; i < 60 * 12 && !(pecked && rested && world.pecker().currentState == PeckerState::Pecking);
         ++i) {
        world.step();
        const Woodpecker& bird = world.pecker();
        pecked = pecked || bird.currentState == PeckerState::Pecking;
        rested = rested || bird.currentState == PeckerState::RecoveringFromPecking;
        Mesh fresh = bird.mesh;
        vec2 low, high;
        fresh.posedVertexBounds(bird.position, bird.directionX > 0.0f, low, high);
        ASSERT_EQ(std::bit_cast<uint64_t>(bird.boundsMin), std::bit_cast<uint64_t>(low - vec2(10.0f)))
            << "step " << i;
        ASSERT_EQ(std::bit_cast<uint64_t>(bird.boundsMax), std::bit_cast<uint64_t>(high + vec2(10.0f)))
            << "step " << i;
    }
    EXPECT_TRUE(pecked && rested);
}

TEST(WoodpeckerTest, TheYearlyAllowanceMakesHolesByItselfAndAClickInFlightDoesNothing) {
    WoodpeckerWorld world;
    TreeGameState& state = world.state();
    world.birch(600.0f);
    world.info(T::Woodpecker).dynamicInfo.autoAbilitiesPerYear = 1;
    Woodpecker& bird = world.buy<Woodpecker>(T::Woodpecker, 0.0f);
    world.run(5);
    ASSERT_EQ(bird.currentState, PeckerState::FlyingToTree);
    EXPECT_TRUE(bird.onClick(state, (bird.boundsMin + bird.boundsMax) * 0.5f, false));
    EXPECT_FALSE(bird.timeToCreateHole) << "a flying bird ignores a click";

    ASSERT_TRUE(world.stepTo(PeckerState::Pecking));
    world.step();
    EXPECT_TRUE(world.pecker().timeToCreateHole);
    EXPECT_EQ(world.info(T::Woodpecker).dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    ASSERT_TRUE(world.stepTo(PeckerState::FindingNewTree, 60 * 2));
    EXPECT_EQ(world.count(T::TreeHole), 1);
    EXPECT_EQ(world.booked(BPHistoryType::NumberOf, Activity::CreateHole), 1);
    EXPECT_EQ(world.booked(BPHistoryType::NumberOf, Activity::Peck), 0);

    // The allowance spent, the next visit brings pecks only.
    ASSERT_TRUE(world.stepTo(PeckerState::RecoveringFromPecking));
    EXPECT_EQ(world.count(T::TreeHole), 1);
}

TEST(WoodpeckerTest, ATreeThatGoesWhileItPecksSendsItOnAndAHunterHoldsItUntilItIsGone) {
    WoodpeckerWorld world;
    TreeGameState& state = world.state();
    world.birch(600.0f);
    world.buy<Woodpecker>(T::Woodpecker, 0.0f);
    ASSERT_TRUE(world.stepTo(PeckerState::Pecking));
    world.container(T::Birch).markEntityForDeletion(0);
    world.step();
    world.step();
    EXPECT_EQ(world.count(T::Birch), 0);
    EXPECT_TRUE(world.pecker().currentState == PeckerState::FindingNewTree ||
                world.pecker().currentState == PeckerState::FlyingToTree ||
                world.pecker().currentState == PeckerState::FlyingAimlessly);

    // Taken by one hunter, then by another: the first is told to let go.
    const uint64_t owl = world.addCaptor(T::Owl);
    const uint64_t eagle = world.addCaptor(T::Eagle);
    const uint64_t self = world.container(T::Woodpecker).idOfEntityAtIndex(0);
    Woodpecker& bird = world.pecker();
    bird.setHunter(state, T::Owl, owl);
    EXPECT_FALSE(bird.canBeHunted(state));
    bird.setHunter(state, T::Eagle, eagle);
    ASSERT_EQ(testing::TestCaptor::released.size(), 1u);
    EXPECT_EQ(testing::TestCaptor::released[0], std::make_pair(T::Woodpecker, self));
    world.step();
    const vec2 middle = (bird.boundsMin + bird.boundsMax) * 0.5f;
    EXPECT_FALSE(bird.onClick(state, middle, false)) << "held, only the eraser reaches it";
    world.container(T::Eagle).markEntityForDeletion(0);
    world.step();
    world.step();
    EXPECT_NE(world.pecker().currentState, PeckerState::Captured) << "let go once its hunter is gone";
    EXPECT_EQ(world.pecker().captorEntityType, T::None);

    world.hold(T::Eraser);
    EntityInfo& kind = world.info(T::Woodpecker);
    kind.dynamicInfo.unlockedCount = 1;
    world.pecker().currentState = PeckerState::RecoveringFromPecking;
    const vec2 centre = (world.pecker().boundsMin + world.pecker().boundsMax) * 0.5f;
    EXPECT_TRUE(world.pecker().onClick(state, centre, false));
    EXPECT_EQ(kind.dynamicInfo.unlockedCount, 0);
    EXPECT_FALSE(world.pecker().timeToCreateHole) << "the eraser asks for no hole";
    // Marked already, a second click is a click on a woodpecker again: its next bout makes a hole.
    EXPECT_TRUE(world.pecker().onClick(state, centre, false));
    EXPECT_EQ(world.pecker().currentState, PeckerState::Pecking);
    EXPECT_TRUE(world.pecker().timeToCreateHole);
    EXPECT_EQ(kind.dynamicInfo.unlockedCount, 0);
    world.step();
    EXPECT_EQ(world.count(T::Woodpecker), 0);
}

TEST(WoodpeckerTest, WoodpeckersAndTheirHolesReadBackTheSameAndStepOnAlike) {
    WoodpeckerWorld first;
    first.birch(600.0f);
    first.birch(-700.0f);
    first.buy<Woodpecker>(T::Woodpecker, 0.0f);
    first.buy<Woodpecker>(T::Woodpecker, -500.0f);
    ASSERT_TRUE(first.stepTo(PeckerState::Pecking));
    first.run(30);
    const std::string saved = first.savedText();

    WoodpeckerWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(testing::SavedContainerText(second, T::Woodpecker), testing::SavedContainerText(first, T::Woodpecker));
    EXPECT_EQ(second.pecker(1).mesh, first.pecker(1).mesh);
    ASSERT_EQ(second.state().world.random, first.state().world.random);

    // A loaded tree takes a new slot for its staggered full update and runs that update in its first
    // step (its growth steps are not saved), drawing from the world's generator there; the sunshine
    // pass starts over. The world that was saved is put on the same footing, so that any woodpecker
    // state the save missed shows as the two worlds part.
    for (int i = 0; i < first.count(T::Birch); ++i)
        first.tree(T::Birch, i).updateBucket = -1;
    first.state().sunshineTreeIndex = first.state().sunshineBranchIndex = 0;
    for (WoodpeckerWorld* world : {&first, &second}) {
        Tree::nextUpdateBucket = 0;
        world->step();
    }
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        first.run(60);
        second.run(60);
        EXPECT_EQ(testing::SavedContainerText(second, T::Woodpecker),
                  testing::SavedContainerText(first, T::Woodpecker));
        EXPECT_EQ(second.state().world.random, first.state().world.random);
        EXPECT_EQ(second.state().world.balancePoints, first.state().world.balancePoints);
    }

    // A hole comes back on its branch (with a fresh rim).
    Woodpecker& bird = first.pecker();
    ASSERT_TRUE(first.stepUntil(60 * 60, [&] { return bird.currentState == PeckerState::Pecking; }) >= 0);
    bird.onClick(first.state(), (bird.boundsMin + bird.boundsMax) * 0.5f, false);
    ASSERT_GE(first.stepUntil(60 * 5, [&] { return first.count(T::TreeHole) == 1; }), 0);
    WoodpeckerWorld third;
    ASSERT_EQ(testing::ReadWorldText(third, first.savedText()), "");
    EXPECT_EQ(testing::SavedContainerText(third, T::TreeHole), testing::SavedContainerText(first, T::TreeHole));
    EXPECT_EQ(testing::SavedContainerText(third, T::Woodpecker), testing::SavedContainerText(first, T::Woodpecker));
    EXPECT_EQ(WoodpeckerStateFromString("Unknown"), PeckerState::None);
    EXPECT_STREQ(WoodpeckerStateToString(static_cast<PeckerState>(17)), "Unknown");
}

} // namespace
} // namespace Process
