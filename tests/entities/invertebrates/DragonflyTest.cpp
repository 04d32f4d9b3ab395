// Dragonflies through the real simulation step: they hang in the air and dart to points 100 to 500 above
// the ground, kept within their range; they chase a housefly before a mosquito (the first in reach, not
// the nearest) when hovering ends within their allowance or on a click, and eat it on contact for its
// price and fifty; a prey gone mid-chase ends the chase unpaid; they rest unseen through the winter; a
// hovered one is drawn lighter without touching the shared mesh; and they read back from a save.
#include "entities/GroundLifeTestWorld.h"

#include "animation/Mesh.h"
#include "entities/invertebrates/Dragonfly.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "model/EntityStats.h"
#include "parameters/Random.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <set>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;
using DragonflyState = Dragonfly::State;

// Each test sets a dragonfly hovering at a chosen point, places motionless prey around it, and
// then either ends the hover, clicks the insect or turns the season before stepping the world. The
// fixture gives all three kinds a wide range and a yearly allowance of 0, so no hunt starts by
// itself until a test raises the allowance. Hovers are parked far ahead in time, so a test decides
// when a flight begins by moving nextMoveToTargetT back to now. After steps the tests mostly look
// the insects up again by index or id instead of keeping old references.
struct DragonflyWorld : GroundLifeTestWorld {
    DragonflyWorld() {
        for (const T kind : {T::Dragonfly, T::Mosquito, T::Housefly}) {
            DynamicEntityInfo& range = info(kind).dynamicInfo;
            range.habitatEdgeWest = -3000.0f;
            range.habitatEdgeEast = 3000.0f;
            range.autoAbilitiesPerYear = 0;
        }
    }
    Dragonfly& dragonfly(int i = 0) { return at<Dragonfly>(T::Dragonfly, i); }
    // One dragonfly set loose by its own spawn, then held hovering at `at` for a long while.
    Dragonfly& hoveringAt(vec2 at) {
        EXPECT_TRUE(state().entityTypeRecord(T::Dragonfly).spawn(state(), false, vec2(0.0f), 0.0f));
        Dragonfly& d = last<Dragonfly>(T::Dragonfly);
        // The last position and last state are set along with the current ones, so no move or
        // change of state is left over from the spawn.
        d.position = d.lastPosition = at;
        d.currentState = d.lastState = DragonflyState::Hovering;
        d.nextMoveToTargetT = state().world.t + 1000.0f;
        // The box is laid by hand, 54 wide and 40 high around the point, because several tests
        // click the dragonfly before any step has run.
        d.boundsMin = at - vec2(27.0f, 20.0f);
        d.boundsMax = at + vec2(27.0f, 20.0f);
        return d;
    }
    // An insect of the kind resting at `at` through the whole test (its winter threshold below any winter).
    template <class Insect> Insect& restingAt(T kind, vec2 at) {
        EXPECT_TRUE(state().entityTypeRecord(kind).spawn(state(), false, vec2(0.0f), 0.0f));
        Insect& insect = last<Insect>(kind);
        // With the target set to its own place as well, the insect has nowhere left to fly to.
        insect.position = insect.lastPosition = insect.targetPosition = at;
        // Even a winter amount of 0 is above -1, so it keeps to its rest in summer too.
        insect.maxWinterAmount = -1.0f;
        return insect;
    }
    // Points booked to dragonflies for hunting this one kind of prey. It is read beside the
    // overall balance, so that a payment booked under the wrong prey shows up.
    int paid(T target) {
        return state()
            .world.entityStats[T::Dragonfly]
            .entries[BPHistoryType::BPGained]
            .entries[Activity::Hunt]
            .entries[target];
    }
};

TEST(DragonflyTest, AHouseflyInReachComesBeforeANearerMosquitoAndTheFirstHouseflyBeforeANearerOne) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    Dragonfly& d = world.hoveringAt(vec2(0.0f, -300.0f));
    // Only 10 away, so choosing by distance alone would pick this one.
    world.restingAt<Mosquito>(T::Mosquito, vec2(10.0f, -300.0f));
    world.restingAt<Housefly>(T::Housefly, vec2(-700.0f, -300.0f)); // out of reach
    // This fly is 590 away and in reach, while the one before it is 700 away and is not. It has
    // index 1, ahead of the fly at 100, so a search that stops at the first match in container
    // order must return it.
    world.restingAt<Housefly>(T::Housefly, vec2(590.0f, -300.0f));
    world.restingAt<Housefly>(T::Housefly, vec2(100.0f, -300.0f));
    ASSERT_TRUE(d.onClick(state, d.position, false));
    EXPECT_EQ(d.targetEntityType, T::Housefly);
    EXPECT_EQ(d.targetEntityId, world.container(T::Housefly).idOfEntityAtIndex(1));
    EXPECT_EQ(d.currentState, DragonflyState::FlyingToTargetPosition);

    // With no housefly in reach, the mosquito.
    Dragonfly& west = world.hoveringAt(vec2(2000.0f, -300.0f));
    // About 447 away (400 across, 200 up). The houseflies are now at least 1410 away and the first
    // mosquito 1990, so this second mosquito, index 1, is the only prey in reach.
    world.restingAt<Mosquito>(T::Mosquito, vec2(2400.0f, -100.0f));
    ASSERT_TRUE(west.onClick(state, west.position, false));
    EXPECT_EQ(west.targetEntityType, T::Mosquito);
    EXPECT_EQ(west.targetEntityId, world.container(T::Mosquito).idOfEntityAtIndex(1));
}

TEST(DragonflyTest, ChasesAndEatsARestingMosquitoForItsPriceAndFifty) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    // One hunt a year, which lets the end of the hover start a chase without a click.
    world.info(T::Dragonfly).dynamicInfo.autoAbilitiesPerYear = 1;
    Dragonfly& d = world.hoveringAt(vec2(0.0f, -300.0f));
    d.nextMoveToTargetT = state.world.t;
    world.restingAt<Mosquito>(T::Mosquito, vec2(450.0f, -150.0f));
    world.step();
    world.step();
    ASSERT_EQ(world.dragonfly().targetEntityType, T::Mosquito) << "hovering ended within its allowance";
    EXPECT_EQ(world.info(T::Dragonfly).dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    // Price and count are read while the mosquito still lives, because eating it lowers the
    // unlocked count checked below.
    const int32_t price = world.info(T::Mosquito).currentCost(state.settings.evolutions);
    const int32_t count = world.info(T::Mosquito).dynamicInfo.unlockedCount;
    const int32_t before = state.world.balancePoints;
    ASSERT_GE(world.stepUntil(240, [&] { return world.count(T::Mosquito) == 0; }), 0);
    EXPECT_EQ(state.world.balancePoints - before, price + 50);
    EXPECT_EQ(world.paid(T::Mosquito), price + 50);
    EXPECT_EQ(world.info(T::Mosquito).dynamicInfo.unlockedCount, count - 1);
    EXPECT_EQ(world.dragonfly().currentState, DragonflyState::Hovering);
    EXPECT_EQ(world.dragonfly().targetEntityType, T::None);
    EXPECT_GT(world.dragonfly().directionX, 0.0f) << "it faces the way it flew";
}

// It tells its arrival from where its move took it: a prey three and a half steps of flight away is
// taken in the second step, the one that brings it within two steps of it.
TEST(DragonflyTest, ItTakesItsPreyInTheStepThatBringsItWithinTwoStepsOfFlight) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    Dragonfly& d = world.hoveringAt(vec2(0.0f, -300.0f));
    // The length flown in one step, so the distances below hold whatever the speed or step length
    // is.
    const float flight = Dragonfly::kSpeed * state.stepLength;
    world.restingAt<Mosquito>(T::Mosquito, vec2(3.5f * flight, -300.0f));
    ASSERT_TRUE(d.onClick(state, d.position, false));
    ASSERT_EQ(d.targetEntityType, T::Mosquito);
    world.step();
    EXPECT_EQ(world.count(T::Mosquito), 1) << "two and a half steps away after the first";
    EXPECT_EQ(world.dragonfly().currentState, DragonflyState::FlyingToTargetPosition);
    world.step();
    EXPECT_EQ(world.count(T::Mosquito), 0) << "one and a half steps away after the second: taken";
    EXPECT_EQ(world.dragonfly().currentState, DragonflyState::Hovering);
    // It stays where its second step took it, at 2 flights, and is not moved onto the prey at 3.5.
    EXPECT_NEAR(world.dragonfly().position.x, 2.0f * flight, 1e-3f);
}

TEST(DragonflyTest, WithItsAllowanceSpentItOnlyDartsButAClickStillHunts) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    Dragonfly& d = world.hoveringAt(vec2(0.0f, -300.0f));
    // The hover ends at the next step. The allowance is still the fixture's 0, so the mosquito 200
    // away must be ignored.
    d.nextMoveToTargetT = state.world.t;
    world.restingAt<Mosquito>(T::Mosquito, vec2(200.0f, -300.0f));
    world.step();
    EXPECT_EQ(world.dragonfly().currentState, DragonflyState::FlyingToTargetPosition);
    EXPECT_EQ(world.dragonfly().targetEntityType, T::None) << "a dart to a random point";
    Dragonfly& clicked = world.dragonfly();
    // The two clicks bracket the reach. With a half width of 27 and a margin of 10 the limit lies
    // at 37, so 30 to the side is taken and 40 is refused.
    ASSERT_TRUE(clicked.onClick(state, clicked.position + vec2(30.0f, 0.0f), false))
        << "within 10 of its box";
    EXPECT_FALSE(clicked.onClick(state, clicked.position + vec2(40.0f, 0.0f), false));
    EXPECT_EQ(world.dragonfly().targetEntityType, T::Mosquito);
    // The click began a hunt, yet the count stays at 0: only hunts it starts by itself use up the
    // allowance.
    EXPECT_EQ(world.info(T::Dragonfly).dynamicInfo.autoAbilitiesTriggeredThisYear, 0);

    // Clicked again while chasing, it keeps its mosquito over a nearer one, but takes a fly in reach.
    const uint64_t chased = world.dragonfly().targetEntityId;
    world.restingAt<Mosquito>(T::Mosquito, world.dragonfly().position + vec2(5.0f, 0.0f));
    ASSERT_TRUE(world.dragonfly().onClick(state, world.dragonfly().position, false));
    EXPECT_EQ(world.dragonfly().targetEntityId, chased);
    world.restingAt<Housefly>(T::Housefly, world.dragonfly().position + vec2(300.0f, 0.0f));
    ASSERT_TRUE(world.dragonfly().onClick(state, world.dragonfly().position, false));
    EXPECT_EQ(world.dragonfly().targetEntityType, T::Housefly);
}

TEST(DragonflyTest, APreyGoneMidChaseSendsItBackToHoveringUnpaid) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    Dragonfly& d = world.hoveringAt(vec2(0.0f, -300.0f));
    Mosquito& prey = world.restingAt<Mosquito>(T::Mosquito, vec2(500.0f, -300.0f));
    ASSERT_TRUE(d.onClick(state, d.position, false));
    world.step();
    // With the eraser held, the click on the mosquito removes it instead of doing what a click on
    // it normally does.
    world.hold(T::Eraser);
    ASSERT_TRUE(world.at<Mosquito>(T::Mosquito).onClick(state, prey.position, false));
    world.step();
    world.step();
    EXPECT_EQ(world.dragonfly().currentState, DragonflyState::Hovering);
    EXPECT_EQ(world.dragonfly().targetEntityType, T::None);
    EXPECT_EQ(world.paid(T::Mosquito), 0);
}

TEST(DragonflyTest, DartsEndAHundredToFiveHundredAboveTheGroundAndComeBackInsideItsRange) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    // The edge is drawn in to 1000 while the dragonfly hovers at 1100, so every dart starts
    // outside the range.
    world.info(T::Dragonfly).dynamicInfo.habitatEdgeEast = 1000.0f;
    world.hoveringAt(vec2(1100.0f, -300.0f));
    for (int i = 0; i < 40; ++i) {
        Dragonfly& again = world.dragonfly();
        again.position = vec2(1100.0f, -300.0f);
        again.currentState = again.lastState = DragonflyState::Hovering;
        again.nextMoveToTargetT = state.world.t;
        // The dart's two draws: its x, then its height from the lower end of the span (100) up.
        Random draws = state.world.random;
        const float dx = draws.uniform(-700.0f, 700.0f);
        // The order of the bounds matters, as up is negative: a draw a quarter of the way along
        // gives -200, where swapped bounds would give -400.
        const float up = draws.uniform(-100.0f, -500.0f);
        world.step();
        const vec2 aim = world.dragonfly().targetPosition;
        // Only aims that already fall inside the edge, with dx at -100 or less, can be compared
        // directly with the draw.
        if (1100.0f + dx <= 1000.0f) {
            EXPECT_NEAR(aim.x, 1100.0f + dx, 1e-2f);
            EXPECT_NEAR(aim.y, up, 1e-3f) << "over flat ground at 0";
        }
        EXPECT_LE(aim.x, 1000.0f) << "beyond the east edge, aims east of it are mirrored back";
        // A mirrored aim is twice the edge less the raw one: dx 300 gives 1400, which becomes 600.
        // The farthest draw, 1800, becomes 200, the lowest aim possible here, since an unmirrored
        // one reaches only 400.
        EXPECT_GE(aim.x, 2.0f * 1000.0f - (1100.0f + 700.0f));
        EXPECT_GE(aim.y, -500.0f);
        EXPECT_LE(aim.y, -100.0f);
    }
}

TEST(DragonflyTest, RestsUnseenInWinterAndHoversAgainWhenItEnds) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    world.hoveringAt(vec2(0.0f, -300.0f));
    world.startAt(0.0f); // the turn of the year
    ASSERT_GE(
        world.stepUntil(60 * 30, [&] { return world.dragonfly().currentState == DragonflyState::Hibernate; }),
        0);
    EXPECT_GT(state.winterAmount, world.dragonfly().maxWinterAmount);
    // A box without size leaves nothing to point at while it rests.
    EXPECT_EQ(world.dragonfly().boundsMin, world.dragonfly().boundsMax);
    world.startAt(state.summerStart);
    ASSERT_GE(
        world.stepUntil(60 * 30, [&] { return world.dragonfly().currentState != DragonflyState::Hibernate; }),
        0);
    // One more step, so that the box check does not depend on whether the waking step already
    // rebuilt it.
    world.step();
    EXPECT_NE(world.dragonfly().currentState, DragonflyState::Hibernate);
    EXPECT_NE(world.dragonfly().boundsMin, world.dragonfly().boundsMax);
}

TEST(DragonflyTest, AHoveredDragonflyIsDrawnLighterWithoutTouchingTheSharedMesh) {
    DragonflyWorld world;
    TreeGameState& state = world.state();
    world.hoveringAt(vec2(0.0f, -200.0f));
    world.step();
    // This must be a copy: a reference to the shared mesh would be compared with itself at the end
    // and could not show a change.
    const Mesh before = state.loadMesh(Dragonfly::kMeshFile, 1.0f);
    ASSERT_GT(before.triangles.size(), 18u);
    testing::HeadlessGui gui;
    const auto colours = [&] {
        ImDrawList* list = gui.DrawList();
        // The list keeps growing between calls, so only vertices added after this mark belong to
        // the current drawing.
        const int first = list->VtxBuffer.Size;
        world.dragonfly().render(DrawState(state), list);
        std::set<ImU32> seen;
        for (int i = first; i < list->VtxBuffer.Size; ++i)
            seen.insert(list->VtxBuffer[i].col);
        return seen;
    };
    const std::set<ImU32> plain = colours();
    state.hoveredType = T::Dragonfly;
    state.hoveredId = world.container(T::Dragonfly).idOfEntityAtIndex(0);
    const std::set<ImU32> hovered = colours();
    const ImU32 body = PackMeshColor(before.triangles[0].color);
    // Halfway to white in each channel: 0.2 becomes 0.6, and a full alpha of 1 stays 1.
    const ImU32 lighter = PackMeshColor((before.triangles[0].color + vec4(1.0f)) * 0.5f);
    const ImU32 wing = PackMeshColor(vec4(1.0f, 1.0f, 1.0f, 30.0f / 255.0f));
    EXPECT_TRUE(plain.count(body) && !plain.count(lighter));
    EXPECT_TRUE(hovered.count(lighter) && !hovered.count(body));
    EXPECT_TRUE(plain.count(wing) && hovered.count(wing)) << "one wing set shows faint white either way";
    EXPECT_TRUE(state.loadMesh(Dragonfly::kMeshFile, 1.0f) == before);
    // The triangles are compared on their own too, so the check does not rest on what the mesh's
    // own comparison covers.
    EXPECT_EQ(state.loadMesh(Dragonfly::kMeshFile, 1.0f).triangles, before.triangles);

    world.startAt(0.0f);
    ASSERT_GE(
        world.stepUntil(60 * 30, [&] { return world.dragonfly().currentState == DragonflyState::Hibernate; }),
        0);
    EXPECT_TRUE(colours().empty()) << "nothing while it rests";
}

TEST(DragonflyTest, DragonfliesReadBackTheSameAndGoOnTheSame) {
    DragonflyWorld first;
    TreeGameState& state = first.state();
    Dragonfly& chaser = first.hoveringAt(vec2(0.0f, -300.0f));
    first.restingAt<Mosquito>(T::Mosquito, vec2(500.0f, -200.0f));
    ASSERT_TRUE(chaser.onClick(state, chaser.position, false));
    // The second dragonfly is still hovering when the world is saved: 7 steps of a sixtieth of a
    // second are about 0.12, short of 0.2. Its hover ends during the 60 steps that follow, so the
    // random dart after loading must match as well.
    first.hoveringAt(vec2(-600.0f, -250.0f)).nextMoveToTargetT = state.world.t + 0.2f;
    first.run(7);
    const std::string saved = first.savedText();
    DragonflyWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    // Writing the loaded world out again must give the same text, which shows that what is read is
    // also kept.
    EXPECT_EQ(second.savedText(), saved);
    first.run(60);
    second.run(60);
    // Both worlds have gone on separately, so any state that steers a dragonfly but was left out
    // of the save would make them drift apart here.
    EXPECT_EQ(testing::SavedContainerText(second, T::Dragonfly),
              testing::SavedContainerText(first, T::Dragonfly));
    // 9 names no state, so it gets the fallback text, and that text reads back as None and not as
    // a real state.
    EXPECT_STREQ(DragonflyStateToString(static_cast<DragonflyState>(9)), "Unknown");
    EXPECT_EQ(DragonflyStateFromString("Unknown"), DragonflyState::None);
    EXPECT_EQ(DragonflyStateFromString(DragonflyStateToString(DragonflyState::Hibernate)),
              DragonflyState::Hibernate);
}

} // namespace
} // namespace Process
