// The swan is its posed mesh (turned with the mesh itself when it turns), under the pointer while the
// move tool carries it. Culling looks at the posed vertices: the neck reaches well below the bounds.
#include "entities/birds/Swan.h"

#include "entities/AnimalKit.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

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
    if (drawn.hovered) mesh.drawTinted(state.view, drawList, 0x3CFFFFFF);
}

} // namespace Process
