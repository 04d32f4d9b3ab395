// Seagulls through the real simulation step: where a bought gull flies, its cruise high over the land
// or the water, its turns at the edges of its range (and of the unlocked world when its range reaches
// further), the droppings it lets fall on its timer and on clicks with both of their statistics, the
// move tool, a mesh without a root joint, and a save.
#include "entities/birds/AloftTestWorld.h"

#include "base/ProcessReset.h"

#include "entities/terrain/PooBall.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Process {
namespace {

using testing::AloftTestWorld;
using T = EntityType;
using GullState = Seagull::State;

// The range is narrowed to 1400 units so that the gull meets both edges several times in the run;
// the edges are set before buying, so the gull is placed and steered by them from the start.
TEST(SeagullTest, ABoughtGullCruisesAtItsHeightAndTurnsAtTheEdgesOfItsRange) {
    AloftTestWorld world;
    DynamicEntityInfo& range = world.info(T::Seagull).dynamicInfo;
    range.habitatEdgeWest = -700.0f;
    range.habitatEdgeEast = 700.0f;
    Seagull& bought = world.buy<Seagull>(T::Seagull, 0.0f);
    EXPECT_NEAR(bought.position.x, 0.0f, 200.0f);
    EXPECT_LE(bought.position.y, -200.0f) << "at least 200 above the ground";
    EXPECT_GE(bought.idleHeight, 1050.0f);
    EXPECT_LE(bought.idleHeight, 1350.0f);
    EXPECT_EQ(bought.currentState, GullState::FlyingAimlessly);

    // A turn is seen as a change of directionX between two steps. The gull is put back at 699 on
    // the east side or -699 on the west, so one check on the absolute position serves both edges,
    // and the strict comparisons with 700 hold even on the step of the turn.
    int turns = 0;
    float lastDirection = bought.directionX;
    for (int i = 0; i < 60 * 30; ++i) {
        world.step();
        const Seagull& gull = world.gull();
        ASSERT_GT(gull.position.x, range.habitatEdgeWest);
        ASSERT_LT(gull.position.x, range.habitatEdgeEast);
        if (gull.directionX != lastDirection) {
            ++turns;
            EXPECT_NEAR(std::abs(gull.position.x), 699.0f, 1e-3f) << "put back one unit inside";
            lastDirection = gull.directionX;
        }
    }
    EXPECT_GE(turns, 3);
    // Its climb has long brought it to its height, give or take its bobbing.
    EXPECT_NEAR(-world.gull().position.y, world.gull().idleHeight, 40.0f);
    // Half of this width is 86, the offset at which a click beside the gull is refused in the
    // dropping test below.
    EXPECT_NEAR(world.gull().boundsMax.x - world.gull().boundsMin.x, 172.0f, 1e-3f);
}

TEST(SeagullTest, OverAPondItCruisesAboveTheWaterAndARangeWiderThanTheLandTurnsItAtTheWorldsEdge) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.addWater(-3000.0f, 3000.0f, -300.0f, 300.0f);
    DynamicEntityInfo& range = world.info(T::Seagull).dynamicInfo;
    // The range reaches far past the unlocked land, so the turn can only come from the world's own
    // edge.
    range.habitatEdgeWest = -100000.0f;
    range.habitatEdgeEast = 100000.0f;
    Seagull& gull = world.buy<Seagull>(T::Seagull, 0.0f);
    gull.directionX = 1.0f;
    // Up is negative. With an idle height of 1050 to 1350 over water 300 high, the gull belongs
    // between -1350 and -1650, so starting at -1500 leaves it at most 150 to climb or sink.
    gull.setPosition(state, vec2(0.0f, -1500.0f));
    const float east = state.unlockedWorldEast();
    // A negative result from stepUntil means the limit ran out, so the assertion fails if the gull
    // never turns west.
    ASSERT_GE(world.stepUntil(60 * 20, [&] { return world.gull().directionX < 0.0f; }), 0);
    EXPECT_NEAR(world.gull().position.x, east - 1.0f, 1e-3f);
    world.run(60 * 4);
    EXPECT_NEAR(-world.gull().position.y, 300.0f + world.gull().idleHeight, 40.0f)
        << "its height over the water";
}

TEST(SeagullTest, DroppingsFallOnItsTimerWhileTheAllowanceLastsAndOnEveryClickCountingBothStatistics) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    EntityInfo& kind = world.info(T::Seagull);
    // One automatic dropping is allowed, so the first step uses up the whole allowance and the
    // later steps show what the timer does without any.
    kind.dynamicInfo.autoAbilitiesPerYear = 1;
    world.buy<Seagull>(T::Seagull, 0.0f);
    const int32_t before = state.world.balancePoints;
    world.step();
    ASSERT_EQ(world.count(T::PooBall), 1) << "a new gull's count-down is over at once";
    EXPECT_EQ(kind.dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    EXPECT_EQ(state.world.balancePoints - before, 3);
    EXPECT_EQ(state.world.statistics[StatisticType::Poop], 1);
    EXPECT_EQ(state.world.statistics[StatisticType::SeagullPoop], 1);
    const float year = state.parameters.game.yearDuration;
    // The drop winds the timer up again to between 0.08 and 0.11 of a year; the lower limit is
    // loosened by 0.1.
    EXPECT_GE(world.gull().timeUntilNextAutoPoop, 0.08f * year - 0.1f);
    EXPECT_LE(world.gull().timeUntilNextAutoPoop, 0.11f * year);
    const PooBall& dropped = world.last<PooBall>(T::PooBall);
    EXPECT_EQ(dropped.animalType, T::Seagull);
    EXPECT_FALSE(dropped.comesFromClick);
    EXPECT_FLOAT_EQ(dropped.size, 7.0f);
    EXPECT_LT(dropped.position.y, -100.0f) << "it falls from the bird, high up";

    // The allowance used up, the count-down runs on below zero; a new allowance drops at once.
    world.gull().timeUntilNextAutoPoop = 0.05f;
    world.run(10);
    EXPECT_LT(world.gull().timeUntilNextAutoPoop, 0.0f);
    EXPECT_EQ(world.count(T::PooBall), 1);
    // One of two is now used. The count-down is already below zero, so the very next step drops
    // and winds it up again.
    kind.dynamicInfo.autoAbilitiesPerYear = 2;
    world.step();
    EXPECT_EQ(world.count(T::PooBall), 2);
    EXPECT_GT(world.gull().timeUntilNextAutoPoop, 0.0f);

    // Clicks are not limited, pay the click's factor and use no allowance.
    world.lookAt(world.gull().position, 1.0f);
    state.settings.evolutions.insert(Evolution::MoreBPPerClick);
    const int32_t beforeClicks = state.world.balancePoints;
    // No step runs between the clicks, so the timer cannot add a ball of its own and the counts
    // below come from the clicks alone.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(world.gull().onClick(state, world.gull().position + vec2(80.0f, 60.0f), false));
    }
    EXPECT_FALSE(world.gull().onClick(state, world.gull().position + vec2(86.0f, 0.0f), true))
        << "edges are out";
    // Two fell on the timer and three on clicks; the refused click at the edge added none.
    EXPECT_EQ(world.count(T::PooBall), 5);
    EXPECT_TRUE(world.last<PooBall>(T::PooBall).comesFromClick);
    // With the evolution each click pays 6, twice the 3 of a timed dropping, so three clicks bring
    // 18.
    EXPECT_EQ(state.world.balancePoints - beforeClicks, 3 * 6);
    EXPECT_EQ(kind.dynamicInfo.autoAbilitiesTriggeredThisYear, 2);
    EXPECT_EQ(state.world.statistics[StatisticType::Poop], 5);
    EXPECT_EQ(state.world.statistics[StatisticType::SeagullPoop], 5);
    // The world's time has not moved since the last click, so the two times agree.
    EXPECT_FLOAT_EQ(state.lastPoopTime, state.world.t);

    ASSERT_GE(world.stepUntil(60 * 20, [&] { return world.last<PooBall>(T::PooBall).hasLanded; }), 0);
    EXPECT_NEAR(world.last<PooBall>(T::PooBall).position.y, 0.0f, 10.0f);
}

TEST(SeagullTest, TheMoveToolSetsItGlidingAgainAGullInNoStateHangsAndTheEraserTakesIt) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.buy<Seagull>(T::Seagull, 0.0f);
    // Without a state the step leaves the position untouched, hence the exact comparison after 30
    // steps; setPosition is what brings the flying state back.
    world.gull().currentState = GullState::None;
    const vec2 still = world.gull().position;
    world.run(30);
    EXPECT_EQ(world.gull().position, still);
    world.gull().setPosition(state, vec2(300.0f, -900.0f));
    EXPECT_EQ(world.gull().currentState, GullState::FlyingAimlessly);
    world.step();
    EXPECT_NEAR(world.gull().position.x, 300.0f, 10.0f);
    EXPECT_TRUE(world.gull().canBeHunted(state)) << "the move tool may carry it";

    // Starting from one makes the eraser's counting off visible: it falls to 0 on the first click
    // and must not fall to -1 on the second.
    world.info(T::Seagull).dynamicInfo.unlockedCount = 1;
    world.hold(T::Eraser);
    ASSERT_TRUE(world.gull().onClick(state, world.gull().position, false));
    EXPECT_EQ(world.info(T::Seagull).dynamicInfo.unlockedCount, 0);
    EXPECT_EQ(world.count(T::PooBall), 0) << "the eraser drops nothing";
    // Marked already, a second click is a click on a gull again: it drops, and is counted off once.
    ASSERT_TRUE(world.gull().onClick(state, world.gull().position, false));
    EXPECT_EQ(world.count(T::PooBall), 1);
    EXPECT_EQ(world.info(T::Seagull).dynamicInfo.unlockedCount, 0);
    // The erased gull is only marked by the click and stays in its container until this step,
    // which is why it could still be clicked above.
    world.step();
    EXPECT_EQ(world.count(T::Seagull), 0);
}

TEST(SeagullTest, AMeshWithoutARootJointPlacesNoGullAndASavedOneIsDressedAfresh) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.buy<Seagull>(T::Seagull, 0.0f);
    world.run(3);
    // The text is taken while the mesh is still whole, so the damage to the cached mesh below does
    // not reach it.
    std::string saved = world.savedText();

    // This is a reference to the mesh the state keeps, so changing its joints changes what the
    // next spawn gets. The copy in kept is needed to put it back and to know the right root
    // afterwards.
    Mesh& cached = state.loadMesh(Seagull::kMeshFile, 1.0f);
    const Mesh kept = cached;
    // A root is a joint whose parent is -1; giving every joint parent 0 leaves none, so the spawn
    // must refuse and add nothing.
    for (Joint& joint : cached.joints)
        joint.parentI = 0;
    EXPECT_FALSE(state.entityTypeRecord(T::Seagull).spawn(state, true, vec2(0.0f), 0.0f));
    EXPECT_EQ(world.count(T::Seagull), 1);
    cached = kept;

    const std::string from = "\"parentI\":-1";
    int roots = 0;
    // Every root in the whole saved text is turned into a child. The replacement does not contain
    // the searched text, so going on from the next character cannot find the same place twice.
    for (std::size_t at = saved.find(from); at != std::string::npos; at = saved.find(from, at + 1), ++roots)
        saved.replace(at, from.size(), "\"parentI\":0");
    // Without this check the test would pass on an undamaged save if the key were ever written
    // differently.
    ASSERT_GT(roots, 0);
    AloftTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    ASSERT_EQ(second.count(T::Seagull), 1);
    EXPECT_EQ(second.gull().rootJointI, LastRootJoint(kept));
    second.run(5);
    Seagull& gull = second.gull();
    // A root index left at -1 would become a huge number in this cast and read far outside the
    // pose.
    const vec2 root = gull.posedMesh().pose[static_cast<std::size_t>(gull.rootJointI)].position;
    EXPECT_NEAR(glm::length(root - gull.position), 0.0f, 1e-2f) << "posed on the bird, not at -1";
}

// A step only notes what the pose is made of; the mesh is posed when read. Read after every step or
// only at the save, through its glide and a dropping, the saved gulls are the same. (The
// two runs go one after the other from the process's starting values.)
TEST(SeagullTest, ItsMeshIsPosedAsItsLastStepLeftItWheneverItIsRead) {
    // Only the first gull is read during the run; the second takes the forced dropping and is not
    // read before the save in either run.
    const auto run = [](bool readEveryStep) {
        ResetProcessWideValues();
        AloftTestWorld world;
        world.info(T::Seagull).dynamicInfo.autoAbilitiesPerYear = 3;
        world.buy<Seagull>(T::Seagull, 0.0f);
        world.buy<Seagull>(T::Seagull, -900.0f);
        for (int i = 0; i < 240; ++i) {
            world.step();
            if (readEveryStep) world.gull(0).posedMesh();
            if (i == 100) world.gull(1).poop(world.state(), vec2(-900.0f, -700.0f));
        }
        // Gulls and droppings are compared together, so a reading that disturbed the place or time
        // of a dropping would show as well.
        return testing::SavedContainerText(world, T::Seagull) +
               testing::SavedContainerText(world, T::PooBall);
    };
    const std::string everyStep = run(true);
    EXPECT_EQ(run(false), everyStep);
}

TEST(SeagullTest, GullsReadBackTheSameAndGlideOnTheSame) {
    AloftTestWorld first;
    first.info(T::Seagull).dynamicInfo.autoAbilitiesPerYear = 3;
    first.buy<Seagull>(T::Seagull, 0.0f);
    first.buy<Seagull>(T::Seagull, -900.0f);
    first.run(40);
    // The dropping is forced one step before the save, so the save holds a gull that has just
    // dropped and its ball.
    first.gull(1).poop(first.state(), vec2(-900.0f, -700.0f));
    first.step();
    const std::string saved = first.savedText();

    AloftTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(second.savedText(), saved);
    EXPECT_EQ(second.gull(1).posedMesh(), first.gull(1).posedMesh());
    // Equal text right after loading does not show that everything needed was saved; 90 more steps
    // in both worlds would bring out a value that was lost.
    first.run(90);
    second.run(90);
    EXPECT_EQ(testing::SavedContainerText(second, T::Seagull),
              testing::SavedContainerText(first, T::Seagull));
    EXPECT_EQ(testing::SavedContainerText(second, T::PooBall),
              testing::SavedContainerText(first, T::PooBall));
    // An unknown state name gives None, the state in which a gull hangs still until it is moved.
    EXPECT_EQ(SeagullStateFromString("Unknown"), GullState::None);
}

} // namespace
} // namespace Process
