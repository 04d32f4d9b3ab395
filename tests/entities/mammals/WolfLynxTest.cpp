// Wolves and lynxes through the game's own step. A lone wolf walks past a moose that three wolves of a
// pack take together, paid once; two wolves that reach one deer in one step are paid for it once; a
// howl draws the other wolves, who turn to it, howl along and stop when it ends or its wolf is gone. A
// lynx crouches, leaps, takes a deer, chews and rises, and its first kill shows the hunting hint once.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/interface/InfoPopup.h"
#include "entities/mammals/Lynx.h"
#include "entities/mammals/Wolf.h"
#include "model/Activity.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// The accessors look an animal up by its index on each call, so after an erase the same index can
// mean another animal. In the howl test wolf(0) is first the howler and, once that one is removed,
// the former follower.
class WolfLynxTest : public ::testing::Test {
  protected:
    // Edges 3000 units to either side leave room for the walks below. Ten automatic hunts a year
    // let a hunter lunge unprompted; tests that set lunges or howls by hand put this back to 0.
    WolfLynxTest() {
        for (const T type : {T::Wolf, T::Lynx}) {
            world.infoOf(type).dynamicInfo.habitatEdgeWest = -3000.0f;
            world.infoOf(type).dynamicInfo.habitatEdgeEast = 3000.0f;
            world.infoOf(type).dynamicInfo.autoAbilitiesPerYear = 10;
        }
    }

    TreeGameState& state() { return world.game(); }
    Wolf& wolf(int i = 0) { return world.container(T::Wolf).at<Wolf>(i); }
    Lynx& lynx(int i = 0) { return world.container(T::Lynx).at<Lynx>(i); }
    // The tests read this before the kill, so the payment they expect is fixed before the hunt
    // changes the world.
    int32_t worth(T type) { return world.infoOf(type).currentCost(state().settings.evolutions); }
    // Hunts booked for the hunter kind.
    int32_t huntsBy(T hunter) {
        return state().world.entityStats[hunter].entries[BPHistoryType::NumberOf].entries[Activity::Hunt].value;
    }
    // Runs until `done` or `limit` steps; whether it came.
    template <class F> bool runUntil(int limit, F done) {
        // The condition is asked before each step and once more after the last, so one that
        // already holds costs no step and one that the last step brings about still counts.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.step();
        }
        return done();
    }

    MammalTestWorld world;
};

TEST_F(WolfLynxTest, ALoneWolfWalksPastAMooseThatAPackOfThreeTakesTogetherAndIsPaidForOnce) {
    world.put<Wolf>(T::Wolf, 0.0f, 1.0f);
    world.put<Moose>(T::Moose, 450.0f, 1.0f);
    // With speed 0 the moose stays at 450, so a wolf beyond x = 700 must have walked past it.
    world.moose().animator.speed = 0.0f;
    ASSERT_EQ(wolf().packSize(state()), 1);
    EXPECT_FALSE(wolf().canSeePrey(state())) << "a moose needs a pack";
    // The run ends early only on a lunge, so a false result means that all 300 steps went by
    // without one.
    const bool attacked = runUntil(300, [&] { return wolf().animator.action() == WolfAction::Attack; });
    EXPECT_FALSE(attacked);
    EXPECT_EQ(world.count(T::Moose), 1);
    EXPECT_GT(wolf().position.x, 700.0f) << "it walked on past the moose";

    // Two more wolves join it; the three now stand behind the moose's back.
    world.container(T::Wolf).clear<Wolf>();
    // The moose still stands at 450, ahead of all three. The pack size is asked of the last wolf,
    // which has to count the first one 240 units in front of it.
    for (const float x : {0.0f, -120.0f, -240.0f})
        world.put<Wolf>(T::Wolf, x, 1.0f);
    ASSERT_EQ(wolf(2).packSize(state()), 3);
    // Points and counts are compared as differences, so what the first part of the test left
    // behind does not matter.
    const int moose = world.mooseInfo().dynamicInfo.unlockedCount;
    const int32_t before = state().world.balancePoints;
    const int32_t price = worth(T::Moose);

    // It stops at the first step without the moose, so the action check at the end still sees the
    // wolves in their lunges.
    ASSERT_TRUE(runUntil(400, [&] { return world.count(T::Moose) == 0; })) << "the pack never took the moose";
    EXPECT_EQ(world.mooseInfo().dynamicInfo.unlockedCount, moose - 1);
    // Paying each of the three wolves would give three times this sum.
    EXPECT_EQ(state().world.balancePoints - before, price + 150) << "its price plus the wolf's extra, once";
    EXPECT_EQ(huntsBy(T::Wolf), 1);
    // The counter belongs to the kind and has run since the test began, so 1 also shows that the
    // lone wolf's walk used no hunt.
    EXPECT_EQ(world.infoOf(T::Wolf).dynamicInfo.autoAbilitiesTriggeredThisYear, 1)
        << "the wolf that saw it used one hunt; the pack joined it for nothing";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wolf(i).animator.action(), WolfAction::Attack) << "wolf " << i << " lunged with the pack";
}

TEST_F(WolfLynxTest, TwoWolvesThatReachOneDeerInTheSameStepArePaidForItOnce) {
    world.put<Deer>(T::Deer, 0.0f, 1.0f);
    world.deer().animator.speed = 0.0f;
    // The wolves stand 30 units to either side and face the deer, so neither has a shorter way to
    // it.
    world.put<Wolf>(T::Wolf, -30.0f, 1.0f);
    world.put<Wolf>(T::Wolf, 30.0f, -1.0f);
    world.infoOf(T::Wolf).dynamicInfo.autoAbilitiesPerYear = 0; // only the lunges set here
    world.step();                                                // boxes from the step
    const int32_t before = state().world.balancePoints;
    const int32_t price = worth(T::Deer);
    // Both lunges are set with no step between them, so they run side by side and come to the bite
    // in the same step.
    wolf(0).animator.setAction(WolfAction::Attack, state());
    wolf(1).animator.setAction(WolfAction::Attack, state());

    ASSERT_TRUE(runUntil(120, [&] { return world.count(T::Deer) == 0; }));
    EXPECT_TRUE(wolf(0).hunt.hasAte) << "the first wolf in the container bit first";
    EXPECT_FALSE(wolf(1).hunt.hasAte) << "the second found it taken and got nothing";
    EXPECT_EQ(state().world.balancePoints - before, price + 150);
    EXPECT_EQ(huntsBy(T::Wolf), 1);
}

TEST_F(WolfLynxTest, AHowlDrawsAnotherWolfWhichHowlsAlongAndStopsWhenTheHowlerIsGone) {
    world.put<Wolf>(T::Wolf, 0.0f, 1.0f);
    world.put<Wolf>(T::Wolf, -250.0f, -1.0f); // walking away from it
    world.infoOf(T::Wolf).dynamicInfo.autoAbilitiesPerYear = 0;
    world.step();
    // The second point, the middle of the box, is tried only if the first one misses, so the wolf
    // takes one click and not two.
    ASSERT_TRUE(wolf(0).onClick(state(), wolf(0).position + vec2(0.0f, -40.0f), false) ||
                wolf(0).onClick(state(), (wolf(0).boundsMin + wolf(0).boundsMax) * 0.5f, false));
    ASSERT_EQ(wolf(0).animator.action(), WolfAction::Howl) << "no prey in sight: a click makes it howl";
    // The id is kept by value because the follower remembers its howler by id.
    const uint64_t howler = world.idOf(T::Wolf, 0);

    world.step();
    EXPECT_EQ(wolf(1).targetHowlingWolf, howler);
    EXPECT_GT(wolf(1).directionX, 0.0f) << "it turned towards the howl";
    ASSERT_TRUE(runUntil(110, [&] { return wolf(1).animator.action() == WolfAction::Howl; }))
        << "it came within its distance and howled along";
    EXPECT_LE(std::abs(wolf(1).position.x - wolf(0).position.x), 300.0f);
    EXPECT_EQ(wolf(1).directionX, wolf(0).directionX) << "facing the howler's way";

    // The howler is erased: the follower drops it and walks on.
    ASSERT_TRUE(MarkForRemoval(state(), T::Wolf, wolf(0)));
    // This one step has to erase the marked wolf and make the other let go of it; index 0 is the
    // follower from here on, and a target of 0 means none.
    world.step();
    ASSERT_EQ(world.count(T::Wolf), 1);
    EXPECT_EQ(wolf(0).targetHowlingWolf, 0u);
    EXPECT_EQ(wolf(0).animator.action(), WolfAction::MoveForwards);
}

TEST_F(WolfLynxTest, ALynxCrouchesLeapsTakesADeerChewsRisesAndItsFirstKillShowsTheHuntingHintOnce) {
    state().world.disableTutorial = false;
    state().settings.hasShownHuntingInfo = false;
    Lynx& hunter = world.put<Lynx>(T::Lynx, 0.0f, 1.0f);
    // The gap is measured from the bite point and not from the lynx's position, so the length of
    // its body does not shorten the leap.
    world.put<Deer>(T::Deer, hunter.bitePoints()[0].x + 260.0f, 1.0f);
    world.deer().animator.speed = 0.0f;
    const int32_t before = state().world.balancePoints;
    const int32_t price = worth(T::Deer);

    std::vector<LynxAction> seen;
    // Only changes of action are noted, so fifty steps of walking make one entry. The size check
    // keeps the opening walk from ending the run: MoveForwards counts as the end only after some
    // other action.
    const bool done = runUntil(900, [&] {
        const LynxAction now = lynx().animator.action();
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        return seen.size() > 1 && now == LynxAction::MoveForwards;
    });
    ASSERT_TRUE(done) << "the lynx never finished an ambush";
    const std::vector<LynxAction> expected = {LynxAction::MoveForwards, LynxAction::MoveToCrouch,
                                              LynxAction::Jumping,      LynxAction::Chewing,
                                              LynxAction::MoveFromCrouch, LynxAction::MoveForwards};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(world.count(T::Deer), 0) << "taken within the leap";
    EXPECT_EQ(state().world.balancePoints - before, price + 100);
    EXPECT_EQ(world.infoOf(T::Lynx).dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    EXPECT_FALSE(lynx().animator._crouchAnimationStartPose.empty()) << "it rose from the pose it kept";

    // Popups with other texts are passed over; each match adds 1, as a true comparison counts as
    // one.
    auto hints = [&] {
        int n = 0;
        EntityVectorV2& popups = world.container(T::InfoPopup);
        for (int i = 0; i < popups.size(); ++i)
            n += popups.at<InfoPopup>(i).textKey == "hunting_info";
        return n;
    };
    EXPECT_EQ(hints(), 1);
    EXPECT_TRUE(state().settings.hasShownHuntingInfo);

    // A second kill: paid again, no second hint.
    world.put<Deer>(T::Deer, lynx().bitePoints()[0].x + 260.0f, 1.0f);
    world.deer().animator.speed = 0.0f;
    ASSERT_TRUE(runUntil(900, [&] { return world.count(T::Deer) == 0; }));
    EXPECT_EQ(hints(), 1);
}

TEST_F(WolfLynxTest, AClickedLynxLeapsWithoutPreyAndWithoutUsingItsHunts) {
    Lynx& hunter = world.put<Lynx>(T::Lynx, 0.0f, -1.0f);
    world.step();
    ASSERT_TRUE(hunter.onClick(state(), hunter.position - vec2(0.0f, 10.0f), false));
    EXPECT_EQ(lynx().animator.action(), LynxAction::MoveToCrouch);
    // The second click is still accepted, as the true result shows, but it must not restart or cut
    // short the crouch.
    ASSERT_TRUE(lynx().onClick(state(), lynx().position - vec2(0.0f, 10.0f), false));
    EXPECT_EQ(lynx().animator.action(), LynxAction::MoveToCrouch) << "a second click while crouching changes nothing";
    // No deer was put down, so chewing follows the leap even when nothing was caught.
    EXPECT_TRUE(runUntil(300, [&] { return lynx().animator.action() == LynxAction::Chewing; }));
    EXPECT_EQ(world.infoOf(T::Lynx).dynamicInfo.autoAbilitiesTriggeredThisYear, 0);
}

} // namespace
} // namespace Process
