// The bolt's drawing: the jagged, flickering line, the glow dots along it and the flash.
#include "entities/terrain/Lightning.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

constexpr float kLineWidth = 5.0f; // pixels at camera scale 1, at the bolt's wide end

} // namespace

void Lightning::render(const DrawState& state, ImDrawList* drawList) {
    const LightningParameters& p = state.parameters.tools.lightning;
    const float u = age / p.lifetime;
    const vec4 c1 = EvaluateGradient(p.colorOverTime, u);
    const float flicker = SimplexNoise1D(state.world.t * 16.0f + noiseOffset) * 0.4f + 0.6f;
    const float k = (flicker + 0.3f) * c1.a;
    const ImU32 line = PackColor(vec4(c1.r * k, c1.g * k, c1.b * k, (1.0f - p.bgGlowiness) * k));
    const ImU32 flash = PackColor(EvaluateGradient(p.bgColorOverTime, u) * flicker);
    const float g = p.glowGlowiness;
    const ImU32 glow =
        PackColor(vec4(p.glowColor.r * g, p.glowColor.g * g, p.glowColor.b * g, (1.0f - g) * k));

    drawList->AddRectFilled(ImVec2(0.0f, 0.0f), ToImVec2(state.viewSize), flash);

    // Fewer than two points make no bolt, and a spacing below one would never step.
    const int n = static_cast<int>(p.segmentCount);
    if (!(p.segmentCount >= 2.0f) || n < 2) return;
    const int spacing = std::max(1, static_cast<int>(std::isfinite(p.glowSpacing) ? p.glowSpacing : 1.0f));
    const vec2 along = position - origin;
    const float length = glm::length(along);
    const vec2 dir = length > 0.0f ? along / length : vec2(0.0f, 1.0f);
    const vec2 side(-dir.y, dir.x);
    const float scale = state.world.cameraScale;
    FractalNoise noise;
    noise.frequency = p.noiseFrequency;
    noise.amplitude = 1.0f;
    noise.lacunarity = p.noiseLacunarity;
    noise.persistence = p.noisePersistence;
    const int octaves = std::max(1, static_cast<int>(p.noiseOctaves));
    for (int i = 0; i < n; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(n - 1);
        const float jag = noise.sample1D(octaves, s + noiseOffset);
        // The jag and the width fade out over the last stretch, so the bolt ends exactly at the fire.
        const float ramp = std::clamp((1.0f - s) / p.displacementRampWidth, 0.0f, 1.0f);
        const vec2 world = origin + along * s + side * (ramp * jag * p.noiseAmplitude);
        const ImVec2 screen = ToImVec2(state.worldToScreen(world));
        if (i % spacing == 0) AddGlowDisc(drawList, screen, p.glowRadius * scale, glow);
        PathLineToEx(drawList, screen, kLineWidth * scale * ramp, line, line);
    }
    PathStrokeEx(drawList, 0xFFFFFF);
}

} // namespace Process
