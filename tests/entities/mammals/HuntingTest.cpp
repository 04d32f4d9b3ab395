// The hunt: a fox walking towards prey through the game's own step crouches, jumps, bites, takes the
// prey and is paid; a curled hedgehog fends it off, a salamander gives up only its tail; a fox without automatic hunts left walks on; a
// click makes it pounce anyway. The shared helpers: the attack window on the predicted position, a
// kill paid once whatever hunter comes first, prey already marked, kinds without a class, and the
// kept-target lookup.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/coldblooded/Salamander.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Hunting.h"
#include "model/Activity.h"
#include "model/EntityStats.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// Steps a whole world until a fox meets a hedgehog, and calls the shared hunting functions
// directly with bite points chosen by hand. HuntingTest holds the world and the helpers that place
// and step the animals; BiteTest builds on it with rules of its own and needs no fox in the world.
// Most checks compare points and unlocked counts with values taken earlier, so each "before" has
// to be read after the set-up and ahead of the bite it measures.
class HuntingTest : public ::testing::Test {
  protected:
    // The body runs once the world member is constructed, although that is declared last, so the
    // info lookups are valid here. Edges this far out keep the walkers from turning during a test.
    HuntingTest() {
        for (EntityInfo* info : {&foxInfo(), &hedgehogInfo()}) {
            info->dynamicInfo.habitatEdgeWest = -3000.0f;
            info->dynamicInfo.habitatEdgeEast = 3000.0f;
        }
    }

    TreeGameState& state() { return world.game(); }
    EntityInfo& foxInfo() { return state().parameters.animals.fox.info; }
    EntityInfo& hedgehogInfo() { return state().parameters.animals.hedgehog.info; }
    // Looked up on each call, so no reference is held over a step that takes an animal out of its
    // container. The animal at that index must exist.
    Fox& fox(int i = 0) { return world.container(T::Fox).at<Fox>(i); }
    Hedgehog& hedgehog(int i = 0) { return world.container(T::Hedgehog).at<Hedgehog>(i); }

    // A fox at x facing east with `hunts` automatic hunts this year, and a hedgehog `ahead` units in
    // front of its nose, walking east too.
    void foxAndHedgehog(int hunts, float ahead) {
        foxInfo().dynamicInfo.autoAbilitiesPerYear = hunts;
        world.put<Fox>(T::Fox, 0.0f, 1.0f);
        // The fox has to be placed first, because the hedgehog's place is measured from the fox's
        // first bite point and not from its position.
        world.put<Hedgehog>(T::Hedgehog, fox().bitePoints()[0].x + ahead, 1.0f);
    }

    // Steps until the fox leaves its walk (or `limit` steps pass); the steps taken.
    int runUntilFoxAttacks(int limit) {
        // The action is tested before each step, so a fox that is already attacking gives 0, and
        // the state after the last step is not looked at.
        for (int i = 0; i < limit; ++i) {
            if (fox().animator.action() != FoxAction::MoveForwards) return i;
            world.step();
        }
        // The limit itself stands for "no attack seen", which is why callers compare the result
        // with the limit they passed.
        return limit;
    }
    // Steps until the fox walks again after its attack.
    void runUntilFoxWalks(int limit) {
        // Called while the fox still walks, this returns at once, so the attack must have begun.
        // Running into the limit raises no failure here; the caller's checks have to show it.
        for (int i = 0; i < limit && fox().animator.action() != FoxAction::MoveForwards; ++i)
            world.step();
    }

    MammalTestWorld world;
};

TEST_F(HuntingTest, AFoxThatSeesAWalkingHedgehogAheadCrouchesJumpsTakesItAndIsPaidOnce) {
    foxAndHedgehog(3, 150.0f);
    const int hedgehogsBefore = hedgehogInfo().dynamicInfo.unlockedCount;
    const int32_t before = state().world.balancePoints;
    const int32_t worth = hedgehogInfo().currentCost(state().settings.evolutions);

    ASSERT_LT(runUntilFoxAttacks(1200), 1200) << "the fox never attacked";
    EXPECT_EQ(fox().animator.action(), FoxAction::MoveToCrouch);
    EXPECT_EQ(foxInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 1) << "one automatic hunt used";
    bool ate = false;
    for (int i = 0; i < 200 && fox().animator.action() != FoxAction::MoveForwards; ++i) {
        world.step();
        // Gathered in each step, because the flag is cleared when the fox walks again and would
        // read false after the loop.
        ate = ate || fox().hunt.hasAte;
        EXPECT_FALSE(fox().hunt.hasBeenBlockedByPrey);
    }

    EXPECT_EQ(world.count(T::Hedgehog), 0) << "taken out of its container within the step";
    EXPECT_EQ(hedgehogInfo().dynamicInfo.unlockedCount, hedgehogsBefore - 1);
    EXPECT_EQ(state().world.balancePoints - before, worth + 50) << "its price plus the fox's extra points";
    EXPECT_EQ(state().world.statistics[StatisticType::AnimalsHunted], 1);
    EXPECT_TRUE(ate);
    EXPECT_FALSE(fox().hunt.hasAte) << "walking again clears the attack";
}

TEST_F(HuntingTest, ACurledHedgehogFendsTheFoxOffAndPaysItsBlockPointsOnce) {
    foxAndHedgehog(3, 150.0f);
    // Set directly and not by a click, which would pay the block points itself; the payment
    // checked below therefore comes from the bite. The curl ends by itself after about ten
    // seconds, so the fox has to arrive before that.
    hedgehog().animator.setAction(HedgehogAction::Curled);
    const int32_t before = state().world.balancePoints;

    ASSERT_LT(runUntilFoxAttacks(1200), 1200) << "the fox never attacked";
    bool blocked = false;
    for (int i = 0; i < 200 && fox().animator.action() != FoxAction::MoveForwards; ++i) {
        world.step();
        blocked = blocked || fox().hunt.hasBeenBlockedByPrey;
    }
    EXPECT_TRUE(blocked);
    ASSERT_EQ(world.count(T::Hedgehog), 1) << "a curled hedgehog survives";
    // 100 block points and 50 extra make 150. Paying again in a later step of the same attack
    // would add to this.
    EXPECT_EQ(state().world.balancePoints - before, 100 + 50)
        << "block points plus extra points, not doubled";
}

TEST_F(HuntingTest, AFoxWithoutAutomaticHuntsLeftWalksPastPreyButAClickStillPouncesAndKills) {
    foxAndHedgehog(1, 150.0f);
    // One hunt allowed and one already used leaves none, so only a click can start an attack.
    foxInfo().dynamicInfo.autoAbilitiesTriggeredThisYear = 1;
    EXPECT_EQ(runUntilFoxAttacks(240), 240) << "no attack without hunts left";
    EXPECT_EQ(world.count(T::Hedgehog), 1);

    // Put the hedgehog where the pounce lands and click the fox.
    hedgehog().animator.speed = 0.0f;
    const vec2 nose = fox().bitePoints()[0];
    // The fox faces east, so 40 more in x lies ahead of its nose.
    hedgehog().setPosition(state(), vec2(nose.x + 40.0f, 0.0f));
    world.step();
    const int32_t before = state().world.balancePoints;
    // y grows downwards, so 10 less is a point above the fox's position, inside its box.
    ASSERT_TRUE(fox().onClick(state(), fox().position - vec2(0.0f, 10.0f), false));
    EXPECT_EQ(fox().animator.action(), FoxAction::MoveToCrouch);
    runUntilFoxWalks(200);
    EXPECT_EQ(world.count(T::Hedgehog), 0);
    EXPECT_GT(state().world.balancePoints, before);
    EXPECT_EQ(foxInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 1) << "a click uses no hunt";
}

TEST_F(HuntingTest, AClickedFoxWithNothingNearCrouchesJumpsAndWalksOnWithoutPay) {
    world.put<Fox>(T::Fox, 0.0f, -1.0f);
    world.step();
    EXPECT_FALSE(fox().onClick(state(), fox().position + vec2(400.0f, -10.0f), false)) << "beside its box";
    // This fox faces west, so 30 less in x is towards its head and still inside the box, while the
    // 400 to the east above misses it.
    ASSERT_TRUE(fox().onClick(state(), fox().position + vec2(-30.0f, -10.0f), false));
    const int32_t before = state().world.balancePoints;
    bool jumped = false;
    for (int i = 0; i < 200 && fox().animator.action() != FoxAction::MoveForwards; ++i) {
        world.step();
        jumped = jumped || fox().animator.action() == FoxAction::Jumping;
    }
    EXPECT_TRUE(jumped);
    EXPECT_EQ(fox().animator.action(), FoxAction::MoveForwards);
    EXPECT_EQ(state().world.balancePoints, before);
    // Unlike hunt.hasAte, this flag is still set when the fox walks again, so it can be read after
    // the loop.
    EXPECT_TRUE(fox().animator._jumpHasLanded) << "the jump outlasts the moment it is put down";
}

TEST_F(HuntingTest, TheFoxsJumpHoldsTheWholeBiteWindow) {
    world.put<Fox>(T::Fox, 0.0f, 1.0f);
    EXPECT_GT(AnimationSeconds(fox().mesh, 1), 0.8f);
    EXPECT_GT(AnimationSeconds(fox().mesh, 0), 0.0f);
    // A mesh that could not be bound leaves its reason in this string, so empty means that the
    // binding worked.
    EXPECT_EQ(fox().animator.error, "");
}

// With the default rules the prey's predicted x must lie more than 10 and less than 70 ahead of
// the nose, counted in the facing direction, and its y less than 200 from hunterY. Height is not
// taken from the nose: prey at 199 is 259 below the nose at -60 and still counts as in reach.
TEST(HuntRulesTest, TheAttackWindowIsJudgedOnThePredictedPositionWithBoundsExcluded) {
    HuntRules rules;
    const vec2 nose(100.0f, -60.0f);
    const float hunterY = 0.0f;
    struct Case {
        const char* what;
        vec2 prey;
        float velocityX;
        float facing;
        bool inReach;
    };
    // Worked from the nose at x 100: prey at 340 moving at -200 is expected at 140, which is 40
    // ahead and in reach; prey at 140 moving at 200 is expected at 340, which is 240 ahead and
    // out. Facing west, prey at 60 gives (60 - 100) * -1 = 40, in reach.
    const Case cases[] = {
        {"40 ahead, still", {140.0f, 0.0f}, 0.0f, 1.0f, true},
        {"exactly 10 ahead", {110.0f, 0.0f}, 0.0f, 1.0f, false},
        {"exactly 70 ahead", {170.0f, 0.0f}, 0.0f, 1.0f, false},
        {"behind the nose", {60.0f, 0.0f}, 0.0f, 1.0f, false},
        {"ahead of a fox facing west", {60.0f, 0.0f}, 0.0f, -1.0f, true},
        {"exactly 200 above", {140.0f, -200.0f}, 0.0f, 1.0f, false},
        {"199 below", {140.0f, 199.0f}, 0.0f, 1.0f, true},
        {"far now, running into reach", {340.0f, 0.0f}, -200.0f, 1.0f, true},
        {"in reach now, running out of it", {140.0f, 0.0f}, 200.0f, 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreyWillBeInReach(rules, c.prey, c.velocityX, nose, hunterY, c.facing, 1.0f), c.inReach)
            << c.what;
}

// A HuntState on its own plays the hunter here, so a test can have two hunters by keeping two of
// them, and a new attack by starting a fresh one.
class BiteTest : public HuntingTest {
  protected:
    // Hunters' rules whose only prey is the hedgehog, and a hedgehog at (x, 0) standing still.
    BiteTest() {
        // The array starts out holding a null pointer, so the kind is filled in before the rules
        // receive the array.
        kinds[0] = &PreyKindOf(T::Hedgehog);
        rules.hunter = T::Fox;
        rules.searchOrder = kinds;
        rules.biteOrder = kinds;
    }
    Hedgehog& hedgehogAt(float x) {
        Hedgehog& h = world.put<Hedgehog>(T::Hedgehog, x, 1.0f);
        // Sets the height to exactly 0, so that for bite points at y 0 the distance is just the
        // difference in x.
        h.position = vec2(x, 0.0f);
        return h;
    }
    BiteResult bite(HuntState& hunt, vec2 at) {
        const std::array<vec2, 1> points{at};
        return BiteAt(state(), rules, hunt, points, 50.0f, vec2(0.0f), vec2(0.0f));
    }

    std::array<const PreyKind*, 1> kinds{};
    HuntRules rules;
};

TEST_F(BiteTest, TwoHuntersBitingOnePreyInOneStepTakeItOnceAndArePaidOnceInEitherOrder) {
    for (const bool firstFromWest : {true, false}) {
        MammalTestWorld& w = world;
        w.container(T::Hedgehog).clear<Hedgehog>();
        hedgehogAt(0.0f);
        const int32_t before = state().world.balancePoints;
        // Read after the hedgehog is put in, so that only the bites can change it.
        const int countBefore = hedgehogInfo().dynamicInfo.unlockedCount;
        HuntState west, east;
        const vec2 westPoint(-30.0f, 0.0f), eastPoint(30.0f, 0.0f);
        HuntState& first = firstFromWest ? west : east;
        HuntState& second = firstFromWest ? east : west;
        // Both points are 30 from the prey, well within reach. The first bite takes it out of the
        // container at once, so the second finds nothing and misses, whichever side comes first.
        EXPECT_EQ(bite(first, firstFromWest ? westPoint : eastPoint), BiteResult::Killed);
        EXPECT_EQ(bite(second, firstFromWest ? eastPoint : westPoint), BiteResult::Missed);
        EXPECT_EQ(w.count(T::Hedgehog), 0);
        EXPECT_EQ(hedgehogInfo().dynamicInfo.unlockedCount, countBefore - 1);
        // One price and one 50, although both hunters had the prey in reach.
        EXPECT_EQ(state().world.balancePoints - before,
                  hedgehogInfo().currentCost(state().settings.evolutions) + 50)
            << (firstFromWest ? "west first" : "east first");
        EXPECT_TRUE(first.hasAte);
        EXPECT_FALSE(second.hasAte);
    }
}

TEST_F(BiteTest, APreyMarkedBeforeTheBiteEarnsNothingChangesNoCounterAndLeavesAtOnce) {
    Hedgehog& h = hedgehogAt(0.0f);
    ASSERT_TRUE(MarkForRemoval(state(), T::Hedgehog, h)); // the eraser came first
    // Read after the marking, so whatever the marking changes is not put down to the bite.
    const int countAfterEraser = hedgehogInfo().dynamicInfo.unlockedCount;
    const int32_t before = state().world.balancePoints;
    HuntState hunt;
    // This bite empties the container, so h must not be used from here on.
    EXPECT_EQ(bite(hunt, vec2(10.0f, 0.0f)), BiteResult::Missed);
    EXPECT_EQ(state().world.balancePoints, before);
    EXPECT_EQ(hedgehogInfo().dynamicInfo.unlockedCount, countAfterEraser);
    EXPECT_EQ(world.count(T::Hedgehog), 0) << "the kind's pending deletions ran in the bite";
    EXPECT_FALSE(hunt.hasAte);
}

TEST_F(BiteTest, TheBiteRadiusIsStrictAndTheHuntingEvolutionDoublesOnlyAKill) {
    hedgehogAt(0.0f);
    HuntState hunt;
    // A miss does not use up the attack: the same HuntState bites again below, and at 79 it
    // connects.
    EXPECT_EQ(bite(hunt, vec2(80.0f, 0.0f)), BiteResult::Missed) << "exactly 80 away";
    EXPECT_EQ(world.count(T::Hedgehog), 1);

    state().settings.evolutions.insert(Evolution::MorePointsFromHunting);
    // Rolling up already protects the hedgehog, not just the finished curl.
    hedgehog().animator.setAction(HedgehogAction::EnterCurl);
    int32_t before = state().world.balancePoints;
    EXPECT_EQ(bite(hunt, vec2(79.0f, 0.0f)), BiteResult::FendedOff);
    EXPECT_EQ(state().world.balancePoints - before, 150) << "a fended-off attack is not doubled";
    // Being fended off closes this HuntState to further bites even at distance 0, so the kill
    // below needs a fresh one.
    EXPECT_EQ(bite(hunt, vec2(0.0f, 0.0f)), BiteResult::Missed) << "no second bite in one attack";

    hedgehog().animator.setAction(HedgehogAction::MoveForwards);
    // Read after the evolution is inserted, since the price is worked out from the evolutions.
    const int32_t worth = hedgehogInfo().currentCost(state().settings.evolutions);
    HuntState next;
    before = state().world.balancePoints;
    EXPECT_EQ(bite(next, vec2(0.0f, 0.0f)), BiteResult::Killed);
    // Price and extra points are both doubled, unlike the 150 for the fended-off bite.
    EXPECT_EQ(state().world.balancePoints - before, (worth + 50) * 2);
}

// The fox's own bite order: a salamander with its tail fends the bite off with the tail (the fox is paid
// the tail's points plus its extra points, booked as the newt's lost tail) and runs on; the next bite
// kills it. A curled hedgehog beside a tailless newt fends off, and the newt is still taken in the same
// bite: both are paid.
TEST_F(BiteTest, ASalamanderGivesTheFoxItsTailThenItsLifeEvenBesideACurledHedgehog) {
    ASSERT_TRUE(state().entityTypeRecord(T::Salamander).spawn(state(), true, vec2(0.0f), 0.0f));
    // Fetched anew at each use and valid only while the newt lives; after the kill there is
    // nothing at index 0.
    const auto newt = [&]() -> Salamander& { return world.container(T::Salamander).at<Salamander>(0); };
    newt().position = vec2(0.0f, 0.0f);
    const int tail = static_cast<int>(state().parameters.animals.salamander.tailPoints) + 50;
    const std::array<vec2, 1> nose{vec2(10.0f, 0.0f)};
    // Uses the fox's real rules in place of the fixture's, which know only the hedgehog.
    const auto foxBite = [&](HuntState& hunt) {
        return BiteAt(state(), Fox::Rules(), hunt, nose, 50.0f, vec2(0.0f), vec2(0.0f));
    };

    int32_t before = state().world.balancePoints;
    HuntState first;
    EXPECT_EQ(foxBite(first), BiteResult::FendedOff);
    EXPECT_TRUE(first.hasBeenBlockedByPrey);
    ASSERT_EQ(world.count(T::Salamander), 1);
    EXPECT_FALSE(newt().hasTail());
    EXPECT_EQ(state().world.balancePoints - before, tail);
    // The history entry holds the whole payment, tail points and the extra 50 together.
    EXPECT_EQ(state().world.entityStats[T::Salamander].entries[BPHistoryType::BPGained].entries[Activity::LoseTail].value,
              tail);
    EXPECT_EQ(foxBite(first), BiteResult::Missed) << "no second bite in one attack";

    // At x 20 the hedgehog is 10 from the bite point at x 10, as is the newt at 0, so one bite
    // reaches both.
    Hedgehog& curled = hedgehogAt(20.0f);
    curled.animator.setAction(HedgehogAction::Curled);
    const int32_t newtWorth = state().entityInfo(T::Salamander)->currentCost(state().settings.evolutions);
    before = state().world.balancePoints;
    HuntState second;
    // A kill decides the result even when another prey fends off the same bite.
    EXPECT_EQ(foxBite(second), BiteResult::Killed);
    EXPECT_EQ(world.count(T::Salamander), 0) << "without its tail it is taken";
    EXPECT_EQ(world.count(T::Hedgehog), 1);
    EXPECT_EQ(state().world.balancePoints - before, (100 + 50) + (newtWorth + 50));
}

TEST_F(BiteTest, KindsWithoutAClassAreEmptyAndATargetOfNoneOrZeroOrMarkedIsGone) {
    // The fox's own rules name squirrels, hares, voles, salamanders and martens: none has a class
    // here, so they are passed over.
    foxInfo().dynamicInfo.autoAbilitiesPerYear = 5;
    // A recognisable clock time, so that finding it in lastHuntT proves the search wrote it.
    state().world.t = 10.0f;
    HuntState hunt;
    // Finding no prey returns false but still records the time of the search.
    EXPECT_FALSE(SearchForPrey(state(), Fox::Rules(), foxInfo(), hunt, false, vec2(0.0f), 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(hunt.lastHuntT, 10.0f) << "the search ran";
    const std::array<vec2, 2> points{vec2(0.0f), vec2(5.0f, 0.0f)};
    EXPECT_EQ(BiteAt(state(), Fox::Rules(), hunt, points, 50.0f, vec2(0.0f), vec2(0.0f)), BiteResult::Missed);

    Hedgehog& h = hedgehogAt(0.0f);
    const uint64_t id = world.idOf(T::Hedgehog);
    EXPECT_EQ(LivingTarget(state(), T::None, id), nullptr);
    EXPECT_EQ(LivingTarget(state(), T::Hedgehog, 0), nullptr);
    EXPECT_EQ(LivingTarget(state(), T::Vole, 7), nullptr) << "a kind without a class";
    EXPECT_EQ(LivingTarget(state(), T::Hedgehog, id), &h);
    // Marking alone is enough for the lookup to give null, without waiting for the pending
    // deletions to run.
    MarkForRemoval(state(), T::Hedgehog, h);
    EXPECT_EQ(LivingTarget(state(), T::Hedgehog, id), nullptr) << "taken earlier in the step";
    EntityType type = T::Hedgehog;
    uint64_t target = id;
    // Resets both variables through its arguments to None and 0, a pair for which LivingTarget
    // gives null.
    DropTarget(type, target);
    EXPECT_EQ(type, T::None);
    EXPECT_EQ(target, 0u);
}

} // namespace
} // namespace Process
