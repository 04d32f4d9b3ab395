#pragma once
// What the tree drawing files share: the little that drawing reads of the game state, taken once per
// pass as one small value (the view, the weather's darkening, the detail level and the wind), colour
// helpers, the wind and the level-of-detail thresholds. Internal to the tree drawing. The piece
// functions take the value and nothing else of the state, so the files that hold only pieces compile
// without the game state; the passes, which walk the world, read it and build the value.
#include "base/MathTypes.h"
#include "parameters/Noise.h"
#include "view/RenderQuality.h"
#include "view/RendererLayers.h"
#include "view/ViewTransform.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Process {

// What tree drawing reads of the game state in one frame.
struct TreeDrawContext {
    ViewTransform view;
    RenderQuality quality = RenderQuality::QualityHigh;
    // The zoom compared with every level-of-detail threshold, kept away from 0.
    float perceivedScale = 1.0f;
    // Rain darkens bark and leaves: 1 when dry, never below 0.2.
    float rainShade = 1.0f;
    // A storm blows (at any strength).
    bool storm = false;
    // The wind's noise: its frequency over world units, its sway in world units (across and along),
    // how fast it drifts with world time, the world time and the offset of the second sample.
    float windFrequency = 0.0f;
    vec2 windIntensity{0.0f};
    float windSpeed = 0.0f;
    float worldTime = 0.0f;
    float windNoiseOffset = 0.0f;
};

// The values for this frame, of a drawing state (or of the game state, for tests and tools).
template <class State> TreeDrawContext TreeDrawContextOf(const State& state) {
    TreeDrawContext context;
    context.view = state.viewTransform();
    context.quality = state.settings.renderQuality;
    context.perceivedScale = std::max(state.world.perceivedCameraScale, 1e-6f);
    context.rainShade = std::clamp(1.0f - state.world.precipitation * 0.8f, 0.2f, 1.0f);
    context.storm = state.stormAmount > 0.0f;
    const auto& wind = state.parameters.game.currentWind;
    context.windFrequency = wind.noiseFrequency;
    context.windIntensity = wind.noiseIntensity;
    context.windSpeed = wind.noiseSpeed;
    context.worldTime = state.world.t;
    context.windNoiseOffset = state.windNoiseOffset;
    return context;
}

namespace TreeDrawing {

// ----- Colours

// Every channel, alpha included, moved toward 1 by f.
inline vec4 LerpToWhite(vec4 c, float f) {
    return c * (1.0f - f) + vec4(f);
}

// The darkening of a leaf by shade: 1 in full light, `keep` (1 − the species' darken amount) in none.
inline float ShadeFactor(float keep, float light) {
    return std::clamp(1.0f - (light - 1.0f) * (keep - 1.0f), std::min(keep, 1.0f), std::max(keep, 1.0f));
}

// ----- Level of detail

// Below this zoom nothing sways; a storm halves it, so the wind shows from further out.
inline float SwayThreshold(const TreeDrawContext& context) {
    const float threshold = context.quality == RenderQuality::QualityHigh ? 0.2f : 1.0f / 3.0f;
    return context.storm ? threshold * 0.5f : threshold;
}

inline bool SwayIsVisible(const TreeDrawContext& context) {
    return context.perceivedScale >= SwayThreshold(context);
}

// ----- Wind

// The two wind noise samples at a world point: sideways and up-down, each about −1 to 1. Scaled by
// the wind's intensity and a sway share they give the displacement of that point.
inline vec2 WindNoise(const TreeDrawContext& context, vec2 point) {
    const float drift = context.windSpeed * context.worldTime + point.x * context.windFrequency;
    const float height = point.y * context.windFrequency;
    return vec2(SimplexNoise2D(drift, height), SimplexNoise2D(drift + context.windNoiseOffset, height));
}

inline vec2 WindDisplacement(const TreeDrawContext& context, vec2 noise, float share) {
    return noise * context.windIntensity * share;
}

} // namespace TreeDrawing
} // namespace Process
