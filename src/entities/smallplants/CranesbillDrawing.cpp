// The cranesbill's drawing: the round, five-lobed leaves and the fan of petals.
#include "entities/smallplants/Cranesbill.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <numbers>

namespace Process {

// The selection is looked up here and handed to draw as a flag, so draw itself asks about neither
// selection nor culling. When prepareToDraw returns false, nothing is painted.
void Cranesbill::render(const DrawState& state, ImDrawList* drawList) {
    if (!prepareToDraw(state)) return;
    draw(state, drawList,
         IsSelected(state, EntityType::Cranesbill,
                    state.world.container<Cranesbill>(EntityType::Cranesbill).idOfEntity(*this)));
}

void Cranesbill::draw(const DrawState& state, ImDrawList* drawList, bool selected) {
    const UmbelPlantColors colors =
        CranesbillColorsFor(state.parameters.plants.cranesbill, state.winterAmount, selected);
    const ImU32 leafColor = ColorToU32(colors.leaf);
    const ImU32 stalkColor = ColorToU32(colors.stalk);
    const ImU32 flowerColor = ColorToU32(colors.blossom);
    const float sz = scale * state.world.cameraScale;
    auto screen = [&](const StemNode& node) { return StemNodeOnScreen(state, node); };

    const std::array<vec2, 61>& outline = leafOutline();
    // Three walks over the same stem fix the painting order: leaves first, stalks over them,
    // petals last.
    ForEachDrawnNode(stem, [&](const StemNode& node, const StemNode* parent) {
        if (!parent || node.type != StemLeaf) return;
        const vec2 p = screen(*parent);
        // u is three quarters of the leaf's stalk and base lies a quarter of u along it, so an
        // outline point with y = 1 lands at 1.25 * 0.75 = 0.9375 of the way from parent to node.
        // across is u turned a quarter and equally long, which keeps the leaf's proportions at any
        // length and angle.
        const vec2 u = 0.75f * (screen(node) - p);
        const vec2 base = p + 0.25f * u;
        const vec2 across(-u.y, u.x);
        ImVec2 points[61];
        for (std::size_t k = 0; k < outline.size(); ++k)
            points[k] = ToImVec2(base + outline[k].y * u + outline[k].x * across);
        AddTriangleFanFilled(drawList, points, 61, leafColor);
    });
    ForEachDrawnNode(stem, [&](const StemNode& node, const StemNode* parent) {
        if (parent && node.type == StemSegment)
            drawList->AddLine(ToImVec2(screen(*parent)), ToImVec2(screen(node)), stalkColor, 8.0f * sz);
    });
    // Each petal node after the first fills the triangle back to its previous sibling and the parent.
    ForEachDrawnNode(stem, [&](const StemNode& node, const StemNode* parent) {
        if (!parent || node.type != StemFlower || node.childCount() != 0) return;
        // The index comes from pointer subtraction, so node has to be a reference into stem.nodes,
        // not a copy.
        const int32_t self = static_cast<int32_t>(&node - stem.nodes.data());
        // Starting at 1 leaves the first child without a triangle, since it has no earlier
        // sibling: five petal children give four triangles.
        for (std::size_t k = 1; k < parent->childrenI.size(); ++k) {
            if (parent->childrenI[k] != self) continue;
            const int32_t previous = parent->childrenI[k - 1];
            if (stem.isValidIndex(previous))
                drawList->AddTriangleFilled(ToImVec2(screen(stem.nodes[previous])), ToImVec2(screen(node)),
                                            ToImVec2(screen(*parent)), flowerColor);
            break;
        }
    });
}

} // namespace Process
