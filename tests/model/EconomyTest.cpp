// The arithmetic of balance points and automatic reproduction, over a headless world whose kinds are
// stood in for by plain entities with made-up spawn operations.
#include "HeadlessDriver.h"
#include "SimulationStep.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "model/Reproduction.h"
#include "platform/SteamManager.h"
#include "serialization/EntityNames.h"

#include "platform/RecordingPlatformClient.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::BindForTest;
using testing::PlainEntity;
using T = EntityType;

int32_t Section(TreeGameState& state, EntityType type, BPHistoryType section) {
    return state.world.entityStats[type].entries[section].value;
}

ActivityEntry& Under(TreeGameState& state, EntityType type, BPHistoryType section, Activity activity) {
    return state.world.entityStats[type].entries[section].entries[activity];
}

// A platform that has answered with the user's statistics, so every achievement request is sent.
struct ReadyPlatform {
    Testing::RecordingPlatformClient* client = nullptr;
    SteamManager steam;

    ReadyPlatform() : steam(Make(client)) {
        steam.setup();
        client->pendingAnswers.push_back(
            [this](PlatformHandlers& h) { h.userStatsReceived(client->gameAppId, 1); });
        steam.runCallbacks();
    }
    static std::unique_ptr<PlatformClient> Make(Testing::RecordingPlatformClient*& out) {
        auto client = std::make_unique<Testing::RecordingPlatformClient>();
        out = client.get();
        return client;
    }
    long sent(const std::string& apiName) const {
        return std::count(client->calls.begin(), client->calls.end(), "setAchievement " + apiName);
    }
};

TEST(EconomyTest, AClickOnDroppingsRecordsTheGainUnderActivitySourceAndTarget) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const int32_t before = state.world.balancePoints;
    state.registerBPGainedFromActivity(2, T::Deer, Activity::Poop, T::Click, true, vec2(0.0f), 0.5f);

    EXPECT_EQ(state.world.balancePoints, before + 2);
    EXPECT_EQ(Section(state, T::Click, BPHistoryType::NumberOf), 1);
    EXPECT_EQ(Under(state, T::Click, BPHistoryType::NumberOf, Activity::Poop).entries[T::Deer], 1);
    EXPECT_EQ(Under(state, T::Click, BPHistoryType::BPGained, Activity::Poop).entries[T::Deer], 2);
    EXPECT_EQ(Under(state, T::Deer, BPHistoryType::NumberOf, Activity::Poop).value, 1);
    EXPECT_EQ(Under(state, T::Deer, BPHistoryType::NumberOf, Activity::Poop).entries[T::Click], 1);
    EXPECT_EQ(Under(state, T::Deer, BPHistoryType::BPGained, Activity::Poop).entries[T::Click], 2);
    // A source's own event count stays with its activities.
    EXPECT_EQ(Section(state, T::Deer, BPHistoryType::NumberOf), 0);
    for (EntityType type : {T::Click, T::Deer}) {
        EXPECT_EQ(Section(state, type, BPHistoryType::BPProfit),
                  Section(state, type, BPHistoryType::BPGained) -
                      Section(state, type, BPHistoryType::BPSpent));
    }
    EXPECT_EQ(state.world.entityStats[T::Deer].bpLastYear, 2);
    EXPECT_EQ(state.entityInfo(T::Deer)->bpGainedThisYear, 2);
}

TEST(EconomyTest, TheHundredthDroppingsEarnTheirAchievementOnceWithOnePlatformCall) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    ReadyPlatform platform;
    state.steam = &platform.steam;
    for (int i = 0; i < 99; ++i)
        state.registerBPGainedFromActivity(1, T::Deer, Activity::Poop, T::Automatic, false, vec2(0.0f), 0.5f);
    EXPECT_FALSE(state.world.hasAchievement(ACH_POOP_100));
    state.registerBPGainedFromActivity(1, T::Deer, Activity::Poop, T::Automatic, false, vec2(0.0f), 0.5f);
    state.registerBPGainedFromActivity(1, T::Deer, Activity::Poop, T::Automatic, false, vec2(0.0f), 0.5f);
    EXPECT_TRUE(state.world.hasAchievement(ACH_POOP_100));
    EXPECT_EQ(platform.sent("ACH_POOP_100"), 1);
    EXPECT_EQ(state.world.statistics[StatisticType::Poop], 101);
    state.steam = nullptr;
}

TEST(EconomyTest, TheListFormWithOnlyABonusRecordsTheBonusAndNoEvents) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const int32_t before = state.world.balancePoints;
    state.registerBPGainedFromActivity({}, 5, T::Moose, Activity::Eat, false, vec2(0.0f), 0.5f);
    EXPECT_EQ(state.world.balancePoints, before + 5);
    EXPECT_EQ(Under(state, T::Moose, BPHistoryType::BPGained, Activity::Eat).entries[T::Bonus], 5);
    EXPECT_EQ(Under(state, T::Moose, BPHistoryType::NumberOf, Activity::Eat).value, 0);

    // With parties: each one's share, and the targets' own histories.
    state.registerBPGainedFromActivity({{T::Birch, BPGain{2, 3}}, {T::Oak, BPGain{1, 4}}}, 0, T::Moose,
                                       Activity::Eat, false, vec2(0.0f), 0.5f, Activity::LeafNeedle);
    EXPECT_EQ(state.world.balancePoints, before + 12);
    EXPECT_EQ(Under(state, T::Moose, BPHistoryType::NumberOf, Activity::Eat).value, 3);
    EXPECT_EQ(Under(state, T::Oak, BPHistoryType::BPGained, Activity::LeafNeedle).entries[T::Moose], 4);
    EXPECT_EQ(Section(state, T::Birch, BPHistoryType::BPProfit), 3);
}

TEST(EconomyTest, TheYearWindowDropsGainsOlderThanAYear) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const float year = state.parameters.game.yearDuration;
    state.world.t = 1.0f;
    state.registerBPGainedFromActivity(3, T::Deer, Activity::Poop, T::Automatic, false, vec2(0.0f), 0.5f);
    state.world.t = 1.0f + 0.5f * year;
    state.registerBPGainedFromActivity(4, T::Deer, Activity::Poop, T::Automatic, false, vec2(0.0f), 0.5f);
    state.world.t = 1.0f + 1.2f * year;
    state.trimBPWindow();
    EXPECT_EQ(state.world.entityStats[T::Deer].bpLastYear, 4);
    EXPECT_EQ(state.world.entityStats[T::Deer].bpLastYearEntries.size(), 1u);
}

// The trim reads the kinds' windows only when one may start with a gain a year old (the bound it keeps
// of the oldest first gain): trimmed every step for three and a half years, each kind's window holds
// exactly the gains of the last year, through a year in which every window ran empty and the gains
// that came after it, and a gain written into a window as a read history is.
TEST(EconomyTest, TheYearWindowTrimmedEveryStepHoldsExactlyTheLastYearsGains) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const float year = state.parameters.game.yearDuration;
    constexpr int kStepsAYear = 40;
    struct Gain {
        float t;
        int32_t bp;
    };
    std::map<EntityType, std::vector<Gain>> made;
    // Written straight into the window, as a read world's history is (which leaves the bound unknown).
    state.world.t = 0.0f;
    state.world.entityStats[T::Fox].bpLastYearEntries.push_back({5, 0.0f});
    state.world.entityStats[T::Fox].bpLastYear = 5;
    state.world.bpWindowOldestGain = -std::numeric_limits<float>::infinity();
    made[T::Fox].push_back({0.0f, 5});
    for (int step = 1; step <= 7 * kStepsAYear / 2; ++step) {
        state.world.t = year * static_cast<float>(step) / kStepsAYear;
        const auto gain = [&](EntityType kind, int32_t bp) {
            state.registerBPGainedFromActivity(bp, kind, Activity::Poop, T::Automatic, false, vec2(0.0f), 0.5f);
            made[kind].push_back({state.world.t, bp});
        };
        // The deer earn through the first year; then nobody for over a year, so every window runs empty;
        // then the hares, and from a quarter of a year later the deer again.
        const bool firstYear = step <= kStepsAYear;
        const bool lastYears = step > 2 * kStepsAYear;
        if (step % 7 == 0 && (firstYear || step > 9 * kStepsAYear / 4)) gain(T::Deer, step % 5 + 1);
        if (step % 3 == 0 && lastYears) gain(T::Hare, 2);
        state.trimBPWindow();
        const float yearStart = state.world.t - year;
        for (const auto& [kind, gains] : made) {
            int32_t sum = 0;
            std::size_t count = 0;
            for (const Gain& g : gains)
                if (g.t >= yearStart) {
                    sum += g.bp;
                    ++count;
                }
            const EntityStats& stats = state.world.entityStats[kind];
            ASSERT_EQ(stats.bpLastYearEntries.size(), count) << EntityTypeToString(kind) << " at step " << step;
            EXPECT_EQ(stats.bpLastYear, sum) << EntityTypeToString(kind) << " at step " << step;
        }
    }
}

TEST(EconomyTest, AStepMakesAThousandthOfTheYearlyQuotaRoundedUp) {
    struct Case {
        int32_t perYear, done, expected;
    };
    for (const Case& c :
         {Case{2500, 0, 3}, Case{500, 0, 1}, Case{2500, 2499, 1}, Case{0, 0, 0}, Case{10, 10, 0}})
        EXPECT_EQ(ReproductionsThisStep(c.perYear, c.done), c.expected) << c.perYear << " " << c.done;
}

// A world in spring whose kinds are plain entities.
struct SpringWorld {
    HeadlessGame game;
    TreeGameState& state = game.state();

    SpringWorld() {
        state.yearPhase = state.springStart + 0.01f;
        state.springStarted = false;
    }
    EntityTypeRecord& bind(EntityType type) {
        return BindForTest<PlainEntity>(state.world, type, state.entityInfo(type));
    }
    PlainEntity& add(EntityType type, float x) {
        PlainEntity& e = state.world.entities[ToInt(type)].addEntity<PlainEntity>();
        e.position = vec2(x, 0.0f);
        e.boundsMax = vec2(1.0f);
        return e;
    }
    int circles() { return state.world.entities[ToInt(T::InfoCircle)].size(); }
};

TEST(EconomyTest, ATreeKindWithoutLandedSeedsLosesItsYearlyQuota) {
    SpringWorld world;
    EntityTypeRecord& birches = world.state.entityTypeRecord(T::Birch);
    birches.info->dynamicInfo.reproductionPerYear = 40;
    ReproduceType(world.state, T::Birch, birches);
    EXPECT_EQ(birches.info->dynamicInfo.autoReproductionsTriggeredThisYear, 40);
}

TEST(EconomyTest, AGroupSpawnOfFourCountsFourReproductions) {
    SpringWorld world;
    EntityTypeRecord& poppies = world.bind(T::Poppy);
    DynamicEntityInfo& counts = poppies.info->dynamicInfo;
    counts.reproductionPerYear = 100;
    counts.habitatEdgeWest = world.state.unlockedWorldWest();
    counts.habitatEdgeEast = world.state.unlockedWorldEast();
    poppies.info->minSpacing = 10.0f;
    // The habitat is the placement rules' business: here poppies may grow anywhere on the ground.
    poppies.info->requirements = {};
    poppies.info->requirements.soilTypes = {SoilNutrientLevel::NutrientNormal};
    world.state.world.ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientNormal, -1.0e6f, 1.0e6f}};
    world.add(T::Poppy, 0.0f);
    poppies.spawn = [&world](TreeGameState&, bool, const vec2& at, float) {
        for (int i = 0; i < 4; ++i)
            world.add(T::Poppy, at.x + static_cast<float>(i));
        return true;
    };
    const int32_t unlockedBefore = counts.unlockedCount;
    ReproduceType(world.state, T::Poppy, poppies);
    EXPECT_EQ(poppies.entityCount(), 5);
    EXPECT_EQ(counts.autoReproductionsTriggeredThisYear, 4);
    EXPECT_EQ(counts.unlockedCount, unlockedBefore + 4);
    EXPECT_EQ(Under(world.state, T::Poppy, BPHistoryType::NumberOf, Activity::AutoReproduce).value, 1);
}

// Five foxes where the habitat holds three: the last two are beyond it.
EntityTypeRecord& FiveFoxesWhereThreeFit(SpringWorld& world) {
    EntityTypeRecord& foxes = world.bind(T::Fox);
    for (int i = 0; i < 5; ++i)
        world.add(T::Fox, 100.0f * static_cast<float>(i));
    foxes.info->dynamicInfo.unlockedCount = 5;
    foxes.info->maxEntityCount = 3;
    return foxes;
}

TEST(EconomyTest, AnimalsBeyondTheirHabitatAreWarnedAndLeaveAfterAYear) {
    SpringWorld world;
    TreeGameState& state = world.state;
    EntityTypeRecord& foxes = FiveFoxesWhereThreeFit(world);

    ReproduceType(state, T::Fox, foxes);
    auto warned = [&] {
        std::vector<bool> flags;
        for (int i = 0; i < foxes.entityCount(); ++i)
            flags.push_back(state.world.entities[ToInt(T::Fox)].at<PlainEntity>(i).warningCircleId != 0);
        return flags;
    };
    EXPECT_EQ(warned(), (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(world.circles(), 2);
    const InfoCircle& circle = state.world.entities[ToInt(T::InfoCircle)].at<InfoCircle>(0);
    EXPECT_EQ(circle.label, "!");
    EXPECT_EQ(circle.color, 0xff0d23aau);

    // Within the year nothing leaves; after it the two go.
    state.world.t += 0.5f * state.parameters.game.yearDuration;
    ReproduceType(state, T::Fox, foxes);
    EXPECT_EQ(foxes.entityCount(), 5);
    state.world.t += 0.6f * state.parameters.game.yearDuration;
    ReproduceType(state, T::Fox, foxes);
    EXPECT_EQ(foxes.entityCount(), 3);
    EXPECT_EQ(foxes.info->dynamicInfo.unlockedCount, 3);
    EXPECT_EQ(world.circles(), 0);
}

TEST(EconomyTest, AWarnedAnimalKeepsItsCircleWhenCirclesMoveAndIsWarnedAfreshWhenItsCircleGoes) {
    SpringWorld world;
    TreeGameState& state = world.state;
    EntityTypeRecord& foxes = FiveFoxesWhereThreeFit(world);
    const float year = state.parameters.game.yearDuration;
    auto fox = [&](int i) -> PlainEntity& { return state.world.entities[ToInt(T::Fox)].at<PlainEntity>(i); };
    ReproduceType(state, T::Fox, foxes);
    ReproduceType(state, T::Fox, foxes);
    ASSERT_EQ(world.circles(), 2);

    // The fourth fox's circle goes from elsewhere, which moves the fifth fox's circle to its place.
    DeleteInfoCircle(state, fox(3).warningCircleId);
    state.world.t += 0.5f * year;
    ReproduceType(state, T::Fox, foxes);
    EXPECT_EQ(fox(3).warningCircleId, 0u);
    const uint64_t kept = fox(4).warningCircleId;
    ASSERT_NE(FindInfoCircle(state, kept), nullptr);

    // Half a year on, the fifth fox's first circle has had its year: it leaves; the fourth has a new one.
    state.world.t += 0.6f * year;
    ReproduceType(state, T::Fox, foxes);
    EXPECT_EQ(foxes.entityCount(), 4);
    EXPECT_EQ(FindInfoCircle(state, kept), nullptr);
    EXPECT_NE(fox(3).warningCircleId, 0u);
    EXPECT_EQ(world.circles(), 1);
}

// A step that finds every warning as it was changes nothing; what happens to the animals or the habitat
// after it still shows at the next step.
TEST(EconomyTest, ChangesAfterAQuietStepAreWarnedAbout) {
    struct Case {
        const char* what;
        std::function<void(SpringWorld&, EntityTypeRecord&)> change;
        std::vector<bool> warned;
        int circles;
    };
    auto fox = [](SpringWorld& world, int i) -> PlainEntity& {
        return world.state.world.entities[ToInt(T::Fox)].at<PlainEntity>(i);
    };
    const std::vector<Case> cases = {
        {"nothing", [](SpringWorld&, EntityTypeRecord&) {}, {false, false, false, true, true}, 2},
        // Placed anew, an animal starts without a circle; its old one stays over it until it goes.
        {"a warned fox placed anew",
         [&](SpringWorld& w, EntityTypeRecord&) { fox(w, 3).warningCircleId = 0; },
         {false, false, false, true, true},
         3},
        // The circle ids are compared four animals at a time, and the rest one at a time.
        {"the last warned fox placed anew",
         [&](SpringWorld& w, EntityTypeRecord&) { fox(w, 4).warningCircleId = 0; },
         {false, false, false, true, true},
         3},
        {"one more fox",
         [](SpringWorld& w, EntityTypeRecord&) { w.add(T::Fox, 600.0f); },
         {false, false, false, true, true, true},
         3},
        // The last fox takes the first one's place, within the habitat.
        {"the first fox gone",
         [&](SpringWorld& w, EntityTypeRecord& foxes) { foxes.removeEntity(&fox(w, 0), true); },
         {false, false, false, true},
         1},
        {"room for all",
         [](SpringWorld&, EntityTypeRecord& foxes) { foxes.info->maxEntityCount = 5; },
         {false, false, false, false, false},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpringWorld world;
        TreeGameState& state = world.state;
        EntityTypeRecord& foxes = FiveFoxesWhereThreeFit(world);
        ReproduceType(state, T::Fox, foxes);
        ReproduceType(state, T::Fox, foxes);
        c.change(world, foxes);
        ReproduceType(state, T::Fox, foxes);
        std::vector<bool> warned;
        for (int i = 0; i < foxes.entityCount(); ++i)
            warned.push_back(fox(world, i).warningCircleId != 0);
        EXPECT_EQ(warned, c.warned);
        EXPECT_EQ(world.circles(), c.circles);
    }
}

// A kind whose last walk left no animal warned is quiet while every circle id is still 0: an id given to
// any one of them, among the first four or the rest, is looked at (one that names no circle is dropped).
TEST(EconomyTest, AnIdAmongAnimalsNoneOfWhichWasWarnedIsLookedAt) {
    for (const int index : {0, 3, 4}) {
        SpringWorld world;
        TreeGameState& state = world.state;
        EntityTypeRecord& foxes = FiveFoxesWhereThreeFit(world);
        foxes.info->maxEntityCount = 5;
        ReproduceType(state, T::Fox, foxes);
        ReproduceType(state, T::Fox, foxes);
        PlainEntity& fox = state.world.entities[ToInt(T::Fox)].at<PlainEntity>(index);
        fox.warningCircleId = 12345;
        ReproduceType(state, T::Fox, foxes);
        EXPECT_EQ(fox.warningCircleId, 0u) << "fox " << index;
    }
}

TEST(EconomyTest, ARemedyWithinTheYearTakesTheWarningAway) {
    SpringWorld world;
    EntityTypeRecord& foxes = world.bind(T::Fox);
    for (int i = 0; i < 4; ++i)
        world.add(T::Fox, 0.0f);
    foxes.info->maxEntityCount = 3;
    ReproduceType(world.state, T::Fox, foxes);
    EXPECT_EQ(world.circles(), 1);
    foxes.info->maxEntityCount = 4;
    ReproduceType(world.state, T::Fox, foxes);
    EXPECT_EQ(world.circles(), 0);
}

// What a turn of reproduction leaves that a player or a later turn could notice: every kind's count,
// each fox's and poppy's place and circle, the circles, the popups, the two kinds' yearly counts and
// marks, and the generator's state.
std::string TurnOutcome(SpringWorld& world) {
    TreeGameState& state = world.state;
    std::string out;
    const std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
    for (std::size_t value = 0; value < records.size(); ++value)
        if (records[value].info != nullptr && records[value].entityCount() != 0)
            out += std::to_string(value) + ":" + std::to_string(records[value].entityCount()) + " ";
    for (const EntityType type : {T::Fox, T::Poppy}) {
        EntityVectorV2& kind = state.world.entities[ToInt(type)];
        for (int i = 0; i < kind.size(); ++i) {
            const PlainEntity& entity = kind.at<PlainEntity>(i);
            out += "\n  " + std::to_string(entity.position.x) + " circle " +
                   std::to_string(entity.warningCircleId);
        }
        const EntityInfo& info = *state.entityInfo(type);
        out += "\n  unlocked " + std::to_string(info.dynamicInfo.unlockedCount) + " made " +
               std::to_string(info.dynamicInfo.autoReproductionsTriggeredThisYear) + " max " +
               std::to_string(info.maxEntityCount) + " marked " +
               std::to_string(kind.pendingDeletionIds().size());
    }
    EntityVectorV2& circles = state.world.entities[ToInt(T::InfoCircle)];
    for (int i = 0; i < circles.size(); ++i) {
        const InfoCircle& circle = circles.at<InfoCircle>(i);
        out += "\n  circle " + std::to_string(circles.idOfEntityAtIndex(i)) + " over " +
               std::to_string(ToInt(circle.targetType)) + "/" + std::to_string(circle.targetId) + " at " +
               std::to_string(circle.createdT);
    }
    out += "\n  popups " + std::to_string(state.world.entities[ToInt(T::InfoPopup)].size()) + " random " +
           std::to_string(state.world.random.getState()) + "\n";
    return out;
}

// The step's pass over every kind finds the kinds whose turn has nothing to do without taking the turn:
// after each kind of change it must leave the world as ReproduceType called for every kind does.
TEST(EconomyTest, ThePassOverEveryKindDoesWhatEachKindsOwnTurnDoes) {
    auto fox = [](SpringWorld& world, int i) -> PlainEntity& {
        return world.state.world.entities[ToInt(T::Fox)].at<PlainEntity>(i);
    };
    auto foxes = [](SpringWorld& world) -> EntityTypeRecord& { return world.state.entityTypeRecord(T::Fox); };
    struct Case {
        const char* what;
        std::function<void(SpringWorld&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](SpringWorld&) {}},
        {"a warned fox among the first four placed anew",
         [&](SpringWorld& w) { fox(w, 3).warningCircleId = 0; }},
        {"the last warned fox placed anew", [&](SpringWorld& w) { fox(w, 5).warningCircleId = 0; }},
        {"a fox within the habitat with a circle id",
         [&](SpringWorld& w) { fox(w, 1).warningCircleId = fox(w, 4).warningCircleId; }},
        {"one more fox", [](SpringWorld& w) { w.add(T::Fox, 900.0f); }},
        {"a fox marked to go", [&](SpringWorld& w) { foxes(w).removeEntity(&fox(w, 0), false); }},
        {"the first fox gone", [&](SpringWorld& w) { foxes(w).removeEntity(&fox(w, 0), true); }},
        {"a warning circle gone",
         [&](SpringWorld& w) { DeleteInfoCircle(w.state, fox(w, 4).warningCircleId); }},
        {"room for all", [&](SpringWorld& w) { foxes(w).info->maxEntityCount = 6; }},
        // The circles are older than the new year and younger than the old one.
        {"a shorter year",
         [](SpringWorld& w) {
             w.state.world.t += 0.6f * w.state.parameters.game.yearDuration;
             w.state.parameters.game.yearDuration *= 0.5f;
         }},
        {"the circles' year over",
         [](SpringWorld& w) { w.state.world.t += 1.1f * w.state.parameters.game.yearDuration; }},
        {"spring starting", [](SpringWorld& w) { w.state.springStarted = true; }},
        {"poppies with a quota",
         [](SpringWorld& w) { w.state.entityInfo(T::Poppy)->dynamicInfo.reproductionPerYear = 500; }},
        {"poppies with a quota before spring",
         [](SpringWorld& w) {
             w.state.entityInfo(T::Poppy)->dynamicInfo.reproductionPerYear = 500;
             w.state.yearPhase = w.state.springStart - 0.01f;
         }},
        {"a fox quota",
         [](SpringWorld& w) { w.state.entityInfo(T::Fox)->dynamicInfo.reproductionPerYear = 500; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string outcomes[2];
        for (const bool inOnePass : {true, false}) {
            // Each way from the same start: the kept warnings are the process's own.
            ResetProcessWideValues();
            SpringWorld world;
            TreeGameState& state = world.state;
            EntityTypeRecord& warned = world.bind(T::Fox);
            for (int i = 0; i < 6; ++i)
                world.add(T::Fox, 100.0f * static_cast<float>(i));
            warned.info->dynamicInfo.unlockedCount = 6;
            warned.info->maxEntityCount = 3;
            warned.spawn = [&world](TreeGameState&, bool, const vec2&, float) {
                world.add(T::Fox, 1000.0f);
                return true;
            };
            EntityTypeRecord& poppies = world.bind(T::Poppy);
            DynamicEntityInfo& counts = poppies.info->dynamicInfo;
            counts.habitatEdgeWest = state.unlockedWorldWest();
            counts.habitatEdgeEast = state.unlockedWorldEast();
            poppies.info->minSpacing = 10.0f;
            poppies.info->requirements = {};
            poppies.info->requirements.soilTypes = {SoilNutrientLevel::NutrientNormal};
            state.world.ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientNormal, -1.0e6f, 1.0e6f}};
            world.add(T::Poppy, 0.0f);
            poppies.spawn = [&world](TreeGameState&, bool, const vec2& at, float) {
                world.add(T::Poppy, at.x);
                return true;
            };
            const auto turn = [&] {
                if (inOnePass) {
                    ReproduceEveryType(state);
                    return;
                }
                std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
                for (std::size_t value = 0; value < records.size(); ++value)
                    ReproduceType(state, static_cast<EntityType>(value), records[value]);
            };
            // The first turn warns the foxes beyond the habitat, the second finds them as it left them.
            turn();
            turn();
            c.change(world);
            for (int i = 0; i < 3; ++i) {
                turn();
                outcomes[inOnePass ? 0 : 1] += TurnOutcome(world);
                state.world.t += 0.01f;
            }
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
}

TEST(EconomyTest, FirstTimeNoticesAppearOnlyWhileTheTutorialIsOn) {
    for (bool tutorialOff : {true, false}) {
        HeadlessGame game;
        TreeGameState& state = game.state();
        state.localization.setup(std::string(WILDMERE_ASSET_DIR) + "/localization.tsv");
        state.world.disableTutorial = tutorialOff;
        SpawnStone(state, false, vec2(0.0f, 0.0f), 0.0f);
        const SimulationStages stages = BuiltSimulationStages();
        RunSimulationStep(state, stages);
        EntityVectorV2& popups = state.world.entities[ToInt(T::InfoPopup)];
        auto stoneNotices = [&] {
            int count = 0;
            for (int i = 0; i < popups.size(); ++i)
                count += popups.at<InfoPopup>(i).textKey == "Stone_info";
            return count;
        };
        if (tutorialOff) {
            EXPECT_EQ(popups.size(), 0);
        } else {
            EXPECT_EQ(stoneNotices(), 1);
            // The same notice is not made twice.
            RunSimulationStep(state, stages);
            EXPECT_EQ(stoneNotices(), 1);
        }
    }
}

} // namespace
} // namespace Process
