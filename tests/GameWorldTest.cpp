/*
 * Exercises a GameWorld through its life: default construction, setup against a TreeGameState,
 * replacement by assignment, then lookups, achievements and statistics. The world sits inside the
 * state, and setup writes to both, so tests also read the state's parameters and clocks.
 * MakeRegisteringState supplies the hook that setup runs to bind containers to entity classes and,
 * in some tests, to fill them. A world that has been set up cannot be moved from, so a new one is
 * begun by assigning a fresh GameWorld and calling setup again.
 */
#include "GameWorld.h"

#include "TreeGameState.h"
#include "base/FatalExpectation.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace Process::testing {
namespace {

TEST(GameWorld, ANewWorldHoldsUnboundContainersAndNoRecords) {
    GameWorld world;
    // The container array has its full length from construction on; a byte size of 0 marks a slot
    // to which no entity class is bound yet.
    EXPECT_EQ(world.entities.size(), static_cast<std::size_t>(kEntityTypeSlotCount));
    for (const EntityVectorV2& container : world.entities)
        EXPECT_EQ(container.entityByteSize(), 0u);
    EXPECT_TRUE(world.entityTypeRecords().empty());
    EXPECT_TRUE(world.entityInfos().empty());
    for (int a = 0; a < ACH_COUNT; ++a)
        EXPECT_FALSE(world.hasAchievement(a));
    EXPECT_EQ(world.unlockedChunksWest, 1);
    EXPECT_EQ(world.unlockedChunksEast, 1);
    EXPECT_EQ(world.stormStartT, -1.0f);
    EXPECT_EQ(world.stormEndT, -1.0f);
    EXPECT_EQ(world.selectedSpeciesIndex, -1);
    EXPECT_EQ(world.settings.surfaceStoneAmount, ResourceAmount::Several);
    EXPECT_EQ(world.settings.groundNoise.worldHeight, 2000.0f);
}

TEST(GameWorldSetup, StartingBalancePointsFollowTheParameterAndTheEvolutions) {
    struct Case {
        std::vector<Evolution> evolutions;
        int32_t expected;
    };
    // The second level replaces the first instead of adding to it: with both evolutions the result
    // is 2000, not 2500.
    for (const Case& c :
         std::vector<Case>{{{}, 123},
                           {{Evolution::MoreStartingPoints}, 500},
                           {{Evolution::MoreStartingPointsLevel2}, 2000},
                           {{Evolution::MoreStartingPoints, Evolution::MoreStartingPointsLevel2}, 2000}}) {
        // Each case needs its own state, because the evolutions inserted below would otherwise
        // carry over into the next case.
        auto state = MakeRegisteringState();
        // The fraction is cut off, not rounded: 123.9 becomes 123, where rounding would give 124.
        state->parameters.game.initialBalancePoints = 123.9f;
        for (Evolution e : c.evolutions)
            state->settings.evolutions.insert(e);
        state->world.setup(*state);
        EXPECT_EQ(state->world.balancePoints, c.expected);
    }
}

TEST(GameWorldSetup, ClearsWhatEarlierWorldsLeftInTheDescriptionsAndTheStateClocks) {
    auto state = MakeRegisteringState();
    // The description belongs to the state's parameters, not to the world, so its counters outlive
    // a world unless setup resets them.
    EntityInfo& deer = state->parameters.animals.deer.info;
    deer.dynamicInfo.unlockedCount = 5;
    deer.dynamicInfo.habitatEdgeEast = 300.0f;
    state->lastPoopTime = 12.0f;
    state->lastPlacementTime = 13.0f;

    state->world.setup(*state);
    // Comparing with a whole default value covers more than the two members changed above.
    EXPECT_EQ(deer.dynamicInfo, DynamicEntityInfo{});
    EXPECT_EQ(state->lastPoopTime, -1000.0f);
    EXPECT_EQ(state->lastPlacementTime, -1000.0f);
}

TEST(GameWorldSetup, WithoutARegistrationHookIsAnError) {
    // A state made directly holds an empty std::function as its hook, and calling that throws
    // std::bad_function_call.
    auto state = std::make_unique<TreeGameState>();
    EXPECT_THROW(state->world.setup(*state), std::bad_function_call);
}

TEST(GameWorldSetup, EachWorldDrawsItsOwnWeatherFromItsGenerator) {
    auto state = MakeRegisteringState();
    state->world.random = Random(77, 77);
    // The copy must be taken before setup, which advances the world's own generator; the copy then
    // replays the same draws.
    Random expected = state->world.random;
    state->world.setup(*state);

    const GameWorld& world = state->world;
    // The draws below must keep the order setup uses: wind x, precipitation, then the distance
    // from wind x to wind y. Swapping two of them changes the values even with the same seed.
    const float x = expected.uniform(0.0f, 20.0f);
    EXPECT_EQ(world.windVelocityNoiseOffset.x, x);
    EXPECT_EQ(world.precipicationNoiseOffset, expected.uniform(0.0f, 20.0f));
    // The y offset builds on x, so the two lie 5 to 20 apart: with x at 12 and a draw of 7, y is
    // 19.
    EXPECT_EQ(world.windVelocityNoiseOffset.y, x + expected.uniform(5.0f, 20.0f));
    EXPECT_GE(world.windVelocityNoiseOffset.y, x + 5.0f);
    EXPECT_LE(world.windVelocityNoiseOffset.y, x + 20.0f);

    // The next world, seeded otherwise, does not share the pattern.
    const vec2 firstWind = world.windVelocityNoiseOffset;
    state->world = GameWorld();
    // Seeding comes after the assignment, which replaces the generator along with the world, and
    // before setup, which draws from it.
    state->world.random = Random(78, 78);
    state->world.setup(*state);
    EXPECT_NE(state->world.windVelocityNoiseOffset, firstWind);
}

TEST(GameWorldReplacement, FreesEveryEntityOfTheOldWorldAndBindsTheNewOne) {
    // The counting class stands in for a kind, in a container the registration leaves free.
    auto state = MakeRegisteringState([](TreeGameState&, GameWorld& world) {
        EntityTypeRecord& record = BindForTest<CountingEntity>(world, EntityType::Wolverine);
        for (int i = 0; i < 5; ++i)
            world.entities[ToInt(EntityType::Wolverine)].addEntity<CountingEntity>(i);
        (void)record;
    });
    // The counts are static and shared by every user of the class, so they are cleared before
    // anything is measured.
    CountingEntity::counts = {};

    state->world.setup(*state);
    EXPECT_EQ(CountingEntity::counts.alive(), 5);

    // Assigning over the old world destroys its five entities at once; the state keeps the hook,
    // so the next setup adds five new ones.
    state->world = GameWorld();
    EXPECT_EQ(CountingEntity::counts.alive(), 0);
    state->world.setup(*state);
    EXPECT_EQ(CountingEntity::counts.alive(), 5);

    // The new records reach the new world's container.
    EntityTypeRecord& record = state->entityTypeRecord(EntityType::Wolverine);
    EXPECT_EQ(record.begin().count, 5);
    // Ids start at 1, so this removes the first of the five entities and leaves four.
    EXPECT_TRUE(record.removeEntity(record.findEntity(1), true));
    EXPECT_EQ(state->world.entityVector<CountingEntity>(EntityType::Wolverine).size(), 4);

    state.reset();
    EXPECT_EQ(CountingEntity::counts.alive(), 0);
}

TEST(GameWorldReplacement, MovingASetUpWorldIsFatalWhileAFreshOneMoves) {
    auto state = MakeRegisteringState();
    state->world.setup(*state);
    EXPECT_TRUE(state->world.isSetUp());
    EXPECT_FATAL(GameWorld moved(std::move(state->world)), "GameWorld::SetUpMark::checkMovable");
    // The target is constructed first so that move assignment is tested, not move construction; in
    // both the check is on the world being moved from.
    EXPECT_FATAL(
        {
            GameWorld target;
            target = std::move(state->world);
        },
        "GameWorld::SetUpMark::checkMovable");

    // A fresh world moves, also over a set-up one, and the world moved into may then be set up.
    GameWorld fresh;
    GameWorld movedFresh(std::move(fresh));
    // The set-up mark of the replaced world does not survive: the state's world counts as fresh
    // and needs its own setup.
    state->world = std::move(movedFresh);
    EXPECT_FALSE(state->world.isSetUp());
    state->world.setup(*state);
    EXPECT_TRUE(state->world.isSetUp());
}

// Two classes of one size, which a check of the size alone cannot tell apart.
struct SameSizeAsPlain : Entity {
    int other = 0;
};
// If the sizes drifted apart, the mismatch checks below could pass on size alone and would no
// longer prove that the class itself is compared.
static_assert(sizeof(SameSizeAsPlain) == sizeof(PlainEntity));

TEST(GameWorldLookup, ByTypeAndIdThroughTheClassTheTypeHolds) {
    GameWorld world;
    EntityVectorV2& voles = world.untypedContainer(EntityType::Vole);
    // Binding the class directly to the container lets lookups work without a state or a call to
    // setup.
    voles.setupForTypeWithoutJSON<PlainEntity>();
    voles.addEntity<PlainEntity>(7);
    voles.addEntity<PlainEntity>(8);
    EXPECT_EQ(world.get<PlainEntity>(EntityType::Vole, 2).value, 8);
    ASSERT_NE(world.find<PlainEntity>(EntityType::Vole, 1), nullptr);
    EXPECT_EQ(world.find<PlainEntity>(EntityType::Vole, 1)->value, 7);
    // An unknown id gives a null pointer from find, while get treats the same id as fatal, as the
    // last check shows.
    EXPECT_EQ(world.find<PlainEntity>(EntityType::Vole, 3), nullptr);
    EXPECT_EQ(world.entityVector<PlainEntity>(EntityType::Vole).size(), 2);

    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_FATAL(world.find<SameSizeAsPlain>(EntityType::Vole, 1), "holdsClass<T>\\(\\)");
    EXPECT_FATAL(world.entityVector<SameSizeAsPlain>(EntityType::Vole), "GameWorld::container");
    EXPECT_FATAL(world.get<PlainEntity>(EntityType::Vole, 3), "indexOfEntityWithId");
}

TEST(GameWorldAchievements, UnlockingAllLeavesOnlyTheMainMenusOwnThree) {
    GameWorld world;
    world.unlockAllAchievements();
    for (int a = 0; a < ACH_COUNT; ++a) {
        // The loop runs over the whole table, so a new achievement is expected to be unlocked
        // unless it is named here.
        const bool mainMenuOnly =
            a == ACH_POOP_IN_MAIN_MENU || a == ACH_PLANT_TREE_MAIN_MENU_1 || a == ACH_PLANT_TREE_MAIN_MENU_2;
        EXPECT_EQ(world.hasAchievement(a), !mainMenuOnly) << a;
    }
}

TEST(GameWorldAchievements, RegisteringSetsTheBitAndRefusesIndicesOutsideTheTable) {
    auto state = std::make_unique<TreeGameState>();
    state->world.registerAchievement(*state, ACH_TREE_BRIDGE, false);
    EXPECT_TRUE(state->world.hasAchievement(ACH_TREE_BRIDGE));
    // ACH_COUNT is the first index past the end and -1 the last one before the start, so both
    // edges of the range are covered.
    EXPECT_FATAL(state->world.registerAchievement(*state, ACH_COUNT, false),
                 "achievement >= 0 && achievement < \\(int\\)ACH_COUNT");
    EXPECT_FATAL(state->world.registerAchievement(*state, -1, true), "GameWorld::registerAchievement");
}

TEST(GameWorldStatistics, ReadStoredCountsDescriptionsAndPresentKinds) {
    // A birch container with one entity makes one kind of tree present.
    auto state = MakeRegisteringState([](TreeGameState& s, GameWorld& world) {
        // The test relies on the first tree parameters being the birch's, since the Tree attribute
        // is set through parameters.birch below.
        EntityInfo* birch = &s.parameters.treeParameters()[0]->info;
        BindForTest<PlainEntity>(world, EntityType::Birch, birch);
        world.entities[ToInt(EntityType::Birch)].addEntity<PlainEntity>();
    });
    state->parameters.birch.info.attributes = {EntityAttribute::Tree};
    GameWorld& world = state->world;
    world.setup(*state);
    world.balancePoints = 321;
    world.statistics[StatisticType::FiresStarted] = 4;
    // This has to follow setup, which resets the dynamic part of the descriptions.
    state->entityInfo(EntityType::Squirrel)->dynamicInfo.reproductionPerYear = 6;

    EXPECT_EQ(world.statisticValue(*state, StatisticType::BalancePoints), 321);
    EXPECT_EQ(world.statisticValue(*state, StatisticType::FiresStarted), 4);
    // A statistic that was never stored reads as 0 instead of failing.
    EXPECT_EQ(world.statisticValue(*state, StatisticType::MosquitoBites), 0);
    EXPECT_EQ(world.statisticValue(*state, StatisticType::SquirrelsPerYear), 6);
    EXPECT_EQ(world.statisticValue(*state, StatisticType::TypesOfTrees), 1);
}

TEST(GameWorldStatistics, DescriptionCountersTravelWithTheWorld) {
    auto state = MakeRegisteringState();
    state->world.setup(*state);
    EntityInfo& hare = state->parameters.animals.hare.info;
    hare.dynamicInfo.unlockedCount = 9;
    hare.dynamicInfo.autoActivityState[Activity::Dig].autoTriggersEachYear = 2;
    // Copies the counters from the state's descriptions into the world, from where they can be
    // kept while the world is replaced.
    state->world.saveEntityInfoStatistics(*state);
    const auto saved = state->world._dynamicEntityInfo;

    // Reading into a freshly set-up world brings the counters back.
    state->world = GameWorld();
    state->world.setup(*state);
    // The zero proves that the 9 seen below comes from the restore and is not left over in the
    // description.
    EXPECT_EQ(hare.dynamicInfo.unlockedCount, 0);
    state->world._dynamicEntityInfo = saved;
    // Restoring must come after setup, which would clear the counters again.
    state->world.restoreEntityInfoStatistics(*state);
    EXPECT_EQ(hare.dynamicInfo.unlockedCount, 9);
    EXPECT_EQ(hare.dynamicInfo.autoActivityState[Activity::Dig].autoTriggersEachYear, 2);
}

} // namespace
} // namespace Process::testing
