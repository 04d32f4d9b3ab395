#include "SimulationStep.h"

#include "HeadlessDriver.h"
#include "TreeGameState.h"

#include "entities/terrain/Groundwater.h"
#include "entities/trees/TreeTestWorld.h"
#include "model/Reproduction.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::BindForTest;

constexpr float kFrame60 = 1.0f / 60.0f;

// An entity that writes "<kind>:<label>" to the log when it is updated and can mark itself for
// deletion during its update.
struct StepProbe : Entity {
    static std::vector<std::string> log;
    static std::function<void(TreeGameState&, StepProbe&)> onUpdate;
    EntityType kind = EntityType::None;
    int label = 0;
    bool removeSelfOnUpdate = false;

    StepProbe() = default;
    StepProbe(EntityType kind, int label) : kind(kind), label(label) {}

    void update(TreeGameState& state) override {
        log.push_back(std::to_string(ToInt(kind)) + ":" + std::to_string(label));
        if (removeSelfOnUpdate) state.entityTypeRecord(kind).removeEntity(this, false);
        if (onUpdate) onUpdate(state, *this);
    }
};
std::vector<std::string> StepProbe::log;
std::function<void(TreeGameState&, StepProbe&)> StepProbe::onUpdate;

// A probe of the same size that writes "twin:<label>": read as a StepProbe, its bytes would pass.
struct TwinProbe : StepProbe {
    using StepProbe::StepProbe;
    void update(TreeGameState&) override { log.push_back("twin:" + std::to_string(label)); }
};
static_assert(sizeof(TwinProbe) == sizeof(StepProbe));

// Deer and birch containers hold probes, and the container of `also` when one is named; everything
// else is as the registration leaves it.
HeadlessOptions WithProbes(EntityType also = EntityType::None) {
    HeadlessOptions options;
    options.bindMore = [also](TreeGameState&, GameWorld& world) {
        BindForTest<StepProbe>(world, EntityType::Deer);
        BindForTest<StepProbe>(world, EntityType::Birch);
        if (also != EntityType::None) BindForTest<StepProbe>(world, also);
    };
    return options;
}

StepProbe& AddProbe(TreeGameState& state, EntityType kind, int label) {
    return state.world.entities[ToInt(kind)].addEntity<StepProbe>(kind, label);
}

int ProbeCount(TreeGameState& state, EntityType kind) {
    return state.world.entities[ToInt(kind)].size();
}

// Runs frames of one length until the runner's average has settled on that rate.
void SettleFrameRate(HeadlessGame& game, float frameTime) {
    for (int i = 0; i < 40; ++i)
        game.runFrame(frameTime);
}

class SimulationStepTest : public ::testing::Test {
  protected:
    void SetUp() override { StepProbe::log.clear(); }
    void TearDown() override { StepProbe::onUpdate = nullptr; }
};

TEST_F(SimulationStepTest, LowFrameRatesLowerHighSpeedsButNeverBelowOne) {
    struct Case {
        float speed, frameRate, expected;
    };
    const Case cases[] = {
        {18.0f, 60.0f, 18.0f},  {18.0f, 30.0f, 18.0f},
        {18.0f, 15.0f, 1.125f}, {9.0f, 20.0f, 9.0f * 16.0f / 81.0f},
        {3.0f, 10.0f, 1.0f},    {1.0f, 5.0f, 1.0f},
        {18.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EffectiveSpeed(c.speed, c.frameRate), c.expected, 1e-4f)
            << c.speed << " at " << c.frameRate;
}

TEST_F(SimulationStepTest, FramesAdvanceTheTargetTimeBySpeedTimesFrameTime) {
    HeadlessGame game;
    TreeGameState& state = game.state();

    SettleFrameRate(game, kFrame60);
    state.speed = 18.0f;
    const float before = state.world.targetT;
    const int steps = game.runFrame(kFrame60);
    EXPECT_NEAR(state.world.targetT - before, 0.3f, 1e-4f);
    EXPECT_NEAR(steps, 18, 1);

    // At 15 frames per second speed 18 becomes 1.125.
    SettleFrameRate(game, 1.0f / 15.0f);
    const float slowBefore = state.world.targetT;
    game.runFrame(1.0f / 15.0f);
    EXPECT_NEAR(state.world.targetT - slowBefore, 1.125f / 15.0f, 1e-4f);
}

TEST_F(SimulationStepTest, AHitchAdvancesByAtMostAFifthOfASecondOfFrameTime) {
    for (float speed : {1.0f, 3.0f, 9.0f, 18.0f}) {
        HeadlessGame game;
        TreeGameState& state = game.state();
        SettleFrameRate(game, kFrame60);
        state.speed = speed;
        const float before = state.world.targetT;
        const int steps = game.runFrame(1.0f);
        EXPECT_NEAR(state.world.targetT - before, 0.2f * speed, 1e-4f) << "speed " << speed;
        EXPECT_LE(steps, static_cast<int>(0.2f * speed * 60.0f) + 1);
    }
}

TEST_F(SimulationStepTest, WorldTimeIsAlwaysStepCountTimesStepLength) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const float frameTimes[] = {kFrame60, 0.021f, 0.5f, 0.0031f, 1.0f / 30.0f, 0.2f, 0.0f};
    for (int round = 0; round < 40; ++round) {
        state.speed = (round % 4 == 0) ? 18.0f : 3.0f;
        game.runFrame(frameTimes[round % 7]);
        ASSERT_EQ(state.world.t, static_cast<float>(state.world.frameNumber) * state.stepLength);
        // The world never lags its target by half a step or more after a frame.
        ASSERT_GE(state.world.t, state.world.targetT - 0.5f * state.stepLength);
    }
    EXPECT_GT(state.world.frameNumber, 100u);
}

// Far into a game the clock's floats are coarser than a frame's advance: at 600,000 s a sixtieth of a
// second is less than half the clock's spacing and added alone rounds to nothing. The world still keeps
// the chosen speed, at speed 1 as at speed 18, and at the far end of the clock a save may hold.
TEST_F(SimulationStepTest, AClockFarIntoTheGameKeepsTheChosenSpeed) {
    struct Case {
        double seconds;
        float speed;
    };
    const Case cases[] = {{6.0e5, 1.0f}, {6.0e5, 18.0f}, {3.0e6, 1.0f}};
    for (const Case& c : cases) {
        HeadlessGame game;
        TreeGameState& state = game.state();
        SettleFrameRate(game, kFrame60);
        GameWorld& world = state.world;
        world.frameNumber = static_cast<uint64_t>(c.seconds / state.stepLength);
        world.t = world.targetT = static_cast<float>(world.frameNumber) * state.stepLength;
        state.speed = c.speed;
        const uint64_t stepsBefore = world.frameNumber;
        constexpr int kFrames = 600; // ten seconds
        for (int frame = 0; frame < kFrames; ++frame)
            game.runFrame(kFrame60);
        const double expected = c.speed * kFrames; // a step a frame at speed 1
        // The steps come in runs as long as the step count's own float spacing (16 steps at 3e6 s).
        EXPECT_NEAR(static_cast<double>(world.frameNumber - stepsBefore), expected, 0.02 * expected + 32.0)
            << "speed " << c.speed << " at " << c.seconds << " s";
    }
}

TEST_F(SimulationStepTest, TheFirstStepWaitsUntilTheTargetPassesHalfAStep) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    EXPECT_EQ(game.runFrame(0.4f / 60.0f), 0);
    EXPECT_EQ(game.runFrame(0.2f / 60.0f), 1);
    EXPECT_EQ(state.world.frameNumber, 1u);
}

TEST_F(SimulationStepTest, WhilePausedNothingStepsButMarkedEntitiesStillGo) {
    HeadlessGame game(WithProbes());
    TreeGameState& state = game.state();
    AddProbe(state, EntityType::Deer, 1);
    AddProbe(state, EntityType::Deer, 2);
    game.runSteps(10);

    state.running = false;
    const GameWorld& world = state.world;
    const float t = world.t, targetT = world.targetT;
    const uint64_t steps = world.frameNumber;
    const vec2 wind = world.windVelocity;
    StepProbe::log.clear();
    // The interface removes an entity while the game is paused.
    state.world.entities[ToInt(EntityType::Deer)].markEntityForDeletion(0);

    EXPECT_EQ(game.runFrame(kFrame60), 0);
    EXPECT_EQ(ProbeCount(state, EntityType::Deer), 1) << "gone in the same frame";
    EXPECT_EQ(world.t, t);
    EXPECT_EQ(world.targetT, targetT);
    EXPECT_EQ(world.frameNumber, steps);
    EXPECT_EQ(world.windVelocity, wind);
    EXPECT_TRUE(StepProbe::log.empty()) << "no entity update while paused";
    EXPECT_EQ(game.runSteps(5), 0);
}

TEST_F(SimulationStepTest, EntitiesUpdateTypeByTypeThenIndexByIndex) {
    HeadlessGame game(WithProbes());
    TreeGameState& state = game.state();
    AddProbe(state, EntityType::Deer, 1);
    AddProbe(state, EntityType::Birch, 1);
    AddProbe(state, EntityType::Deer, 2);
    AddProbe(state, EntityType::Birch, 2);

    ASSERT_EQ(game.runSteps(1), 1);
    const std::vector<std::string> expected = {"51:1", "51:2", "95:1", "95:2"};
    EXPECT_EQ(StepProbe::log, expected);
}

// Timed kind by kind, the pass keeps its order, and each kind's turn is told to the times alone.
TEST_F(SimulationStepTest, APassTimedKindByKindKeepsItsOrderAndTellsEachKindsTurn) {
    HeadlessGame game(WithProbes());
    TreeGameState& state = game.state();
    AddProbe(state, EntityType::Deer, 1);
    AddProbe(state, EntityType::Birch, 1);
    AddProbe(state, EntityType::Deer, 2);
    // Each update lasts until the clock has moved on, so a kind's turn is never told as no time.
    StepProbe::onUpdate = [](TreeGameState&, StepProbe&) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() == start) {
        }
    };
    KindPassTimes times;
    SetKindPassTimes(&times);
    UpdateAllEntities(state);
    UpdateAllEntities(state);
    SetKindPassTimes(nullptr);
    const KindPassTimes timed = times;
    UpdateAllEntities(state);

    const std::vector<std::string> once = {"51:1", "95:1", "95:2"};
    std::vector<std::string> expected;
    for (int pass = 0; pass < 3; ++pass)
        expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(StepProbe::log, expected);
    EXPECT_EQ(times.passes, 2);
    EXPECT_GT(times.nanoseconds[static_cast<std::size_t>(ToInt(EntityType::Deer))], 0);
    EXPECT_GT(times.nanoseconds[static_cast<std::size_t>(ToInt(EntityType::Birch))], 0);
    // Once unset, a pass tells nothing.
    EXPECT_EQ(times.nanoseconds, timed.nanoseconds);
    EXPECT_EQ(times.passes, timed.passes);
}

// The pass calls a class record's update through the record's class; a container bound by size alone
// that came to hold another class of that size is still updated through each entity's own table.
TEST_F(SimulationStepTest, EveryEntityIsUpdatedAsItsOwnClass) {
    HeadlessGame game(WithProbes());
    TreeGameState& state = game.state();
    EntityVectorV2& deer = state.world.entities[ToInt(EntityType::Deer)];
    deer.setEntityByteSize(sizeof(StepProbe));
    EntityTypeRecord& record = state.entityTypeRecord(EntityType::Deer);
    ASSERT_NE(record.updateEach, nullptr);
    deer.addEntity<TwinProbe>(EntityType::Deer, 1);
    deer.addEntity<TwinProbe>(EntityType::Deer, 2);
    AddProbe(state, EntityType::Birch, 1);

    UpdateAllEntities(state);
    const std::vector<std::string> expected = {"51:1", "twin:1", "twin:2"};
    EXPECT_EQ(StepProbe::log, expected);
}

TEST_F(SimulationStepTest, AnEntityRemovingItselfStaysForThePassAndIsGoneBeforeReproduction) {
    HeadlessGame game(WithProbes());
    TreeGameState& state = game.state();
    AddProbe(state, EntityType::Birch, 1).removeSelfOnUpdate = true;
    AddProbe(state, EntityType::Birch, 2);
    AddProbe(state, EntityType::Deer, 1);

    // The deer comes after the birches in the pass.
    int birchesDuringPass = -1;
    int birchesAtReproduction = -1;
    StepProbe::onUpdate = [&](TreeGameState& s, StepProbe& probe) {
        if (probe.kind == EntityType::Deer) birchesDuringPass = ProbeCount(s, EntityType::Birch);
    };
    game.game.stages.reproduceType = [&](TreeGameState&, EntityType type, EntityTypeRecord& record) {
        if (type == EntityType::Birch) birchesAtReproduction = record.entityCount();
    };

    ASSERT_EQ(game.runSteps(1), 1);
    EXPECT_EQ(birchesDuringPass, 2);
    EXPECT_EQ(birchesAtReproduction, 1);
    EXPECT_EQ(state.world.entities[ToInt(EntityType::Birch)].at<StepProbe>(0).label, 2);
}

TEST_F(SimulationStepTest, TheSunshinePassStartsOverAfterTheLastTree) {
    HeadlessGame game(WithProbes());
    TreeGameState& state = game.state();
    for (int i = 0; i < 6; ++i)
        AddProbe(state, EntityType::Birch, i);
    state.sunshineTreeIndex = 5;
    state.sunshineBranchIndex = 3;
    game.runSteps(1);
    EXPECT_EQ(state.sunshineTreeIndex, 5);
    EXPECT_EQ(state.sunshineBranchIndex, 3);

    state.sunshineTreeIndex = 6;
    game.runSteps(1);
    EXPECT_EQ(state.sunshineTreeIndex, 0);
    EXPECT_EQ(state.sunshineBranchIndex, 0);
}

TEST_F(SimulationStepTest, StagesRunInTheirOrderAroundTheSteps) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    std::vector<std::string> calls;
    SimulationStages& stages = game.game.stages;
    auto note = [&calls](const char* name) {
        return [&calls, name](TreeGameState&) { calls.push_back(name); };
    };
    stages.updateUnlockedAndMaxEntityCount = note("counts");
    stages.growGroundTowardView = [&calls](TreeGameState&, bool inLevel) {
        calls.push_back(inLevel ? "ground in level" : "ground");
    };
    stages.showWelcomeNotice = note("welcome");
    stages.updateStatistics = note("statistics");
    stages.checkAchievements = note("achievements");
    stages.updateBehaviorClock = note("clock");
    stages.generateStormLakes = note("lakes");
    stages.stepFireParticles = note("fire");
    stages.showFirstTimeNotices = note("notices");
    stages.reproduceType = [&calls](TreeGameState&, EntityType type, EntityTypeRecord&) {
        if (type == EntityType::Deer) calls.push_back("reproduce");
    };
    stages.trimBPWindow = note("trim");
    stages.moveDirtParticles = [&calls](TreeGameState&, float) { calls.push_back("dirt"); };
    state.world.disableTutorial = false;
    state.world.stormStartT = 0.0f;
    state.world.stormEndT = 100.0f;

    ASSERT_EQ(game.runFrame(kFrame60), 1);
    const std::vector<std::string> expected = {"counts",       "ground",    "welcome", "statistics",
                                               "achievements", "clock",     "lakes",   "fire",
                                               "notices",      "reproduce", "trim",    "dirt"};
    EXPECT_EQ(calls, expected);

    // No tutorial, no storm: no notices and no lakes.
    calls.clear();
    state.world.disableTutorial = true;
    state.world.stormEndT = -1.0f;
    game.runFrame(kFrame60);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "notices"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lakes"), 0);
}

// A tree species' pass is skipped when it has nothing to do. A pocket removed in the groundwater's
// pass, after the trees' own, leaves a tree linked to nothing: reproduction's second pass of the
// species must still run and drop that link within the step.
TEST_F(SimulationStepTest, ATreesLinkToAnEntityRemovedAfterItsPassGoesBeforeTheStepEnds) {
    testing::TreeTestWorld world;
    TreeGameState& state = world.game();
    world.plant(EntityType::Birch, vec2(0.0f));
    world.addGroundwater(vec2(3000.0f, 200.0f), 50.0f);
    EntityVectorV2& pockets = world.container(EntityType::Groundwater);
    const uint64_t pocketId = pockets.lastEntityId();
    world.tree(EntityType::Birch, 0).neighbors.add(EntityType::Groundwater, pocketId, 0);
    ProcessAllPendingDeletions(state);
    EXPECT_FALSE(PendingPassHasWork(state, EntityType::Birch));

    pockets.markEntityIDForDeletion(pocketId);
    EXPECT_TRUE(PendingPassHasWork(state, EntityType::Groundwater));
    ProcessAllPendingDeletions(state);
    EXPECT_EQ(pockets.size(), 0);
    EXPECT_TRUE(PendingPassHasWork(state, EntityType::Birch)) << "the link names a pocket that is gone";

    ReproduceType(state, EntityType::Birch, state.entityTypeRecord(EntityType::Birch));
    EXPECT_FALSE(world.tree(EntityType::Birch, 0).neighbors.contains(EntityType::Groundwater, pocketId, 0));
    EXPECT_FALSE(PendingPassHasWork(state, EntityType::Birch));
}

// While the links stay as last found, the look for a species' work still sees each tree's own lists.
TEST_F(SimulationStepTest, TheLookForATreeSpeciesWorkSeesEveryTreesMarksAndAdditions) {
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
    };
    const std::vector<Case> cases = {
        {"a root marked", [](Tree& tree) { tree.rootBranches.markEntityForDeletion(1); }},
        {"a branch queued",
         [](Tree& tree) { tree.treeBranches.queueInsertion([](Branch&) { return true; }); }},
        {"a root queued", [](Tree& tree) { tree.rootBranches.queueInsertion([](Branch&) { return true; }); }},
        {"a branch marked", [](Tree& tree) { tree.treeBranches.markEntityForDeletion(0); }},
        {"a list with a mark copied in",
         [](Tree& tree) {
             EntityVector<Branch> marked = tree.rootBranches;
             marked.markEntityForDeletion(0);
             tree.rootBranches = marked;
         }},
    };
    for (const Case& c : cases) {
        testing::TreeTestWorld world;
        TreeGameState& state = world.game();
        world.plant(EntityType::Birch, vec2(0.0f));
        world.plant(EntityType::Birch, vec2(800.0f));
        ProcessAllPendingDeletions(state);
        ASSERT_FALSE(PendingPassHasWork(state, EntityType::Birch)) << c.change;
        c.apply(world.tree(EntityType::Birch, 1));
        EXPECT_TRUE(PendingPassHasWork(state, EntityType::Birch)) << c.change;
    }
}

// A list outside the world with a queued addition makes the look read the trees, which have none.
TEST_F(SimulationStepTest, ASpeciesWithoutTreesHasNoWorkWhateverListsElsewhereHold) {
    testing::TreeTestWorld world;
    TreeGameState& state = world.game();
    EntityVector<Branch> elsewhere;
    elsewhere.queueInsertion([](Branch&) { return true; });
    ProcessAllPendingDeletions(state);
    EXPECT_FALSE(PendingPassHasWork(state, EntityType::Birch));
    world.plant(EntityType::Birch, vec2(0.0f));
    ProcessAllPendingDeletions(state);
    EXPECT_FALSE(PendingPassHasWork(state, EntityType::Birch));
}

// What a kind's pass would find in its container itself.
bool ContainerHoldsPendingWork(const EntityVectorV2& container) {
    return !container.pendingDeletionIds().empty() || !container.pendingDeletionIndexSet().empty() ||
           container.pendingInsertionCount() > 0;
}

// After a pass that left every container without pending work, the look of a kind after its
// reproduction trusts that while no work has been queued anywhere: every way work can be queued since,
// in this world or another, must still be seen.
TEST_F(SimulationStepTest, TheLookAfterACleanPassSeesEveryWayWorkCanBeQueuedSince) {
    using T = EntityType;
    struct Case {
        const char* change;
        bool pending;
        std::function<void(TreeGameState& state, TreeGameState& other)> apply;
    };
    const auto deer = [](TreeGameState& state) -> EntityVectorV2& {
        return state.world.untypedContainer(T::Deer);
    };
    const std::vector<Case> cases = {
        {"nothing", false, [](TreeGameState&, TreeGameState&) {}},
        {"an entity marked", true,
         [&](TreeGameState& state, TreeGameState&) {
             state.entityTypeRecord(T::Deer).removeEntity(&deer(state).at<StepProbe>(1), false);
         }},
        {"an id marked", true,
         [&](TreeGameState& state, TreeGameState&) {
             deer(state).markEntityIDForDeletion(deer(state).idOfEntityAtIndex(0));
         }},
        {"an addition queued", true,
         [&](TreeGameState& state, TreeGameState&) { deer(state).queueInsertion([] {}); }},
        {"an addition queued, then another world's pass with nothing to do", true,
         [&](TreeGameState& state, TreeGameState& other) {
             deer(state).queueInsertion([] {});
             ProcessAllPendingDeletions(other);
         }},
        {"another world's pass with nothing to do", false,
         [](TreeGameState&, TreeGameState& other) { ProcessAllPendingDeletions(other); }},
        {"an addition queued before the pass, which leaves it to the kind", true,
         [&](TreeGameState& state, TreeGameState&) {
             deer(state).queueInsertion([] {});
             ProcessAllPendingDeletions(state);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        HeadlessGame game(WithProbes());
        HeadlessGame other(WithProbes());
        TreeGameState& state = game.state();
        AddProbe(state, T::Deer, 1);
        AddProbe(state, T::Deer, 2);
        ProcessAllPendingDeletions(other.state());
        ProcessAllPendingDeletions(state);
        ASSERT_FALSE(PendingPassHasWork(state, T::Deer));

        c.apply(state, other.state());
        ASSERT_EQ(ContainerHoldsPendingWork(deer(state)), c.pending);
        EXPECT_EQ(PendingPassHasWork(state, T::Deer), c.pending);
    }
}

// After a pass that left every container without pending work, the pass over every kind passes over
// the kinds that are not tree species while nothing has been queued anywhere since. Whatever is queued
// before the next pass, before, among or after the species, or by a species' own pass for a kind after
// it, must still be applied by that pass, as the pass that looks at every kind applies it.
TEST_F(SimulationStepTest, ThePassAfterACleanOneAppliesEveryMarkQueuedSince) {
    using T = EntityType;
    struct Case {
        const char* change;
        std::function<void(TreeGameState& state)> apply;
    };
    const auto markFirst = [](TreeGameState& state, EntityType kind) {
        EntityVectorV2& container = state.world.untypedContainer(kind);
        state.entityTypeRecord(kind).removeEntity(&container.at<StepProbe>(0), false);
    };
    const std::vector<Case> cases = {
        {"nothing", [](TreeGameState&) {}},
        {"a kind before the species", [&](TreeGameState& state) { markFirst(state, T::FallenTrunk); }},
        {"a species", [&](TreeGameState& state) { markFirst(state, T::Birch); }},
        {"a kind after the species", [&](TreeGameState& state) { markFirst(state, T::Deer); }},
        {"a kind after the species by the species' own pass",
         [&](TreeGameState& state) {
             EntityTypeRecord& birches = state.entityTypeRecord(T::Birch);
             birches.processPendingDeletions = [&state, markFirst, own = birches.processPendingDeletions] {
                 own();
                 if (ProbeCount(state, T::Deer) == 2) markFirst(state, T::Deer);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        HeadlessGame game(WithProbes(T::FallenTrunk));
        TreeGameState& state = game.state();
        for (const EntityType kind : {T::FallenTrunk, T::Birch, T::Deer}) {
            AddProbe(state, kind, 1);
            AddProbe(state, kind, 2);
        }
        ProcessAllPendingDeletions(state);
        ASSERT_FALSE(PendingPassHasWork(state, T::Deer));

        c.apply(state);
        ProcessAllPendingDeletions(state);
        std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
        for (std::size_t value = 0; value < records.size(); ++value) {
            if (records[value].hasNoContainer) continue;
            EXPECT_FALSE(
                ContainerHoldsPendingWork(state.world.untypedContainer(static_cast<EntityType>(value))))
                << "kind " << value;
        }
    }
}

// The reproduction pass passes over the pending passes of the kinds that are not tree species while
// nothing has been queued since a clean pass. What a species' pending pass in the reproduction pass
// queues for a kind after it must still be applied in that kind's turn, as its own turn would.
TEST_F(SimulationStepTest, TheReproductionPassAppliesWhatASpeciesQueuesForALaterKind) {
    using T = EntityType;
    struct Case {
        const char* queued;
        std::function<void(EntityVectorV2& ferns)> queue;
        int fernsAfter;
    };
    const std::vector<Case> cases = {
        {"nothing", [](EntityVectorV2&) {}, 2},
        {"a mark", [](EntityVectorV2& ferns) { ferns.markEntityForDeletion(0); }, 1},
        {"an id marked",
         [](EntityVectorV2& ferns) { ferns.markEntityIDForDeletion(ferns.idOfEntityAtIndex(1)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued);
        HeadlessGame game(WithProbes(T::Fern));
        TreeGameState& state = game.state();
        for (const EntityType kind : {T::Birch, T::Fern}) {
            AddProbe(state, kind, 1);
            AddProbe(state, kind, 2);
        }
        ProcessAllPendingDeletions(state);
        ASSERT_FALSE(PendingPassHasWork(state, T::Fern));
        EntityVectorV2& ferns = state.world.untypedContainer(T::Fern);
        EntityTypeRecord& birches = state.entityTypeRecord(T::Birch);
        birches.processPendingDeletions = [&ferns, &c, own = birches.processPendingDeletions] {
            own();
            c.queue(ferns);
        };

        ReproduceEveryType(state);
        EXPECT_EQ(ProbeCount(state, T::Fern), c.fernsAfter);
        EXPECT_FALSE(ContainerHoldsPendingWork(ferns));
    }
}

// What the species' pass would find without the links kept from earlier looks: a tree with a link
// to an entity that is gone.
bool SomeLinkIsDangling(TreeGameState& state, EntityType species) {
    EntityVectorV2& trees = state.world.untypedContainer(species);
    for (int i = 0; i < trees.size(); ++i)
        for (const EntityNeighbor& link : trees.at<Tree>(i).neighbors.entries)
            if (state.entityTypeRecord(link.entityType).findEntity(link.entityId) == nullptr) return true;
    return false;
}

// The pass's look for work keeps the links it found alive and passes over them while they and the
// containers they name stay as they were; every change that can leave a link dangling must be seen.
TEST_F(SimulationStepTest, TheLookForDanglingTreeLinksSeesEveryWayALinkCanLoseItsEntity) {
    using T = EntityType;
    struct Case {
        const char* change;
        std::function<void(testing::TreeTestWorld&, uint64_t pocketA, uint64_t pocketB)> apply;
    };
    const auto removeNow = [](testing::TreeTestWorld& world, T type, uint64_t id) {
        TreeGameState& state = world.game();
        state.entityTypeRecord(type).removeEntity(state.entityTypeRecord(type).findEntity(id), true);
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&, uint64_t, uint64_t) {}},
        {"a linked pocket removed",
         [&](auto& world, uint64_t a, uint64_t) { removeNow(world, T::Groundwater, a); }},
        {"a linked pocket removed and another added",
         [&](auto& world, uint64_t, uint64_t b) {
             removeNow(world, T::Groundwater, b);
             world.addGroundwater(vec2(5000.0f, 300.0f), 40.0f);
         }},
        {"a pocket added",
         [](auto& world, uint64_t, uint64_t) { world.addGroundwater(vec2(5000.0f, 300.0f), 40.0f); }},
        {"a list outside the trees changed",
         [](auto&, uint64_t a, uint64_t) {
             NeighborList elsewhere;
             elsewhere.add(T::Groundwater, a, 0);
         }},
        {"a link to an id never used",
         [](auto& world, uint64_t, uint64_t) {
             world.tree(T::Oak, 0).neighbors.add(T::Groundwater, 999, 0);
         }},
        // Another kind's list changes the count of every list, not the trees' own.
        {"a tree's list assigned another's",
         [](auto& world, uint64_t, uint64_t) {
             NeighborList other;
             other.add(T::Groundwater, 999, 0);
             world.tree(T::Birch, 1).neighbors = other;
         }},
        {"a link's id changed in place",
         [](auto& world, uint64_t, uint64_t) {
             NeighborList& links = world.tree(T::Birch, 0).neighbors;
             links.entries[0].entityId = 999;
             links.countDirectChange();
         }},
        {"a linked tree removed",
         [&](auto& world, uint64_t, uint64_t) {
             removeNow(world, T::Oak, world.container(T::Oak).idOfEntityAtIndex(0));
         }},
        {"the pockets read back as they were",
         [](auto& world, uint64_t, uint64_t) {
             TreeGameState& state = world.game();
             EntityVectorV2& pockets = state.world.untypedContainer(T::Groundwater);
             rapidjson::Document document(rapidjson::kObjectType);
             const JSONValue record = pockets.JSONRepresentation(document.GetAllocator(), state);
             pockets.setupFromJSON(record, state);
         }},
        {"the pockets read back without a linked one, as many of them and the same next id",
         [&](auto& world, uint64_t a, uint64_t) {
             TreeGameState& state = world.game();
             EntityVectorV2& pockets = state.world.untypedContainer(T::Groundwater);
             rapidjson::Document document(rapidjson::kObjectType);
             JSONAllocator& allocator = document.GetAllocator();
             world.addGroundwater(vec2(5000.0f, 300.0f), 40.0f);
             const uint64_t c = pockets.lastEntityId();
             const JSONValue all = pockets.JSONRepresentation(allocator, state);
             removeNow(world, T::Groundwater, c);
             const JSONValue withA = pockets.JSONRepresentation(allocator, state);
             pockets.setupFromJSON(all, state);
             removeNow(world, T::Groundwater, a);
             const JSONValue withoutA = pockets.JSONRepresentation(allocator, state);
             pockets.setupFromJSON(withA, state);
             // The looks keep the links as found with the pocket there, then the pockets change.
             for (const T species : {T::Birch, T::Oak})
                 EXPECT_FALSE(PendingPassHasWork(state, species));
             pockets.setupFromJSON(withoutA, state);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        testing::TreeTestWorld world;
        TreeGameState& state = world.game();
        world.plant(T::Birch, vec2(0.0f));
        world.plant(T::Birch, vec2(400.0f));
        world.plant(T::Oak, vec2(800.0f));
        EntityVectorV2& pockets = world.container(T::Groundwater);
        world.addGroundwater(vec2(3000.0f, 200.0f), 50.0f);
        const uint64_t idA = pockets.lastEntityId();
        world.addGroundwater(vec2(3500.0f, 200.0f), 50.0f);
        const uint64_t idB = pockets.lastEntityId();
        const uint64_t oak = world.container(T::Oak).idOfEntityAtIndex(0);
        world.tree(T::Birch, 0).neighbors.add(T::Groundwater, idA, 0);
        world.tree(T::Birch, 0).neighbors.add(T::Groundwater, idB, 0);
        world.tree(T::Birch, 1).neighbors.add(T::Oak, oak, 0);
        world.tree(T::Oak, 0).neighbors.add(T::Groundwater, idA, 0);
        ProcessAllPendingDeletions(state);
        for (const T species : {T::Birch, T::Oak})
            ASSERT_FALSE(PendingPassHasWork(state, species));

        c.apply(world, idA, idB);
        for (int look = 0; look < 2; ++look)
            for (const T species : {T::Birch, T::Oak})
                EXPECT_EQ(PendingPassHasWork(state, species), SomeLinkIsDangling(state, species))
                    << EntityTypeToString(species) << ", look " << look;
    }
}

TEST_F(SimulationStepTest, UnlimitedBalancePointsRefillEveryFrame) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.world.settings.infiniteBp = true;
    state.world.balancePoints = 12;
    game.runFrame(kFrame60);
    EXPECT_EQ(state.world.balancePoints, 99999999);
    state.running = false;
    state.world.balancePoints -= 500;
    game.runFrame(kFrame60);
    EXPECT_EQ(state.world.balancePoints, 99999999);
}

} // namespace
} // namespace Process
