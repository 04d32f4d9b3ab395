#pragma once
// The world's clock. Every frame the target time grows by the frame time at the chosen speed, and
// fixed steps of 1/60 world time unit run until the world time has caught up with it. One step is the
// unit of the world's behaviour: the calendar and the weather, the ground, fire, every entity's
// update type by type, the deletions marked meanwhile, then each type's reproduction.
//
// Several stages belong to parts of the game built on their own (the ground's growth toward the view,
// statistics, notices, reproduction, fire particles, ...). They plug in through SimulationStages; an
// empty stage does nothing, so a world steps the same whether or not they are there yet.
#include "container/PendingWorkQueued.h"
#include "model/EntityType.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Process {

class GameWorld;
struct TreeGameState;
struct EntityTypeRecord;

struct SimulationStages {
    // ----- Frame, before the steps (in this order)
    // Unlocked and maximum counts of every type, from the containers.
    std::function<void(TreeGameState&)> updateUnlockedAndMaxEntityCount;
    // Grows the ground toward the view on both sides; the flag says a campaign level is played.
    std::function<void(TreeGameState&, bool inCampaignLevel)> growGroundTowardView;
    // The level's welcome notice, once per world.
    std::function<void(TreeGameState&)> showWelcomeNotice;
    std::function<void(TreeGameState&)> updateStatistics;
    std::function<void(TreeGameState&)> checkAchievements;

    // ----- Inside one step
    // Hands the world time and the step length to the plants' behaviour scripts.
    std::function<void(TreeGameState&)> updateBehaviorClock;
    // While a storm is active: new lakes in the unlocked world.
    std::function<void(TreeGameState&)> generateStormLakes;
    // Moves and ages the fire particles, marks the spent ones and applies those marks.
    std::function<void(TreeGameState&)> stepFireParticles;
    // First-time notices of every type (only while the world's tutorial is on).
    std::function<void(TreeGameState&)> showFirstTimeNotices;
    // One type's automatic reproduction with its habitat warnings, that type's pending deletions
    // again, and its reproduction notice. Called for every type value in order, with its record.
    std::function<void(TreeGameState&, EntityType, EntityTypeRecord&)> reproduceType;
    // Drops balance-point gains older than a year from every type's history.
    std::function<void(TreeGameState&)> trimBPWindow;

    // ----- Frame, after the steps
    // Moves the dirt thrown up by burrowing animals by the frame's world time.
    std::function<void(TreeGameState&, float worldTimeAdvance)> moveDirtParticles;
};

// The stages built so far. Each part of the game that plugs into the step adds its one line here.
SimulationStages BuiltSimulationStages();

// ----- The clock

// At a frame rate under 30, speeds above 1 drop with the fourth power of the rate, never below 1, so
// a struggling machine is not buried under steps.
float EffectiveSpeed(float speed, float frameRate);

// Frame-time cap: a hitch never advances the world by more than this many seconds of frame time.
inline constexpr float kLongestFrameTime = 0.2f;

// Moves the world's target time by the frame time at the effective speed while the game runs.
// Returns how far it moved (0 while paused).
float AdvanceTargetTime(TreeGameState& state, float deltaTime);

// Whether the world time still lags the target time by at least half a step.
bool StepIsDue(const TreeGameState& state);

// Runs steps until the world time has caught up with the target time. On a frame without a step the
// pending deletions still run once, so what the interface removed disappears while paused.
// Returns the number of steps run.
int RunDueSteps(TreeGameState& state, const SimulationStages& stages);

// One simulation step, in its fixed order; ends with frameNumber += 1 and t = frameNumber × stepLength.
void RunSimulationStep(TreeGameState& state, const SimulationStages& stages);

// What the game state keeps of a world's clock from one step to the next (the calendar, the behaviour
// scripts' time and step length), set as the world's last step left it. The state outlives its worlds:
// a world set up afresh or read from a save would otherwise take its first step by the clock of the
// world played before it, or of none.
void SetStepClocksFromWorld(TreeGameState& state, const GameWorld& world);

// Every type record's pending deletions, in type order, skipping those with nothing to do.
void ProcessAllPendingDeletions(TreeGameState& state);

namespace detail {
// The state whose pass over every kind last left no container with pending work, and the count of
// pending work queued anywhere then: while the count stands still, none of its containers has any.
struct CleanPendingPass {
    const TreeGameState* state = nullptr;
    uint64_t queued = 0;
};
inline CleanPendingPass lastCleanPendingPass;
// What PendingPassHasWork asks when the clean pass does not answer.
bool PendingPassHasWorkInFull(TreeGameState& state, EntityType type);
} // namespace detail

// Whether a type's pending-deletion pass would change anything: its container holds deletion marks or
// queued additions, or (a tree species) one of its trees links to an entity that is gone or has marked
// or queued branches. A pass with nothing to do is skipped: it would change nothing. Inline: each kind
// asks after its reproduction, and most steps nothing has been queued since the pass over every kind.
inline bool PendingPassHasWork(TreeGameState& state, EntityType type) {
    if (!isTreeType(type) && detail::lastCleanPendingPass.state == &state &&
        detail::lastCleanPendingPass.queued == PendingWorkQueuedCount())
        return false;
    return detail::PendingPassHasWorkInFull(state, type);
}

// The entity update pass: every type in type order, every entity of a type in index order. A type's
// range is taken once when the pass reaches it, so an entity must not add to its own type's
// container directly (such additions are queued and applied with the pending deletions).
void UpdateAllEntities(TreeGameState& state);

// Where the entity pass's time goes, kind by kind: while one is set, the pass adds to it the wall time
// of each kind's turn (nanoseconds of the steady clock, the calls to it counted in). Set by a
// measurement (the benchmarks' table of the kinds a step spends its time on), never by the game; a
// process reset unsets it.
struct KindPassTimes {
    // By the kind's value.
    std::array<int64_t, kEntityTypeSlotCount> nanoseconds{};
    int64_t passes = 0;
};
void SetKindPassTimes(KindPassTimes* times);

} // namespace Process
