// The bee's drawing: a yellow and black body of three triangles facing the way it flies, and a pale
// wing every other 1/60 s, in screen units scaled with the zoom.
#include "entities/invertebrates/Bee.h"

#include "GameWorld.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

namespace Process {

namespace {

constexpr ImU32 kBeeYellow = 0xff59cae0;
constexpr ImU32 kBeeDark = 0xff2b3334;
constexpr ImU32 kBeeWing = 0xfff1e0c2;
constexpr float kBeeWingPeriod = 0.016666668f;
constexpr float kBeeViewMargin = 40.0f;

} // namespace

void Bee::render(const DrawState& state, ImDrawList* drawList) {
    const float t = state.world.t;
    if (t - lastWingSwitchTime > kBeeWingPeriod) {
        renderWings = !renderWings;
        lastWingSwitchTime = t;
    }
    const float z = state.view.scale;
    const vec2 s = state.worldToScreen(position);
    const float margin = kBeeViewMargin * z;
    if (s.x < -margin || s.x > state.viewSize.x + margin || s.y < -margin || s.y > state.viewSize.y + margin)
        return;
    // Modelled facing west; mirrored while it moves east.
    const float f = position.x - lastPosition.x > 0.0f ? -1.0f : 1.0f;
    const auto at = [&](float u, float v) { return ImVec2(s.x + u * f * z, s.y + v * z); };
    const ImVec2 a = at(-9.0f, -2.0f), b = at(-5.75f, -5.25f), c = at(-4.0f, -3.0f), d = at(1.75f, -3.25f),
                 e = at(-1.5f, 3.25f), g = at(6.25f, 1.25f);
    const auto fill = [&](ImVec2 p0, ImVec2 p1, ImVec2 p2, ImU32 color) {
        // Mirrored, the corners are given in the other turn.
        if (f < 0.0f)
            drawList->AddTriangleFilled(p0, p2, p1, color);
        else
            drawList->AddTriangleFilled(p0, p1, p2, color);
    };
    fill(a, c, b, kBeeYellow);
    fill(c, e, d, kBeeDark);
    fill(e, g, d, kBeeYellow);
    if (f < 0.0f) drawList->AddTriangleFilled(e, g, d, kBeeYellow);
    if (renderWings) fill(d, at(8.0f, -6.25f), at(3.0f, -11.25f), kBeeWing);
}

} // namespace Process
