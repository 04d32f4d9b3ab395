// The drawing of the four water plants: a stem that sways in the wind, with leaves; the algae as one
// short tilted blade with fans of thin leaves, the pond weed as a stem of equal segments with pairs
// of leaves, reed and water lily as stems of noise-length segments with one leaf per segment on
// alternating sides. A full-grown reed shows a seed head, a full-grown lily a pad and a flower on the
// water surface. Colours shift from the summer to the winter list with the season.
#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/WaterPlants.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;

// The plant's colour of the moment: its summer colour blended towards its winter colour, lightened
// by the kind's factor when selected, packed.
ImU32 PlantColor(const DrawState& state, const WaterPlant& plant, T type, uint64_t id,
                 const std::vector<ColorStop>& color, const std::vector<ColorStop>& winterColor, float k) {
    const float w = state.winterAmount;
    vec4 c = EvaluateGradient(color, plant.colorMixFactor) * (1.0f - w) +
             EvaluateGradient(winterColor, plant.colorMixFactor) * w;
    if (IsSelected(state, type, id)) c = Lighten(c, k);
    return ColorToU32(c);
}

template <class Plant, class Parameters>
ImU32 ColorOf(const DrawState& state, const Plant& plant, T type, const Parameters& parameters, float k) {
    const uint64_t id = state.world.container<Plant>(type).idOfEntity(plant);
    return PlantColor(state, plant, type, id, parameters.color, parameters.winterColor, k);
}

void Quad(const DrawState& state, ImDrawList* drawList, vec2 a, vec2 b, vec2 c, vec2 d, ImU32 color) {
    const ImVec2 points[4] = {ToImVec2(state.worldToScreen(a)), ToImVec2(state.worldToScreen(b)),
                              ToImVec2(state.worldToScreen(c)), ToImVec2(state.worldToScreen(d))};
    drawList->AddConvexPolyFilled(points, 4, color);
}

void Line(const DrawState& state, ImDrawList* drawList, vec2 a, vec2 b, ImU32 color, float thickness) {
    drawList->AddLine(ToImVec2(state.worldToScreen(a)), ToImVec2(state.worldToScreen(b)), color, thickness);
}

// How a stem of noise-length segments sways and how wide its leaves reach.
struct SegmentedLook {
    float swaySpeed;    // r
    float swayScale;    // z
    float swayFactor;   // f
    float leafReach;    // b
    bool stopsBelowMax; // the reed draws no segment that would reach its full height
};

// Draws the stem and leaves of a reed or a water lily and answers the top of the drawn stem.
vec2 DrawSegmentedStem(const DrawState& state, ImDrawList* drawList, const SegmentedWaterPlant& plant,
                       const SegmentedLook& look, ImU32 color) {
    const float x = plant.position.x;
    const float y = plant.position.y;
    vec2 anchor = plant.position;
    if (!(plant.size > 0.0f)) return anchor;
    const float T0 = state.world.t;
    const float wind = state.world.windAmount;
    const float s = state.world.cameraScale;
    const auto sway = [&](float h) {
        return SimplexNoise2D(T0 * look.swaySpeed + plant.noiseOffset, (y - h) * look.swayScale) * wind *
               look.swayFactor;
    };
    bool side = plant.startWithLeafRight;
    float a = 0.0f;
    // Every segment is at least 20 long, so a stem of any height ends; the bound only guards a damaged
    // save's height.
    for (int guard = 0; guard < 10000; ++guard) {
        const float v = SimplexNoise2D(x, y - a) * 10.0f + 30.0f;
        if (look.stopsBelowMax && a + v >= plant.maxSize) break;
        const float e = std::min(a + v, plant.size);
        const vec2 p0 = a == 0.0f ? plant.position : vec2(x + sway(a), y - a);
        const vec2 p1(x + sway(e), y - e);
        Line(state, drawList, p0, p1, color, 2.5f * s);
        float g = std::min((plant.size - e) / v, 1.0f);
        if (e > plant.size - v) g = std::min(g * 4.0f, 1.0f);
        const vec2 along = p1 - p0;
        const float length = glm::length(along);
        if (length > 0.0f && e - a > v - 1.0f) {
            const vec2 u = along / length * 0.75f * g;
            vec2 n = 0.75f * vec2(-u.y, u.x);
            if (side) n = -n;
            Quad(state, drawList, p1 + 24.0f * n + look.leafReach * u, p1 + 4.0f * n - 4.0f * u, p1,
                 p1 + 8.0f * n + 12.0f * u, color);
        }
        side = !side;
        anchor = p1;
        if (e >= plant.size) break;
        a = e;
    }
    return anchor;
}

} // namespace

void GreenAlgae::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const ImU32 color = ColorOf(state, *this, T::GreenAlgae, state.parameters.plants.greenAlgae, 0.7f);
    const float s = state.world.cameraScale;
    const vec2 P = state.worldToScreen(position);
    const float sway = SimplexNoise1D(state.world.t * 0.5f + noiseOffset);
    const vec2 tip(P.x + size * up.x * s + 2.0f * state.world.windAmount * sway * s, P.y + size * up.y * s);
    PathLineToEx(drawList, ToImVec2(P), 2.0f * s, color, color);
    PathLineToEx(drawList, ToImVec2(P), s, color, color);
    PathLineToEx(drawList, ToImVec2(tip), s, color, color);
    PathStrokeEx(drawList);

    static const vec2 kFan[4] = {{-5.0f, -2.0f}, {5.0f, -2.0f}, {-3.0f, -3.0f}, {3.0f, -3.0f}};
    const float F = std::min(size * 0.1f, 1.0f);
    for (const vec2& d : kFan)
        drawList->AddLine(ToImVec2(tip), ToImVec2(tip + F * s * d), color, s);
    if (size > 10.0f) {
        const float K = std::min((size - 10.0f) * 0.1f, 1.0f);
        const vec2 m = (tip + P) * 0.5f;
        for (const vec2& d : kFan)
            drawList->AddLine(ToImVec2(m), ToImVec2(m + K * s * d), color, s);
    }
}

void PondWeed::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax) || !(size > 0.0f)) return;
    const ImU32 color = ColorOf(state, *this, T::PondWeed, state.parameters.plants.pondWeed, 0.75f);
    const float x = position.x;
    const float y = position.y;
    const float T0 = state.world.t;
    const float wind = state.world.windAmount;
    const float s = state.world.cameraScale;
    const auto sway = [&](float h) {
        return SimplexNoise2D(T0 * 0.3f + noiseOffset, (y - h) * 0.05f) * wind * 2.0f;
    };
    for (float a = 0.0f; a + 20.0f < maxSize;) {
        const float e = std::min(a + 20.0f, size);
        const vec2 p0 = a == 0.0f ? position : vec2(x + sway(a), y - a);
        const vec2 p1(x + sway(e), y - e);
        Line(state, drawList, p0, p1, color, 2.0f * s);
        float g = std::min((size - e) * 0.05f, 1.0f);
        if (e > size - 20.0f) g = std::min(g * 4.0f, 1.0f);
        const vec2 along = p1 - p0;
        const float length = glm::length(along);
        if (length > 0.0f && e - a > 19.0f) {
            const vec2 u = along / length * 0.75f * g;
            const vec2 n(-u.y, u.x);
            Quad(state, drawList, p1 + 18.0f * n, p1 + 3.0f * n - 4.0f * u, p1, p1 + 6.0f * n + 6.0f * u,
                 color);
            Quad(state, drawList, p1 - 18.0f * n, p1 - 3.0f * n - 4.0f * u, p1, p1 - 6.0f * n + 6.0f * u,
                 color);
        }
        if (e >= size) break;
        a = e;
    }
}

void Reed::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const ImU32 color = ColorOf(state, *this, T::Reed, state.parameters.plants.reed, 0.65f);
    const vec2 A = DrawSegmentedStem(state, drawList, *this, {0.3f, 0.007f, 2.0f, 16.0f, true}, color);
    if (!(topSize > 0.0f) || !(size > 0.0f)) return;
    const float S = topSize;
    Quad(state, drawList, A + vec2(0.0f, 10.0f * S), A + vec2(3.0f * S, -12.0f * S),
         A + vec2(-6.9f * S, -30.0f * S), A + vec2(-6.0f * S, -9.0f * S), color);
}

void WaterLily::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const ImU32 color = ColorOf(state, *this, T::WaterLily, state.parameters.plants.waterLily, 0.65f);
    const vec2 A = DrawSegmentedStem(state, drawList, *this, {0.1f, 0.01f, 9.0f, 4.0f, false}, color);
    if (!(topSize > 0.0f) || !(size > 0.0f)) return;
    const float S = topSize;
    const float G = lilySizeFactor;
    const float L = 7.0f * G;
    const float s = state.world.cameraScale;
    // The flower is never lightened; it fades out towards full winter.
    const auto alpha = static_cast<ImU32>(static_cast<int>((1.0f - state.winterAmount) * 255.0f));
    const ImU32 white = IM_COL32(255, 255, 255, 0) | (std::min<ImU32>(alpha, 255u) << IM_COL32_A_SHIFT);
    static const vec2 kPetals[9] = {{-0.7f, -0.2f},   {-0.56f, -0.4f}, {-0.32f, -0.6f},
                                    {-0.16f, -0.65f}, {0.0f, -0.7f},   {0.16f, -0.65f},
                                    {0.32f, -0.6f},   {0.56f, -0.4f},  {0.7f, -0.2f}};
    for (const vec2& d : kPetals)
        Line(state, drawList, A, A + S * L * d, white, 2.0f * s);
    for (float mirror : {1.0f, -1.0f}) {
        drawList->PathLineTo(ToImVec2(state.worldToScreen(A + vec2(0.0f, 2.0f * S))));
        drawList->PathLineTo(ToImVec2(state.worldToScreen(A + vec2(mirror * 4.0f * S * G, -1.92f * S))));
        drawList->PathLineTo(ToImVec2(state.worldToScreen(A + vec2(mirror * -9.2f * S * G, -4.8f * S))));
        drawList->PathLineTo(ToImVec2(state.worldToScreen(A + vec2(mirror * -8.0f * S * G, -1.44f * S))));
        drawList->AddConvexPolyFilled(drawList->_Path.Data, drawList->_Path.Size, color);
        drawList->PathClear();
    }
}

} // namespace Process
