// Mosquitoes through the real simulation step: they drift above the ground, find a deer within reach,
// bite it and are paid once the bite has lasted two seconds, rest through the winter and fly again in
// spring, and read back from a save as they were written.
#include "entities/mammals/MammalTestWorld.h"

#include "container/EntityVectorJson.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/WaterBody.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>

namespace Process {
namespace {

using testing::Arm;
using testing::MammalTestWorld;
using T = EntityType;
using MosquitoState = Mosquito::State;

class MosquitoTest : public ::testing::Test {
  protected:
    MammalTestWorld world;
    TreeGameState& state = world.game();

    void SetUp() override {
        EntityInfo& kind = *state.entityInfo(T::Mosquito);
        kind.dynamicInfo.habitatEdgeWest = -3000.0f;
        kind.dynamicInfo.habitatEdgeEast = 3000.0f;
    }

    // One mosquito set loose by its own spawn, then moved to `at`.
    Mosquito& loose(vec2 at) {
        EXPECT_TRUE(state.entityTypeRecord(T::Mosquito).spawn(state, false, vec2(0.0f), 0.0f));
        Mosquito& m = mosquito(world.count(T::Mosquito) - 1);
        m.position = m.lastPosition = m.targetPosition = at;
        return m;
    }
    Mosquito& mosquito(int i = 0) { return world.container(T::Mosquito).at<Mosquito>(i); }
    // Once drifting, the first mosquito searches in the next step from `offset` above the deer (which
    // walks on meanwhile).
    void searchNextStepAbove(const Deer& deer, vec2 offset) {
        world.step();
        mosquito().position = mosquito().targetPosition = deer.position + offset;
        mosquito().nextHuntT = state.world.t - state.stepLength;
    }

    // Steps until `done` holds, at most `limit` steps; false when it never did.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.step();
        }
        return done();
    }
};

TEST_F(MosquitoTest, AMosquitoFindsADeerNearbyBitesItAndIsPaidAfterTwoSeconds) {
    Deer& deer = world.put<Deer>(T::Deer, 0.0f, 1.0f);
    const uint64_t deerId = world.idOf(T::Deer);
    loose(deer.position + vec2(120.0f, -250.0f));
    state.world.balancePoints = 0;
    searchNextStepAbove(world.deer(), vec2(120.0f, -250.0f));
    world.step();
    ASSERT_EQ(mosquito().currentState, MosquitoState::FlyingTowardsPrey) << "a deer within 200 is found";
    EXPECT_EQ(mosquito().targetEntityType, T::Deer);
    EXPECT_EQ(mosquito().targetEntityId, deerId);

    world.step();
    EXPECT_GE(mosquito().speedTowardsTarget, 40.0f) << "the first speed towards a host";
    ASSERT_TRUE(stepUntil([&] { return mosquito().currentState == MosquitoState::SuckingBlood; }, 60 * 20));
    world.step(); // the bite's first step marks its start
    const float biteStart = mosquito().lastStateSwitchT;
    const Deer& host = world.deer();
    const vec2 onDeer = host.boundsMin + (host.boundsMax - host.boundsMin) * mosquito().targetAnchorPoint;
    EXPECT_NEAR(mosquito().position.x, onDeer.x, 1e-3f) << "it sits on the deer";
    EXPECT_EQ(state.world.balancePoints, 0);

    ASSERT_TRUE(stepUntil([&] { return mosquito().currentState != MosquitoState::SuckingBlood; }, 60 * 4));
    EXPECT_GT(state.world.t - biteStart, Mosquito::kBiteSeconds - 2.0f * state.stepLength);
    EXPECT_EQ(mosquito().currentState, MosquitoState::FlyingAimlessly);
    EXPECT_EQ(state.world.balancePoints, 5);
    EXPECT_EQ(state.world.statistics[StatisticType::MosquitoBites], 1);
}

TEST_F(MosquitoTest, WithNoHostWithinReachItKeepsDriftingAboveTheGroundAndSearchesAgainSoon) {
    world.put<Deer>(T::Deer, 1500.0f, 1.0f);
    loose(vec2(0.0f, -300.0f));
    for (int i = 0; i < 60 * 12; ++i) {
        world.step();
        ASSERT_EQ(mosquito().currentState, MosquitoState::FlyingAimlessly) << "step " << i;
        // Drifting 100 to 600 above the flat ground at y = 0, eased towards its aim.
        ASSERT_LT(mosquito().position.y, 0.0f);
        ASSERT_GT(mosquito().position.y, -700.0f);
    }
    const float wait = mosquito().nextHuntT - state.world.t;
    EXPECT_GT(wait, 0.0f);
    EXPECT_LE(wait, 0.8f);
}

TEST_F(MosquitoTest, OverAPondItsAimAndItsBiteStayAboveTheWater) {
    world.addWater(-400.0f, 400.0f, -20.0f);
    Deer& deer = world.put<Deer>(T::Deer, 0.0f, 1.0f);
    // The deer wades: its lower body under the surface at y = −20.
    deer.position.y = 40.0f;
    loose(vec2(60.0f, -250.0f));
    searchNextStepAbove(world.deer(), vec2(60.0f, -250.0f));
    ASSERT_TRUE(stepUntil([&] { return mosquito().currentState == MosquitoState::SuckingBlood; }, 60 * 30));
    for (int i = 0; i < 30; ++i) {
        world.step();
        if (mosquito().currentState != MosquitoState::SuckingBlood) break;
        EXPECT_LE(mosquito().position.y, -20.0f - 7.0f + 1e-3f);
    }
}

TEST_F(MosquitoTest, ItTurnsAtOnceBeyondItsKindsEdgeAndAClickWithoutTheEraserPassesThrough) {
    Mosquito& m = loose(vec2(3050.0f, -300.0f));
    m.directionX = 1.0f;
    world.step(); // entering the drift plans its next turn seconds away
    EXPECT_EQ(mosquito().directionX, -1.0f) << "beyond the east edge heading east";

    const vec2 near = mosquito().position + vec2(15.0f, 0.0f);
    EXPECT_FALSE(mosquito().onClick(state, near, false));
    Arm(state, T::Eraser);
    EXPECT_TRUE(mosquito().onClick(state, near, true));
    EXPECT_FALSE(mosquito().onClick(state, mosquito().position + vec2(25.0f, 0.0f), false)) << "beyond 20";
}

TEST_F(MosquitoTest, InDeepWinterItRestsInvisiblyAndFliesAgainWhenWinterEnds) {
    loose(vec2(0.0f, -300.0f));
    world.startAt(0.0f); // the turn of the year
    ASSERT_TRUE(stepUntil([&] { return mosquito().currentState == MosquitoState::Hibernate; }, 60 * 30));
    EXPECT_GT(state.winterAmount, mosquito().maxWinterAmount);
    EXPECT_EQ(mosquito().boundsMin, mosquito().boundsMax) << "no bounds: out of sight and out of reach";
    const vec2 rest = mosquito().position;
    world.run(30);
    EXPECT_EQ(mosquito().position, rest);
    Arm(state, T::Eraser);
    EXPECT_TRUE(mosquito().onClick(state, rest + vec2(8.0f, 8.0f), true)) << "the eraser still finds it";

    world.startAt(state.summerStart);
    ASSERT_TRUE(stepUntil([&] { return mosquito().currentState == MosquitoState::FlyingAimlessly; }, 60 * 30));
    world.step();
    EXPECT_LT(mosquito().boundsMin.x, mosquito().boundsMax.x);
}

TEST_F(MosquitoTest, AWebThatIsGoneLetsAHeldMosquitoGoAndItNeverRestsWhileHeld) {
    Mosquito& m = loose(vec2(0.0f, -300.0f));
    m.currentState = MosquitoState::StuckInSpiderWeb;
    m.spiderWebId = 42;
    state.winterAmount = 1.0f;
    world.step();
    EXPECT_EQ(mosquito().currentState, MosquitoState::None) << "no web 42 holds it";
    EXPECT_EQ(mosquito().spiderWebId, 42u);
}

TEST_F(MosquitoTest, MosquitoesInEveryStateReadBackEqualAndUnknownStatesReadAsNone) {
    world.put<Deer>(T::Deer, 0.0f, 1.0f);
    for (const float x : {-1000.0f, 100.0f, 200.0f})
        loose(vec2(x, -300.0f));
    world.run(60 * 6);
    mosquito(0).currentState = MosquitoState::Hibernate;
    mosquito(1).spiderWebId = 7;
    mosquito(1).targetAnchorPoint = vec2(0.25f, 0.75f);
    const std::string saved = testing::SavedContainerText(world, T::Mosquito);

    MammalTestWorld other;
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(saved, document), "");
    EntityVectorV2& copies = other.container(T::Mosquito);
    ASSERT_EQ(ReadContainerJSON(copies, document, other.game()), "");
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(testing::SavedContainerText(other, T::Mosquito), saved);
    EXPECT_EQ(copies.at<Mosquito>(1).targetAnchorPoint, vec2(0.25f, 0.75f));

    EXPECT_EQ(MosquitoStateFromString("Eating"), MosquitoState::None) << "a housefly's state";
    EXPECT_STREQ(MosquitoStateToString(static_cast<MosquitoState>(9)), "Unknown");
}

// The pass over a kind's mosquitoes or houseflies steps each as its own update does: of two like worlds,
// one steps them through their kinds' passes and the other through each one's own update, and their
// records stay alike while they drift over ground and a pond, bite deer, visit droppings and rest
// through a winter.
TEST(TargetingInsectsPassTest, EachKindsPassStepsItsInsectsAsTheirOwnUpdatesDo) {
    const T kinds[] = {T::Mosquito, T::Housefly};
    MammalTestWorld passed;
    MammalTestWorld own;
    for (MammalTestWorld* w : {&passed, &own}) {
        TreeGameState& s = w->game();
        for (const T kind : kinds) {
            EntityInfo& info = *s.entityInfo(kind);
            info.dynamicInfo.habitatEdgeWest = -1200.0f;
            info.dynamicInfo.habitatEdgeEast = 1200.0f;
        }
        w->addWater(-700.0f, -150.0f, -30.0f);
        w->put<Deer>(T::Deer, 100.0f, 1.0f);
        w->put<Deer>(T::Deer, -400.0f, -1.0f);
        for (const float x : {-300.0f, 250.0f, 600.0f})
            w->container(T::PooBall)
                .addEntity<PooBall>(vec2(x, -40.0f), vec2(0.0f), 12.0f, PooBall::kDungColor, T::Deer, s);
        for (int i = 0; i < 8; ++i)
            for (const T kind : kinds)
                ASSERT_TRUE(s.entityTypeRecord(kind).spawn(s, i % 2 == 0, vec2(0.0f), 0.0f));
    }
    // Without a pass of its own, a kind's insects are stepped one by one through their updates.
    for (const T kind : kinds)
        own.game().entityTypeRecord(kind).updateAll = nullptr;

    const auto compare = [&](int step) {
        for (const T kind : kinds)
            ASSERT_EQ(testing::SavedContainerText(passed, kind), testing::SavedContainerText(own, kind))
                << ToInt(kind) << " after step " << step;
    };
    for (int step = 0; step < 60 * 40; ++step) {
        passed.step();
        own.step();
        if (step % 120 == 0) compare(step);
    }
    // Into the winter, where they rest, and out of it again.
    for (MammalTestWorld* w : {&passed, &own})
        w->startAt(0.0f);
    for (int step = 0; step < 60 * 20; ++step) {
        passed.step();
        own.step();
    }
    compare(-1);
    EXPECT_GT(passed.game().world.statistics[StatisticType::MosquitoBites], 0) << "the mosquitoes bit";
    EXPECT_EQ(passed.game().world.balancePoints, own.game().world.balancePoints);
}

} // namespace
} // namespace Process
