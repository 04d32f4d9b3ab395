// A mycelium drawn as one thin line per thread segment: pale where it leads nowhere, shimmering in the
// connected colour where it leads to a connection of a network that holds water.
#include "GameWorld.h"
#include "entities/fungi/Mycelium.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

#include <algorithm>

namespace Process {

namespace {

ImU32 PackFaded(vec4 color, float fade) {
    const auto channel = [](float c) { return static_cast<ImU32>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    return channel(color.r) | channel(color.g) << 8 | channel(color.b) << 16 | channel(color.a * fade) << 24;
}

} // namespace

void Mycelium::render(const DrawState& state, ImDrawList* drawList) {
    const vec2 a = WorldToScreen(state, boundsMin);
    const vec2 b = WorldToScreen(state, boundsMax);
    if (!(state.viewSize.x > a.x && b.x > 0.0f && state.viewSize.y > a.y && b.y > 0.0f)) return;
    settleThreads(); // the tips are drawn where they stand
    random.reset();

    const float cameraScale = state.world.cameraScale;
    const float thickness = cameraScale * state.uiScale;
    // Lines fade once the view is zoomed out below half scale.
    const float fade = std::min(2.0f * cameraScale, 1.0f);
    const std::vector<ColorStop>& connectedColor = state.parameters.plants.mycelium.connectedColor;
    const vec4 plain(1.0f, 1.0f, 1.0f, 110.0f / 255.0f);
    const float t = state.world.t;

    for (std::size_t k = 0; k < threads.size(); ++k) {
        MyceliumThread& thread = threads[k];
        const std::size_t n = thread.vertices.size();
        thread.keepConnectedWithin(n);
        if (n < 2) continue; // never so after a checked load; nothing to draw
        auto colorOf = [&](std::size_t i) {
            if (!thread.isVertexConnected(i)) return PackFaded(plain, fade);
            const float shimmer =
                (SimplexNoise1D(static_cast<float>(i) * 0.1f + static_cast<float>(k) + t) + 1.0f) * 0.5f;
            return PackFaded(EvaluateGradient(connectedColor, shimmer), fade);
        };
        for (std::size_t i = 1; i + 1 < n; ++i) {
            drawList->AddLine(ToImVec2(WorldToScreen(state, thread.vertices[i - 1])),
                              ToImVec2(WorldToScreen(state, thread.vertices[i])), colorOf(i), thickness);
        }
        const vec2 from = thread.vertices[n - 2];
        const vec2 tip = from + thread.direction * thread.tipDistance;
        drawList->AddLine(ToImVec2(WorldToScreen(state, from)), ToImVec2(WorldToScreen(state, tip)),
                          colorOf(n - 1), thickness);
    }
}

} // namespace Process
