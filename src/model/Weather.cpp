#include "model/Weather.h"

#include "TreeGameState.h"
#include "model/EntityInfo.h"
#include "parameters/Geometry.h"
#include "parameters/Noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace Process {

namespace {

constexpr float kStormFadeTime = 3.0f;

// Noise inputs grow with the world time; forming them in double keeps late-game weather as smooth as
// early-game weather.
float NoiseAt(double x) {
    return SimplexNoise1D(static_cast<float>(x));
}

bool StormActive(const TreeGameState& state) {
    return state.world.stormEndT != -1.0f;
}

// The year's length divides the world time; the parameters keep it positive, and a world without a
// sane one simply stays in its first year.
float SafeYearDuration(float yearDuration) {
    return std::isfinite(yearDuration) && yearDuration > 0.0f ? yearDuration : 0.0f;
}

} // namespace

YearPosition YearPositionAt(float t, float yearDuration, float springStart) {
    const float D = SafeYearDuration(yearDuration);
    if (D == 0.0f) return {springStart, 0};
    const float u = D * springStart + t;
    const float inverse = 1.0f / D;
    YearPosition position;
    position.phase = std::fmod(u, D) * inverse;
    // Clamped before the cast: a damaged clock must not make the conversion undefined.
    const float years = std::floor(u * inverse);
    position.number = years == years ? static_cast<int32_t>(std::clamp(years, -2.0e9f, 2.0e9f)) : 0;
    return position;
}

SeasonAmounts SeasonAmountsAt(float phase, float springStart, float fallStart, float winterStart) {
    const float winterComing = RemapClamped(phase, winterStart - 0.08f, winterStart - 0.02f, 0.0f, 1.0f);
    SeasonAmounts amounts;
    amounts.winter = RemapClamped(phase, springStart - 0.06f, springStart, 1.0f, 0.0f) + winterComing;
    amounts.autumn = RemapClamped(phase, fallStart - 0.08f, fallStart - 0.02f, 0.0f, 1.0f) - winterComing;
    return amounts;
}

float StormAmountAt(float t, float stormStartT, float stormEndT) {
    return RemapClamped(t, stormStartT, stormStartT + kStormFadeTime, 0.0f, 1.0f) -
           RemapClamped(t, stormEndT - kStormFadeTime, stormEndT, 0.0f, 1.0f);
}

void EndStormAndScheduleAutosave(TreeGameState& state) {
    GameWorld& world = state.world;
    if (world.stormEndT != -1.0f && world.t > world.stormEndT) {
        world.statistics[StatisticType::StormsStarted] += 1;
        world.stormEndT = -1.0f;
    }
    // The world behind the main menu has its input disabled and never schedules one.
    const int32_t interval = state.settings.autoSaveIntervalInMinutes;
    if (state.nextAutoSaveTime == -1.0f && interval > 0 && !state.inputDisabled)
        state.nextAutoSaveTime = state.time + static_cast<float>(interval) * 60.0f;
}

float AdvanceYear(TreeGameState& state) {
    const float previousPhase = state.yearPhase;
    const YearPosition position =
        YearPositionAt(state.world.t, state.parameters.game.yearDuration, state.springStart);
    state.yearPhase = position.phase;
    state.newYearStarted = position.number != state.yearNumber;
    if (state.newYearStarted) {
        state.yearNumber = position.number;
        RollDescriptionsOverToNewYear(state);
    }
    return previousPhase;
}

void SetCalendarFromWorldClock(TreeGameState& state, const GameWorld& world) {
    // A world is saved between frames, after its steps: its last step ran one step length before its
    // clock (a fresh world, at 0, has run none and starts on the first day of spring).
    const float lastStepT = std::max(world.t - state.stepLength, 0.0f);
    const YearPosition position =
        YearPositionAt(lastStepT, state.parameters.game.yearDuration, state.springStart);
    state.yearPhase = position.phase;
    state.yearNumber = position.number;
    state.newYearStarted = false;
    state.springStarted = false;
    state.winterStarted = false;
    state.fallStarted = false;
    const SeasonAmounts seasons =
        SeasonAmountsAt(state.yearPhase, state.springStart, state.fallStart, state.winterStart);
    state.winterAmount = seasons.winter;
    state.autumnAmount = seasons.autumn;
}

void RollDescriptionsOverToNewYear(TreeGameState& state) {
    // Types can share one description (the water body and its preview); rolling it twice would
    // wipe last year's gains with this year's zero.
    std::unordered_set<EntityInfo*> rolled;
    for (EntityInfo* info : state.entityInfos()) {
        if (info == nullptr || !rolled.insert(info).second) continue;
        info->bpGainedLastYear = info->bpGainedThisYear;
        info->bpGainedThisYear = 0;
        const int32_t unlocked = info->dynamicInfo.unlockedCount;
        if (unlocked > 0) {
            info->bpPerEntityLastYear =
                static_cast<float>(info->bpGainedLastYear) / static_cast<float>(unlocked);
            // Nothing spent on the type's reproduction means no return to speak of (not infinity).
            info->bpReturnLastYear =
                info->bpSpent != 0 ? info->bpPerEntityLastYear / static_cast<float>(info->bpSpent) : 0.0f;
        }
    }
}

void UpdateWindAndPrecipitation(TreeGameState& state) {
    GameWorld& world = state.world;
    GeneralGroup& game = state.parameters.game;
    const float t = world.t;
    const bool storm = StormActive(state);
    constexpr float halfPi = std::numbers::pi_v<float> * 0.5f;

    // Direction between straight up-wind west (-pi) and east (0), strength around a half.
    const float angle = halfPi * NoiseAt(double(t) * 0.03 + double(world.windVelocityNoiseOffset.x)) - halfPi;
    const float magnitude =
        0.5f + 0.25f * NoiseAt(double(t) * 0.03 + double(world.windVelocityNoiseOffset.y));

    state.stormAmount = storm ? StormAmountAt(t, world.stormStartT, world.stormEndT) : 0.0f;

    game.currentWind = storm ? game.stormWind : game.standardWind;
    if (storm) {
        for (int i = 0; i < 2; ++i)
            game.currentWind.noiseIntensity[i] =
                RemapClamped(state.stormAmount, 0.0f, 1.0f, game.standardWind.noiseIntensity[i],
                             game.stormWind.noiseIntensity[i]);
    }

    // The horizontal part is lifted toward full strength so that even a light wind leans the trees.
    world.windVelocity.y = std::sin(angle) * magnitude;
    const float c = std::cos(angle) * magnitude;
    world.windVelocity.x = (c > 0.0f ? 1.0f : -1.0f) * std::pow(std::fabs(c), 0.25f);
    world.windAmount =
        std::sqrt(world.windVelocity.x * world.windVelocity.x + world.windVelocity.y * world.windVelocity.y);

    if (storm) {
        // One direction for the whole storm, picked from its end time.
        const float side = NoiseAt(double(world.stormEndT) * 96.3) > 0.0f ? 3.0f : -3.0f;
        world.windVelocity.x = RemapClamped(state.stormAmount, 0.0f, 1.0f, world.windVelocity.x, side);
        world.windVelocity.y = RemapClamped(state.stormAmount, 0.0f, 1.0f, world.windVelocity.y, 1.0f);
        world.windAmount = RemapClamped(state.stormAmount, 0.0f, 1.0f, world.windAmount, 1.0f);
    }

    // No rain in the first moments of a world; full effect from t = 7.
    world.precipitation = RemapClamped(NoiseAt(double(t) * 0.07 + double(world.precipicationNoiseOffset)),
                                       0.2f, 0.7f, 0.0f, 1.0f) *
                          RemapClamped(t, 2.0f, 7.0f, 0.0f, 1.0f);
    if (storm) world.precipitation = RemapClamped(state.stormAmount, 0.0f, 1.0f, world.precipitation, 1.0f);

    const SeasonAmounts seasons =
        SeasonAmountsAt(state.yearPhase, state.springStart, state.fallStart, state.winterStart);
    state.winterAmount = seasons.winter;
    state.autumnAmount = seasons.autumn;

    float rainTarget = world.precipitation;
    float snowTarget = 0.0f;
    if (state.winterAmount == 1.0f) std::swap(rainTarget, snowTarget);
    if (storm) rainTarget = snowTarget = world.precipitation;
    state.rainAmount += (rainTarget - state.rainAmount) * 0.01f;
    state.snowAmount += (snowTarget - state.snowAmount) * 0.01f;
}

void MarkSeasonStarts(TreeGameState& state, float previousPhase) {
    const float phase = state.yearPhase;
    auto crossed = [&](float start) { return phase >= start && previousPhase < start; };
    state.springStarted = crossed(state.springStart);
    state.winterStarted = crossed(state.winterStart);
    state.fallStarted = crossed(state.fallStart);
}

} // namespace Process
