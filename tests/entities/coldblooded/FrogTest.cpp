// The frog as a player meets it, stepped through the game's own simulation step: it hops its way by its
// animation's stride, swims at a pond's surface, catches a mosquito in front of it with its tongue (by
// itself within its allowance, or on a click), is turned away by a snail in its shell, leaps on a click
// when nothing is in reach (earning the leapfrog achievement over another frog), and comes back the same
// from a save.
#include "entities/GroundLifeTestWorld.h"

#include "entities/coldblooded/Frog.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/invertebrates/Snail.h"
#include "model/EntityStats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;

// The ground life world with frogs, mosquitoes and snails free to roam between -3000 and 3000.
struct FrogWorld : GroundLifeTestWorld {
    // Zero allowances keep the animals from using abilities by themselves, so a frog attacks only
    // where a test clicks it, calls searchPrey or raises its allowance.
    FrogWorld() {
        for (const T kind : {T::Frog, T::Mosquito, T::Snail}) {
            DynamicEntityInfo& range = info(kind).dynamicInfo;
            range.habitatEdgeWest = -3000.0f;
            range.habitatEdgeEast = 3000.0f;
            range.autoAbilitiesPerYear = 0;
        }
    }
    Frog& frog(int i = 0) { return at<Frog>(T::Frog, i); }
    // A frog on the ground at x facing `facing`, its first hop far off unless `hopping`.
    Frog& put(float x, float facing, bool hopping = false) {
        // The frog is bought at x and then set down at y 0, so every distance in the tests is
        // measured from a known point on the ground.
        Frog& f = buy<Frog>(T::Frog, x);
        f.setPosition(state(), vec2(x, 0.0f));
        f.directionX = facing;
        // A thousand seconds is far beyond what any test runs, so a frog that isn't `hopping`
        // moves only when it swims or is clicked.
        if (!hopping) f.nextJumpT = state().world.t + 1000.0f;
        return f;
    }
    // A mosquito set loose and then held at `at` for the steps a catch takes (its drift is slow).
    Mosquito& mosquitoAt(vec2 at) {
        EXPECT_TRUE(state().entityTypeRecord(T::Mosquito).spawn(state(), false, vec2(0.0f), 0.0f));
        Mosquito& m = last<Mosquito>(T::Mosquito);
        // All three positions are set alike, so the mosquito has no target to fly to and no
        // leftover movement from where it spawned.
        m.position = m.lastPosition = m.targetPosition = at;
        // The bounds are set by hand because some tests search before any step has run, and prey
        // with collapsed bounds is passed over.
        m.boundsMin = at - vec2(10.0f);
        m.boundsMax = at + vec2(10.0f);
        return m;
    }
    // Reads what is booked in the statistics, kept apart from the balance, so a test can check
    // that a payment reached both and under the right prey.
    int paid(T source, Activity activity, T target) {
        return state()
            .world.entityStats[source]
            .entries[BPHistoryType::BPGained]
            .entries[activity]
            .entries[target];
    }
};

TEST(FrogTest, HopsItsWayByTheStrideOfItsHopAndStaysOnTheGround) {
    // Run in both directions; multiplying by `facing` further down makes the distance positive
    // either way, so one pair of limits serves both.
    for (const float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        FrogWorld world;
        Frog& frog = world.put(0.0f, facing, true);
        const Mesh& mesh = frog.mesh;
        ASSERT_TRUE(frog.meshUsable());
        // One hop moves it by the anchor joint's forward reach over the animation, at its scale.
        Mesh posed = mesh;
        const float start = posed.pose[Frog::kAnchorJoint].position.x;
        const MeshAnimation& hop = posed.animations[0];
        // Sampled half a frame before the end, so the pose is still in the last frame: a hop of 30
        // frames at 30 a second would be read at 29.5 / 30 = 0.983 seconds.
        posed.applyAnimation(
            0, (static_cast<float>(hop.durationInFrames) - 0.5f) / static_cast<float>(hop.framesPerSecond),
            true, false, false, 0.0f);
        // Start minus end, since in the mesh's own space the hop carries the joint towards smaller
        // x; the scale turns that into world units.
        const float stride = (start - posed.pose[Frog::kAnchorJoint].position.x) * frog.scale;
        ASSERT_GT(stride, 20.0f) << "a hop is a visible step";

        world.run(60 * 8);
        const Frog& after = world.frog();
        const float moved = after.position.x * facing;
        EXPECT_GT(moved, stride) << "more than one hop in eight seconds";
        EXPECT_LT(moved, 8.0f * stride) << "hops come with pauses between";
        EXPECT_NEAR(after.position.y, 0.0f, 1e-3f);
        EXPECT_FALSE(after.isUnderwater);
    }
}

TEST(FrogTest, SwimsBelowAPondsSurfaceAndThenOnlyTheEraserTakesAClick) {
    FrogWorld world;
    TreeGameState& state = world.state();
    // y grows downwards, so a surface at -50 puts a frog swimming 10 below it at -40. From 500 it
    // covers about 90 in the second measured, well short of the edge at 900.
    world.addWater(200.0f, 900.0f, -50.0f, 0.0f);
    world.put(500.0f, 1.0f);
    // Two steps let the frog start swimming before its x is taken, so that the distance below is
    // made of swimming alone.
    world.step();
    world.step();
    const float x = world.frog().position.x;
    world.run(60);
    const Frog& swimmer = world.frog();
    EXPECT_TRUE(swimmer.isUnderwater);
    EXPECT_NEAR(swimmer.position.y, -40.0f, 1e-3f) << "10 below the surface";
    EXPECT_NEAR(swimmer.position.x - x, 60.0f * state.stepLength * 90.0f, 1.0f) << "90 a second";
    const vec2 body = swimmer.position - vec2(0.0f, 10.0f);
    EXPECT_FALSE(world.frog().onClick(state, body, false));
    world.hold(T::Eraser);
    EXPECT_TRUE(world.frog().onClick(state, body, false));
    // The click only marks the frog; it leaves its container in the next step.
    world.step();
    EXPECT_EQ(world.count(T::Frog), 0);
}

TEST(FrogTest, ItsTongueReachesOnlyPreyInFrontNearerThanFourHundred) {
    struct Case {
        float dx, dy;
        bool caught;
    };
    // The reach is a straight line and excludes its limit: 399 is caught and 400 is not. The last
    // case has both offsets under 400, but sqrt(240² + 320²) is exactly 400, so it is missed too.
    for (const Case c : {Case{100.0f, -20.0f, true}, Case{-100.0f, -20.0f, false}, Case{399.0f, 0.0f, true},
                         Case{400.0f, 0.0f, false}, Case{240.0f, -320.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        FrogWorld world;
        Frog& frog = world.put(0.0f, 1.0f);
        world.mosquitoAt(frog.position + vec2(c.dx, c.dy));
        // The search itself doesn't look at the yearly allowance, which is zero here; it reports
        // whether it found prey and sets the target.
        EXPECT_EQ(frog.searchPrey(world.state()), c.caught);
        EXPECT_EQ(frog.targetEntityType, c.caught ? T::Mosquito : T::None);
    }
    // Of two in front the nearer wins, and a resting one (its bounds collapsed) is passed over.
    FrogWorld world;
    Frog& frog = world.put(0.0f, 1.0f);
    world.mosquitoAt(vec2(200.0f, -20.0f));
    Mosquito& resting = world.mosquitoAt(vec2(50.0f, -20.0f));
    resting.boundsMin = resting.boundsMax = resting.position;
    world.mosquitoAt(vec2(120.0f, -20.0f));
    ASSERT_TRUE(frog.searchPrey(world.state()));
    // Index 2 is the one at 120. Index 0 is farther off at 200, and index 1 would win at 50 if
    // resting mosquitoes counted.
    EXPECT_EQ(frog.targetEntityId, world.container(T::Mosquito).idOfEntityAtIndex(2));
    // The attack lasts longer for farther prey: the distance is 121.66, so 0.4 + 21.66 / 750 =
    // 0.429 seconds.
    EXPECT_NEAR(frog.attackDuration, 0.4f + (std::hypot(120.0f, 20.0f) - 100.0f) / 750.0f, 1e-4f);
}

TEST(FrogTest, CatchesAMosquitoWithItsTongueWithinItsAllowanceAndEatsItForItsPriceAndFifty) {
    FrogWorld world;
    TreeGameState& state = world.state();
    world.info(T::Frog).dynamicInfo.autoAbilitiesPerYear = 1;
    world.put(0.0f, 1.0f);
    world.mosquitoAt(vec2(150.0f, -30.0f));
    // Price, count and balance are read before the hunt, because the catch changes the count and
    // the balance they are compared with.
    const int32_t price = world.info(T::Mosquito).currentCost(state.settings.evolutions);
    const int32_t count = world.info(T::Mosquito).dynamicInfo.unlockedCount;
    const int32_t before = state.world.balancePoints;
    // It looks for prey a fifth of a second apart.
    ASSERT_GE(world.stepUntil(30, [&] { return world.frog().hasPrey(); }), 0);
    // The allowance is used up when the attack begins, while the mosquito is still there, not when
    // it is eaten.
    EXPECT_EQ(world.info(T::Frog).dynamicInfo.autoAbilitiesTriggeredThisYear, 1);

    // Out to the prey and back: the tip goes furthest from the mouth halfway through.
    float furthest = 0.0f;
    // The condition runs after each step, so it also records the tongue's greatest reach on the
    // way to the catch.
    ASSERT_GE(world.stepUntil(120,
                              [&] {
                                  const Frog& f = world.frog();
                                  furthest = std::max(furthest, glm::length(f.tonguePosition - f.mouth()));
                                  return world.count(T::Mosquito) == 0;
                              }),
              0);
    EXPECT_GT(furthest, 100.0f);
    EXPECT_FALSE(world.frog().hasPrey());
    EXPECT_EQ(state.world.balancePoints - before, price + 50);
    EXPECT_EQ(world.paid(T::Frog, Activity::Hunt, T::Mosquito), price + 50);
    // A mosquito that is eaten also comes off the number owned.
    EXPECT_EQ(world.info(T::Mosquito).dynamicInfo.unlockedCount, count - 1);

    // The allowance is spent: another mosquito in front is left alone until a click.
    world.mosquitoAt(world.frog().position + vec2(100.0f, -20.0f));
    // Half a second covers at least two of its looks for prey, so the frog has had its chance and
    // declined.
    world.run(30);
    EXPECT_FALSE(world.frog().hasPrey());
    Frog& clicked = world.frog();
    ASSERT_TRUE(clicked.onClick(state, clicked.position - vec2(0.0f, 10.0f), false));
    EXPECT_TRUE(clicked.hasPrey());
    EXPECT_EQ(world.info(T::Frog).dynamicInfo.autoAbilitiesTriggeredThisYear, 1) << "a click uses none";
}

TEST(FrogTest, ASnailInItsShellTurnsTheTongueAwayAndPaysOnlyItsBlockPoints) {
    FrogWorld world;
    TreeGameState& state = world.state();
    Frog& frog = world.put(0.0f, 1.0f);
    Snail& snail = world.buy<Snail>(T::Snail, 120.0f);
    snail.setPosition(state, vec2(120.0f, 0.0f));
    // Puts the snail's next meal out of the test's time, so that eating doesn't interfere with the
    // click that curls it up.
    snail.nextEatT = state.world.t + 1000.0f;
    world.run(10);
    Snail& creeping = world.at<Snail>(T::Snail);
    ASSERT_TRUE(creeping.onClick(state, (creeping.boundsMin + creeping.boundsMax) * 0.5f, false));
    world.run(5);
    ASSERT_TRUE(world.at<Snail>(T::Snail).isCurled());
    // Copied by value, so that it still holds the old place when the snail is compared with it
    // after the attack.
    const vec2 shell = world.at<Snail>(T::Snail).position;
    const int32_t before = state.world.balancePoints;

    ASSERT_TRUE(world.frog().onClick(state, frog.position - vec2(0.0f, 10.0f), false));
    // The block points are settled when the attack starts, from the snail being curled at that
    // moment.
    EXPECT_EQ(world.frog().currentAttackBlockPoints, 30);
    ASSERT_GE(world.stepUntil(120, [&] { return !world.frog().hasPrey(); }), 0);
    // The 30 stand in for the price that eaten prey would pay, giving 80 in all.
    EXPECT_EQ(state.world.balancePoints - before, 30 + 50) << "the block points and the frog's fifty";
    EXPECT_EQ(world.paid(T::Frog, Activity::Hunt, T::Snail), 80);
    EXPECT_EQ(world.count(T::Snail), 1) << "not eaten";
    EXPECT_NEAR(world.at<Snail>(T::Snail).position.x, shell.x, 1e-3f) << "not pulled";
}

TEST(FrogTest, APreyTakenByAnotherDuringTheAttackEndsItWithoutAward) {
    FrogWorld world;
    TreeGameState& state = world.state();
    Frog& frog = world.put(0.0f, 1.0f);
    // At 300 away the attack takes about 0.4 + 200.7 / 750 = 0.67 seconds, some 40 steps, so the
    // tongue is still out when the prey is taken after one.
    world.mosquitoAt(vec2(300.0f, -20.0f));
    ASSERT_TRUE(frog.onClick(state, frog.position - vec2(0.0f, 10.0f), false));
    world.step();
    ASSERT_TRUE(world.frog().hasPrey());
    const int32_t before = state.world.balancePoints;
    world.hold(T::Eraser);
    Mosquito& prey = world.at<Mosquito>(T::Mosquito);
    ASSERT_TRUE(prey.onClick(state, prey.position, false));
    // The steps remove the marked mosquito and let the frog find its target gone.
    world.step();
    world.step();
    EXPECT_FALSE(world.frog().hasPrey());
    // Erasing the mosquito pays nothing back either, so the balance must not move at all.
    EXPECT_EQ(state.world.balancePoints, before);
    EXPECT_EQ(world.paid(T::Frog, Activity::Hunt, T::Mosquito), 0);
}

TEST(FrogTest, AClickWithNothingInReachLeapsAndALeapOverAFrogFacingTheSameWayIsLeapfrog) {
    for (const float otherFacing : {1.0f, -1.0f}) {
        SCOPED_TRACE(otherFacing);
        FrogWorld world;
        TreeGameState& state = world.state();
        world.put(0.0f, 1.0f);
        // Only 12 ahead, so the leap is sure to pass over it; nothing here is prey, which is why
        // the click leaps instead of attacking.
        world.put(12.0f, otherFacing);
        Frog& leaper = world.frog(0);
        ASSERT_TRUE(leaper.onClick(state, leaper.position - vec2(0.0f, 10.0f), false));
        EXPECT_FLOAT_EQ(world.frog(0).velocityY, -410.0f);
        EXPECT_TRUE(world.frog(0).jumpIsFromClick);
        float highest = 0.0f;
        world.step();
        ASSERT_GE(world.stepUntil(120,
                                  [&] {
                                      highest = std::min(highest, world.frog(0).jumpOffset.y);
                                      // An offset of zero alone would also describe the take-off,
                                      // when the velocity is still -410; requiring that it no
                                      // longer points upwards singles out the landing.
                                      return world.frog(0).jumpOffset.y == 0.0f &&
                                             world.frog(0).velocityY >= 0.0f;
                                  }),
                  0);
        // The peak is 410² / 4000 = 42 above the ground, with 5 allowed for the simulation moving
        // in whole steps. The flight takes about 0.41 seconds, well within the 120 steps.
        EXPECT_NEAR(highest, -410.0f * 410.0f / (2.0f * 2000.0f), 5.0f) << "gravity 2000 brings it down";
        EXPECT_GT(world.frog(0).position.x, 20.0f) << "it lands beyond the other";
        // Both runs make the same leap; only the other frog's direction decides the achievement.
        EXPECT_EQ(state.world.hasAchievement(ACH_PLAY_LEAPFROG), otherFacing == 1.0f);
    }
}

TEST(FrogTest, FrogsReadBackTheSameAndGoOnTheSame) {
    FrogWorld first;
    TreeGameState& state = first.state();
    first.put(0.0f, 1.0f, true);
    Frog& attacker = first.put(900.0f, -1.0f);
    first.mosquitoAt(vec2(700.0f, -30.0f));
    ASSERT_TRUE(attacker.onClick(state, attacker.position - vec2(0.0f, 10.0f), false));
    // The prey is about 202 away, so the attack lasts some 0.54 seconds and 17 steps stop it
    // roughly halfway, with the tongue's state in the save.
    first.run(17);
    ASSERT_TRUE(first.frog(1).hasPrey());
    const std::string saved = first.savedText();
    FrogWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    // Saving the loaded world again must give the same text, which shows that what was written is
    // also read back.
    EXPECT_EQ(second.savedText(), saved);
    // Another second carries both worlds past the end of the attack, so a difference in unsaved
    // state that affects the frogs would show in their text.
    first.run(60);
    second.run(60);
    EXPECT_EQ(testing::SavedContainerText(second, T::Frog), testing::SavedContainerText(first, T::Frog));
    EXPECT_STREQ(FrogStateToString(static_cast<Frog::State>(3)), "Unknown");
    // Unknown text falls back to walking, so a frog always gets a state it can act on.
    EXPECT_EQ(FrogStateFromString("Anything"), Frog::State::WalkForwards);
}

} // namespace
} // namespace Process
