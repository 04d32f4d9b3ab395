// The housefly's drawing: four filled triangles (a red eye, the front and the rear of the body, and the
// wing every other 1/60 s), facing the way it flies; the body lightens while the pointer is on it.
// Nothing is drawn while it rests in winter.
#include "entities/invertebrates/Housefly.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

namespace Process {

namespace {

constexpr ImU32 kHouseflyEye = 0xFF3A3AE5;
constexpr ImU32 kHouseflyFront = 0xFF4E4E4E;
constexpr ImU32 kHouseflyFrontHovered = 0xFF818181;
constexpr ImU32 kHouseflyRear = 0xFF323232;
constexpr ImU32 kHouseflyRearHovered = 0xFF5F5F5F;
constexpr ImU32 kHouseflyWing = 0xFFF1E0C2;
// The figure's points are drawn in units of this share of the drawing scale.
constexpr double kHouseflyUnit = 0.02;

} // namespace

void Housefly::render(const DrawState& state, ImDrawList* drawList) {
    if (boundsMin == boundsMax || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    BeatWings(*this, state.world.t);
    if (currentState == State::Hibernate) return;

    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Housefly, *this);
    const float s = static_cast<float>(kHouseflyUnit * static_cast<double>(size));
    const float m = directionX < 0.0f ? s : -s;
    const vec2 at = position + drawn.moveOffset;
    const auto point = [&](float u, float v) { return ToImVec2(state.worldToScreen(vec2(at.x + u * m, at.y + v * s))); };
    drawList->AddTriangleFilled(point(-160.0f, -96.0f), point(-227.0f, 110.0f), point(-312.0f, 8.0f), kHouseflyEye);
    drawList->AddTriangleFilled(point(-160.0f, -96.0f), point(192.0f, -110.0f), point(-227.0f, 110.0f),
                                drawn.hovered ? kHouseflyFrontHovered : kHouseflyFront);
    drawList->AddTriangleFilled(point(192.0f, -110.0f), point(280.0f, 200.0f), point(-227.0f, 110.0f),
                                drawn.hovered ? kHouseflyRearHovered : kHouseflyRear);
    if (renderWings || currentState == State::StuckInSpiderWeb)
        drawList->AddTriangleFilled(point(60.0f, -106.0f), point(334.0f, -241.0f), point(68.0f, -406.0f),
                                    kHouseflyWing);
}

} // namespace Process
