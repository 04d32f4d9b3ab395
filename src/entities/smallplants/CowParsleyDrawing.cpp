// Cow parsley's drawing: the stalk, its two lobed leaves and the white umbels.
#include "entities/smallplants/CowParsley.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

// The preparation comes first because draw uses the node positions as it finds them; when it
// declines, nothing is drawn.
void CowParsley::render(const DrawState& state, ImDrawList* drawList) {
    if (!prepareToDraw(state)) return;
    draw(state, drawList,
         IsSelected(state, EntityType::CowParsley,
                    state.world.container<CowParsley>(EntityType::CowParsley).idOfEntity(*this)));
}

void CowParsley::draw(const DrawState& state, ImDrawList* drawList, bool selected) {
    const CowParsleyColors colors = CowParsleyColorsFor(state.winterAmount, state.autumnAmount, selected);
    const ImU32 leafColor = ColorToU32(colors.leaf);
    const ImU32 stalkColor = ColorToU32(colors.stalk);
    const ImU32 blossomColor = ColorToU32(colors.blossom);
    // Line widths and blossom radii follow both the plant's own scale and the camera: at 0.5 and 2
    // they cancel out and a stem segment is 8 pixels wide.
    const float sz = scale * state.world.cameraScale;
    auto screen = [&](const StemNode& node) { return StemNodeOnScreen(state, node); };

    // Leaves, then stalks over them, then blossoms over the stalks.
    ForEachDrawnNode(stem, [&](const StemNode& node, const StemNode* parent) {
        // A leaf spans the way from its parent to its own node, so a node without a parent has
        // nothing to draw.
        if (!parent || node.type != StemLeaf) return;
        const vec2 p = screen(*parent);
        const vec2 d = screen(node) - p;
        // As long as the leaf itself, so the widths below are shares of its length. A leaf 100
        // pixels long reaches 20 to each side at 40, narrows to 8 at 55, widens to 16 at 70 and
        // ends in a point; the last entry repeats the first to close the outline.
        const vec2 q(-d.y, d.x);
        const ImVec2 leaf[9] = {ToImVec2(p),
                                ToImVec2(p + 0.4f * d + 0.2f * q),
                                ToImVec2(p + 0.55f * d + 0.08f * q),
                                ToImVec2(p + 0.7f * d + 0.16f * q),
                                ToImVec2(p + d),
                                ToImVec2(p + 0.7f * d - 0.16f * q),
                                ToImVec2(p + 0.55f * d - 0.08f * q),
                                ToImVec2(p + 0.4f * d - 0.2f * q),
                                ToImVec2(p)};
        AddTriangleFanFilled(drawList, leaf, 9, leafColor);
    });
    ForEachDrawnNode(stem, [&](const StemNode& node, const StemNode* parent) {
        if (!parent || node.type == StemLeaf) return;
        // Anything that is neither leaf nor stem segment, flower nodes included, gets the thinner
        // line.
        const float thickness = (node.type == StemSegment ? 8.0f : 4.0f) * sz;
        drawList->AddLine(ToImVec2(screen(*parent)), ToImVec2(screen(node)), stalkColor, thickness);
    });
    ForEachDrawnNode(stem, [&](const StemNode& node, const StemNode*) {
        // Only flower nodes at the end of a branch carry a blossom; one that has children shows
        // just its stalk.
        if (node.type == StemFlower && node.childCount() == 0)
            drawList->AddCircleFilled(ToImVec2(screen(node)), 5.0f * sz, blossomColor);
    });
}

} // namespace Process
