// The fern's drawing: the fronds from their stems' positions, each node's leaflets in the frond's
// green, fading in winter.
#include "entities/smallplants/Fern.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <glm/gtx/fast_square_root.hpp>
#include <rapidjson/document.h>

namespace Process {

void Fern::render(const DrawState& state, ImDrawList* drawList) {
    if (!StemPlantOnScreen(state, boundsMin, boundsMax)) return;
    // The test is given the first frond's stem alone, so its answer stands for all four: their
    // positions have to be recomputed together.
    if (StemPositionsStale(state, isGrowing(), position, stemDatas[0].stem))
        recalculatePositionsAndBounds(state);
    draw(
        state, drawList,
        IsSelected(state, EntityType::Fern, state.world.container<Fern>(EntityType::Fern).idOfEntity(*this)));
}

void Fern::draw(const DrawState& state, ImDrawList* drawList, bool selected) {
    const float z = state.world.cameraScale;
    auto screen = [&](const StemNode& node) { return StemNodeOnScreen(state, node); };
    for (StemData& frond : stemDatas) {
        // A frond without nodes has nothing to draw, and the others still get their turn.
        if (frond.stem.nodes.empty()) continue;
        const FernColors colors = FernColorsFor(frond.colorMixFactor, state.winterAmount, selected);
        const ImU32 stalkColor = ColorToU32(colors.stalk);
        const ImU32 leafletColor = ColorToU32(colors.leaflet);
        // Stalks take both the frond's scale and the camera's: at scale 0.22 and camera 2 a
        // thickness of 10 is drawn 4.4 wide. Leaflets are handed the camera scale alone.
        const float sz = frond.scale * z;
        // Stalks go first and leaflets in a second pass, so within a frond no stalk is painted
        // over a leaflet. A later frond covers the earlier ones.
        ForEachDrawnNode(frond.stem, [&](const StemNode& node, const StemNode* parent) {
            const float thickness = FernStalkThickness(node.depth) * sz;
            if (parent && node.type == StemSegment && thickness > 0.0f)
                drawList->AddLine(ToImVec2(screen(*parent)), ToImVec2(screen(node)), stalkColor, thickness);
        });
        ForEachDrawnNode(frond.stem, [&](const StemNode& node, const StemNode* parent) {
            if (!parent || node.type != StemLeaf) return;
            const std::array<vec2, 5> kite = FernLeaflet(screen(*parent), screen(node), z);
            ImVec2 points[5];
            for (std::size_t k = 0; k < kite.size(); ++k)
                points[k] = ToImVec2(kite[k]);
            // Point 4 repeats point 0, so the fan about the parent's point fills two halves of the
            // kite and ends in a triangle without area.
            AddTriangleFanFilled(drawList, points, 5, leafletColor);
        });
    }
}

} // namespace Process
