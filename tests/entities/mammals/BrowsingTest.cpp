// The browsers' meals: which leaf a deer walks to (also in a tree whose box is damaged), what one browse
// eats and pays, the seed a dropping then carries, and a deer that finds a low branch on its walk and
// eats from it.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/mammals/Browsing.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeBoxChanges.h"
#include "entities/trees/TreeGrid.h"
#include "parameters/GameParameters.h"
#include "parameters/TreeParameters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

const vec2 kOffset(150.0f, -50.0f);
const vec2 kReach(350.0f, 200.0f);

TEST(BrowsingTest, TheNearestLowLeafAheadInTheBandIsChosen) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    // One branch at height -150 from x = 100 to 800 (key frames 50 apart).
    world.leafyBranch(1000.0f, -150.0f, 100.0f, 800.0f);
    struct Case {
        const char* what;
        float direction;
        vec2 nose;
        float maxGround;
        vec2 found; // FLT_MAX: none
    };
    const Case cases[] = {
        {"nearest leaf at least 150 ahead", 1.0f, {0.0f, -150.0f}, 200.0f, {150.0f, -150.0f}},
        {"ahead going west", -1.0f, {600.0f, -150.0f}, 200.0f, {450.0f, -150.0f}},
        {"nothing within 150 to 350 ahead", 1.0f, {-400.0f, -150.0f}, 200.0f, {FLT_MAX, FLT_MAX}},
        {"leaves behind the nose", -1.0f, {50.0f, -150.0f}, 200.0f, {FLT_MAX, FLT_MAX}},
        {"more than 50 above the nose", 1.0f, {0.0f, -90.0f}, 200.0f, {FLT_MAX, FLT_MAX}},
        {"just within 50 above", 1.0f, {0.0f, -110.0f}, 200.0f, {150.0f, -150.0f}},
        {"more than 200 below the nose", 1.0f, {0.0f, -360.0f}, 200.0f, {FLT_MAX, FLT_MAX}},
        {"hanging too high above the ground", 1.0f, {0.0f, -150.0f}, 140.0f, {FLT_MAX, FLT_MAX}},
    };
    for (const Case& c : cases) {
        const vec2 found = FindClosestLeafInReach(state, c.direction, c.nose, kOffset, kReach, c.maxGround);
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST(BrowsingTest, BareWoodAndShadedKeyFramesAreNoLeaves) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.leafyBranch(1000.0f, -150.0f, 100.0f, 800.0f);
    Branch& side = tree.treeBranches[1];
    // In the shade on one side: no leaf there.
    side.perSegmentData[1].smoothSunshine = vec2(1.0f, 0.05f);
    EXPECT_EQ(FindClosestLeafInReach(state, 1.0f, vec2(0.0f, -150.0f), kOffset, kReach, 200.0f),
              vec2(200.0f, -150.0f));
    // Wider than the species' leaf-bearing width everywhere but its last 100: only the tip is leafy,
    // so the bare key frames at 550 and 650 are passed over.
    const float leafWidth = world.species(T::Birch).leaf.maxBranchWidth;
    ASSERT_GT(leafWidth, 0.0f);
    side.widthToLength = leafWidth / 100.0f;
    EXPECT_EQ(FindClosestLeafInReach(state, 1.0f, vec2(400.0f, -150.0f), kOffset, kReach, 200.0f),
              vec2(700.0f, -150.0f));
    // A dead tree has no leaves.
    tree.health = 0.0f;
    EXPECT_EQ(FindClosestLeafInReach(state, 1.0f, vec2(500.0f, -150.0f), kOffset, kReach, 200.0f),
              vec2(FLT_MAX, FLT_MAX));
}

TEST(BrowsingTest, ALookReachesOnlyTreesNearTheNoseAndABranchThatGrewThereSinceTheLastLook) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    state.treeGrid.checkEveryAnswer = true; // every list of trees is checked against a walk over all
    // Leaves far to the west and far to the east of the nose; none in its band at first.
    world.leafyBranch(-3000.0f, -150.0f, -3100.0f, -2500.0f);
    Tree& east = world.leafyBranch(3000.0f, -150.0f, 2950.0f, 2500.0f);
    const vec2 nose(0.0f, -150.0f);
    EXPECT_EQ(FindClosestLeafInReach(state, 1.0f, nose, kOffset, kReach, 200.0f), vec2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(FindClosestLeafInReach(state, -1.0f, nose, kOffset, kReach, 200.0f), vec2(FLT_MAX, FLT_MAX));
    // The eastern tree grows a branch back towards the nose after those looks: the next finds it.
    std::vector<vec2> points;
    for (float x = 2500.0f; x >= 200.0f; x -= 50.0f)
        points.push_back(vec2(x, -150.0f));
    Branch& grown = MammalTestWorld::AddBranch(east, east.treeBranches, 1, points);
    grown.widthToLength = 0.0001f;
    for (BranchSegmentData& segment : grown.perSegmentData)
        segment.smoothSunshine = vec2(1.0f, 1.0f);
    EXPECT_EQ(FindClosestLeafInReach(state, 1.0f, nose, kOffset, kReach, 200.0f), vec2(200.0f, -150.0f));
    std::vector<EntityType> eaten;
    CollectLeavesInReach(state, vec2(300.0f, -150.0f), 10.0f, eaten);
    EXPECT_EQ(eaten, std::vector<EntityType>{T::Birch});
}

TEST(BrowsingTest, ALookGoesIntoATreeWhoseWholeTreeBoxHasAnEndThatIsNotANumber) {
    // A look passes over a subtree only when its box is found to lie outside the band; a box with an
    // end that is not a number is never found so, and the look goes on into the sound boxes below it.
    // So the leaves under a damaged stem box are found as under a sound one, whether the trees near
    // the nose were listed after the damage or the damage was reported to a list made before it.
    struct Case {
        const char* what;
        vec2 min;
        vec2 max;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"west end", {nan, -400.0f}, {1010.0f, 10.0f}},
        {"east end", {90.0f, -400.0f}, {nan, 10.0f}},
        {"both ends", {nan, -400.0f}, {nan, 10.0f}},
        {"top only", {90.0f, nan}, {1010.0f, 10.0f}},
    };
    for (const bool reported : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (reported ? ", reported" : ", listed after");
            MammalTestWorld world;
            TreeGameState& state = world.game();
            world.leafyBranch(1000.0f, -150.0f, 100.0f, 800.0f);
            // Another tree far off gives the list its extent.
            world.leafyBranch(-6000.0f, -150.0f, -6100.0f, -5500.0f);
            Tree& tree = world.tree(T::Birch, 0);
            const vec2 nose(0.0f, -150.0f);
            if (reported)
                ASSERT_EQ(FindClosestLeafInReach(state, 1.0f, nose, kOffset, kReach, 200.0f),
                          vec2(150.0f, -150.0f));
            tree.treeBranches[0].boundsMin = c.min;
            tree.treeBranches[0].boundsMax = c.max;
            if (reported) {
                CountTreeBoxChange();
                state.treeGrid.noteTreeBoxes(state, tree);
            }
            EXPECT_EQ(FindClosestLeafInReach(state, 1.0f, nose, kOffset, kReach, 200.0f),
                      vec2(150.0f, -150.0f))
                << what;
            std::vector<EntityType> eaten;
            CollectLeavesInReach(state, vec2(300.0f, -150.0f), 60.0f, eaten);
            EXPECT_EQ(eaten, (std::vector<EntityType>{T::Birch, T::Birch, T::Birch})) << what;
        }
    }
}

class BrowseTest : public ::testing::Test {
  protected:
    BrowseTest() {
        world.put<Deer>(T::Deer, 0.0f, 1.0f);
        world.step();
        world.leafyBranch(1000.0f, -150.0f, 100.0f, 800.0f);
    }
    TreeGameState& state() { return world.game(); }
    // Puts the nose at the point and runs the browse of that step.
    void browseAt(vec2 nose) {
        Deer& deer = world.deer();
        deer.mesh.solveDueLegs(); // the pose as a reader sees it, before it is moved by hand
        deer.mesh.pose[static_cast<std::size_t>(deer.animator._noseJointI)].position = nose;
        deer.animator.setAction(DeerAction::Eating);
        deer.animator._actionT = 0.0f;
        EatAtNose(state(), Deer::Kind(), deer, deer.mesh, deer.animator, 10.0f, deer.eatenSeedTreeEntityType);
    }
    Seed& hangSeed(T species, vec2 at) {
        Seed& seed = world.container(T::Seed).addEntity<Seed>();
        seed.treeEntityType = species;
        seed.position = at;
        return seed;
    }
    MammalTestWorld world;
};

TEST_F(BrowseTest, ABrowseWithNothingInReachEarnsNothingAndLiftsTheHeadAtOnce) {
    const int balance = state().world.balancePoints;
    browseAt(vec2(-500.0f, -150.0f));
    EXPECT_EQ(state().world.balancePoints, balance);
    EXPECT_EQ(world.deer().animator.action(), DeerAction::MoveHeadFromNoseTarget);
    EXPECT_EQ(world.deer().animator._actionT, 0.0f);
}

TEST_F(BrowseTest, EveryLeafAndSeedWithinReachIsEatenAndPaidTheLastSeedRidesInTheNextDropping) {
    // Leaves at x = 350, 400 and 450 are within 50 of the nose at 400 (the two at 50 are not).
    hangSeed(T::Oak, vec2(410.0f, -140.0f));
    hangSeed(T::Birch, vec2(390.0f, -160.0f));
    hangSeed(T::Oak, vec2(900.0f, -150.0f));       // out of reach
    hangSeed(T::Dandelion, vec2(400.0f, -150.0f)); // not a tree's seed
    const int balance = state().world.balancePoints;
    browseAt(vec2(400.0f, -150.0f));

    const Tree& tree = world.tree(T::Birch, 0);
    const Branch& side = tree.treeBranches[1];
    EXPECT_TRUE(side.hasBeenEatenOn);
    int eaten = 0;
    for (const BranchSegmentData& segment : side.perSegmentData)
        eaten += segment.eatenAmount == 1.0f ? 1 : 0;
    EXPECT_EQ(eaten, 1) << "the leaf at 400; those at 350 and 450 lie exactly 50 away";
    const int seedPoints = static_cast<int>(world.species(T::Oak).seed.releasePoints) +
                           static_cast<int>(world.species(T::Birch).seed.releasePoints);
    EXPECT_EQ(state().world.balancePoints - balance, 10 * eaten + seedPoints);
    EXPECT_EQ(world.deer().animator.action(), DeerAction::Eating) << "it chews";
    // The seeds eaten leave their container after the step.
    EntityVectorV2& seeds = world.container(T::Seed);
    EXPECT_EQ(seeds.pendingDeletionIds().size(), 2u);
    // The last eaten seed in container order is the birch's: the next dropping carries it.
    EXPECT_EQ(world.deer().eatenSeedTreeEntityType, T::Birch);
    ASSERT_TRUE(world.deer().poop(state(), nullptr));
    EXPECT_EQ(world.container(T::PooBall).last<PooBall>().seedTreeEntityType, T::Birch);
    EXPECT_EQ(world.deer().eatenSeedTreeEntityType, T::None);
}

TEST(BrowsingWalkTest, AWalkingDeerFindsALowBranchAheadAndEatsFromIt) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    world.leafyBranch(1400.0f, -150.0f, 600.0f, 1300.0f);
    world.put<Deer>(T::Deer, 0.0f, 1.0f);
    const int balance = state.world.balancePoints;
    bool ate = false;
    for (int i = 0; i < 1200 && !ate; ++i) {
        world.step();
        ate = world.deer().animator.action() == DeerAction::Eating;
    }
    ASSERT_TRUE(ate);
    EXPECT_GT(state.world.balancePoints, balance);
    EXPECT_TRUE(world.tree(T::Birch, 0).treeBranches[1].hasBeenEatenOn);
    // It chews, lifts its head and walks on.
    for (int i = 0; i < 600 && world.deer().animator.action() != DeerAction::MoveForwards; ++i)
        world.step();
    EXPECT_EQ(world.deer().animator.action(), DeerAction::MoveForwards);
}

} // namespace
} // namespace Process
