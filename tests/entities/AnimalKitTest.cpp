// What every animal family shares: the safe normalise, the checked (type, id) lookup and its after-load
// check, removal with its counters and payment only on a new mark, the awards with the evolutions, the
// automatic-activity allowance, the ground walkers' turning rule, the drawing rules and the kept sorted
// xs of a kind's neighbours. The kit is
// family-neutral, so these tests use kinds every world has (stones, water bodies) as stand-ins.
#include "entities/AnimalKit.h"
#include "TestWorld.h"
#include "UserSettings.h"
#include "entities/AnimalKitKeptXs.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"
#include "registry/EntityTypeRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;
using T = EntityType;

class AnimalKitTest : public ::testing::Test {
  protected:
    AnimalKitTest() { world.flatGround(0.0f); }
    TreeGameState& state() { return world.game(); }
    EntityVectorV2& stones() { return world.container(T::Stone); }
    uint64_t addStone(vec2 at) {
        world.addStone(at, 20.0f, false);
        return stones().lastEntityId();
    }
    Stone& stone(uint64_t id) { return *stones().findEntity<Stone>(id); }
    EntityInfo& stoneInfo() { return *state().entityTypeRecord(T::Stone).info; }
    void hold(T tool) {
        const auto& tools = state().parameters.toolParameters();
        for (std::size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->type == tool) state().world.selectedToolIndex = static_cast<int32_t>(i);
    }
    TestWorld world;
};

TEST(AnimalKitVectorTest, NormaliseGivesAUnitVectorOrNothingNeverNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        vec2 in;
        vec2 out;
    };
    const Case cases[] = {
        {{3.0f, 4.0f}, {0.6f, 0.8f}},  {{0.0f, -2.0f}, {0.0f, -1.0f}}, {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{1e-8f, 0.0f}, {0.0f, 0.0f}}, {{nan, 1.0f}, {0.0f, 0.0f}},    {{inf, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const vec2 got = SafeNormalize(c.in);
        EXPECT_NEAR(got.x, c.out.x, 1e-6f) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(got.y, c.out.y, 1e-6f) << c.in.x << ", " << c.in.y;
    }
}

TEST_F(AnimalKitTest, TheLookupFindsOnlyLivingEntitiesOfTheRightClass) {
    const uint64_t id = addStone(vec2(0.0f, 10.0f));
    GameWorld& w = state().world;
    EXPECT_EQ(FindLiving(state(), T::Stone, id), &stone(id));
    EXPECT_EQ(FindLivingAs<Stone>(w, T::Stone, id), &stone(id));
    EXPECT_EQ(FindLivingAs<WaterBody>(w, T::Stone, id), nullptr) << "a kind whose class is not the one asked";
    // Pairs that name nothing are never looked up, whatever the value says.
    const std::pair<T, uint64_t> nothing[] = {
        {T::None, id},        {T::Stone, 0}, {T{0}, id}, {T{-3}, id}, {T{kEntityTypeSlotCount + 5}, id},
        {T::Stone, id + 100}, // an id never handed out
        {T::Badger, 1},       // a kind without a container yet
    };
    for (const auto& [type, which] : nothing) {
        EXPECT_EQ(FindLiving(state(), type, which), nullptr) << ToInt(type) << " " << which;
        EXPECT_EQ(FindLivingAs<Stone>(w, type, which), nullptr) << ToInt(type) << " " << which;
    }
    // A marked entity is still there until the pending deletions run.
    ASSERT_TRUE(stones().markEntityForDeletion<Stone>(stone(id)));
    EXPECT_NE(FindLiving(state(), T::Stone, id), nullptr);
    state().entityTypeRecord(T::Stone).processPendingDeletions();
    EXPECT_EQ(FindLiving(state(), T::Stone, id), nullptr);
}

TEST_F(AnimalKitTest, ASavedReferenceToNothingLivingOrToTheWrongKindIsDropped) {
    const uint64_t living = addStone(vec2(0.0f, 10.0f));
    struct Case {
        T type;
        uint64_t id;
        std::initializer_list<T> kinds;
        bool kept;
    };
    const Case cases[] = {
        {T::Stone, living, {}, true},
        {T::Stone, living, {T::Stone, T::WaterBody}, true},
        {T::Stone, living, {T::Owl, T::Eagle}, false}, // living, but not a kind that can be there
        {T::Stone, living + 7, {}, false},
        {T{0}, living, {}, false}, // a name the reader did not know
        {T::Stone, 0, {}, false},
        {T::None, living, {}, false},
        {T::None, 0, {}, false}, // no reference at all
    };
    for (const Case& c : cases) {
        T type = c.type;
        uint64_t id = c.id;
        EXPECT_EQ(KeepLivingReference(state(), type, id, c.kinds, "test reference"), c.kept)
            << ToInt(c.type) << " " << c.id;
        if (c.kept) {
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(id, c.id);
        } else {
            EXPECT_EQ(type, T::None);
            EXPECT_EQ(id, 0u);
        }
    }
}

TEST_F(AnimalKitTest, OnlyANewMarkLowersTheCountersAndIsPaid) {
    const uint64_t id = addStone(vec2(0.0f, 10.0f));
    EntityInfo& info = stoneInfo();
    info.dynamicInfo.unlockedCount = 4;
    info.maxEntityCount = 4;
    info.cost = 100.0f;
    info.fixedCost = false;
    info.countPerPlacement = 1;
    state().settings.evolutions = {Evolution::MorePointsFromHunting};

    // Worth before the counters fall: 4 × 100, plus 25 extra, doubled.
    const PreyTaken first = TakePrey(state(), T::Stone, stone(id), 25.0f);
    EXPECT_TRUE(first.taken);
    EXPECT_EQ(first.award, 850);
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 3);
    EXPECT_EQ(info.maxEntityCount, 3);

    // Marked again in the same step (a second hunter, the eraser): nothing more is counted or paid.
    const PreyTaken second = TakePrey(state(), T::Stone, stone(id), 25.0f);
    EXPECT_FALSE(second.taken);
    EXPECT_EQ(second.award, 0);
    hold(T::Eraser);
    EXPECT_EQ(ClickWithEraser(state(), T::Stone, stone(id)), EraserClick::AlreadyMarked);
    EXPECT_FALSE(MarkForRemoval(state(), T::Stone, stone(id)));
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 3);
    EXPECT_EQ(info.maxEntityCount, 3);
    state().entityTypeRecord(T::Stone).processPendingDeletions();
    EXPECT_EQ(world.count(T::Stone), 0);
}

TEST_F(AnimalKitTest, TheEraserRemovesOnlyWhileItIsHeld) {
    const uint64_t a = addStone(vec2(0.0f, 10.0f));
    const uint64_t b = addStone(vec2(100.0f, 10.0f));
    EntityInfo& info = stoneInfo();
    info.dynamicInfo.unlockedCount = 2;

    EXPECT_EQ(ClickWithEraser(state(), T::Stone, stone(a)), EraserClick::NotHeld);
    EXPECT_FALSE(EraserOnlyClick(state(), T::Stone, stone(a), false))
        << "the click goes on to what lies below";
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 2);

    hold(T::Eraser);
    EXPECT_TRUE(EraserOnlyClick(state(), T::Stone, stone(b), true));
    EXPECT_FALSE(stones().entityIsMarkedForDeletion(b)) << "a hover test removes nothing";
    EXPECT_EQ(ClickWithEraser(state(), T::Stone, stone(a)), EraserClick::Removed);
    EXPECT_TRUE(EraserOnlyClick(state(), T::Stone, stone(b), false));
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 0);
    state().entityTypeRecord(T::Stone).processPendingDeletions();
    EXPECT_EQ(world.count(T::Stone), 0);
}

// The sorted xs follow the last gathering whatever changed: a value moved or a zero's sign flipped with
// the count the same, one gone, none at all. Each keeps its place in the gathering, equal xs keep the
// order they came in, an x that is not a number is left out, and a gathering like the last one is not
// sorted again.
TEST(AnimalKitKeptXsTest, TheSortedXsAreThoseOfTheLastGatheringWithTheirPlaces) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> gathered;
        std::vector<float> sorted;
        std::vector<int32_t> places;
        bool sortedAgain;
    };
    const std::vector<Case> cases = {
        {{5.0f, -1.0f, 3.0f, -1.0f}, {-1.0f, -1.0f, 3.0f, 5.0f}, {1, 3, 2, 0}, true},
        {{5.0f, -1.0f, 3.0f, -1.0f}, {-1.0f, -1.0f, 3.0f, 5.0f}, {1, 3, 2, 0}, false},
        {{5.0f, -1.0f, 7.0f, -1.0f}, {-1.0f, -1.0f, 5.0f, 7.0f}, {1, 3, 0, 2}, true},
        {{0.0f, nan, 2.0f}, {0.0f, 2.0f}, {0, 2}, true},
        {{-0.0f, nan, 2.0f}, {-0.0f, 2.0f}, {0, 2}, true},
        {{2.0f}, {2.0f}, {0}, true},
        {{}, {}, {}, true},
        {{}, {}, {}, false},
    };
    KeptSortedXs xs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int64_t before = xs.sortCount();
        xs.start();
        for (const float x : c.gathered)
            xs.add(x);
        xs.finish();
        EXPECT_EQ(xs.sortCount() - before, c.sortedAgain ? 1 : 0) << "gathering " << i;
        EXPECT_EQ(xs.sorted(), c.sorted) << "gathering " << i;
        EXPECT_EQ(xs.places(), c.places) << "gathering " << i;
        for (std::size_t k = 0; k < c.sorted.size(); ++k)
            EXPECT_EQ(std::signbit(xs.sorted()[k]), std::signbit(c.sorted[k])) << "gathering " << i;
    }
}

TEST(AnimalKitAwardTest, AwardsFollowThePlayersEvolutions) {
    using E = Evolution;
    struct Case {
        EvolutionSet evolutions;
        int32_t click, egg, nectar, hunt;
    };
    // Base 3 for clicks, eggs and nectar; a hunt of a prey worth 500 with 49.9 extra points.
    const Case cases[] = {
        {{}, 3, 3, 3, 549},
        {{E::MoreBPPerClick}, 6, 3, 3, 549},
        {{E::MoreBPPerClickLevel2}, 12, 3, 3, 549},
        {{E::MoreBPPerClick, E::MoreBPPerClickLevel2}, 12, 3, 3, 549},
        {{E::MorePointsFromEggs, E::MorePointsFromNectar}, 3, 6, 6, 549},
        {{E::MorePointsFromHunting}, 3, 3, 3, 1098},
    };
    for (const Case& c : cases) {
        UserSettings settings;
        settings.evolutions = c.evolutions;
        EXPECT_EQ(ClickAward(3, settings), c.click);
        EXPECT_EQ(EggAward(3, settings), c.egg);
        EXPECT_EQ(NectarAward(3, settings), c.nectar);
        EXPECT_EQ(HuntingAward(500, 49.9f, settings), c.hunt);
    }
}

TEST(AnimalKitAllowanceTest, AutomaticActsStopWhenTheYearsAllowanceIsUsed) {
    EntityInfo info;
    EXPECT_FALSE(UseAutoActivity(info)) << "nothing bought, nothing happens by itself";
    info.dynamicInfo.autoAbilitiesPerYear = 2;
    EXPECT_TRUE(UseAutoActivity(info));
    EXPECT_TRUE(UseAutoActivity(info));
    EXPECT_FALSE(HasAutoActivityLeft(info));
    EXPECT_FALSE(UseAutoActivity(info));
    EXPECT_EQ(info.dynamicInfo.autoAbilitiesTriggeredThisYear, 2);
    info.dynamicInfo.autoAbilitiesTriggeredThisYear = 0; // the new year
    EXPECT_TRUE(UseAutoActivity(info));
}

TEST(AnimalKitTurnTest, WalkersTurnAtTheirHabitatEdgesAndNewSteepStepsAtMostTwiceASecond) {
    EntityInfo info;
    info.dynamicInfo.habitatEdgeWest = -500.0f;
    info.dynamicInfo.habitatEdgeEast = 500.0f;
    struct Case {
        float facing, x;
        bool newlySteep;
        float t, lastTurn;
        bool turns;
    };
    const Case cases[] = {
        {1.0f, 501.0f, false, 10.0f, 0.0f, true},   // past the east edge facing east
        {-1.0f, 501.0f, false, 10.0f, 0.0f, false}, // past it, but already walking back
        {-1.0f, -501.0f, false, 10.0f, 0.0f, true}, // past the west edge facing west
        {1.0f, 0.0f, false, 10.0f, 0.0f, false},    // inside
        {1.0f, 0.0f, true, 10.0f, 0.0f, true},      // a steep step newly met
        {1.0f, 501.0f, false, 10.0f, 9.6f, false},  // too soon after the last turn
        {1.0f, 501.0f, false, 10.0f, 9.5f, false},  // exactly half a second is still too soon
        {1.0f, 501.0f, false, 10.0f, 9.49f, true},
    };
    for (const Case& c : cases) {
        float last = c.lastTurn;
        EXPECT_EQ(GroundWalkerTurns(info, c.facing, c.x, c.newlySteep, c.t, last), c.turns)
            << c.facing << " " << c.x << " " << c.newlySteep << " " << c.lastTurn;
        EXPECT_EQ(last, c.turns ? c.t : c.lastTurn);
    }
    // A steep stretch asks once, on the step it is first met.
    bool wasOnSteep = false;
    EXPECT_TRUE(NewlySteep(true, wasOnSteep));
    EXPECT_FALSE(NewlySteep(true, wasOnSteep));
    EXPECT_FALSE(NewlySteep(false, wasOnSteep));
    EXPECT_TRUE(NewlySteep(true, wasOnSteep));
}

TEST_F(AnimalKitTest, AFreeStandingSpecimenIsNeverHoveredNorMovedAndContainedOnesAre) {
    world.setView();
    const uint64_t id = addStone(vec2(100.0f, 10.0f));
    state().hoveredType = T::Stone;
    state().hoveredId = id;
    state().movingEntityType = T::Stone;
    state().movingEntityId = id;
    state().pointerWorldPosition = vec2(300.0f, -50.0f);
    const DrawState draw(state());

    const DrawnEntity contained = DrawnEntityOf(draw, T::Stone, stone(id));
    EXPECT_EQ(contained.id, id);
    EXPECT_TRUE(contained.hovered);
    EXPECT_EQ(contained.moveOffset, vec2(200.0f, -60.0f));

    // The interface's picture of a kind is an object of the class outside every container.
    Stone specimen = stone(id);
    const DrawnEntity loose = DrawnEntityOf(draw, T::Stone, specimen);
    EXPECT_EQ(loose.id, 0u);
    EXPECT_FALSE(loose.hovered);
    EXPECT_EQ(loose.moveOffset, vec2(0.0f, 0.0f));
    // Nor is an entity of another kind's container taken for it.
    EXPECT_FALSE(ContainerHolds(world.container(T::WaterBody), &stone(id)));
    EXPECT_FALSE(ContainerHolds(world.container(T::Badger), &stone(id)))
        << "an unbound container holds nothing";
}

TEST_F(AnimalKitTest, HiddenAnimalsAndCullingGoByTheirBounds) {
    world.setView();
    world.lookAt(vec2(0.0f, 0.0f), 1.0f);
    const DrawState draw(state());
    Stone entity;
    entity.position = vec2(10.0f, 20.0f);
    entity.boundsMin = vec2(0.0f, 0.0f);
    entity.boundsMax = vec2(20.0f, 20.0f);
    EXPECT_FALSE(IsHidden(entity));
    EXPECT_TRUE(BoundsOnScreen(draw, entity.boundsMin, entity.boundsMax));
    EXPECT_FALSE(BoundsOnScreen(draw, vec2(5000.0f, 0.0f), vec2(5100.0f, 20.0f)));
    Hide(entity);
    EXPECT_TRUE(IsHidden(entity));
    EXPECT_EQ(entity.boundsMin, entity.position);
}

TEST(AnimalKitInfoTest, AnAnimalsDescriptionStartsFromTheCommonDefaults) {
    const EntityInfo info =
        AnimalInfo(T::Deer, {EntityAttribute::Mammal, EntityAttribute::Fertilizer}, 500.0f);
    EXPECT_EQ(info.type, T::Deer);
    EXPECT_EQ(info.cost, 500.0f);
    EXPECT_TRUE(info.canBeMoved);
    EXPECT_TRUE(info.hasAttribute(EntityAttribute::Fertilizer));
    EXPECT_TRUE(info.plantsAsSeed);
    EXPECT_TRUE(info.canBeOnLand);
    EXPECT_EQ(info.countPerPlacement, 1);
    EXPECT_EQ(info.requirements.minWaterDepth, -1.0f);
    EXPECT_EQ(info.requirements.maxWaterDepth, -1.0f);
    EXPECT_EQ(info.requirements.minAltitude, std::numeric_limits<float>::lowest());
    EXPECT_FALSE(AnimalInfo(T::Swan, {EntityAttribute::Bird}, 500.0f, false).canBeMoved);
}

} // namespace
} // namespace Process
