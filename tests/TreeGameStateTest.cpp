/*
 * Checks the game state by itself: its starting values, what becomes of queued background jobs
 * when it is destroyed, and the entity records and descriptions it hands out. The listing tests
 * set up a world from a registering state and compare addresses, which shows that the state hands
 * out pointers into its own parameters and world, not copies. The destruction test steers a worker
 * thread with promises and a global hook, so its steps have to stay in their order.
 */
#include "TreeGameState.h"

#include "base/ThreadPoolHooks.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

namespace Process::testing {
namespace {

TEST(TreeGameState, AFreshStateShowsTheMenuRunsAtNormalSpeedAndHasNothingSelected) {
    auto state = std::make_unique<TreeGameState>();
    EXPECT_TRUE(state->showMainMenu);
    EXPECT_TRUE(state->running);
    EXPECT_FALSE(state->inputDisabled);
    EXPECT_EQ(state->speed, 1.0f);
    EXPECT_FLOAT_EQ(state->stepLength, 1.0f / 60.0f);
    EXPECT_EQ(state->frameRate, 60.0f);
    // The phase is a fraction of a 365-day year: January's 31 days and February's 28 make 59, so a
    // new state begins on 1 March.
    EXPECT_FLOAT_EQ(state->yearPhase, 59.0f / 365.0f);
    EXPECT_FLOAT_EQ(state->winterStart, 364.0f / 365.0f);
    EXPECT_EQ(state->selectedType, EntityType::None);
    EXPECT_EQ(state->selectedId, 0u);
    EXPECT_FALSE(state->isSaving);
    EXPECT_EQ(state->_savesInFlight.load(), 0);
    EXPECT_FALSE(state->_registerEntityTypes);
    EXPECT_EQ(state->_backgroundQueue.name(), "Background Queue");
}

TEST(TreeGameState, DestructionLetsTheRunningSaveFinishAndDropsTheWaitingOnes) {
    std::promise<void> started;
    std::promise<void> stopping;
    const std::shared_future<void> stopRequested = stopping.get_future().share();
    std::atomic<bool> finished{false};
    std::atomic<int> laterJobsRun{0};
    auto state = std::make_unique<TreeGameState>();
    TreeGameState* s = state.get();

    // Raised by hand for the three jobs queued below. The running one takes its own share back;
    // the dropped ones do not.
    s->_savesInFlight += 3;
    // The running save is held until the state's destruction has asked the queue to stop, so it ends
    // while the state is being destroyed, whatever the machine's load.
    s->_backgroundQueue.enqueue([s, &started, stopRequested, &finished] {
        started.set_value();
        stopRequested.wait();
        // A failing save reports through the state; these members must still be alive.
        s->_saveError = "SaveDocumentToFile failed: the disk is full";
        s->_savesInFlight -= 1;
        finished = true;
    });
    for (int i = 0; i < 2; ++i)
        s->_backgroundQueue.enqueue([&laterJobsRun] { ++laterJobsRun; }, "waiting save");
    // Waits until the first job is on the worker thread. If the state were destroyed before that,
    // this job could be dropped with the waiting ones and `finished` would stay false.
    started.get_future().wait();

    std::atomic<bool> released{false};
    SetThreadPoolStopRequestedHook([&](const std::string& pool) {
        // The exchange lets only the first matching call through, because a second set_value on
        // the same promise throws.
        if (pool == "Background Queue" && !released.exchange(true)) stopping.set_value();
    });
    state.reset();
    // The hook holds references to this test's locals, so it is taken away before they go out of
    // scope.
    SetThreadPoolStopRequestedHook(nullptr);
    EXPECT_TRUE(finished);
    EXPECT_EQ(laterJobsRun.load(), 0);
}

TEST(TreeGameState, TheBehaviourTreeStateNeverHasAWorld) {
    TreeGameState& reading = BehaviorTreeReadingState();
    // Two calls give the same object, so a change made through one reference would be seen by
    // later callers.
    EXPECT_EQ(&reading, &BehaviorTreeReadingState());
    EXPECT_FALSE(reading._registerEntityTypes);
    EXPECT_TRUE(reading.world.entityTypeRecords().empty());
    EXPECT_TRUE(reading.entityInfosWithAttribute(EntityAttribute::Tree).empty());
}

TEST(TreeGameState, ListsEachDescriptionOnceUnderEveryAttributeItHas) {
    auto state = MakeRegisteringState();
    // Predator is given twice on purpose: the count of 1 below fails if the listing follows the
    // attributes without dropping repeats.
    state->parameters.animals.fox.info.attributes = {EntityAttribute::Predator, EntityAttribute::Mammal,
                                                     EntityAttribute::Predator};
    state->parameters.tools.waterBody.info.attributes = {EntityAttribute::Underwater};
    state->world.setup(*state);

    EXPECT_TRUE(state->entityInfosWithAttribute(EntityAttribute::None).empty());
    const auto& predators = state->entityInfosWithAttribute(EntityAttribute::Predator);
    EXPECT_EQ(std::count(predators.begin(), predators.end(), &state->parameters.animals.fox.info), 1);
    // The water body and its preview share one description, listed once.
    const auto& underwater = state->entityInfosWithAttribute(EntityAttribute::Underwater);
    EXPECT_EQ(std::count(underwater.begin(), underwater.end(), &state->parameters.tools.waterBody.info), 1);
    // Listed in type order.
    EXPECT_TRUE(std::is_sorted(predators.begin(), predators.end(),
                               [](const EntityInfo* a, const EntityInfo* b) { return a->type < b->type; }));
}

TEST(TreeGameState, HandsOutTheRecordsAndDescriptionsOfItsWorld) {
    auto state = MakeRegisteringState();
    state->world.setup(*state);
    // Records sit at the index of their type's number, 95 for the deer, so renumbering the types
    // breaks this line.
    EXPECT_EQ(&state->entityTypeRecord(EntityType::Deer), &state->world.entityTypeRecords()[95]);
    EXPECT_EQ(&state->entityTypeRecords(), &state->world.entityTypeRecords());
    EXPECT_EQ(state->entityInfo(EntityType::Deer), &state->parameters.animals.deer.info);
    EXPECT_EQ(state->entityInfos().size(), static_cast<std::size_t>(kEntityTypeSlotCount));
}

} // namespace
} // namespace Process::testing
