// The swan is its posed mesh (turned with the mesh itself when it turns), under the pointer while the
// move tool carries it. It is drawn over the water's front, so what lies below its surface (the body's
// keel, a neck dipped for a fish or weed) is drawn over once more in the water's colour, half seen through
// the water as the fish are. Culling looks at the posed vertices: the neck reaches well below the bounds.
#include "entities/birds/Swan.h"

#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/ImGuiCompat.h"

#include <imgui.h>

namespace Process {

namespace {

// How much of the water's colour covers the swan under the surface.
constexpr uint32_t kSwanUnderWaterAlpha = 0x8C;

} // namespace

void Swan::render(const DrawState& state, ImDrawList* drawList) {
    if (!jointsFitMesh()) return;
    const DrawnEntity drawn = DrawnEntityOf<Swan>(state, EntityType::Swan, *this);
    mesh.updatePosedVertices();
    if (drawn.moveOffset != vec2(0.0f)) {
        for (vec2& v : mesh.posedVertices)
            v += drawn.moveOffset;
    }
    if (!state.anyPointOnScreen(mesh.posedVertices)) return;
    mesh.draw(state.view, drawList);

    vec4 water = state.parameters.game.colors.water;
    water.a = 1.0f;
    const uint32_t tint = (PackColor(water) & 0x00FFFFFFu) | (kSwanUnderWaterAlpha << 24);
    const vec2 surface = state.worldToScreen(position + drawn.moveOffset);
    drawList->PushClipRect(ImVec2(0.0f, surface.y), ImVec2(state.viewSize.x, state.viewSize.y), true);
    mesh.drawTinted(state.view, drawList, tint);
    drawList->PopClipRect();
    if (drawn.hovered) mesh.drawTinted(state.view, drawList, 0x3CFFFFFF);
}

} // namespace Process
