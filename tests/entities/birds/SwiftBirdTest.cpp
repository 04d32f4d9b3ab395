// Swifts through the real simulation step: where a bought swift flies and the heights it keeps, a chase
// after the nearest mosquito that ends in a meal and its pay, a chase given up after ten seconds or when
// the prey is gone, the hunts of its own, the clicks it takes and the ones it cannot take, leaving the
// world for the winter and coming back, a mesh without a root joint, and a save.
#include "entities/birds/AloftTestWorld.h"

#include "base/ProcessReset.h"

#include "entities/terrain/WaterBody.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Process {
namespace {

using testing::AloftTestWorld;
using T = EntityType;
using SwiftState = SwiftBird::State;

// Steps until `done` holds, at most `limit` steps; false when it never did.
bool StepUntil(AloftTestWorld& world, int limit, const std::function<bool()>& done) {
    return world.stepUntil(limit, done) >= 0;
}

TEST(SwiftBirdTest, ABoughtSwiftFliesAtOneSpeedAndKeepsBetweenTwoHundredAndAThousandAboveTheGround) {
    AloftTestWorld world;
    SwiftBird& bought = world.buy<SwiftBird>(T::SwiftBird, 500.0f);
    EXPECT_NEAR(bought.position.x, 500.0f, 200.0f);
    EXPECT_GE(-bought.position.y, 200.0f - 100.0f);
    EXPECT_LE(-bought.position.y, 500.0f + 100.0f);
    EXPECT_EQ(bought.currentState, SwiftState::FlyingAimlessly);
    EXPECT_EQ(bought.directionX, bought.overallDirectionX);
    EXPECT_GE(bought.rootJointI, 0);

    const float dt = world.state().stepLength;
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int i = 0; i < 60 * 40; ++i) {
        const vec2 before = world.swift().position;
        world.step();
        const SwiftBird& swift = world.swift();
        ASSERT_NEAR(glm::length(swift.position - before), SwiftBird::kFlightSpeed * dt, 1e-2f)
            << "step " << i;
        if (i > 0) {
            ASSERT_EQ(swift.directionX, swift.velocity.x > 0.0f ? 1.0f : -1.0f);
        }
        lowest = std::min(lowest, -swift.position.y);
        highest = std::max(highest, -swift.position.y);
    }
    // The rules turn it at 200 and 1000; a turn takes a moment (more out of a steep dive), so it
    // overshoots, but it never meets the ground nor climbs away.
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LT(highest, 1400.0f);
    EXPECT_GT(world.swift().boundsMax.x - world.swift().boundsMin.x, 39.0f);
}

TEST(SwiftBirdTest, OverAPondTheFloorIsTheWaterSoItClimbsWhereOverDryLandItWouldNot) {
    AloftTestWorld world;
    world.addWater(-400.0f, 400.0f, -150.0f, 150.0f);
    // 250 above the ground, only 100 above the water.
    world.swiftAt(vec2(0.0f, -250.0f), 0.0f);
    world.swiftAt(vec2(1500.0f, -250.0f), 0.0f);
    world.step();
    EXPECT_TRUE(world.swift(0).hasTargetAngle);
    EXPECT_NEAR(world.swift(0).targetAngle, -30.0f, 1e-3f) << "a climb, going east";
    EXPECT_FALSE(world.swift(1).hasTargetAngle);
}

TEST(SwiftBirdTest, AClickSendsItAfterTheNearestMosquitoWhichItEatsForItsPricePlusFifty) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    const uint64_t far = world.mosquitoAt(vec2(-900.0f, -400.0f));
    const uint64_t near = world.mosquitoAt(vec2(300.0f, -250.0f));
    world.step();
    const int32_t worth = world.info(T::Mosquito).currentCost(state.settings.evolutions);
    const int32_t before = state.world.balancePoints;
    const int32_t hunted = state.world.statistics[StatisticType::AnimalsHunted];

    ASSERT_TRUE(world.swift().onClick(state, world.swift().position + vec2(50.0f, -50.0f), false));
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingTowardsPrey);
    world.step();
    EXPECT_EQ(world.swift().targetEntityType, T::Mosquito);
    EXPECT_EQ(world.swift().targetEntityId, near);

    ASSERT_TRUE(StepUntil(world, 60 * 10, [&] { return world.count(T::Mosquito) == 1; }));
    EXPECT_NE(FindLiving(state, T::Mosquito, far), nullptr);
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly);
    EXPECT_EQ(world.swift().targetEntityType, T::None);
    EXPECT_EQ(state.world.balancePoints - before, worth + 50);
    EXPECT_EQ(state.world.statistics[StatisticType::AnimalsHunted], hunted + 1);
    EXPECT_EQ(world.info(T::Mosquito).dynamicInfo.unlockedCount, 1) << "the eaten mosquito's count fell";
}

TEST(SwiftBirdTest, AChaseIsGivenUpAfterTenSecondsAndAtOnceWhenThePreyIsGone) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    const uint64_t prey = world.mosquitoAt(vec2(600.0f, -400.0f));
    world.step();
    world.swift().startChase();
    world.step();
    ASSERT_EQ(world.swift().targetEntityId, prey);
    const float start = world.swift().lastStateSwitchT;
    // The mosquito keeps ahead of the swift, out of its reach.
    for (int i = 0; i < 60 * 11 && world.swift().currentState == SwiftState::FlyingTowardsPrey; ++i) {
        Mosquito* m = FindLivingAs<Mosquito>(state.world, T::Mosquito, prey);
        ASSERT_NE(m, nullptr);
        m->position = m->lastPosition = m->targetPosition = world.swift().position + vec2(0.0f, -300.0f);
        world.step();
    }
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly);
    EXPECT_NEAR(state.world.t - start, SwiftBird::kMaxChaseSeconds, 3.0f * state.stepLength);
    EXPECT_EQ(world.count(T::Mosquito), 1);

    // A chase whose prey is taken away ends in the next step.
    world.swift().startChase();
    world.step();
    ASSERT_EQ(world.swift().currentState, SwiftState::FlyingTowardsPrey);
    world.container(T::Mosquito).markEntityForDeletion<Mosquito>(world.at<Mosquito>(T::Mosquito));
    world.step();
    ASSERT_EQ(world.count(T::Mosquito), 0);
    world.step();
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly);
    EXPECT_EQ(world.swift().targetEntityType, T::None);
}

TEST(SwiftBirdTest, AClickRightAfterAChaseThatFoundNothingIsNotLost) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    world.step();
    const vec2 at = world.swift().position;
    ASSERT_TRUE(world.swift().onClick(state, at, false));
    world.step();
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly) << "no prey: one step of chase only";

    // The very next click, with a mosquito about now, starts a chase after it, timed from now.
    const uint64_t prey = world.mosquitoAt(world.swift().position + vec2(900.0f, 0.0f));
    ASSERT_TRUE(world.swift().onClick(state, world.swift().position, false));
    world.step();
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingTowardsPrey);
    EXPECT_EQ(world.swift().targetEntityId, prey);
    EXPECT_NEAR(world.swift().lastStateSwitchT, state.world.t - state.stepLength, 1e-4f);

    // A click on a swift already chasing changes nothing, its clock included.
    world.run(30);
    const float started = world.swift().lastStateSwitchT;
    ASSERT_TRUE(world.swift().onClick(state, world.swift().position, false));
    world.step();
    EXPECT_EQ(world.swift().lastStateSwitchT, started);
}

TEST(SwiftBirdTest, ItHuntsByItselfWhileTheAllowanceLastsThreeSecondsApartAndNeverInWinter) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    EntityInfo& kind = world.info(T::SwiftBird);
    kind.dynamicInfo.autoAbilitiesPerYear = 2;
    world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    world.mosquitoAt(vec2(2500.0f, -300.0f));
    world.swift().lastHuntT = state.world.t;
    ASSERT_TRUE(StepUntil(world, 60 * 5,
                          [&] { return world.swift().currentState == SwiftState::FlyingTowardsPrey; }));
    EXPECT_EQ(kind.dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    EXPECT_GT(state.world.t - 3.0f, 0.0f);
    world.step();
    EXPECT_EQ(world.swift().targetEntityType, T::Mosquito);

    // In winter neither a click nor the allowance starts a chase.
    world.swift().position = world.swift().lastPosition = vec2(0.0f, -400.0f);
    kind.dynamicInfo.autoAbilitiesTriggeredThisYear = 0;
    world.swift().currentState = SwiftState::FlyingAimlessly;
    world.swift().lastHuntT = -100.0f;
    state.winterAmount = 0.5f;
    state.yearPhase = 0.2f;
    world.lookAt(world.swift().position, 1.0f);
    world.swift().update(state);
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly);
    EXPECT_TRUE(world.swift().onClick(state, world.swift().position, false));
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly);
    EXPECT_EQ(kind.dynamicInfo.autoAbilitiesTriggeredThisYear, 0);
}

TEST(SwiftBirdTest, InWinterItLeavesTheWorldWaitsOutOfSightAndReachAndComesBackInSeason) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    const float east = state.unlockedWorldEast();
    world.swiftAt(vec2(east - 300.0f, -500.0f), 0.0f);
    world.startAt(0.0f); // the turn of the year
    ASSERT_TRUE(
        StepUntil(world, 60 * 10, [&] { return world.swift().currentState == SwiftState::OutsideForest; }));
    EXPECT_GT(world.swift().position.x, east);
    EXPECT_TRUE(IsHidden(world.swift()));
    const vec2 away = world.swift().position;
    world.run(60);
    EXPECT_EQ(world.swift().position, away) << "it waits where it left";
    world.lookAt(away, 1.0f);
    world.hold(T::Eraser);
    EXPECT_FALSE(world.swift().onClick(state, away, true)) << "not even the eraser reaches it";

    state.world.selectedToolIndex = -1;
    world.startAt(state.summerStart);
    ASSERT_TRUE(StepUntil(world, 60 * 20, [&] { return world.swift().position.x < east; }));
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly);
    EXPECT_LT(world.swift().overallDirectionX, 0.0f) << "the edge turned it back into the world";
    EXPECT_FALSE(IsHidden(world.swift()));
}

TEST(SwiftBirdTest, OnlyASwiftInViewTakesAClickAndTheEraserTakesItWithItsCounters) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    world.step();
    const vec2 at = world.swift().position;
    world.lookAt(at + vec2(2000.0f, 0.0f), 1.0f);
    EXPECT_FALSE(world.swift().onClick(state, at, true)) << "off the view";
    world.lookAt(at, 1.0f);
    EXPECT_TRUE(world.swift().onClick(state, at + vec2(59.0f, -59.0f), true));
    EXPECT_FALSE(world.swift().onClick(state, at + vec2(60.0f, 0.0f), true)) << "the reach's edge is outside";

    EntityInfo& kind = world.info(T::SwiftBird);
    kind.dynamicInfo.unlockedCount = 3;
    world.hold(T::Eraser);
    EXPECT_TRUE(world.swift().onClick(state, at, false));
    EXPECT_EQ(kind.dynamicInfo.unlockedCount, 2);
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingAimlessly) << "the eraser sends it on no chase";
    // Marked already, a second click is a click on a swift again: it chases, and is counted off once.
    EXPECT_TRUE(world.swift().onClick(state, at, false));
    EXPECT_EQ(world.swift().currentState, SwiftState::FlyingTowardsPrey);
    EXPECT_EQ(kind.dynamicInfo.unlockedCount, 2);
    world.step();
    EXPECT_EQ(world.count(T::SwiftBird), 0);
}

TEST(SwiftBirdTest, AMeshWithoutARootJointPlacesNoSwiftAndASavedOneIsDressedAfresh) {
    AloftTestWorld world;
    TreeGameState& state = world.state();
    world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    world.run(3);
    std::string saved = world.savedText();

    Mesh& cached = state.loadMesh(SwiftBird::kMeshFile, 1.0f);
    const Mesh kept = cached;
    for (Joint& joint : cached.joints)
        joint.parentI = 0;
    EXPECT_FALSE(state.entityTypeRecord(T::SwiftBird).spawn(state, true, vec2(0.0f), 0.0f));
    EXPECT_EQ(world.count(T::SwiftBird), 1);
    cached = kept;

    // The saved body's joints all hang from one another: no root to pose from.
    const std::string from = "\"parentI\":-1";
    int roots = 0;
    for (std::size_t at = saved.find(from); at != std::string::npos; at = saved.find(from, at + 1), ++roots)
        saved.replace(at, from.size(), "\"parentI\":0");
    ASSERT_GT(roots, 0);
    AloftTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    ASSERT_EQ(second.count(T::SwiftBird), 1);
    EXPECT_EQ(second.swift().rootJointI, LastRootJoint(kept));
    EXPECT_EQ(second.swift().mesh.joints, kept.joints);
    second.run(5);
    EXPECT_TRUE(std::isfinite(second.swift().posedMesh().pose[0].position.x));
}

// A step only notes what the pose is made of; the mesh is posed when read. Read after every step or
// only at the save, the saved swifts are the same, through climbs and dives that flap the wings. (The
// two runs go one after the other from the process's starting values.)
TEST(SwiftBirdTest, ItsMeshIsPosedAsItsLastStepLeftItWheneverItIsRead) {
    int flapping = 0;
    const auto run = [&flapping](bool readEveryStep) {
        ResetProcessWideValues();
        AloftTestWorld world;
        world.swiftAt(vec2(0.0f, -400.0f), 0.0f);
        world.swiftAt(vec2(-800.0f, -600.0f), 180.0f);
        for (int i = 0; i < 240; ++i) {
            world.step();
            if (!readEveryStep) continue;
            const float flapT = world.swift(0).flapT;
            world.swift(0).posedMesh();
            world.swift(1).posedMesh();
            if (world.swift(0).flapT != flapT) ADD_FAILURE() << "reading the mesh moved the wing beat";
            if (i > 0 && std::abs(world.swift(0).acceleration.y) > 0.034f) ++flapping;
        }
        return testing::SavedContainerText(world, T::SwiftBird);
    };
    const std::string everyStep = run(true);
    EXPECT_GT(flapping, 0);
    EXPECT_EQ(run(false), everyStep);
}

TEST(SwiftBirdTest, SwiftsReadBackTheSameAndFlyOnTheSame) {
    AloftTestWorld first;
    first.swiftAt(vec2(0.0f, -400.0f), 0.0f);
    first.swiftAt(vec2(-800.0f, -600.0f), 180.0f);
    first.mosquitoAt(vec2(1500.0f, -300.0f));
    first.run(20);
    first.swift(0).startChase();
    first.run(20);
    ASSERT_EQ(first.swift(0).currentState, SwiftState::FlyingTowardsPrey);
    const std::string saved = first.savedText();

    AloftTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(second.savedText(), saved);
    EXPECT_EQ(second.swift(1).posedMesh(), first.swift(1).posedMesh());
    first.run(60);
    second.run(60);
    EXPECT_EQ(testing::SavedContainerText(second, T::SwiftBird),
              testing::SavedContainerText(first, T::SwiftBird));
    EXPECT_EQ(SwiftBirdStateFromString("Unknown"), SwiftState::None);
    EXPECT_STREQ(SwiftBirdStateToString(static_cast<SwiftState>(9)), "Unknown");
}

} // namespace
} // namespace Process
