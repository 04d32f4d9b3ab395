// The hedgehog's curl: a click on a walking hedgehog pays its block points once and rolls it up; it
// stays rolled up, still and unturning, for a little over ten seconds, then unrolls and walks on. A
// walking hedgehog eats the landed eggs it reaches.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/birds/WoodGrouse.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/Hedgehog.h"

#include "entities/terrain/SoilRange.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// Habitat edges far out, so the hedgehogs walk on without turning.
void WidenHedgehogHabitat(TreeGameState& state) {
    EntityInfo& info = state.parameters.animals.hedgehog.info;
    info.dynamicInfo.habitatEdgeWest = -3000.0f;
    info.dynamicInfo.habitatEdgeEast = 3000.0f;
}

TEST(HedgehogTest, AClickPaysOnceAndCurlsItForJustOverTenSecondsThenItWalksOn) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    WidenHedgehogHabitat(state);
    Hedgehog& h = world.put<Hedgehog>(T::Hedgehog, 0.0f, 1.0f);
    world.run(30);
    Hedgehog& hedgehog = world.container(T::Hedgehog).at<Hedgehog>(0);
    (void)h;
    EXPECT_GT(hedgehog.position.x, 0.0f) << "it walks east";
    EXPECT_EQ(hedgehog.animator.error, "");

    const vec2 middle = (hedgehog.boundsMin + hedgehog.boundsMax) * 0.5f;
    EXPECT_FALSE(hedgehog.onClick(state, hedgehog.boundsMax + vec2(1.0f, 0.0f), false));
    int32_t before = state.world.balancePoints;
    ASSERT_TRUE(hedgehog.onClick(state, middle, false));
    EXPECT_EQ(state.world.balancePoints - before, 100);
    EXPECT_EQ(hedgehog.animator.action(), HedgehogAction::EnterCurl);
    before = state.world.balancePoints;
    EXPECT_TRUE(hedgehog.onClick(state, middle, false)) << "a click during the curl still hits";
    EXPECT_EQ(state.world.balancePoints, before) << "but pays nothing";

    const float rolledAt = hedgehog.position.x;
    int curledSteps = 0;
    for (int i = 0; i < 60 * 20 && hedgehog.animator.action() != HedgehogAction::MoveForwards; ++i) {
        world.step();
        if (hedgehog.animator.action() == HedgehogAction::Curled) ++curledSteps;
        if (hedgehog.animator.action() != HedgehogAction::MoveForwards) EXPECT_EQ(hedgehog.speed, 0.0f);
    }
    EXPECT_NEAR(hedgehog.position.x, rolledAt, 5.0f) << "it does not move while rolled up";
    EXPECT_NEAR(static_cast<float>(curledSteps) * state.stepLength, 10.0f, 0.1f);
    EXPECT_EQ(hedgehog.animator.action(), HedgehogAction::MoveForwards);
    world.run(30);
    EXPECT_GT(hedgehog.position.x, rolledAt + 10.0f) << "it walks on";
}

// A hedgehog walking level at a height (only a saved walker can hold one) and then put down by the player
// walks on the ground where it is put, no longer at that height.
TEST(HedgehogTest, PutDownWhileWalkingLevelItWalksOnTheGroundAgain) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    WidenHedgehogHabitat(state);
    world.put<Hedgehog>(T::Hedgehog, 0.0f, 1.0f);
    world.run(10);
    Hedgehog& hedgehog = world.container(T::Hedgehog).at<Hedgehog>(0);
    const float level = hedgehog.position.y - 40.0f;
    hedgehog.animator.digY = level;
    world.run(30);
    ASSERT_NEAR(hedgehog.position.y, level, 0.5f) << "it walks level, 40 over the ground";

    hedgehog.setPosition(state, vec2(-300.0f, -200.0f));
    EXPECT_FALSE(hedgehog.animator.isDigging());
    world.run(30);
    const float ground = state.world.ground().path.pointAtX(hedgehog.position.x).y;
    EXPECT_NEAR(hedgehog.position.y, ground, 2.0f) << "it stands on the ground where it was put";
    EXPECT_GT(hedgehog.position.x, -300.0f) << "and walks on";
}

// Eggs are worth three times their points to a hedgehog (twice that with the eggs' evolution), shown
// at the egg; an egg still in the air and any egg under a rolled-up hedgehog are left.
TEST(HedgehogTest, AWalkingHedgehogEatsTheLandedEggsItReachesButNoneInTheAirNorWhileRolledUp) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    WidenHedgehogHabitat(state);
    state.settings.evolutions.insert(Evolution::MorePointsFromEggs);
    state.parameters.animals.egg.gravity = 1.0f; // the egg in the air stays up a while
    const auto egg = [&](float x, float y, bool landed) {
        Egg& e = world.container(T::Egg).addEntity<Egg>();
        e.position = vec2(x, y);
        e.size = vec2(16.0f, 12.8f);
        e.hasLanded = landed;
        e.basePoints = 10.0f;
        e.animalType = T::WoodGrouse;
        e.boundsMin = e.position - vec2(16.0f);
        e.boundsMax = e.position + vec2(16.0f);
        e.groundOffset = state.world.ground().path.distanceAtX(x);
    };
    world.put<Hedgehog>(T::Hedgehog, 0.0f, 1.0f);
    egg(80.0f, 0.0f, true);
    egg(80.0f, -200.0f, false);
    const int32_t before = state.world.balancePoints;
    for (int i = 0; i < 60 * 3 && state.world.balancePoints == before; ++i)
        world.step();
    EXPECT_EQ(state.world.balancePoints - before, 60) << "10 points, three times, doubled";
    EXPECT_EQ(state.world.statistics[StatisticType::EggsEaten], 1);
    ASSERT_EQ(world.count(T::Egg), 1);
    EXPECT_FALSE(world.container(T::Egg).at<Egg>(0).hasLanded) << "the egg in the air is left";
    EXPECT_TRUE(SoilFertilizersAt(world.ground().soil, state.world.ground().path.distanceAtX(80.0f))
                    .contains(T::WoodGrouse));

    Hedgehog& hedgehog = world.container(T::Hedgehog).at<Hedgehog>(0);
    hedgehog.animator.setAction(HedgehogAction::Curled);
    egg(hedgehog.position.x, 0.0f, true);
    const int32_t rolled = state.world.balancePoints;
    world.run(60);
    EXPECT_EQ(world.count(T::Egg), 2) << "a rolled-up hedgehog eats nothing";
    EXPECT_EQ(state.world.balancePoints, rolled);
}

// A kind whose mesh could not be bound (a damaged or missing file) keeps an animator with an error:
// its animals stand still, and placing, stepping and clicking them reads no joint.
TEST(HedgehogTest, AnAnimalWhoseMeshCouldNotBeBoundIsPlacedSteppedAndClickedSafely) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    Hedgehog& hedgehog = world.container(T::Hedgehog).addEntity<Hedgehog>();
    hedgehog.animator.error = "Failed to find root joint";
    Fox& fox = world.container(T::Fox).addEntity<Fox>();
    fox.animator.error = "Failed to find root joint";
    hedgehog.setPosition(state, vec2(100.0f, -50.0f));
    fox.setPosition(state, vec2(-100.0f, -50.0f));
    world.run(5);
    EXPECT_FALSE(world.container(T::Hedgehog).at<Hedgehog>(0).onClick(state, vec2(500.0f, -500.0f), false));
    EXPECT_EQ(world.count(T::Hedgehog), 1);
    EXPECT_EQ(world.count(T::Fox), 1);
}

} // namespace
} // namespace Process
