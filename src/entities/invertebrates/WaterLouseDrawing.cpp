// The water louse's drawing: zoomed out a dot or a short stroke along its heading; zoomed in a body of
// three beads on an axis, two antennae, three pairs of legs swinging at 15 radians a second and two tail
// appendages, all in the kind's colour (white while the pointer is on it).
#include "entities/invertebrates/WaterLouse.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <cmath>
#include <numbers>

namespace Process {

namespace {

// Below this perceived zoom a louse is too small for legs.
constexpr float kDetailZoom = 0.5f;

} // namespace

void WaterLouse::render(const DrawState& state, ImDrawList* drawList) {
    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::WaterLouse, *this);
    if (!BoundsOnScreen(state, boundsMin + drawn.moveOffset, boundsMax + drawn.moveOffset)) return;
    const ImU32 color = drawn.hovered ? IM_COL32_WHITE : PackColor(state.parameters.animals.waterLouse.color);

    const vec2 S = state.worldToScreen(position + drawn.moveOffset);
    const float k = state.world.cameraScale;
    const vec2 F = forward;
    const vec2 Q(-1.5f * F.y, 1.5f * F.x); // across the body

    if (state.world.perceivedCameraScale <= kDetailZoom) {
        const bool noHeading = std::abs(F.x) < 0.01f && std::abs(F.y) < 0.01f;
        if (noHeading || std::abs(F.x) > 1.2f || std::abs(F.y) > 1.2f)
            drawList->AddCircleFilled(ToImVec2(S), k, color);
        else
            drawList->AddLine(ToImVec2(S - 3.0f * k * F), ToImVec2(S + 3.0f * k * F), color, 2.0f * k);
        return;
    }

    constexpr float pi = std::numbers::pi_v<float>;
    const float phase = walkCycleOffset + 15.0f * state.world.t;
    const float g = std::sin(phase);
    const float a1 = std::sin(phase + 1.54f * pi);
    const float a2 = std::sin(phase + 1.22f * pi);
    const float a3 = std::sin(phase + 1.88f * pi);
    const float a4 = std::sin(phase + 0.46f * pi);
    const float a5 = std::sin(phase + 0.68f * pi);
    const float antennaSpread = 0.15f * g + 0.85f;

    drawList->AddLine(ToImVec2(S - 1.3f * k * F), ToImVec2(S + 1.3f * k * F), color, 0.25f * k);
    const vec2 head = S + k * F;
    const vec2 tail = S - k * F;
    drawList->AddCircleFilled(ToImVec2(S), 0.4f * k, color);
    drawList->AddCircleFilled(ToImVec2(head), 0.44f * k, color);
    drawList->AddCircleFilled(ToImVec2(tail), 0.52f * k, color);

    drawList->AddLine(ToImVec2(head), ToImVec2(head + 0.5f * k * (2.0f * F + antennaSpread * Q)), color,
                      0.15f * k);
    drawList->AddLine(ToImVec2(head), ToImVec2(head + 0.5f * k * (2.0f * F - antennaSpread * Q)), color,
                      0.15f * k);

    const float legWidth = 0.2f * k;
    const auto legPair = [&](vec2 root, float swingA, float swingB, float signB) {
        drawList->AddLine(ToImVec2(root), ToImVec2(root + k * (Q + 0.3f * swingA * F)), color, legWidth);
        drawList->AddLine(ToImVec2(root), ToImVec2(root - k * (Q + signB * 0.3f * swingB * F)), color,
                          legWidth);
    };
    legPair(S - 0.2f * k * F, g, a1, -1.0f);
    legPair(S + 0.5f * k * F, a2, a3, 1.0f);
    legPair(tail, a4, a5, 1.0f);

    const vec2 tailEnd = S - 3.0f * k * F;
    drawList->AddLine(ToImVec2(tail), ToImVec2(tailEnd + k * (0.5f * Q + 0.3f * a2 * F)), color, legWidth);
    drawList->AddLine(ToImVec2(tail), ToImVec2(tailEnd - k * (0.5f * Q + 0.3f * a1 * F)), color, legWidth);
}

} // namespace Process
