// The spider's drawing: a dark round body and four legs on each side, whose ends wander with noise of
// where it stands, so they twitch only while it moves.
#include "entities/invertebrates/Spider.h"

#include "entities/AnimalKit.h"
#include "parameters/Noise.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

#include <cmath>
#include <numbers>

namespace Process {

namespace {

constexpr ImU32 kSpiderBody = 0xFF323232;
constexpr float kSpiderLegReach = 6.0f;

} // namespace

void Spider::render(const DrawState& state, ImDrawList* drawList) {
    if (webId == 0 || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    const float scale = state.view.scale;
    const vec2 at = position;
    const ImVec2 body = ToImVec2(state.worldToScreen(at));
    drawList->AddCircleFilled(body, 2.0f * scale, kSpiderBody);
    for (int i = 0; i < 4; ++i) {
        const float angle = (40.0f - 30.0f * static_cast<float>(i)) * std::numbers::pi_v<float> / 180.0f;
        const float c = kSpiderLegReach * std::cos(angle);
        const float d = kSpiderLegReach * std::sin(angle);
        const float e = SimplexNoise2D((at.x + c) * 0.1f + leg1NoiseOffset.x, (at.y + d) * 0.1f + leg1NoiseOffset.y);
        const float f = SimplexNoise2D((at.x - c) * 0.1f + leg2NoiseOffset.x, (at.y + d) * 0.1f + leg2NoiseOffset.y);
        drawList->AddLine(body, ToImVec2(state.worldToScreen(vec2(at.x + c + e, at.y + d + e))), kSpiderBody,
                          0.5f * scale);
        drawList->AddLine(body, ToImVec2(state.worldToScreen(vec2(at.x - c + f, at.y + d + f))), kSpiderBody,
                          0.5f * scale);
    }
}

} // namespace Process
