// The adder as a player meets it, stepped through the game's own simulation step: it slithers its way
// (and drifts east), strikes at a newt ahead of it by itself within its allowance or on a click, takes
// only the tail of a newt that still has one, eats every landed egg it crosses (not one in the air),
// swims, and comes back the same from a save. Frogs and voles are not in the game yet: their strikes
// are the newt's.
#include "entities/GroundLifeTestWorld.h"

#include "base/ProcessReset.h"

#include "entities/birds/WoodGrouse.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/coldblooded/Snake.h"
#include "entities/terrain/SoilRange.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;

Snake& SnakeAt(GroundLifeTestWorld& world, float x, float facing) {
    Snake& snake = world.buy<Snake>(T::Snake, x);
    snake.setPosition(world.state(), vec2(x, 0.0f));
    snake.directionX = facing;
    return snake;
}

Salamander& NewtAt(GroundLifeTestWorld& world, float x) {
    Salamander& newt = world.buy<Salamander>(T::Salamander, x);
    newt.setPosition(world.state(), vec2(x, 0.0f));
    newt.animator.speed = 0.0f; // it stands where it is put
    return newt;
}

TEST(SnakeTest, SlithersItsWayAndDriftsEast) {
    for (const float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        GroundLifeTestWorld world;
        SnakeAt(world, 0.0f, facing);
        world.run(300);
        const Snake& snake = world.at<Snake>(T::Snake);
        EXPECT_GT(snake.position.x * facing, 20.0f) << "it moves the way it faces";
        EXPECT_NEAR(snake.position.y, 0.0f, 1e-3f);
        EXPECT_EQ(snake.speed, 90.0f);
    }
}

TEST(SnakeTest, StrikesAtANewtAheadTakingItsTailFirstAndItsLifeAfter) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    world.info(T::Snake).dynamicInfo.autoAbilitiesPerYear = 4;
    NewtAt(world, 60.0f);
    SnakeAt(world, 0.0f, 1.0f);
    world.step();
    const int32_t before = state.world.balancePoints;
    ASSERT_GE(world.stepUntil(300, [&] { return !world.at<Salamander>(T::Salamander).hasTail(); }), 0);
    EXPECT_EQ(state.world.balancePoints - before, 200) << "the tail's 100 and the snake's 100";
    EXPECT_EQ(world.count(T::Salamander), 1) << "the newt runs on";
    EXPECT_TRUE(world.at<Snake>(T::Snake).hasBeenBlockedByPrey);
    EXPECT_EQ(world.info(T::Snake).dynamicInfo.autoAbilitiesTriggeredThisYear, 1);

    // Without its tail the next strike takes the newt; its kind's counters fall by one.
    const int32_t count = world.info(T::Salamander).dynamicInfo.unlockedCount;
    const int32_t price = world.info(T::Salamander).currentCost(state.settings.evolutions);
    const int32_t second = state.world.balancePoints;
    ASSERT_GE(world.stepUntil(600, [&] { return world.count(T::Salamander) == 0; }), 0);
    EXPECT_EQ(state.world.balancePoints - second, price + 100);
    EXPECT_EQ(world.info(T::Salamander).dynamicInfo.unlockedCount, count - 1);
}

TEST(SnakeTest, WithoutItsAllowanceItStrikesOnlyWhenClickedAndNeverFromTheWater) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    NewtAt(world, 60.0f);
    SnakeAt(world, 0.0f, 1.0f);
    world.run(60);
    EXPECT_TRUE(world.at<Salamander>(T::Salamander).hasTail()) << "no strike of its own";
    Snake& snake = world.at<Snake>(T::Snake);
    ASSERT_TRUE(snake.onClick(state, (snake.boundsMin + snake.boundsMax) * 0.5f, false));
    EXPECT_EQ(world.at<Snake>(T::Snake).state, Snake::State::Attacking);
    ASSERT_GE(world.stepUntil(120, [&] { return !world.at<Salamander>(T::Salamander).hasTail(); }), 0);
    ASSERT_GE(
        world.stepUntil(120, [&] { return world.at<Snake>(T::Snake).state == Snake::State::WalkForwards; }),
        0)
        << "a strike lasts one cycle of its animation";

    // Swimming: a strike ends at once and a click is only the eraser's.
    world.addWater(200.0f, 900.0f, -50.0f, 0.0f);
    Snake& swimmer = world.at<Snake>(T::Snake);
    swimmer.setPosition(state, vec2(500.0f, 0.0f));
    swimmer.startStrike(state);
    world.step();
    const Snake& in = world.at<Snake>(T::Snake);
    EXPECT_TRUE(in.isUnderwater);
    EXPECT_EQ(in.state, Snake::State::WalkForwards);
    EXPECT_NEAR(in.position.y, -40.0f, 1e-3f);
    EXPECT_FALSE(world.at<Snake>(T::Snake).onClick(state, (in.boundsMin + in.boundsMax) * 0.5f, false));
}

TEST(SnakeTest, EatsEveryLandedEggItCrossesButNoneInTheAir) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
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
    egg(10.0f, 0.0f, true);
    egg(-20.0f, 0.0f, true);
    egg(0.0f, -30.0f, false);
    state.parameters.animals.egg.gravity = 1.0f; // the flying egg stays up a while
    SnakeAt(world, 0.0f, 1.0f);
    const int32_t before = state.world.balancePoints;
    // The snake looks for eggs a quarter second apart, with the box of its previous step: the first
    // look comes within a few steps, and takes both landed eggs at once.
    ASSERT_GE(world.stepUntil(60, [&] { return state.world.balancePoints != before; }), 0);
    EXPECT_EQ(state.world.balancePoints - before, 40) << "two eggs of 10, twice each, in one look";
    EXPECT_EQ(world.count(T::Egg), 1);
    world.run(20);
    EXPECT_EQ(world.count(T::Egg), 1);
    EXPECT_FALSE(world.last<Egg>(T::Egg).hasLanded);
    EXPECT_TRUE(SoilFertilizersAt(world.ground().soil, state.world.ground().path.distanceAtX(10.0f))
                    .contains(T::WoodGrouse));
}

// A step poses only the joints its stride reads; the rest of the mesh is posed when read. Read after
// every step or only at the save, through slithers, a strike and a swim out of a pond, the saved snakes
// are the same.
// (The two runs go one after the other from the process's starting values.)
TEST(SnakeTest, ItsMeshIsPosedAsItsLastStepLeftItWheneverItIsRead) {
    int bodyMoves = 0;
    const auto run = [&bodyMoves](bool readEveryStep) {
        ResetProcessWideValues();
        GroundLifeTestWorld world;
        world.addWater(1200.0f, 1900.0f, -50.0f, 0.0f);
        SnakeAt(world, 0.0f, 1.0f);
        SnakeAt(world, -700.0f, -1.0f).startStrike(world.state());
        SnakeAt(world, 1700.0f, 1.0f); // swims out of the pond
        for (int i = 0; i < 200; ++i) {
            world.step();
            if (readEveryStep) {
                // The head's joint hangs off the stride's chain: only a whole pose moves it.
                const vec2 head = world.at<Snake>(T::Snake).mesh.pose[1].position;
                for (int k = 0; k < 3; ++k)
                    world.at<Snake>(T::Snake, k).posedMesh();
                if (world.at<Snake>(T::Snake).mesh.pose[1].position != head) ++bodyMoves;
            }
        }
        return testing::SavedContainerText(world, T::Snake);
    };
    const std::string everyStep = run(true);
    EXPECT_GT(bodyMoves, 150);
    EXPECT_EQ(run(false), everyStep);
}

TEST(SnakeTest, SnakesReadBackTheSameAndGoOnTheSame) {
    GroundLifeTestWorld first;
    SnakeAt(first, 0.0f, 1.0f);
    SnakeAt(first, 700.0f, -1.0f).startStrike(first.state());
    first.run(17);
    const std::string saved = first.savedText();
    GroundLifeTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(second.savedText(), saved);
    first.run(60);
    second.run(60);
    EXPECT_EQ(testing::SavedContainerText(second, T::Snake), testing::SavedContainerText(first, T::Snake));
    EXPECT_EQ(SnakeStateFromString(SnakeStateToString(Snake::State::Attacking)), Snake::State::Attacking);
    EXPECT_STREQ(SnakeStateToString(static_cast<Snake::State>(7)), "Unknown");
    EXPECT_EQ(SnakeStateFromString("Unknown"), Snake::State::WalkForwards);
}

} // namespace
} // namespace Process
