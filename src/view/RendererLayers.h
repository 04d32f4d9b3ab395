#pragma once
// The layers the world renderer draws itself, shared by its source files (TreeGameRenderer.cpp holds
// the frame and the pass order; SkyRenderer.cpp the sky, backgrounds and weather; GroundRenderer.cpp
// the ground, soil and grass). Everything draws in screen pixels into the given draw list.
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"
#include "widgets/ImGuiCompat.h"

#include <vector>

namespace Process {

struct DrawPass;
struct DrawState;
class Ground;

// A float colour packed with red in the lowest byte: each channel clamped to [0, 1], times 255, plus
// 0.5, truncated. A NaN channel packs as 0 (the library's clamp lets NaN through to an integer cast).
inline ImU32 PackColor(vec4 c) {
    const auto channel = [](float v) { return v == v ? v : 0.0f; };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(channel(c.r), channel(c.g), channel(c.b), channel(c.a)));
}
inline ImVec2 ToImVec2(vec2 v) {
    return ImVec2(v.x, v.y);
}

// ----- Sky, backgrounds and weather
void DrawSky(const DrawState& state, ImDrawList* drawList);
// The world setting's background: two rows of tree tops or two mountain ridges, or nothing.
void DrawBackground(const DrawState& state, ImDrawList* drawList);
void DrawBackgroundTrees(const DrawState& state);
void DrawBackgroundMountains(const DrawState& state);
// One raindrop: a short streak along its velocity, faded in over its first 0.3 of age and out over
// its last 0.1.
void DrawRaindrop(const DrawState& state, ImDrawList* drawList, vec2 position, vec2 velocity, float age,
                  float lifetime, vec4 color);
// One snowflake: a small white disc, faded in over 0.2 and out over the last 0.3 of its life.
void DrawSnowflake(const DrawState& state, ImDrawList* drawList, vec2 position, float age, float lifetime);
// The weather's kinds: every raindrop, every snowflake.
void DrawRain(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawSnow(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
// While a storm blows: the whole view darkened and tinted, drawn under the glow blend.
void DrawStormLight(const DrawState& state, ImDrawList* drawList);

// ----- Ground, soil and grass
// The first and last key index whose segment lies under the view's left and right edges (rounded
// toward minus infinity; not clamped to the profile).
struct VisibleKeyRange {
    int left = 0;
    int right = 0;
};
VisibleKeyRange VisibleKeys(const DrawState& state, const std::vector<KeyFrame>& keys);

// The ground's body: each segment of the profile on screen filled from its curve down past the view's
// bottom, in one colour. With `clearUnder`, when the fills would cover every pixel of the frame's rows
// under the curve's lowest point on screen in an opaque colour, those rows are cleared to it instead
// (ClearFrameBelowToColor) and the fills are cut off just under them: the same picture, without
// shading and blending the ground's many overlapping triangles there.
void DrawGroundFill(const DrawState& state, ImDrawList* drawList, const Ground& ground,
                    bool clearUnder = true);
void DrawSoilBands(const DrawState& state, ImDrawList* drawList, const Ground& ground);
void DrawSteepFaces(const DrawState& state, ImDrawList* drawList, const Ground& ground);
void DrawGroundEdge(ImDrawList* drawList, const std::vector<KeyFrame>& keys, vec4 edgeColor, float edgeWidth,
                    const DrawState& state);
void DrawGrassBlades(const DrawState& state, ImDrawList* drawList, const Ground& ground);

// The stretch [lo, hi] of the segment [x0, x1] that the first water body meeting it covers; lo > hi
// when none does. The whole segment (lo == x0, hi == x1) is water and grows no grass.
struct WaterSpan {
    float lo = 0.0f;
    float hi = 0.0f;
};
WaterSpan WaterSpanOfSegment(const DrawState& state, float x0, float x1);

} // namespace Process
