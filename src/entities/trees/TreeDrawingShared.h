#pragma once
// What the tree drawing files share: the view questions they ask, colour packing, the wind and the
// level-of-detail thresholds. Internal to src/view's tree drawing.
#include "TreeGameState.h"
#include "UserSettings.h"
#include "base/MathTypes.h"
#include "parameters/Noise.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Process::TreeDrawing {

// ----- The view

// Whether the world box grown by `margin` on every side overlaps the view.
inline bool IsBoxOnScreen(const TreeGameState& state, vec2 minCorner, vec2 maxCorner, float margin) {
    return IsRectOnScreen(state, minCorner - vec2(margin), maxCorner + vec2(margin));
}

// ----- Colours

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
    // A marked point (on a seed or the ground) is shown.
    bool pointVisible = false;
};

// The hover probe of the hit test names the entity under the pointer and, on a tree, the branch it
// would act on (a root unless the pointer is on a branch).
inline TreeHighlight CurrentHighlight(const TreeGameState& state) {
    TreeHighlight highlight;
    highlight.type = state.hoveredType;
    highlight.id = state.hoveredId;
    highlight.branchIndex = state.placementTarget.branchIndex;
    highlight.branchIsRoot = !state.placementTarget.onBranch;
    highlight.pointVisible = state.placementTarget.found;
    return highlight;
}

} // namespace Process::TreeDrawing
