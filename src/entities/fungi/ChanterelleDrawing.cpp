// The chanterelle's drawing: one trumpet-shaped stroke whose centre line wavers with noise.
#include "entities/fungi/Chanterelle.h"

#include "GameWorld.h"
#include "entities/fungi/Mycelium.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cmath>

namespace Process {

void Chanterelle::render(const DrawState& state, ImDrawList* drawList) {
    if (!IsRectOnScreen(state, boundsMin, boundsMax) || stemOffsets.size() < 2) return;
    // Its own generator, so the chanterelle looks the same in every frame.
    const uint64_t seed = randomSeed >= 0.0f && randomSeed < 1.0e18f ? static_cast<uint64_t>(randomSeed) : 0;
    Random random(seed, seed);
    const float capWidth = random.range(0.3f, 0.5f) * maxSize;
    vec4 outer = EvaluateGradient(state.parameters.plants.chanterelle.color, random.range(0.0f, 1.0f));
    const float w = state.winterAmount; // pale towards light grey in winter
    outer = vec4(vec3(outer) * (1.0f - w) + 0.8f * w, outer.a * (1.0f - w) + w);
    vec4 inner(vec3(outer) * 0.87f, outer.a);
    if (state.hoveredType == EntityType::Chanterelle &&
        state.hoveredId == state.world.container<Chanterelle>(EntityType::Chanterelle).idOfEntity(*this)) {
        outer = outer * 0.7f + 0.3f;
        inner = inner * 0.7f + 0.3f;
    }
    const ImU32 outerColor = PackColor(outer);
    const ImU32 innerColor = PackColor(inner);
    const float yShift = random.range(-6.0f, 2.0f);

    const std::size_t n = stemOffsets.size();
    const float step = 1.0f / static_cast<float>(n - 1);
    std::vector<ImVec2> points(n);
    std::vector<float> widths(n);
    const std::vector<ImU32> outerColors(n, outerColor);
    const std::vector<ImU32> innerColors(n, innerColor);
    for (std::size_t k = 0; k < n; ++k) {
        const vec2 o = stemOffsets[k];
        points[k] = ToImVec2(WorldToScreen(state, position + vec2(o.x, o.y + yShift)));
        const float t = static_cast<float>(k) * step;
        // 3 units wide along the stem, flaring into the cap only near the top.
        widths[k] = (3.0f + capWidth * std::pow(t, 7.0f)) * state.world.cameraScale;
    }
    AddPolylineEx(drawList, points.data(), static_cast<int>(n), widths.data(), outerColors.data(),
                  innerColors.data(), 0x00FFFFFF);
}

} // namespace Process
