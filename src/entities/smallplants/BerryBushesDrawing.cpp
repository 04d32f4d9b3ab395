// The berry bushes' drawing: each stem a tapering, wind-swayed outline with its leaves and berries,
// lighter while the bush is selected. The blueberry culls stem by stem, the lingonberry the whole bush
// by its bounds first.
#include "entities/smallplants/BerryBushes.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "parameters/SmallPlantParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

// Walks the stem from the base, adding one point per started segment; the last segment is cut off
// at the stem's length. With a length of 25 and 10 per segment the ends lie at 10, 20 and 25, so
// the result holds four points, the tip's width is 0 and the sway added is 0.4, 0.8 and 1.0 times
// the wind shift.
BerryStemOutline OutlineOfBerryStem(const BerryBush::Stem& stem, const BerryBushParameters& parameters,
                                    const DrawState& state, vec2 screenBase) {
    BerryStemOutline outline;
    const float len = stem.length;
    // A stem that has not begun has no points (and nothing to divide its sway by).
    if (!(len > 0.0f)) return outline;
    const float s = state.world.cameraScale;
    const float L = parameters.lengthPerSegment;
    // The clamp keeps the index inside the segment array: a length of exactly eight segments gives
    // 8 from the division, one past the last segment, 7.
    const int last = std::min(static_cast<int>(std::floor(len / L)), BerryBush::kSegmentCount - 1);
    // One noise value serves the whole stem, so all its joints lean the same way in a frame; the
    // stem's own offset into the noise keeps neighbouring stems from swaying in step.
    const float W = SimplexNoise1D(stem.windNoiseOffset + state.world.t) * state.world.windAmount * 0.5f;
    outline.points[0] = screenBase;
    outline.widths[0] = parameters.stemWidthToLength * len * s;
    for (int i = 0; i <= last; ++i) {
        const float start = static_cast<float>(i) * L;
        const float end = std::min(start + L, len);
        const auto k = static_cast<size_t>(i);
        // Each point builds on the one before, so the shifts of the lower joints carry the upper
        // ones along. The wind moves points sideways only, and the base never moves.
        outline.points[k + 1] = outline.points[k] + (end - start) * stem.segments[k].direction * s +
                                vec2((end / len) * W * s, 0.0f);
        outline.widths[k + 1] = (len - end) * parameters.stemWidthToLength * s;
    }
    // The base plus the ends of segments 0 to last: at most nine, which is just what the arrays
    // hold.
    outline.count = last + 2;
    return outline;
}

// Strokes the stem first, then lays leaves and berries over it. Both hang on the swayed outline
// points, not on the resting stem, so they move with the wind and stay attached.
void DrawBerryBushStem(const BerryBush::Stem& stem, const BerryBushParameters& parameters, EntityType type,
                       const DrawState& state, ImDrawList* drawList, vec2 base, bool highlighted) {
    const float s = state.world.cameraScale;
    const vec2 S = state.worldToScreen(base + stem.offset);
    // Only the stem's base is tested, so the margin of 100 world units has to cover everything
    // that reaches out from it. At a camera scale of 2 it is 200 pixels.
    const float margin = s * 100.0f;
    if (S.x < -margin || S.x > state.viewSize.x + margin || S.y < -margin || S.y > state.viewSize.y + margin)
        return;
    const BerryStemOutline outline = OutlineOfBerryStem(stem, parameters, state, S);
    if (outline.count == 0) return;
    // Turns the point count back into the index of the last segment in use; the outline has one
    // point more than segments.
    const int last = outline.count - 2;

    vec4 C = EvaluateGradient(parameters.stemColors.current, stem.stemColorMixFactor);
    vec4 B = parameters.berryColor;
    if (highlighted) {
        C = Lighten(C, 0.7f);
        B = type == EntityType::BlueberryBush ? Lighten(B, 0.8f) : Lighten(B, 0.7f);
    }
    const ImU32 inner = ColorToU32(C);
    const ImU32 outer = ColorToU32(vec4(0.9f * C.r, 0.9f * C.g, 0.9f * C.b, C.a));

    // The stem's few points go to the stroke straight from here, not point by point through the path.
    const auto& points = outline.points;
    constexpr size_t kMostPoints = BerryBush::kSegmentCount + 1;
    // Left unfilled past the outline's count, so only that many entries may be passed on.
    std::array<ImVec2, kMostPoints> strokePoints;
    std::array<ImU32, kMostPoints> outers;
    std::array<ImU32, kMostPoints> inners;
    for (size_t i = 0; i < static_cast<size_t>(outline.count); ++i) {
        strokePoints[i] = ToImVec2(points[i]);
        outers[i] = outer;
        inners[i] = inner;
    }
    AddPolylineExAtSize(drawList, strokePoints.data(), outline.count, outline.widths.data(), outers.data(),
                        inners.data(), state.view.tinyShapeExtent);

    // Any winter amount above 0 hides leaves and berries at once, without a fade; the stem is
    // already drawn by then.
    if (state.winterAmount != 0.0f) return;
    for (int i = 0; i <= last; ++i) {
        const BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        if (!(segment.leafSize > 0.0f)) continue;
        const vec2 P = points[static_cast<size_t>(i)];
        const vec2 d = segment.leafDirection;
        // The leaf direction turned by a quarter, equally long. For direction (1, 0) and a size of
        // 10 pixels the corners lie at (0, 0), (5, -2), (10, 0) and (5, 2) from the joint: a slim
        // kite, widest halfway.
        const vec2 side(d.y, -d.x);
        const float z = segment.leafSize * s;
        const ImVec2 leaf[4] = {ToImVec2(P), ToImVec2(P + z * (0.5f * d + 0.2f * side)), ToImVec2(P + z * d),
                                ToImVec2(P + z * (0.5f * d - 0.2f * side))};
        drawList->AddConvexPolyFilled(leaf, 4, inner);
    }
    const ImU32 berry = ColorToU32(B);
    // The berry in its own frame: x runs along its direction from the joint, y across it, each
    // spanning one berry size. The points go round in order, as the convex fill needs.
    static const vec2 kBerryOutline[8] = {{0.0f, 0.0f}, {0.25f, 0.42f},  {0.5f, 0.5f},  {0.75f, 0.42f},
                                          {1.0f, 0.0f}, {0.75f, -0.42f}, {0.5f, -0.5f}, {0.25f, -0.42f}};
    // A second pass, so that no leaf of this stem covers one of its berries.
    for (int i = 0; i <= last; ++i) {
        const BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        if (!(segment.berrySize > 0.0f)) continue;
        const vec2 P = points[static_cast<size_t>(i)];
        const vec2 d = segment.berryDirection;
        const vec2 side(d.y, -d.x);
        const float z = segment.berrySize * s;
        ImVec2 outline[8];
        for (int k = 0; k < 8; ++k)
            outline[k] = ToImVec2(P + z * (kBerryOutline[k].x * d + kBerryOutline[k].y * side));
        AddConvexPolyFilledAtSize(drawList, outline, 8, berry, state.view.tinyShapeExtent);
    }
}

namespace {

template <class Bush>
void DrawBush(const Bush& bush, EntityType type, const BerryBushParameters& parameters,
              const DrawState& state, ImDrawList* drawList) {
    // Asked once per bush, since its three stems are highlighted together.
    const bool highlighted = IsSelected(state, type, state.world.container<Bush>(type).idOfEntity(bush));
    for (const BerryBush::Stem& stem : bush.stems)
        DrawBerryBushStem(stem, parameters, type, state, drawList, bush.position, highlighted);
}

} // namespace

// The blueberry culls stem by stem.
void BlueberryBush::render(const DrawState& state, ImDrawList* drawList) {
    DrawBush(*this, EntityType::BlueberryBush, state.parameters.plants.blueberry, state, drawList);
}

// The lingonberry culls the whole bush by its bounds first.
void LingonberryBush::render(const DrawState& state, ImDrawList* drawList) {
    // A bush that passes still has each stem tested by itself in DrawBerryBushStem.
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    DrawBush(*this, EntityType::LingonberryBush, state.parameters.plants.lingonberry, state, drawList);
}

} // namespace Process
