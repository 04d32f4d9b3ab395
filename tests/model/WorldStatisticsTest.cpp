// World statistics, whole-world achievements and the per-frame unlock counts.
#include "HeadlessDriver.h"
#include "TempFolder.h"
#include "TreeGameState.h"
#include "base/Logging.h"

#include "entities/trees/TreeTestWorld.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using T = EntityType;

// The height class is the stem length divided by 100 and rounded down: 99 gives 0, 1999 gives 19
// and 2599 gives 25. The first achievement needs class 20, so 1999 just misses it.
TEST(WorldStatisticsTest, TheTallestStemGivesTheHeightClassAndItsAchievements) {
    struct Case {
        float length;
        int32_t heightClass;
        bool tallTree;
    };
    for (const Case& c : {Case{99.0f, 0, false}, Case{2599.0f, 25, true}, Case{1999.0f, 19, false}}) {
        // Each case needs a new world, or the achievement earned at 2599 would still be held in
        // the case of 1999.
        testing::TreeTestWorld world;
        TreeGameState& state = world.game();
        Tree& tree = world.plant(T::Birch, vec2(0.0f, 0.0f));
        tree.stem().length = c.length;
        state.updateStatistics();
        EXPECT_EQ(state.world.entityStats[T::Birch]
                      .entries[BPHistoryType::NumberOf]
                      .entries[Activity::TallestTree]
                      .value,
                  c.heightClass);
        EXPECT_EQ(state.world.statistics[StatisticType::TallTree], c.heightClass);
        state.checkAchievements();
        EXPECT_EQ(state.world.hasAchievement(ACH_TREE_HEIGHT_20), c.tallTree);
        EXPECT_FALSE(state.world.hasAchievement(ACH_TREE_HEIGHT_60));
    }
}

// The age is the number of full years plus one: 98.5 years is the 99th year, and at 99.0 the 100th
// begins.
TEST(WorldStatisticsTest, ForestAgeCountsTheFirstYearAsYearOne) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const float year = state.parameters.game.yearDuration;
    state.world.t = 98.5f * year;
    state.checkAchievements();
    EXPECT_FALSE(state.world.hasAchievement(ACH_FOREST_AGE_100));
    state.world.t = 99.0f * year;
    // A check sets the time of the next one, so without this reset the second call could come too
    // early and test nothing.
    state.nextAchievementCheckT = 0.0f;
    state.checkAchievements();
    EXPECT_TRUE(state.world.hasAchievement(ACH_FOREST_AGE_100));
    EXPECT_FALSE(state.world.hasAchievement(ACH_FOREST_AGE_500));
}

TEST(WorldStatisticsTest, ANewWorldIsTestedFromItsOwnStart) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.world.t = 500.0f;
    state.checkAchievements();
    EXPECT_GT(state.nextAchievementCheckT, 500.0f);
    // nextAchievementCheckT belongs to the state and not to the world, so the value above 500
    // outlives this replacement. It must not hold back the checks of the new world.
    state.world = GameWorld();
    state.world.setup(state);
    state.world.unlockedChunksWest = 5;
    state.world.unlockedChunksEast = 5;
    state.updateStatistics();
    state.checkAchievements();
    EXPECT_TRUE(state.world.hasAchievement(ACH_FOREST_WIDTH_1));
}

TEST(WorldStatisticsTest, AnAnimalFedByALaterTypeLogsTheWrongOrderAndGetsNoCapacity) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "logs.txt";
    SetupLogging(logPath);
    {
        // The game lives in this inner scope so that it is gone before logging shuts down and the
        // file is read.
        HeadlessGame game;
        TreeGameState& state = game.state();
        EntityInfo& fox = *state.entityInfo(T::Fox);
        const auto saved = fox.requirements;
        fox.requirements = HabitatRequirement{};
        fox.requirements.addSpecies(T::Eagle, 1, 1);
        fox.dynamicInfo.unlockedCount = 2;
        state.updateUnlockedAndMaxEntityCount();
        // -1 marks a capacity that could not be worked out, as opposed to the 0 below, which is a
        // real result.
        EXPECT_EQ(fox.maxEntityCount, -1);

        // In order, the count follows what the habitat offers: no birches feed none.
        fox.requirements = HabitatRequirement{};
        fox.requirements.addSpecies(T::Birch, 2, 1);
        fox.dynamicInfo.unlockedCount = 5;
        fox.dynamicInfo.habitatEdgeWest = -1000.0f;
        fox.dynamicInfo.habitatEdgeEast = 1000.0f;
        // With no new birches a year and 2 needed per fox, the capacity is 0, although 5 foxes are
        // unlocked.
        state.entityInfo(T::Birch)->dynamicInfo.reproductionPerYear = 0;
        state.updateUnlockedAndMaxEntityCount();
        EXPECT_EQ(fox.maxEntityCount, 0);
        fox.requirements = saved;
        fox.dynamicInfo = DynamicEntityInfo{};
    }
    // The backtrace has to be dumped while logging still runs, and the file is read after the
    // shutdown so that its text is complete.
    DumpLogBacktrace();
    ShutdownLogging();
    EXPECT_NE(Testing::ReadTextFile(logPath).find("WRONG DEPENDENCY ORDER!!!"), std::string::npos);
}

} // namespace
} // namespace Process
