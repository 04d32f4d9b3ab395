#pragma once
// The colours of the time of year. Every frame, before anything is drawn, the world view blends the
// ground, background-tree, grass, leaf and stem colours of the four seasons by the year phase; every
// later drawing reads the blended values.
#include "base/MathTypes.h"
#include "parameters/BlockLoading.h"

namespace Process {

struct TreeGameState;

// How far the year has come into each season: each ramp rises from 0 to 1 over the twentieth of the
// year that ends at its season's start. `fall` is the progress from the start of fall to winter.
struct SeasonBlend {
    float spring = 0.0f;
    float summer = 0.0f;
    float fall = 0.0f;
    float winter = 0.0f;
    float fallProgress = 0.0f;
};
SeasonBlend SeasonBlendAt(float yearPhase, float springStart, float summerStart, float fallStart,
                          float winterStart);
SeasonBlend SeasonBlendOf(const TreeGameState& state);

// Winter, fading into spring, then summer, fall and winter again by the ramps.
vec4 BlendSeasonColor(const SeasonBlend& blend, vec4 winter, vec4 spring, vec4 summer, vec4 fall);
// Rewrites `gradients.current` as two stops (0 and 1) blended from the first and the last stops of
// the five season gradients; fall is early fall turned into late fall by the fall progress.
void BlendSeasonGradients(const SeasonBlend& blend, SeasonGradients& gradients);

// Computes every blended colour for this frame.
void UpdateSeasonColors(TreeGameState& state);

// The four blended single colours, kept in the season colour slots of the game state and of the
// drawing state taken from it.
enum SeasonSlot { kGroundFill = 0, kGroundEdge = 1, kNearTrees = 2, kFarTrees = 3 };
template <class State> vec4 GroundFillColor(const State& state) {
    return state.seasonColors[kGroundFill];
}
template <class State> vec4 GroundEdgeColor(const State& state) {
    return state.seasonColors[kGroundEdge];
}
template <class State> vec4 NearTreesColor(const State& state) {
    return state.seasonColors[kNearTrees];
}
template <class State> vec4 FarTreesColor(const State& state) {
    return state.seasonColors[kFarTrees];
}

} // namespace Process
