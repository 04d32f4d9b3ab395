#pragma once
// What the kinds' pictures share (EntityPreview.cpp and the picture files beside it): the corners of
// the rounded boxes, the opaque water colour and the ground colour of the backgrounds, a colour list
// sampled and packed in one call, and the override that draws an entity through its own routine at a
// box point, putting every value it touches back afterwards.
#include "TreeGameState.h"
#include "base/MathTypes.h"
#include "parameters/Path.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextHelpers.h"

#include <vector>

namespace Process {

inline constexpr ImDrawFlags kPreviewAllCorners = 0;
inline constexpr ImDrawFlags kPreviewBottomCorners = ImDrawFlags_RoundCornersBottom;
inline constexpr ImDrawFlags kPreviewLeftCorners = ImDrawFlags_RoundCornersLeft;

// The colour list at t, packed for the draw list.
inline ImU32 PreviewColor(const std::vector<ColorStop>& stops, float t) {
    return ColorToU32(EvaluateGradient(stops, t));
}

// The water colour made opaque: the square behind water plants stays the same over any sky.
inline ImU32 PreviewWaterColor(const TreeGameState& state) {
    vec4 water = state.parameters.game.colors.water;
    water.a = 1.0f;
    return ColorToU32(water);
}

// The box from `top` units down to its bottom in `color`, bottom corners rounded.
inline void PreviewStripFrom(vec2 p, ImDrawList* drawList, float top, ImU32 color, float s) {
    drawList->AddRectFilled(ImVec2(p.x, p.y + top * s), ImVec2(p.x + 40.0f * s, p.y + 40.0f * s), color,
                            5.0f * s, kPreviewBottomCorners);
}

// The whole box in `color`.
inline void PreviewSquare(vec2 p, ImDrawList* drawList, ImU32 color, float s) {
    drawList->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + 40.0f * s, p.y + 40.0f * s), color, 5.0f * s,
                            kPreviewAllCorners);
}

// Everything a picture drawn through the world view touches (camera, clock, wind, weather and
// seasons), read when made and written back when it goes.
struct PreviewViewOverride {
    explicit PreviewViewOverride(TreeGameState& state)
        : state(state), center(state.world.cameraCenter), scale(state.world.cameraScale),
          perceived(state.world.perceivedCameraScale), time(state.world.t),
          windAmount(state.world.windAmount), stormEndT(state.world.stormEndT), winter(state.winterAmount),
          autumn(state.autumnAmount), wind(state.parameters.game.currentWind) {}
    ~PreviewViewOverride() {
        state.world.cameraCenter = center;
        state.world.cameraScale = scale;
        state.world.perceivedCameraScale = perceived;
        state.world.t = time;
        state.world.windAmount = windAmount;
        state.world.stormEndT = stormEndT;
        state.winterAmount = winter;
        state.autumnAmount = autumn;
        state.parameters.game.currentWind = wind;
    }
    PreviewViewOverride(const PreviewViewOverride&) = delete;
    PreviewViewOverride& operator=(const PreviewViewOverride&) = delete;

    // World (0, 0) shows at topLeft + offset · s, one world unit being `scale` pixels; the zoom the
    // detail rules compare is the same scale.
    void place(vec2 topLeft, vec2 offset, float s, float scale) {
        state.world.cameraScale = scale;
        state.world.perceivedCameraScale = scale;
        state.world.cameraCenter = (state.viewSize * 0.5f - topLeft - offset * s) / scale;
    }

    // A calm summer's day without a storm.
    void calmSummer() {
        state.winterAmount = 0.0f;
        state.autumnAmount = 0.0f;
        state.world.windAmount = 0.0f;
        state.world.stormEndT = -1.0f;
        state.parameters.game.currentWind.noiseIntensity = vec2(0.0f);
    }

    TreeGameState& state;
    vec2 center;
    float scale;
    float perceived;
    float time;
    float windAmount;
    float stormEndT;
    float winter;
    float autumn;
    WindParameters wind;
};

} // namespace Process
