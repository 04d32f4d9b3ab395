#pragma once
// The world's calendar and weather. Every simulation step recomputes them from the world time alone
// (plus three noise offsets each world draws once), so a reloaded world carries on with the same
// weather: the phase of the year and its number, wind from one-dimensional noise, precipitation,
// how far the year is into autumn and winter, the split of precipitation into rain and snow, and the
// rise and fall of a storm with its pull on wind and rain.
#include <cstdint>

namespace Process {

class GameWorld;
struct TreeGameState;

// Where a world time falls in the calendar. A world starts on the first day of spring of year 0.
struct YearPosition {
    float phase = 0.0f; // 0 <= phase < 1
    int32_t number = 0;
};
YearPosition YearPositionAt(float t, float yearDuration, float springStart);

// How far the year is into winter and into autumn, 0 to 1 each. Winter fades out over the weeks
// before spring and in over the last weeks of the year, taking autumn's place as it comes.
struct SeasonAmounts {
    float winter = 0.0f;
    float autumn = 0.0f;
};
SeasonAmounts SeasonAmountsAt(float phase, float springStart, float fallStart, float winterStart);

// A storm's strength at world time t: rises over its first 3 time units and falls over its last 3.
float StormAmountAt(float t, float stormStartT, float stormEndT);

// ----- The step's weather stages, in the order the step runs them ---------------------------------

// Closes a storm whose end has passed (counting it in the world statistics) and schedules the next
// autosave when none is due.
void EndStormAndScheduleAutosave(TreeGameState& state);

// Sets the year phase and number from the world time; at the turn of a year every description's
// yearly balance-point counters roll over, and newYearStarted marks the step. Returns the phase
// before this step.
float AdvanceYear(TreeGameState& state);

// Puts the state's calendar (the year's phase and number, the season amounts) where the world's last
// step left it, by the world's clock, and lowers the flags of a new year and a season's start. The state
// outlives its worlds: without this, a world set up or read from a save would find the year of the world
// played before it (or of none), and its first step would start a year it is well into: every dead tree
// a year older, the burnt ground a year healed, every description rolled over.
void SetCalendarFromWorldClock(TreeGameState& state, const GameWorld& world);

// Wind, storm amount, the wind parameters in force, precipitation, the season amounts and the eased
// rain and snow amounts.
void UpdateWindAndPrecipitation(TreeGameState& state);

// Whether this step crossed the start of spring, autumn or winter.
void MarkSeasonStarts(TreeGameState& state, float previousPhase);

// The yearly roll-over of every description of the world (each description once, even when types
// share it).
void RollDescriptionsOverToNewYear(TreeGameState& state);

} // namespace Process
