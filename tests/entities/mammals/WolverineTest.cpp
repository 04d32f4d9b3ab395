// The wolverine through the game's own step: clicked, it lunges and eats one animal of every prey kind
// whose bounds meet its own (a vole, a hare and a deer at once), remembering the kinds; with prey ahead
// and automatic hunts left it lunges by itself, never at prey behind it; a curled hedgehog and a newt
// with its tail fend it off; the fourteenth kind one wolverine eats earns the achievement; a wolverine
// saved walking or lunging reads back the same, and a saved eaten kind it does not hunt is dropped.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/coldblooded/Salamander.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Vole.h"
#include "entities/mammals/Wolverine.h"
#include "entities/trees/TreeSaving.h"
#include "model/Achievement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

class WolverineTest : public ::testing::Test {
  protected:
    WolverineTest() {
        for (const T type : {T::Wolverine, T::Vole, T::Hare, T::Deer, T::Hedgehog, T::Salamander}) {
            world.infoOf(type).dynamicInfo.habitatEdgeWest = -3000.0f;
            world.infoOf(type).dynamicInfo.habitatEdgeEast = 3000.0f;
        }
    }

    TreeGameState& state() { return world.game(); }
    Wolverine& wolverine(int i = 0) { return world.container(T::Wolverine).at<Wolverine>(i); }
    int statistic(StatisticType s) { return state().world.statistics[s]; }

    // An animal of the kind bought near x, then put down on the ground at x.
    template <class A> A& putDown(T type, float x) {
        state().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(state().entityTypeRecord(type).spawn(state(), true, vec2(0.0f), 0.0f));
        A& animal = world.container(type).template last<A>();
        animal.setPosition(state(), vec2(x, 0.0f));
        return animal;
    }
    // Steps until the wolverine walks again after its lunge.
    void runThroughLunge() {
        for (int i = 0; i < 300 && wolverine().animator.action() != WolverineAction::MoveForwards; ++i)
            world.step();
        ASSERT_EQ(wolverine().animator.action(), WolverineAction::MoveForwards);
    }
    vec2 onBody() { return 0.5f * (wolverine().boundsMin + wolverine().boundsMax); }

    MammalTestWorld world;
};

TEST_F(WolverineTest, AClickedWolverineLungesAndEatsOneOfEachKindItMeetsRememberingTheKinds) {
    world.put<Wolverine>(T::Wolverine, 0.0f, 1.0f);
    putDown<Vole>(T::Vole, 60.0f);
    putDown<Hare>(T::Hare, 80.0f);
    putDown<Hare>(T::Hare, 90.0f);
    world.put<Deer>(T::Deer, 120.0f, 1.0f);
    world.run(2);
    for (const T type : {T::Vole, T::Hare, T::Deer})
        world.infoOf(type).dynamicInfo.unlockedCount = world.count(type);
    const int32_t before = state().world.balancePoints;
    const int32_t worth = world.infoOf(T::Vole).currentCost(state().settings.evolutions) +
                          world.infoOf(T::Hare).currentCost(state().settings.evolutions) +
                          world.infoOf(T::Deer).currentCost(state().settings.evolutions);

    ASSERT_TRUE(wolverine().onClick(state(), onBody(), false));
    EXPECT_EQ(wolverine().animator.action(), WolverineAction::Attack);
    runThroughLunge();

    EXPECT_EQ(world.count(T::Vole), 0);
    EXPECT_EQ(world.count(T::Hare), 1) << "one of each kind in a lunge";
    EXPECT_EQ(world.count(T::Deer), 0);
    EXPECT_EQ(wolverine().eatenEntityTypes, (std::unordered_set<T>{T::Vole, T::Hare, T::Deer}));
    EXPECT_EQ(statistic(StatisticType::AnimalsEatenByWolverine), 3);
    const int32_t extra = static_cast<int32_t>(state().parameters.animals.wolverine.extraHuntingPoints);
    EXPECT_EQ(state().world.balancePoints - before, worth + 3 * extra);
    EXPECT_EQ(world.infoOf(T::Wolverine).dynamicInfo.autoAbilitiesTriggeredThisYear, 0) << "a click is free";

    // The next lunge finds the hare left over, put down beside it.
    world.container(T::Hare).at<Hare>(0).setPosition(state(), vec2(wolverine().position.x + 60.0f, 0.0f));
    world.step();
    ASSERT_TRUE(wolverine().onClick(state(), onBody(), false));
    runThroughLunge();
    EXPECT_EQ(world.count(T::Hare), 0);
    EXPECT_EQ(wolverine().eatenEntityTypes.size(), 3u);
}

TEST_F(WolverineTest, WithHuntsLeftItLungesAtPreyAheadButNotAtPreyBehindOrTooClose) {
    struct Case {
        float deerX;
        bool lunges;
    };
    for (const Case c : {Case{350.0f, true}, Case{-350.0f, false}, Case{50.0f, false}}) {
        SCOPED_TRACE(c.deerX);
        MammalTestWorld fresh;
        fresh.infoOf(T::Wolverine).dynamicInfo.habitatEdgeWest = -3000.0f;
        fresh.infoOf(T::Wolverine).dynamicInfo.habitatEdgeEast = 3000.0f;
        fresh.infoOf(T::Wolverine).dynamicInfo.autoAbilitiesPerYear = 1;
        Wolverine& w = fresh.put<Wolverine>(T::Wolverine, 0.0f, 1.0f);
        w.animator.speed = 0.0f; // both stand where they were put
        Deer& deer = fresh.put<Deer>(T::Deer, c.deerX, 1.0f);
        deer.animator.speed = 0.0f;
        bool lunged = false;
        for (int i = 0; i < 60 && !lunged; ++i) {
            fresh.step();
            lunged = fresh.container(T::Wolverine).at<Wolverine>(0).animator.action() == WolverineAction::Attack;
        }
        EXPECT_EQ(lunged, c.lunges);
        EXPECT_EQ(fresh.infoOf(T::Wolverine).dynamicInfo.autoAbilitiesTriggeredThisYear, c.lunges ? 1 : 0);
    }
}

TEST_F(WolverineTest, ACurledHedgehogAndANewtWithItsTailFendTheLungeOff) {
    world.put<Wolverine>(T::Wolverine, 0.0f, 1.0f);
    Hedgehog& hedgehog = world.put<Hedgehog>(T::Hedgehog, 70.0f, 1.0f);
    hedgehog.animator.setAction(HedgehogAction::Curled);
    world.run(2);
    const int32_t before = state().world.balancePoints;
    ASSERT_TRUE(wolverine().onClick(state(), onBody(), false));
    runThroughLunge();
    EXPECT_EQ(world.count(T::Hedgehog), 1);
    EXPECT_TRUE(wolverine().eatenEntityTypes.empty());
    const float extra = state().parameters.animals.wolverine.extraHuntingPoints;
    EXPECT_EQ(state().world.balancePoints - before,
              static_cast<int32_t>(extra + state().parameters.animals.hedgehog.blockPoints));

    world.container(T::Hedgehog).clear<Hedgehog>();
    Salamander& newt = putDown<Salamander>(T::Salamander, 70.0f);
    world.run(2);
    ASSERT_TRUE(newt.hasTail());
    ASSERT_TRUE(wolverine().onClick(state(), onBody(), false));
    runThroughLunge();
    ASSERT_EQ(world.count(T::Salamander), 1) << "it runs on without its tail";
    EXPECT_FALSE(world.container(T::Salamander).at<Salamander>(0).hasTail());
    // Tailless, the next lunge takes it.
    ASSERT_TRUE(wolverine().onClick(state(), onBody(), false));
    runThroughLunge();
    EXPECT_EQ(world.count(T::Salamander), 0);
    EXPECT_EQ(wolverine().eatenEntityTypes, (std::unordered_set<T>{T::Salamander}));
}

TEST_F(WolverineTest, TheFourteenthKindOneWolverineEatsEarnsTheAchievementKindsSplitAcrossTwoDoNot) {
    world.put<Wolverine>(T::Wolverine, 0.0f, 1.0f);
    world.put<Wolverine>(T::Wolverine, 1000.0f, 1.0f);
    std::vector<T> kinds;
    for (const PreyKind* kind : Wolverine::Rules().biteOrder)
        kinds.push_back(kind->type);
    ASSERT_EQ(kinds.size(), Wolverine::kPreyKindCount);
    // Thirteen kinds by one, the last by the other: no feast.
    wolverine(0).rememberEaten(state(), std::vector<T>(kinds.begin(), kinds.end() - 1));
    wolverine(1).rememberEaten(state(), {kinds.back()});
    EXPECT_FALSE(state().world.hasAchievement(ACH_WOLVERINE_EATS_EVERYTHING));
    // A kind eaten twice counts once.
    wolverine(0).rememberEaten(state(), {kinds.front()});
    EXPECT_FALSE(state().world.hasAchievement(ACH_WOLVERINE_EATS_EVERYTHING));
    wolverine(0).rememberEaten(state(), {kinds.back()});
    EXPECT_TRUE(state().world.hasAchievement(ACH_WOLVERINE_EATS_EVERYTHING));
    EXPECT_EQ(wolverine(0).eatenEntityTypes.size(), Wolverine::kPreyKindCount);
}

TEST_F(WolverineTest, AWolverineSavedWalkingOrLungingReadsBackTheSameAndForeignEatenKindsAreDropped) {
    world.put<Wolverine>(T::Wolverine, 0.0f, 1.0f);
    world.run(20);
    wolverine().eatenEntityTypes = {T::Vole, T::Moose};
    for (const bool lunging : {false, true}) {
        SCOPED_TRACE(lunging);
        if (lunging) {
            ASSERT_TRUE(wolverine().onClick(state(), onBody(), false));
            world.run(10);
            ASSERT_EQ(wolverine().animator.action(), WolverineAction::Attack);
        }
        const std::string saved = testing::SavedWorldText(world);
        MammalTestWorld second;
        ASSERT_EQ(testing::ReadWorldText(second, saved), "");
        EXPECT_EQ(testing::FirstDifference(testing::SavedContainerText(second, T::Wolverine),
                                           testing::SavedContainerText(world, T::Wolverine)),
                  "");
        const Wolverine& loaded = second.container(T::Wolverine).at<Wolverine>(0);
        EXPECT_EQ(loaded.eatenEntityTypes, wolverine().eatenEntityTypes);
        EXPECT_EQ(loaded.animator._prevAction, wolverine().animator._prevAction);
        EXPECT_EQ(loaded.mesh, wolverine().mesh);
    }

    // A save that names a kind the wolverine does not hunt among its meals.
    std::string saved = testing::SavedWorldText(world);
    const size_t at = saved.find("\"Moose\"", saved.find("eatenEntityTypes"));
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, 7, "\"Birch\"");
    MammalTestWorld third;
    ASSERT_EQ(testing::ReadWorldText(third, saved), "");
    EXPECT_EQ(third.container(T::Wolverine).at<Wolverine>(0).eatenEntityTypes, (std::unordered_set<T>{T::Vole}));
}

} // namespace
} // namespace Process
