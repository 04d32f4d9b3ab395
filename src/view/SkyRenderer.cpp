// The back of the world view: the sky, the parallax backgrounds behind the ground, rain, snow, and
// the storm's light over everything.
#include "GameWorld.h"
#include "model/WeatherParticles.h"
#include "parameters/GameParameters.h"
#include "parameters/Geometry.h"
#include "parameters/Noise.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "view/SeasonColors.h"
#include "view/TreeGameRenderer.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/DrawListFarView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Process {

namespace {

// The bit of a raindrop's lifetime that leaves it out of the far view, where every second drop shows.
constexpr uint32_t kFarViewDropChoice = 1u << 4;

// One background layer, drawn at its own scale (a fraction of the camera's) so it moves slower than
// the world: the farther, the smaller and slower.
struct BackgroundLayer {
    float scaleFactor;
    float stepWorld; // world units between points, at the layer's scale
    int extraPoints; // points beyond the view width's worth
    vec4 color;
};

// Points across the view for one layer; `heightAt(wx, layerScale)` gives the screen y of the world x.
template <class HeightAt>
void DrawBackgroundLayer(const DrawState& state, ImDrawList* drawList, const BackgroundLayer& layer,
                         HeightAt&& heightAt) {
    const float s = state.world.cameraScale;
    const float sLayer = s * layer.scaleFactor;
    // The layer maps through the camera at its own scale.
    DrawState scaled = state;
    scaled.view.scale = sLayer;
    const float e = layer.stepWorld * sLayer;
    const vec2 view = state.viewSize;
    const float left = ScreenToWorld(scaled, vec2(0.0f, view.y * 0.5f)).x;
    const float phase = std::fmod(left * sLayer, e);
    const int count = static_cast<int>(view.x / e + static_cast<float>(layer.extraPoints));
    std::vector<ImVec2> points;
    points.reserve(static_cast<size_t>(std::max(count, 0)) + 3);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) * e - e - phase;
        const float wx = ScreenToWorld(scaled, vec2(x, view.y * 0.5f)).x;
        points.emplace_back(x, heightAt(wx, s, sLayer));
    }
    if (points.empty()) return;
    const float bottom = view.y + 3000.0f * state.uiScale;
    points.emplace_back(view.x - 10.0f, bottom);
    points.emplace_back(10.0f, bottom);
    points.push_back(points.front());
    AddTriangleFanFilled(drawList, points.data(), static_cast<int>(points.size()), PackColor(layer.color));
}

// Fixes the world's two background noise offsets the first time a background is drawn.
void ChooseBackgroundOffsets(GameWorld& world) {
    if (world.mountainsBaseNoiseOffset1 != -1.0f) return;
    world.mountainsBaseNoiseOffset1 = world.random.uniform(0.0f, 50.0f);
    world.mountainsBaseNoiseOffset2 += world.random.uniform(10.0f, 50.0f);
}

// Runs `draw` with a copy of the drawing state whose camera is raised by the world setting's
// background offset.
template <class Draw> void WithBackgroundCamera(const DrawState& state, Draw&& draw) {
    ChooseBackgroundOffsets(state.world);
    DrawState raised = state;
    raised.view.cameraCenter.y += state.world.settings.bgOffset;
    draw(static_cast<const DrawState&>(raised));
}

} // namespace

void DrawSky(const DrawState& state, ImDrawList* drawList) {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImU32 color = PackColor(state.parameters.game.colors.sky);
    // An opaque sky that covers the whole frame is drawn by clearing the frame to its colour: on a
    // software renderer, blending a million pixels costs more than all the trees' leaves.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 clipMin = drawList->GetClipRectMin(), clipMax = drawList->GetClipRectMax();
    const bool wholeFrame = pos.x <= 0.0f && pos.y <= 0.0f && pos.x + size.x >= display.x &&
                            pos.y + size.y >= display.y && clipMin.x <= 0.0f && clipMin.y <= 0.0f &&
                            clipMax.x >= display.x && clipMax.y >= display.y;
    if (wholeFrame && (color & IM_COL32_A_MASK) == IM_COL32_A_MASK) {
        drawList->AddCallback(ClearFrameToColor, reinterpret_cast<void*>(static_cast<uintptr_t>(color)));
        return;
    }
    drawList->AddRectFilled(pos, pos + size, color);
}

void DrawBackground(const DrawState& state, ImDrawList*) {
    switch (state.world.settings.bgType) {
    case BackgroundType::Mountains:
        DrawBackgroundMountains(state);
        break;
    case BackgroundType::Trees:
        DrawBackgroundTrees(state);
        break;
    default:
        break;
    }
}

void DrawBackgroundTrees(const DrawState& unraised) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    WithBackgroundCamera(unraised, [&](const DrawState& state) {
        const GameWorld& world = state.world;
        const float halfHeight = state.viewSize.y * 0.5f;
        const double cy = state.view.cameraCenter.y;
        // Neighbouring points alternate between a top and a gap every 150 units; the noise roughens
        // the row so no two tops are alike.
        auto row = [&](double offset, double frequency, float amplitude, float lift) {
            return [=](float wx, float s, float sLayer) {
                const float n =
                    SimplexNoise1D(static_cast<float>(offset + static_cast<double>(wx) * frequency));
                const long m = std::lround(wx / 150.0f);
                const double alternate = static_cast<double>(n) * 0.5 + ((m % 2 != 0) ? -0.5 : 0.5);
                return static_cast<float>(halfHeight - cy * 0.9 * s + amplitude * alternate * sLayer +
                                          lift * sLayer);
            };
        };
        DrawBackgroundLayer(state, drawList, {0.72f, 150.0f, 5, FarTreesColor(state)},
                            row(world.mountainsBaseNoiseOffset1, 0.025, 250.0f, -500.0f));
        DrawBackgroundLayer(state, drawList, {0.8f, 150.0f, 5, NearTreesColor(state)},
                            row(world.mountainsBaseNoiseOffset2, 0.015, 300.0f, -400.0f));
    });
}

void DrawBackgroundMountains(const DrawState& unraised) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    WithBackgroundCamera(unraised, [&](const DrawState& state) {
        const GameWorld& world = state.world;
        const float halfHeight = state.viewSize.y * 0.5f;
        const double cy = state.view.cameraCenter.y;
        // Four octaves of one noise, the coarse one dominant: a ridge line.
        auto ridge = [&](double k, float l, float height, float lift) {
            return [=](float wx, float s, float sLayer) {
                const float o = static_cast<float>(static_cast<double>(wx) * k);
                const float a = SimplexNoise1D(l + o);
                const float b = SimplexNoise1D(2.0f * o + 9.83f);
                const float c = SimplexNoise1D(4.0f * o + 1.65f * l);
                const float d = SimplexNoise1D(8.0f * o + 32.3f * l);
                return static_cast<float>(halfHeight - cy * 0.9 * s +
                                          height * ((c + b) * 0.25f + a * 0.5f + d * 0.125f) * sLayer +
                                          lift * sLayer);
            };
        };
        const GameColors& colors = state.parameters.game.colors;
        DrawBackgroundLayer(state, drawList, {0.22f, 50.0f, 3, colors.farMountains},
                            ridge(0.000375, world.mountainsBaseNoiseOffset1, 400.0f, -500.0f));
        DrawBackgroundLayer(state, drawList, {0.33f, 50.0f, 3, colors.nearMountains},
                            ridge(0.000225, world.mountainsBaseNoiseOffset2, 700.0f, -200.0f));
    });
}

void DrawRaindrop(const DrawState& state, ImDrawList* drawList, vec2 position, vec2 velocity, float age,
                  float lifetime, vec4 color) {
    const float k =
        RemapClamped(age, 0.0f, 0.3f, 0.0f, 1.0f) - RemapClamped(age, lifetime - 0.1f, lifetime, 0.0f, 1.0f);
    if (k <= 0.0f) return;
    const float scale = state.world.cameraScale;
    const vec2 p = WorldToScreen(state, position);
    color.a *= k;
    const ImVec2 streak[2] = {ToImVec2(p), ToImVec2(p + velocity * 0.03f * scale)};
    const float thickness = 3.0f * scale;
    // Zoomed far out the streak is thinner than a pixel and a pixel or two long, and drops lie thick over
    // the view: every second one (chosen by its lifetime, so the same drops show from frame to frame) is
    // drawn as the far view draws a short stroke (one quad over the streak and its fading caps, two
    // pixels across), holding the colour of two.
    if (DrawnAsFarView(drawList) && thickness < kFarViewHairline) {
        if ((std::bit_cast<uint32_t>(lifetime) & kFarViewDropChoice) != 0) return;
        ImVec2 along = streak[1] - streak[0];
        const float length = std::sqrt(along.x * along.x + along.y * along.y);
        along = length > 0.0f ? along * (1.0f / length) : ImVec2(0.0f, 1.0f);
        // The caps reach 0.65 of a fringe past either end; the line without a core, a fringe to either
        // side, puts down a pixel's worth of colour across.
        const float fringe = drawList->_FringeScale;
        const ImVec2 from = streak[0] - along * (0.65f * fringe);
        const ImVec2 to = streak[1] + along * (0.65f * fringe);
        const ImVec2 across(-along.y * fringe, along.x * fringe);
        const ImVec2 corners[4] = {from - across, to - across, to + across, from + across};
        AddInkQuad(drawList, corners, PackColor(color), 2.0f * (length + 1.3f * fringe) * fringe);
        return;
    }
    drawList->AddLine(streak[0], streak[1], PackColor(color), thickness);
}

void DrawSnowflake(const DrawState& state, ImDrawList* drawList, vec2 position, float age, float lifetime) {
    const float k =
        RemapClamped(age, 0.0f, 0.2f, 0.0f, 1.0f) - RemapClamped(age, lifetime - 0.3f, lifetime, 0.0f, 1.0f);
    if (k <= 0.0f) return;
    const float radius = std::max(2.0f * state.world.cameraScale, 0.5f);
    drawList->AddCircleFilled(ToImVec2(WorldToScreen(state, position)), radius,
                              PackColor(vec4(1.0f, 1.0f, 1.0f, k)));
}

void DrawRain(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& rain = state.world.container<Raindrop>(EntityType::Raindrop);
    for (int i = 0; i < rain.size(); ++i) {
        const Raindrop& drop = rain.at<Raindrop>(i);
        DrawRaindrop(state, drawList, drop.position, drop.velocity, drop.age, drop.lifetime, drop.color);
    }
}

void DrawSnow(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& snow = state.world.container<Snowflake>(EntityType::Snowflake);
    for (int i = 0; i < snow.size(); ++i) {
        const Snowflake& flake = snow.at<Snowflake>(i);
        DrawSnowflake(state, drawList, flake.position, flake.age, flake.lifetime);
    }
}

void DrawStormLight(const DrawState& state, ImDrawList* drawList) {
    const StormParameters& storm = state.parameters.game.storm;
    const float a = state.stormAmount;
    const float k = a * storm.glowiness;
    const vec4 c = storm.color;
    const vec4 color(c.r * k, c.g * k, c.b * k, c.a * a * (1.0f - k));
    drawList->AddRectFilled(ImVec2(0.0f, 0.0f), ToImVec2(state.viewSize), PackColor(color));
}

} // namespace Process
