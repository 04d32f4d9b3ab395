/*
 * Exercises the year clock, storms, wind, autosave scheduling and precipitation on headless games.
 * Some tests call the season and storm functions directly; others put the world clock at a chosen
 * time and run one simulation step, then read the results from the state. The particle tests run
 * whole frames instead, because drops are created and aged per frame, and they compare targetT
 * before and after to learn how far the world advanced. Storm times and noise offsets are written
 * into the world beforehand, so the weather is known.
 */
#include "model/Weather.h"

#include "HeadlessDriver.h"
#include "SimulationStep.h"
#include "TreeGameState.h"
#include "model/EntityInfo.h"
#include "model/WeatherParticles.h"
#include "parameters/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Process {
namespace {

// Season starts are fractions of a year, about 0.162, 0.666 and 0.997. World time 0 falls on the
// first of them, so every conversion between time and phase must include this offset.
constexpr float kSpringStart = 59.0f / 365.0f;
constexpr float kFallStart = 243.0f / 365.0f;
constexpr float kWinterStart = 364.0f / 365.0f;

// Puts the world clock at world time t and runs one step there.
void StepAt(TreeGameState& state, float t, const SimulationStages& stages = {}) {
    // The time is rounded to a whole number of steps, which keeps t and frameNumber in agreement.
    // It must not be negative, because frameNumber is unsigned. The clock jumps straight there,
    // forwards or backwards, without running the steps in between.
    const float step = state.stepLength;
    state.world.frameNumber = static_cast<uint64_t>(std::llround(t / step));
    state.world.t = static_cast<float>(state.world.frameNumber) * step;
    RunSimulationStep(state, stages);
}

// The world time at which the year phase is p (in year 0).
float TimeAtPhase(const TreeGameState& state, float p) {
    // Phases before kSpringStart would give a negative time, which StepAt cannot take; phase 0.5
    // gives about 0.338 of a year.
    return (p - kSpringStart) * state.parameters.game.yearDuration;
}

TEST(WeatherTest, SeasonAmountsFollowTheYearPhase) {
    struct Case {
        float phase, winter, autumn;
    };
    const Case cases[] = {
        {0.05f, 1.0f, 0.0f},
        {0.2f, 0.0f, 0.0f},
        {0.5f, 0.0f, 0.0f},
        // Autumn is coming in: (0.63 - (243/365 - 0.08)) / 0.06.
        {0.63f, 0.0f, 0.737443f},
        {0.9f, 0.0f, 1.0f},
        // Winter takes autumn's place: (0.95 - (364/365 - 0.08)) / 0.06.
        {0.95f, 0.545662f, 0.454338f},
        {0.99f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A season fades in over 0.06 of a year, beginning 0.08 before its start and so complete
        // 0.02 before it. For autumn that is from about 0.586 to 0.646. While winter fades in,
        // autumn is one minus winter: 1 - 0.545662 = 0.454338.
        const SeasonAmounts amounts = SeasonAmountsAt(c.phase, kSpringStart, kFallStart, kWinterStart);
        EXPECT_NEAR(amounts.winter, c.winter, 1e-4f) << "phase " << c.phase;
        EXPECT_NEAR(amounts.autumn, c.autumn, 1e-4f) << "phase " << c.phase;
    }

    // The step sets the same amounts from the world time.
    HeadlessGame game;
    TreeGameState& state = game.state();
    // These two rows lie in the middle of a fade, where an error in the phase would show, and both
    // come after the start of spring, so their times are positive.
    for (const Case& c : {cases[3], cases[5]}) {
        StepAt(state, TimeAtPhase(state, c.phase));
        EXPECT_NEAR(state.yearPhase, c.phase, 1e-4f);
        EXPECT_NEAR(state.winterAmount, c.winter, 1e-3f) << "phase " << c.phase;
        EXPECT_NEAR(state.autumnAmount, c.autumn, 1e-3f) << "phase " << c.phase;
    }
}

TEST(WeatherTest, ANewWorldStartsDryOnTheFirstDayOfSpring) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    ASSERT_EQ(game.runSteps(1), 1);
    EXPECT_NEAR(state.yearPhase, kSpringStart, 1e-6f);
    EXPECT_EQ(state.yearNumber, 0);
    EXPECT_EQ(state.winterAmount, 0.0f);
    EXPECT_EQ(state.world.precipitation, 0.0f);
    EXPECT_NEAR(state.world.windAmount, std::hypot(state.world.windVelocity.x, state.world.windVelocity.y),
                1e-6f);
}

TEST(WeatherTest, YearsCountFromTheFirstSpring) {
    const float D = 100.0f;
    // Year 1 begins once 100 × 59/365 + t reaches 100.
    EXPECT_EQ(YearPositionAt(83.8f, D, kSpringStart).number, 0);
    const YearPosition next = YearPositionAt(83.9f, D, kSpringStart);
    // At 83.9 the sum is 16.164 + 83.9 = 100.064, so the number becomes 1 and the phase 0.00064.
    // The year number changes when the phase wraps, not when spring starts.
    EXPECT_EQ(next.number, 1);
    EXPECT_NEAR(next.phase, 0.0006f, 1e-3f);
    EXPECT_EQ(YearPositionAt(1000.0f, D, kSpringStart).number, 10);
}

TEST(WeatherTest, EachSeasonStartIsFlaggedForExactlyOneStepAYear) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.parameters.game.yearDuration = 10.0f; // 600 steps a year
    int springs = 0, autumns = 0, winters = 0;
    // Spring starts again at 10 and 20, autumn at about 5.04 and 15.04, winter at about 8.36 and
    // 18.36. The next autumn, at 25.04, lies beyond the run, so each season is counted twice.
    for (int i = 0; i < 1300; ++i) { // 21.7 time units
        RunSimulationStep(state, {});
        springs += state.springStarted;
        autumns += state.fallStarted;
        winters += state.winterStarted;
    }
    EXPECT_EQ(state.yearNumber, 2);
    EXPECT_EQ(springs, 2) << "the world starts on the first day of spring, which is not a crossing";
    EXPECT_EQ(autumns, 2);
    EXPECT_EQ(winters, 2);
}

TEST(WeatherTest, ANewYearRollsEveryDescriptionOverOnce) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.parameters.game.yearDuration = 10.0f;
    EntityInfo& pond = *state.entityInfo(EntityType::WaterBody);
    // Because two types lead to one object, a rollover that visited both would run twice, and the
    // second pass would overwrite last year's 7 with the 0 just written. The pond's check at the
    // end catches that.
    ASSERT_EQ(&pond, state.entityInfo(EntityType::WaterBodyPreview)) << "the two types share one description";
    EntityInfo& deer = *state.entityInfo(EntityType::Deer);
    deer.bpGainedThisYear = 40;
    deer.dynamicInfo.unlockedCount = 4;
    deer.bpSpent = 5;
    pond.bpGainedThisYear = 7;

    // The year turns at 10 x (1 - 59/365), about 8.38. The two steps lie 0.05 on either side,
    // which is three simulation steps.
    StepAt(state, 10.0f * (1.0f - kSpringStart) - 0.05f);
    EXPECT_EQ(deer.bpGainedLastYear, 0);
    StepAt(state, 10.0f * (1.0f - kSpringStart) + 0.05f);
    EXPECT_EQ(state.yearNumber, 1);
    EXPECT_EQ(deer.bpGainedLastYear, 40);
    EXPECT_EQ(deer.bpGainedThisYear, 0);
    // 40 gained over 4 unlocked gives 10 for each, and 10 over the 5 spent gives a return of 2.
    EXPECT_FLOAT_EQ(deer.bpPerEntityLastYear, 10.0f);
    EXPECT_FLOAT_EQ(deer.bpReturnLastYear, 2.0f);
    EXPECT_EQ(pond.bpGainedLastYear, 7);
}

TEST(WeatherTest, AStormPullsWindAndRainToTheFullAndEndsWithOneCount) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    GameWorld& world = state.world;
    world.stormStartT = 10.0f;
    world.stormEndT = 20.0f;

    // Halfway through the storm the fade in is over and the fade out has not begun, so the
    // strength is exactly 1.
    StepAt(state, 15.0f);
    EXPECT_FLOAT_EQ(state.stormAmount, 1.0f);
    EXPECT_FLOAT_EQ(world.precipitation, 1.0f);
    // Only the size is compared, as the wind may blow either way.
    EXPECT_FLOAT_EQ(std::fabs(world.windVelocity.x), 3.0f);
    EXPECT_FLOAT_EQ(world.windVelocity.y, 1.0f);
    // The velocity (3, 1) has a length of about 3.16, yet the amount is 1; in the calm first step
    // of a new world the two are equal.
    EXPECT_FLOAT_EQ(world.windAmount, 1.0f);
    // Both rain and snow ease toward the full precipitation.
    const float rain = state.rainAmount, snow = state.snowAmount;
    StepAt(state, 15.5f);
    EXPECT_GT(state.rainAmount, rain);
    EXPECT_GT(state.snowAmount, snow);
    // The statistic is raised when the storm ends, so it is still 0 in the middle of one.
    EXPECT_EQ(world.statistics[StatisticType::StormsStarted], 0);

    StepAt(state, 11.5f);
    EXPECT_NEAR(state.stormAmount, 0.5f, 1e-3f) << "fading in over 3 time units";

    // The end has to be passed in consecutive steps here, to show that the steps after it do not
    // count the storm again.
    for (float t = 19.9f; t < 21.0f; t += state.stepLength)
        StepAt(state, t);
    // An end time of -1 means no storm is set. The start time is left as it was.
    EXPECT_EQ(world.stormEndT, -1.0f);
    EXPECT_EQ(world.stormStartT, 10.0f);
    EXPECT_EQ(world.statistics[StatisticType::StormsStarted], 1);
    EXPECT_EQ(state.stormAmount, 0.0f);
    EXPECT_LT(std::fabs(world.windVelocity.x), 1.5f) << "the wind is its own again";
}

TEST(WeatherTest, AShortStormNeverReachesFullStrength) {
    float strongest = 0.0f;
    // Five time units leave no room for a fade in of three and the fade out to complete one after
    // the other, so the peak stays below 1.
    for (float t = 0.0f; t <= 5.0f; t += 1.0f / 60.0f)
        strongest = std::max(strongest, StormAmountAt(t, 0.0f, 5.0f));
    EXPECT_LT(strongest, 1.0f);
    EXPECT_GT(strongest, 0.6f);
}

TEST(WeatherTest, TheStormsWindParametersEaseFromTheStandardOnes) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    GeneralGroup& general = state.parameters.game;
    general.standardWind.noiseIntensity = vec2(2.0f, 4.0f);
    general.stormWind.noiseIntensity = vec2(10.0f, 20.0f);
    general.stormWind.noiseSpeed = 7.0f;
    state.world.stormStartT = 10.0f;
    state.world.stormEndT = 30.0f;
    // 1.5 time units into the fade of 3 the strength is 0.5, so the noise intensity is halfway: 2
    // + 0.5 x (10 - 2) = 6 and 4 + 0.5 x (20 - 4) = 12. The noise speed is expected at the storm's
    // full 7 already.
    StepAt(state, 11.5f);
    EXPECT_NEAR(general.currentWind.noiseIntensity.x, 6.0f, 0.02f);
    EXPECT_NEAR(general.currentWind.noiseIntensity.y, 12.0f, 0.04f);
    EXPECT_EQ(general.currentWind.noiseSpeed, 7.0f);
    state.world.stormEndT = -1.0f;
    StepAt(state, 40.0f);
    // Exact equality: without a storm the current wind has to return to the standard values, with
    // no remainder of the blend.
    EXPECT_EQ(general.currentWind.noiseIntensity, vec2(2.0f, 4.0f));
}

TEST(WeatherTest, AutosaveIsScheduledOnlyWithAnIntervalAndInput) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.time = 100.0f;
    state.settings.autoSaveIntervalInMinutes = 0;
    EndStormAndScheduleAutosave(state);
    // A time of -1 stands for no autosave scheduled.
    EXPECT_EQ(state.nextAutoSaveTime, -1.0f);

    state.settings.autoSaveIntervalInMinutes = 5;
    state.inputDisabled = true;
    EndStormAndScheduleAutosave(state);
    EXPECT_EQ(state.nextAutoSaveTime, -1.0f) << "the world behind the main menu never autosaves";

    state.inputDisabled = false;
    EndStormAndScheduleAutosave(state);
    // The interval is in minutes and the clock in seconds: 100 + 5 x 60 = 400. Scheduling again at
    // 200 would give 500, so the repeated call below shows that a pending time is kept.
    EXPECT_EQ(state.nextAutoSaveTime, 400.0f);
    state.time = 200.0f;
    EndStormAndScheduleAutosave(state);
    EXPECT_EQ(state.nextAutoSaveTime, 400.0f) << "a due autosave is not moved";
}

// ----- Rain and snow -------------------------------------------------------------------------------

int Raindrops(TreeGameState& state) {
    return state.world.entities[ToInt(EntityType::Raindrop)].size();
}
int Snowflakes(TreeGameState& state) {
    return state.world.entities[ToInt(EntityType::Snowflake)].size();
}

// A storm at full strength from the world's first step, over a view zoomed out to the given scale.
void StartDownpour(TreeGameState& state, float cameraScale) {
    // Starting three time units before the world does puts the whole fade in behind it. The
    // distant end keeps the fade out away from these tests.
    state.world.stormStartT = -3.0f;
    state.world.stormEndT = 1000.0f;
    state.world.rawCameraScale = cameraScale;
    state.inputDisabled = true; // the camera keeps this zoom
}

// Drops made in the frame that just ran have aged by exactly that frame's advance.
int DropsOfAge(TreeGameState& state, float age) {
    // The ages are compared exactly, so callers must pass the measured difference of targetT for
    // that very frame and not a rounded value such as 0.3.
    EntityVectorV2& drops = state.world.entities[ToInt(EntityType::Raindrop)];
    int count = 0;
    for (int i = 0; i < drops.size(); ++i)
        count += drops.at<Raindrop>(i).age == age;
    return count;
}

TEST(WeatherTest, RainCreationIsCappedPerFrame) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    // At the highest speed a frame advances the world eighteen steps, so at this zoom one frame's share
    // of the downpour is over two thousand drops. (Zooming further out would do the same, but the
    // ground would first have to grow across a far wider view.)
    StartDownpour(state, 0.1f);
    state.speed = 18.0f;
    game.runFrame(1.0f / 60.0f);
    for (int frame = 0; frame < 3; ++frame) {
        const float before = state.world.targetT;
        game.runFrame(1.0f / 60.0f);
        // Eighteen steps of 1/60 make 0.3 time units.
        EXPECT_NEAR(state.world.targetT - before, 0.3f, 1e-4f) << "a frame at the highest speed";
        EXPECT_EQ(DropsOfAge(state, state.world.targetT - before), kMaxPrecipitationParticlesPerFrame);
    }

    // Zoomed in, the same downpour makes fewer drops than the cap.
    HeadlessGame near;
    StartDownpour(near.state(), 0.5f);
    near.runFrame(1.0f / 60.0f);
    const float before = near.state().world.targetT;
    near.runFrame(1.0f / 60.0f);
    const int made = DropsOfAge(near.state(), near.state().world.targetT - before);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, kMaxPrecipitationParticlesPerFrame);
}

// The raindrops of a game after some frames of downpour at a moderate zoom.
EntityVectorV2& RainFor(HeadlessGame& game, int frames) {
    StartDownpour(game.state(), 0.05f);
    for (int i = 0; i < frames; ++i)
        game.runFrame(1.0f / 60.0f);
    // The reference points into the game's own world, so it shows later frames too and must not
    // outlive the game.
    return game.state().world.entities[ToInt(EntityType::Raindrop)];
}

TEST(WeatherTest, RaindropsFallWithTheWorldAndStandStillWhilePaused) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    EntityVectorV2& drops = RainFor(game, 5);
    ASSERT_GT(drops.size(), 0);

    state.running = false;
    const int count = drops.size();
    // A copy, not a reference: the later frames change the stored drop, and the comparisons need
    // its old position and age.
    const Raindrop first = drops.at<Raindrop>(0);
    game.runFrame(1.0f / 60.0f);
    EXPECT_EQ(drops.size(), count);
    EXPECT_EQ(drops.at<Raindrop>(0).position, first.position);
    EXPECT_EQ(drops.at<Raindrop>(0).age, first.age);

    // Running again, every drop moves by its velocity over the frame's world time and ages with it.
    state.running = true;
    const float before = state.world.targetT;
    game.runFrame(1.0f / 60.0f);
    const float advance = state.world.targetT - before;
    // Index 0 still holds the same drop, because the few frames run so far are much shorter than
    // the shortest lifetime of 2.2.
    const Raindrop& moved = drops.at<Raindrop>(0);
    EXPECT_NEAR(moved.age, first.age + advance, 1e-5f);
    EXPECT_NEAR(moved.position.x, first.position.x + first.velocity.x * advance, 1e-2f);
    EXPECT_NEAR(moved.position.y, first.position.y + first.velocity.y * advance, 1e-2f);
}

TEST(WeatherTest, DropsEndWhenTheyOutliveTheirLifetime) {
    HeadlessGame game;
    // At one step of 1/60 a frame, 200 frames cover about 3.3 time units, longer than the longest
    // lifetime of 2.6, so the earliest drops must have been removed by now.
    EntityVectorV2& drops = RainFor(game, 200);
    ASSERT_GT(drops.size(), 0);
    for (int i = 0; i < drops.size(); ++i) {
        const Raindrop& drop = drops.at<Raindrop>(i);
        ASSERT_LE(drop.age, drop.lifetime);
        ASSERT_GE(drop.lifetime, 2.2f);
        ASSERT_LE(drop.lifetime, 2.6f);
    }
}

TEST(WeatherTest, RainKeepsFallingAtTheHighestSpeed) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    StartDownpour(state, 0.05f);
    state.speed = 18.0f;
    for (int i = 0; i < 30; ++i)
        game.runFrame(1.0f / 60.0f);
    // Thirty frames of 0.3 cover 9 time units, several lifetimes, so drops from the beginning
    // cannot account for the result.
    const float before = state.world.targetT;
    game.runFrame(1.0f / 60.0f);
    EXPECT_GT(DropsOfAge(state, state.world.targetT - before), 0) << "each frame brings new drops";
}

TEST(WeatherTest, WinterPrecipitationFallsAsSnow) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.world.rawCameraScale = 0.02f;
    state.inputDisabled = true;
    // Deep winter, and a spell of precipitation: the noise offset is chosen so that it is wet there.
    const float t = TimeAtPhase(state, 1.0f);
    state.world.frameNumber = static_cast<uint64_t>(t / state.stepLength);
    // Both clocks are set together, since runFrame advances targetT and a gap between the two
    // would no longer be a single frame's advance.
    state.world.t = state.world.targetT = static_cast<float>(state.world.frameNumber) * state.stepLength;
    float offset = 0.0f;
    // Moves along the noise in steps of 0.05 until the sample for this moment reaches 0.6. The
    // scale of 0.07 has to match the one the simulation samples with, or the chosen offset would
    // not make this moment wet.
    while (SimplexNoise1D(static_cast<float>(double(state.world.t) * 0.07 + offset)) < 0.6f)
        offset += 0.05f;
    state.world.precipicationNoiseOffset = offset;

    for (int i = 0; i < 10; ++i)
        game.runFrame(1.0f / 60.0f);
    EXPECT_EQ(state.winterAmount, 1.0f);
    EXPECT_GT(state.world.precipitation, 0.5f);
    EXPECT_GT(Snowflakes(state), 0);
    EXPECT_EQ(Raindrops(state), 0);
    const Snowflake& flake = state.world.entities[ToInt(EntityType::Snowflake)].at<Snowflake>(0);
    // Snowflakes live longer than raindrops, and ten frames are far too few for one to expire, so
    // index 0 is filled.
    EXPECT_GE(flake.lifetime, 3.25f);
    EXPECT_LE(flake.lifetime, 4.65f);
}

} // namespace
} // namespace Process
