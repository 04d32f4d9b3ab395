// The mosquito's drawing: three filled triangles (proboscis and body, body, and the wing every other
// 1/60 s), facing the way it flies, in a dark grey that lightens while the pointer is on it. Nothing is
// drawn while it rests in winter.
#include "entities/invertebrates/Mosquito.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

namespace Process {

namespace {

constexpr ImU32 kMosquitoBody = 0xFF484848;
constexpr ImU32 kMosquitoBodyHovered = 0xFF737373;
constexpr ImU32 kMosquitoWing = 0xFFF1E0C2;
// The figure's points are drawn in units of this share of the drawing scale.
constexpr double kMosquitoUnit = 0.07;

} // namespace

void Mosquito::render(const DrawState& state, ImDrawList* drawList) {
    if (boundsMin == boundsMax || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    BeatWings(*this, state.world.t);
    if (currentState == State::Hibernate) return;

    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Mosquito, *this);
    const float s = static_cast<float>(kMosquitoUnit * static_cast<double>(size));
    const float m = directionX < 0.0f ? s : -s;
    const vec2 at = position + drawn.moveOffset;
    const auto point = [&](float u, float v) { return ToImVec2(state.worldToScreen(vec2(at.x + u * m, at.y + v * s))); };
    const ImU32 body = drawn.hovered ? kMosquitoBodyHovered : kMosquitoBody;
    drawList->AddTriangleFilled(point(-79.0f, -17.0f), point(-87.0f, 83.0f), point(-55.0f, -12.0f), body);
    drawList->AddTriangleFilled(point(-79.0f, -17.0f), point(71.0f, 44.0f), point(5.0f, -26.0f), body);
    if (renderWings || currentState == State::StuckInSpiderWeb)
        drawList->AddTriangleFilled(point(-7.0f, -24.0f), point(76.0f, -52.0f), point(5.0f, -102.0f), kMosquitoWing);
}

} // namespace Process
