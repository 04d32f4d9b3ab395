// The woodpecker is its posed mesh, modelled facing west: mirrored about its own x while it faces east,
// and under the pointer while the move tool carries it.
#include "entities/birds/Woodpecker.h"

#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

void Woodpecker::render(const DrawState& state, ImDrawList* drawList) {
    if (!IsRootJoint(mesh, rootJointI)) return;
    const DrawnEntity drawn = DrawnEntityOf<Woodpecker>(state, EntityType::Woodpecker, *this);
    const vec2 offset = drawn.moveOffset;
    if (!BoundsOnScreen(state, boundsMin + offset, boundsMax + offset)) return;
    mesh.updatePosedVertices();
    for (vec2& v : mesh.posedVertices) {
        if (directionX > 0.0f) v.x = 2.0f * position.x - v.x;
        v += offset;
    }
    mesh.draw(state.view, drawList);
    if (drawn.hovered) mesh.drawTinted(state.view, drawList, 0x28FFFFFF);
}

} // namespace Process
