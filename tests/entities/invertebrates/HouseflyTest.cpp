// Houseflies through the real simulation step: they drift above the ground, choose a landed dropping, a
// sundew or a rowan seed within reach, sit on it two seconds and are paid 10 for the visit (laying eggs
// in a dropping, feeding on a seed or a sundew), pass over droppings they cannot reach and other trees'
// seeds, rest through the winter and read back from a save as they were written.
#include "entities/mammals/SquirrelTestWorld.h"

#include "container/EntityVectorJson.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/smallplants/Sundew.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityStats.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <string>

namespace Process {
namespace {

using testing::Arm;
using testing::SquirrelWorld;
using T = EntityType;
using HouseflyFlyState = Housefly::State;

// The walking mammals' world with trees to hang seeds on, the fly's and the sundew's range over all of
// it and the clock well past its start.
class FlyMeadow : public SquirrelWorld {
  public:
    TreeGameState& state = game();

    FlyMeadow() {
        for (const T kind : {T::Housefly, T::Sundew}) {
            EntityInfo& info = *state.entityInfo(kind);
            info.dynamicInfo.habitatEdgeWest = -3000.0f;
            info.dynamicInfo.habitatEdgeEast = 3000.0f;
        }
        // The sundews here are places to feed, not traps.
        state.entityInfo(T::Sundew)->dynamicInfo.autoAbilitiesPerYear = 0;
        state.world.t = 10.0f;
    }

    // One fly set loose by its own spawn, then moved to `at`.
    Housefly& loose(vec2 at) {
        EXPECT_TRUE(state.entityTypeRecord(T::Housefly).spawn(state, false, vec2(0.0f), 0.0f));
        Housefly& f = fly(count(T::Housefly) - 1);
        f.position = f.lastPosition = f.targetPosition = at;
        return f;
    }
    Housefly& fly(int i = 0) { return container(T::Housefly).at<Housefly>(i); }
    // A deer's dropping let fall at x, stepped until it lies on the ground.
    PooBall& landedDropping(float x) {
        container(T::PooBall).addEntity<PooBall>(vec2(x, -40.0f), vec2(0.0f), 12.0f, PooBall::kDungColor, T::Deer,
                                                 state);
        const int index = count(T::PooBall) - 1;
        EXPECT_TRUE(stepUntil([&] { return dropping(index).hasLanded; }, 60 * 10));
        return dropping(index);
    }
    PooBall& dropping(int i = 0) { return container(T::PooBall).at<PooBall>(i); }
    // The fly searches in its next step.
    void searchNow(Housefly& f) {
        f.currentState = f.lastState = HouseflyFlyState::FlyingAimlessly;
        f.nextHuntT = state.world.t - state.stepLength;
    }
    int paid(T source, Activity activity, T target) {
        return state.world.entityStats[source].entries[BPHistoryType::BPGained].entries[activity].entries[target];
    }
};

class HouseflyTest : public ::testing::Test, public FlyMeadow {};

// Each place a fly visits, alone within its reach: what the visit is booked as and for which kind.
TEST(HouseflyVisitTest, AFlyVisitsADroppingASundewOrARowanSeedSitsTwoSecondsAndIsPaidTen) {
    struct Case {
        const char* what;
        T targetKind;
        Activity activity;
        T bookedFor;
    };
    for (const Case& c : {Case{"a deer's dropping", T::PooBall, Activity::LayEggInPoop, T::Deer},
                          Case{"a sundew", T::Sundew, Activity::EatNectar, T::Sundew},
                          Case{"a rowan seed", T::Seed, Activity::EatNectar, T::Rowan}}) {
        SCOPED_TRACE(c.what);
        FlyMeadow m;
        GameWorld& world = m.state.world;
        if (c.targetKind == T::PooBall) m.landedDropping(100.0f);
        if (c.targetKind == T::Sundew) {
            ASSERT_TRUE(SpawnSundew(m.state, false, vec2(100.0f, 0.0f), 0.0f));
        }
        if (c.targetKind == T::Seed) m.hangSeed(m.birchWithBranch(0.0f, -400.0f, 200.0f, 4000.0f, T::Rowan), 1, 120.0f);
        m.searchNow(m.loose(vec2(-50.0f, -300.0f)));
        world.balancePoints = 0;
        m.step();
        ASSERT_EQ(m.fly().currentState, HouseflyFlyState::FlyingTowardsTarget) << "the one place within 200 is chosen";
        EXPECT_EQ(m.fly().targetEntityType, c.targetKind);
        m.step();
        EXPECT_FLOAT_EQ(m.fly().speedTowardsTarget, 190.0f) << "it sets off at 190 towards a still target";

        ASSERT_TRUE(m.stepUntil([&] { return m.fly().currentState == HouseflyFlyState::Eating; }, 60 * 10));
        m.step(); // the visit's first step marks its start
        const float visitStart = m.fly().lastStateSwitchT;
        const Entity* target = FindLiving(m.state, m.fly().targetEntityType, m.fly().targetEntityId);
        ASSERT_NE(target, nullptr);
        EXPECT_GE(m.fly().position.x, target->boundsMin.x - 1e-3f) << "it sits on what it visits";
        EXPECT_LE(m.fly().position.x, target->boundsMax.x + 1e-3f);
        EXPECT_EQ(world.balancePoints, 0);

        ASSERT_TRUE(m.stepUntil([&] { return m.fly().currentState != HouseflyFlyState::Eating; }, 60 * 4));
        EXPECT_GT(world.t - visitStart, Housefly::kVisitSeconds - 2.0f * m.state.stepLength);
        EXPECT_EQ(m.fly().currentState, HouseflyFlyState::FlyingAimlessly);
        EXPECT_EQ(world.balancePoints, 10);
        EXPECT_EQ(m.paid(T::Housefly, c.activity, c.bookedFor), 10);
        EXPECT_EQ(world.entityStats[c.bookedFor].entries[BPHistoryType::BPGained].entries[c.activity].value, 10)
            << "the visited kind books it too";
    }
}

// Only what it can reach is a candidate: landed droppings on the ground and out of the water, sundews
// and rowan seeds, each within 200 to either side (200 itself included).
TEST_F(HouseflyTest, ItPassesOverFallingSunkAndBuriedDroppingsOtherTreesSeedsAndAnythingBeyond200) {
    addWater(600.0f, 1000.0f, -20.0f);
    landedDropping(800.0f); // under the pond's surface
    landedDropping(-300.0f).position.y += 70.0f; // buried more than 60 below the ground
    container(T::PooBall).addEntity<PooBall>(vec2(-600.0f, -200.0f), vec2(0.0f), 12.0f,
                                                   PooBall::kDungColor, T::Deer, state); // still falling
    Tree& birch = birchWithBranch(1500.0f, -400.0f, 200.0f);
    hangSeed(birch, 1, 100.0f);
    ASSERT_TRUE(SpawnSundew(state, false, vec2(-1800.0f, 0.0f), 0.0f));

    for (const float x : {800.0f, -300.0f, -600.0f, 1600.0f, -1599.0f}) {
        Housefly& f = loose(vec2(x, -300.0f));
        f.targetEntityType = T::None;
        f.targetEntityId = 0;
        f.searchForTarget(state);
        EXPECT_EQ(f.currentState, HouseflyFlyState::FlyingAimlessly) << "at x = " << x;
        EXPECT_EQ(f.targetEntityType, T::None) << "at x = " << x;
    }
    Housefly& edge = loose(vec2(-1600.0f, -300.0f));
    edge.searchForTarget(state);
    EXPECT_EQ(edge.currentState, HouseflyFlyState::FlyingTowardsTarget) << "a sundew exactly 200 away";
    EXPECT_EQ(edge.targetEntityType, T::Sundew);
}

// A target that goes while the fly is on its way or sitting on it sends it back to its drift unpaid.
TEST_F(HouseflyTest, AVisitedDroppingThatGoesSendsItBackToItsDriftWithoutPay) {
    landedDropping(100.0f);
    Housefly& f = loose(vec2(0.0f, -300.0f));
    searchNow(f);
    step();
    ASSERT_EQ(fly().currentState, HouseflyFlyState::FlyingTowardsTarget);
    ASSERT_TRUE(stepUntil([&] { return fly().currentState == HouseflyFlyState::Eating; }, 60 * 10));
    state.world.balancePoints = 0;
    container(T::PooBall).clear<PooBall>();
    run(2);
    EXPECT_EQ(fly().currentState, HouseflyFlyState::FlyingAimlessly);
    EXPECT_EQ(state.world.balancePoints, 0);
}

TEST_F(HouseflyTest, InDeepWinterItRestsInvisiblyAndOnlyTheEraserReachesIt) {
    loose(vec2(0.0f, -300.0f));
    const vec2 near = fly().position + vec2(15.0f, 0.0f);
    EXPECT_FALSE(fly().onClick(state, near, false)) << "without the eraser a click passes through";
    startAt(0.0f); // the turn of the year
    ASSERT_TRUE(stepUntil([&] { return fly().currentState == HouseflyFlyState::Hibernate; }, 60 * 30));
    EXPECT_EQ(fly().boundsMin, fly().boundsMax) << "no bounds: out of sight and out of reach";
    Arm(state, T::Eraser);
    EXPECT_TRUE(fly().onClick(state, fly().position + vec2(8.0f, 8.0f), true)) << "the eraser still finds it";
}

TEST_F(HouseflyTest, HousefliesInEveryStateReadBackEqualAndUnknownStatesReadAsNone) {
    landedDropping(100.0f);
    for (const float x : {-1000.0f, 100.0f, 200.0f})
        loose(vec2(x, -300.0f));
    searchNow(fly(1));
    run(60 * 3);
    fly(0).currentState = HouseflyFlyState::Hibernate;
    fly(2).currentState = HouseflyFlyState::StuckInSpiderWeb;
    fly(2).spiderWebId = 7;
    fly(2).targetAnchorPoint = vec2(0.25f, 0.75f);
    const std::string saved = testing::SavedContainerText(*this, T::Housefly);
    EXPECT_NE(saved.find("\"targetEntityType\""), std::string::npos);

    SquirrelWorld other;
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(saved, document), "");
    EntityVectorV2& copies = other.container(T::Housefly);
    ASSERT_EQ(ReadContainerJSON(copies, document, other.game()), "");
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(testing::SavedContainerText(other, T::Housefly), saved);
    EXPECT_EQ(copies.at<Housefly>(2).currentState, HouseflyFlyState::StuckInSpiderWeb);

    EXPECT_EQ(HouseflyStateFromString("SuckingBlood"), HouseflyFlyState::None) << "a mosquito's state";
    EXPECT_STREQ(HouseflyStateToString(static_cast<HouseflyFlyState>(9)), "Unknown");
}

} // namespace
} // namespace Process
