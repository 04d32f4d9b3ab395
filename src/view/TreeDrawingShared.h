#pragma once
// What the tree drawing files share: the view questions they ask, colour packing, the wind and the
// level-of-detail thresholds. Internal to src/view's tree drawing.
#include "MathTypes.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "parameters/Noise.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Process::TreeDrawing {

// ----- The view

inline vec2 ToScreen(const TreeGameState& state, vec2 world) {
    const float k = state.world.cameraScale;
    return (world - state.world.cameraCenter) * k + state.viewSize * 0.5f;
}

inline vec2 ToWorld(const TreeGameState& state, vec2 screen) {
    return (screen - state.viewSize * 0.5f) / state.world.cameraScale + state.world.cameraCenter;
}

// Whether the world box, mapped to the screen, overlaps the open view (touching an edge is not enough).
inline bool OverlapsView(const TreeGameState& state, vec2 worldMin, vec2 worldMax) {
    const vec2 a = ToScreen(state, worldMin);
    const vec2 b = ToScreen(state, worldMax);
    return a.x < state.viewSize.x && b.x > 0.0f && a.y < state.viewSize.y && b.y > 0.0f;
}

inline bool OverlapsView(const TreeGameState& state, vec2 worldMin, vec2 worldMax, float margin) {
    return OverlapsView(state, worldMin - vec2(margin), worldMax + vec2(margin));
}

inline ImVec2 ToImVec(vec2 v) {
    return ImVec2(v.x, v.y);
}

// ----- Colours

inline uint32_t PackChannel(float value) {
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Red in the lowest byte, alpha in the highest.
inline ImU32 PackColor(vec4 c) {
    return PackChannel(c.r) | (PackChannel(c.g) << 8) | (PackChannel(c.b) << 16) | (PackChannel(c.a) << 24);
}

// Every channel, alpha included, moved toward 1 by f.
inline vec4 LerpToWhite(vec4 c, float f) {
    return c * (1.0f - f) + vec4(f);
}

// The darkening of a leaf by shade: 1 in full light, `keep` (1 − the species' darken amount) in none.
inline float ShadeFactor(float keep, float light) {
    return std::clamp(1.0f - (light - 1.0f) * (keep - 1.0f), std::min(keep, 1.0f), std::max(keep, 1.0f));
}

// Rain darkens bark and leaves: 1 when dry, never below 0.2.
inline float RainShade(const TreeGameState& state) {
    return std::clamp(1.0f - state.world.precipitation * 0.8f, 0.2f, 1.0f);
}

// ----- Level of detail

inline RenderQuality Quality(const TreeGameState& state) {
    return state.settings.renderQuality;
}

// The zoom compared with every level-of-detail threshold, kept away from 0.
inline float PerceivedScale(const TreeGameState& state) {
    return std::max(state.world.perceivedCameraScale, 1e-6f);
}

// Below this zoom nothing sways; a storm halves it, so the wind shows from further out.
inline float SwayThreshold(const TreeGameState& state) {
    const float threshold = Quality(state) == RenderQuality::QualityHigh ? 0.2f : 1.0f / 3.0f;
    return state.stormAmount > 0.0f ? threshold * 0.5f : threshold;
}

inline bool SwayIsVisible(const TreeGameState& state) {
    return PerceivedScale(state) >= SwayThreshold(state);
}

// ----- Wind

// The two wind noise samples at a world point: sideways and up-down, each about −1 to 1. Scaled by
// the wind's intensity and a sway share they give the displacement of that point.
inline vec2 WindNoise(const TreeGameState& state, vec2 point) {
    const WindParameters& wind = state.parameters.game.currentWind;
    const float drift = wind.noiseSpeed * state.world.t + point.x * wind.noiseFrequency;
    const float height = point.y * wind.noiseFrequency;
    return vec2(SimplexNoise2D(drift, height), SimplexNoise2D(drift + state.windNoiseOffset, height));
}

inline vec2 WindDisplacement(const TreeGameState& state, vec2 noise, float share) {
    return noise * state.parameters.game.currentWind.noiseIntensity * share;
}

// ----- Highlight

// What the player has picked out on a tree.
struct TreeHighlight {
    EntityType type = EntityType::None;
    uint64_t id = 0;
    int32_t branchIndex = -1;
    bool branchIsRoot = false;
};

inline TreeHighlight CurrentHighlight(const TreeGameState& state) {
    TreeHighlight highlight;
    highlight.type = state.selectedType;
    highlight.id = state.selectedId;
    return highlight;
}

} // namespace Process::TreeDrawing
