// The terrain as the player sees it: the filled ground, the soil bands just under the surface, the
// lighter bands on steep faces, the coloured surface line and the grass that grows along it.
#include "GameWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "view/SeasonColors.h"
#include "view/TreeGameRenderer.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Process {

namespace {

constexpr float kSteepHeight = 150.0f;
constexpr ImU32 kFringeFade = 0x00FFFFFF;

bool IsSteep(const std::vector<KeyFrame>& keys, int from) {
    return std::fabs(keys[static_cast<size_t>(from) + 1].value.y - keys[static_cast<size_t>(from)].value.y) >=
           kSteepHeight;
}

// Starts the path at the screen point of key i − 1 and adds the Bezier piece to key i.
void PathGroundSegment(const DrawState& state, ImDrawList* drawList, const std::vector<KeyFrame>& keys,
                       size_t i) {
    const KeyFrame& a = keys[i - 1];
    const KeyFrame& b = keys[i];
    drawList->PathLineTo(ToImVec2(WorldToScreen(state, a.value)));
    drawList->PathBezierCubicCurveTo(ToImVec2(WorldToScreen(state, a.value + a.outDir)),
                                     ToImVec2(WorldToScreen(state, b.value + b.inDir)),
                                     ToImVec2(WorldToScreen(state, b.value)));
}

// Red, green and blue toward a dark grey and alpha toward opaque by the burnt amount.
vec4 Burnt(vec4 c, float b) {
    return vec4(c.r * (1.0f - b) + 0.2f * b, c.g * (1.0f - b) + 0.2f * b, c.b * (1.0f - b) + 0.2f * b,
                c.a * (1.0f - b) + b);
}

float BurntAt(const std::vector<float>& burnt, size_t i) {
    return i < burnt.size() ? burnt[i] : 0.0f;
}

// How far (in pixels) the fills reach under the view's bottom edge, and past the ends of their segment.
constexpr float kFillDepth = 400.0f;
constexpr float kFillOverlap = 50.0f;

// Whether the fill of the segment from key i - 1 to key i reaches the view.
bool FillOnScreen(vec2 p0, vec2 p1, vec2 view) {
    return p0.x <= view.x && p1.x >= 0.0f;
}

// The display's y from which down the ground's fills cover every pixel of the frame in one opaque
// colour, if they do: the frame is the view's clip rectangle, the segments filled span its width one
// after another, and every point of their curves lies above that row by a pixel (a Bezier piece lies
// within its four control points) and their bottoms below the frame. A pixel centre there then lies
// between the ends of a segment filled (or on the end two share, where the later one's outline leans
// outward under it), and a ray straight down from it crosses that segment's outline once, at its
// bottom: it is inside the outline, which the segment's fan covers, wherever the fan's centre lies.
std::optional<float> RowsFilledWhole(const DrawState& state, const ImDrawList* drawList,
                                     const std::vector<KeyFrame>& keys, ImU32 color) {
    if ((color & IM_COL32_A_MASK) != IM_COL32_A_MASK) return std::nullopt;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 clipMin = drawList->GetClipRectMin(), clipMax = drawList->GetClipRectMax();
    if (!(clipMin.x <= 0.0f && clipMin.y <= 0.0f && clipMax.x >= display.x && clipMax.y >= display.y))
        return std::nullopt;
    const vec2 view = state.viewSize;
    if (!(view.y + kFillDepth * state.uiScale > display.y)) return std::nullopt;
    size_t previous = 0;
    float right = 0.0f;
    float lowest = -FLT_MAX;
    for (size_t i = 1; i < keys.size(); ++i) {
        const vec2 p0 = WorldToScreen(state, keys[i - 1].value);
        const vec2 p1 = WorldToScreen(state, keys[i].value);
        if (!FillOnScreen(p0, p1, view)) continue;
        if (previous == 0 ? !(p0.x <= 0.0f) : previous + 1 != i) return std::nullopt;
        if (!(p0.x < p1.x)) return std::nullopt;
        const vec2 c0 = WorldToScreen(state, keys[i - 1].value + keys[i - 1].outDir);
        const vec2 c1 = WorldToScreen(state, keys[i].value + keys[i].inDir);
        lowest = std::max({lowest, p0.y, p1.y, c0.y, c1.y});
        previous = i;
        right = p1.x;
    }
    if (previous == 0 || !(right >= display.x)) return std::nullopt;
    const float rows = std::floor(lowest) + 2.0f;
    if (!(rows < display.y)) return std::nullopt;
    return rows;
}

} // namespace

VisibleKeyRange VisibleKeys(const DrawState& state, const std::vector<KeyFrame>& keys) {
    VisibleKeyRange range;
    if (keys.size() < 2) return range;
    const float left = ScreenToWorld(state, vec2(0.0f)).x;
    const float right = ScreenToWorld(state, state.viewSize).x;
    const float x0 = keys[0].value.x;
    const float w = keys[1].value.x - x0;
    if (!(w > 0.0f)) return range;
    range.left = static_cast<int>(std::floor((left - x0) / w));
    range.right = static_cast<int>(std::floor((right - x0) / w));
    return range;
}

void DrawGroundFill(const DrawState& state, ImDrawList* drawList, const Ground& ground, bool clearUnder) {
    const std::vector<KeyFrame>& keys = ground.path.getKeyFrames();
    const ImU32 color = PackColor(GroundFillColor(state));
    const float u = state.uiScale;
    const vec2 view = state.viewSize;
    const std::optional<float> cleared =
        clearUnder ? RowsFilledWhole(state, drawList, keys, color) : std::nullopt;
    if (cleared) {
        drawList->PushClipRect(ImVec2(-FLT_MAX, *cleared), ImVec2(FLT_MAX, FLT_MAX), true);
        drawList->AddCallback(ClearFrameBelowToColor, reinterpret_cast<void*>(static_cast<uintptr_t>(color)));
        drawList->PopClipRect();
        // Two rows into the cleared ones, so that where the clear's edge falls on the framebuffer leaves
        // no row between them.
        drawList->PushClipRect(ImVec2(-FLT_MAX, -FLT_MAX), ImVec2(FLT_MAX, *cleared + 2.0f), true);
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const vec2 p0 = WorldToScreen(state, keys[i - 1].value);
        const vec2 p1 = WorldToScreen(state, keys[i].value);
        if (!FillOnScreen(p0, p1, view)) continue;
        PathGroundSegment(state, drawList, keys, i);
        // Deep enough to pass under the screen's bottom, wide enough to overlap the neighbours.
        const float bottom = std::max({view.y, p0.y, p1.y}) + kFillDepth * u;
        drawList->PathLineTo(ImVec2(p1.x + kFillOverlap * u, bottom));
        drawList->PathLineTo(ImVec2(p0.x - kFillOverlap * u, bottom));
        drawList->PathLineTo(ToImVec2(p0));
        PathFillTriangleFan(drawList, color);
    }
    if (cleared) drawList->PopClipRect();
}

void DrawSoilBands(const DrawState& state, ImDrawList* drawList, const Ground& ground) {
    const Path& path = ground.path;
    if (path.getKeyFrames().size() < 2) return;
    path.updateSegmentsIfNeeded();
    const GameWorld& world = state.world;
    const float halfWidth = 0.5f / world.cameraScale * state.viewSize.x;
    auto distanceAtEdge = [&](float x) {
        vec2 point(0.0f);
        vec2 normal(Path::kNoNormal, 0.0f);
        float distance = 0.0f;
        path.findClosestPointNearX(vec2(x, world.cameraCenter.y), point, normal, distance, false);
        return distance;
    };
    const float dL = distanceAtEdge(world.cameraCenter.x - halfWidth);
    const float dR = distanceAtEdge(world.cameraCenter.x + halfWidth);
    auto near = [&](float d) { return dL - 250.0f < d && d < dR + 250.0f; };
    auto addPair = [&](float d, ImU32 top, ImU32 bottom) {
        const vec2 q = path.pointAtDistance(d);
        PathLineToColored(drawList, ToImVec2(WorldToScreen(state, q)), top);
        PathLineToColored(drawList, ToImVec2(WorldToScreen(state, q + vec2(0.0f, Ground::kSoilBandDepth))),
                          bottom);
    };

    for (const SoilRange& range : ground.soil) {
        if (range.end < dL - 250.0f || range.start > dR + 250.0f) continue;
        const vec4 c = state.parameters.soilColor(static_cast<int32_t>(range.type));
        const ImU32 top = PackColor(c);
        const ImU32 bottom = PackColor(vec4(c.r, c.g, c.b, 0.0f));
        bool added = false;
        float d = range.start;
        for (; d < range.end; d += 30.0f) {
            if (near(d)) {
                addPair(d, top, bottom);
                added = true;
            }
        }
        // Close the band at the range's exact end.
        if (near(d)) {
            addPair(range.end, top, bottom);
            PathFillStripColored(drawList);
        } else if (added) {
            PathFillStripColored(drawList);
        }
        drawList->PathClear();
    }
}

void DrawSteepFaces(const DrawState& state, ImDrawList* drawList, const Ground& ground) {
    const std::vector<KeyFrame>& keys = ground.path.getKeyFrames();
    const int n = static_cast<int>(keys.size());
    const VisibleKeyRange visible = VisibleKeys(state, keys);
    if (!(0 < visible.left && visible.left < n - 2 && 0 < visible.right && visible.right < n - 2)) return;
    const vec4 steep = state.parameters.game.colors.ground.steepFill;
    vec4 gentle = GroundFillColor(state);
    gentle.a = 0.0f;
    const float spacing = keys[1].value.x - keys[0].value.x;
    ImVec2 points[16];
    ImU32 colors[16];
    for (int i = visible.left; i <= visible.right; ++i) {
        if (!IsSteep(keys, i)) continue;
        const bool steepBefore = IsSteep(keys, i - 1);
        const bool steepAfter = IsSteep(keys, i + 1);
        const vec4 start = steepBefore ? steep : gentle;
        const vec4 end = steepAfter ? steep : gentle;
        const float startDepth = steepBefore ? 300.0f : 100.0f;
        const float endDepth = steepAfter ? 300.0f : 100.0f;
        const float middleDepth = steepBefore && steepAfter ? 300.0f : 100.0f;
        for (int j = 0; j < 8; ++j) {
            const float u = static_cast<float>(j) / 7.0f;
            const float a = std::clamp(2.0f * u, 0.0f, 1.0f);
            const float c = std::clamp(2.0f * u - 1.0f, 0.0f, 1.0f);
            const vec4 color = (start * (1.0f - a) + steep * a) * (1.0f - c) + end * c;
            const float depth = ((1.0f - a * a) * startDepth + a * a * middleDepth) * (1.0f - std::sqrt(c)) +
                                endDepth * std::sqrt(c);
            const float x = keys[static_cast<size_t>(i)].value.x + u * spacing;
            const float y = ground.path.pointAtX(x).y;
            points[2 * j] = ToImVec2(WorldToScreen(state, vec2(x, y)));
            colors[2 * j] = PackColor(color);
            points[2 * j + 1] = ToImVec2(WorldToScreen(state, vec2(x, y + depth)));
            colors[2 * j + 1] = PackColor(vec4(color.r, color.g, color.b, 0.0f));
        }
        AddQuadStripMultiColor(drawList, points, 16, colors);
    }
}

void DrawGroundEdge(ImDrawList* drawList, const std::vector<KeyFrame>& keys, vec4 edgeColor, float edgeWidth,
                    const DrawState& state) {
    const EntityVectorV2& grounds = state.world.untypedContainer(EntityType::Ground);
    static const std::vector<float> kUnburnt;
    const std::vector<float>& burnt = grounds.size() > 0 ? state.world.ground().burntAmounts : kUnburnt;
    const vec4 steepEdge = state.parameters.game.colors.ground.steepEdge;
    const float viewWidth = state.viewSize.x;
    const float thickness = edgeWidth * state.world.cameraScale;
    std::vector<ImU32> colors;
    bool previousSteep = false;
    for (size_t i = 1; i < keys.size(); ++i) {
        const bool thisSteep = IsSteep(keys, static_cast<int>(i) - 1);
        const bool nextSteep = i + 1 < keys.size() && IsSteep(keys, static_cast<int>(i));
        const bool beforeSteep = previousSteep;
        previousSteep = thisSteep;
        const vec2 p0 = WorldToScreen(state, keys[i - 1].value);
        const vec2 p1 = WorldToScreen(state, keys[i].value);
        if (p1.x < 0.0f) continue;
        if (p0.x > viewWidth) break;

        vec4 start = Burnt(edgeColor, BurntAt(burnt, i - 1));
        vec4 end = Burnt(edgeColor, BurntAt(burnt, i));
        if (thisSteep && beforeSteep) start = steepEdge;
        if (thisSteep && nextSteep) end = steepEdge;

        PathGroundSegment(state, drawList, keys, i);
        const int count = drawList->_Path.Size;
        colors.resize(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j) {
            const float p = static_cast<float>(j) / static_cast<float>(std::max(count - 1, 1));
            vec4 color = start * (1.0f - p) + end * p;
            // A lone steep face shows its rock toward the middle, where the gentle ground is farthest.
            if (thisSteep && !(beforeSteep && nextSteep)) {
                const float q = (2.0f * std::fabs(p - 0.5f)) * (2.0f * std::fabs(p - 0.5f));
                color = steepEdge * (1.0f - q) + color * q;
            }
            colors[static_cast<size_t>(j)] = PackColor(color);
        }
        AddPolylineMultiColor(drawList, drawList->_Path.Data, count, colors.data(), thickness, kFringeFade);
        drawList->PathClear();
    }
}

WaterSpan WaterSpanOfSegment(const DrawState& state, float x0, float x1) {
    WaterSpan span{FLT_MAX, -FLT_MAX};
    // Only read; the container's typed access is not const.
    EntityVectorV2& bodies = const_cast<GameWorld&>(state.world).container<WaterBody>(EntityType::WaterBody);
    for (int b = 0; b < bodies.size(); ++b) {
        const WaterBody& body = bodies.at<WaterBody>(b);
        const WaterSpan before = span;
        const float xW = body.positionWest.x;
        const float xE = body.positionEast.x;
        if ((xW < x0 && x0 < xE) || (xW < x1 && x1 < xE)) {
            span.lo = x0;
            span.hi = x1;
        }
        if (x0 <= xW && xW <= x1) {
            span.lo = xW;
            if (x1 >= span.hi) span.hi = x1;
        }
        if (x0 <= xE && xE <= x1) {
            span.hi = xE;
            if (span.lo >= x0) span.lo = x0;
        }
        if (span.lo != before.lo || span.hi != before.hi) break;
    }
    return span;
}

void DrawGrassBlades(const DrawState& state, ImDrawList* drawList, const Ground& ground) {
    const GameWorld& world = state.world;
    const float threshold = state.settings.renderQuality == RenderQuality::QualityHigh ? 0.125f : 0.25f;
    if (!(world.perceivedCameraScale > threshold)) return;
    const std::vector<KeyFrame>& keys = ground.path.getKeyFrames();
    const int n = static_cast<int>(keys.size());
    const VisibleKeyRange visible = VisibleKeys(state, keys);
    if (!(0 <= visible.left && visible.left < n - 1 && 0 <= visible.right && visible.right < n - 1)) return;

    const float spacing = keys[1].value.x - keys[0].value.x;
    const float scale = world.cameraScale;
    const std::vector<ColorStop>& grass = state.parameters.game.colors.grass.current;
    for (int i = visible.left; i <= visible.right; ++i) {
        if (IsSteep(keys, i)) continue;
        const float x0 = keys[0].value.x + static_cast<float>(i) * spacing;
        const float x1 = keys[0].value.x + static_cast<float>(i + 1) * spacing;
        // The same seed every frame gives the same blades; only the wind moves them.
        const uint64_t seed = static_cast<uint64_t>(static_cast<int64_t>(x0) * 91 + 5354);
        Random random(seed, seed);
        const WaterSpan water = WaterSpanOfSegment(state, x0, x1);
        if (water.lo == x0 && water.hi == x1) continue;
        for (int blade = 0; blade < 56; ++blade) {
            const float x = random.uniform(x0, x1);
            if (water.lo <= x && x <= water.hi) continue;
            const float r = random.uniform(0.3f, 1.15f);
            const float y = ground.path.pointAtX(x).y;
            const float b = ground.burntAmountAtPositionX(x);
            if (b > r) continue;
            const float length = random.uniform(10.0f, 25.0f);
            const float lean = random.uniform(-0.3f, 0.3f);
            const float colorPosition = random.uniform(0.0f, 1.0f);
            const float phase = random.uniform(0.0f, 30.0f);
            vec4 c = EvaluateGradient(grass, colorPosition);
            c = vec4(c.r * (1.0f - b) + 0.2f * b, c.g * (1.0f - b) + 0.2f * b, c.b * (1.0f - b) + 0.2f * b,
                     c.a * (1.0f - b) + b * (1.0f - state.winterAmount));
            const float sway = SimplexNoise1D(phase + world.t) * world.windAmount;
            const ImVec2 points[2] = {
                ToImVec2(WorldToScreen(state, vec2(x, y))),
                ToImVec2(WorldToScreen(state, vec2(x + length * lean + sway, y - length)))};
            const float widths[2] = {4.0f * scale, 1.5f * scale};
            const ImU32 color = PackColor(c);
            const ImU32 colors[2] = {color, color};
            AddPolylineEx(drawList, points, 2, widths, colors, colors, kFringeFade);
        }
    }
}

// The ground's three parts in the frame: its body behind what lives underground, the soil bands over
// what lives in the soil (while the soil shows) with the steep faces over them, and, over the burrows
// dug into it, its edge and grass.
void DrawGround(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    if (state.world.untypedContainer(EntityType::Ground).size() == 0) return;
    const Ground& ground = state.world.ground();
    switch (pass.layer) {
    case DrawLayer::GroundFill:
        DrawGroundFill(state, drawList, ground);
        break;
    case DrawLayer::SoilBands:
        if (pass.soilShown) DrawSoilBands(state, drawList, ground);
        DrawSteepFaces(state, drawList, ground);
        break;
    case DrawLayer::GroundFace:
        DrawGroundEdge(drawList, ground.path.getKeyFrames(), GroundEdgeColor(state),
                       state.parameters.game.groundEdgeWidth, state);
        DrawGrassBlades(state, drawList, ground);
        break;
    default:
        break;
    }
}

} // namespace Process
