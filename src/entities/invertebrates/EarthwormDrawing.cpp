// The worm is a line of sixteen points along its heading, wriggled by noise that runs with the ground
// it has crawled, in its kind's colour (duller while it is not rested, lighter while hovered), with
// round ends when the view is close enough to see them.
#include "entities/invertebrates/Earthworm.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextHelpers.h"

namespace Process {

namespace {

constexpr int kWormPoints = 16;

} // namespace

void Earthworm::render(const DrawState& state, ImDrawList* drawList) {
    if (forward == vec2(0.0f) || IsHidden(*this)) return;
    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Earthworm, *this);
    if (!BoundsOnScreen(state, boundsMin + drawn.moveOffset, boundsMax + drawn.moveOffset)) return;

    const EarthwormParameters& kind = state.parameters.animals.earthworm;
    const bool rested = state.world.t - lastFertilizeTime >
                        kind.minFertilizeSpanInYears * state.parameters.game.yearDuration;
    vec4 color = rested ? kind.color : kind.depletedColor;
    if (drawn.hovered) color = vec4(vec3(color) * 0.7f + vec3(0.3f), color.a * 0.7f + 0.3f);
    const ImU32 packed = ColorToU32(color);

    const vec2 f = forward;
    const vec2 side(-f.y, f.x);
    const vec2 tail = position + drawn.moveOffset - 10.0f * f + vec2(0.0f, 2.0f);
    const float scale = state.world.cameraScale;
    ImVec2 first;
    ImVec2 last;
    for (int i = 0; i < kWormPoints; ++i) {
        const float fi = static_cast<float>(i);
        const float n = SimplexNoise1D(fi / 6.0f + walkCycleOffset + groundOffset * 0.11f * directionX);
        const vec2 p = state.worldToScreen(tail + (4.0f / 3.0f) * fi * f + 3.0f * n * side);
        const ImVec2 point(p.x, p.y);
        if (i == 0) first = point;
        last = point;
        drawList->PathLineTo(point);
    }
    drawList->PathStroke(packed, 0, 2.0f * scale);
    if (state.world.perceivedCameraScale > 0.25f) {
        drawList->AddCircleFilled(first, scale, packed, 0);
        drawList->AddCircleFilled(last, scale, packed, 0);
    }
}

} // namespace Process
