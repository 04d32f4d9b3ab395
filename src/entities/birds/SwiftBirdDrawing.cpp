// The swift is its posed mesh, modelled facing west and mirrored about its own x while it flies east.
// It is not drawn while away for the season or off the view, and it has no move preview: the move tool
// cannot carry it.
#include "entities/birds/SwiftBird.h"

#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

void SwiftBird::render(const DrawState& state, ImDrawList* drawList) {
    if (isAway() || !IsRootJoint(mesh, rootJointI)) return;
    if (!BoundsOnScreen(state, boundsMin, boundsMax)) return;
    Mesh& body = posedMesh();
    body.updatePosedVertices();
    if (directionX > 0.0f) {
        for (vec2& v : body.posedVertices)
            v.x = 2.0f * position.x - v.x;
    }
    body.draw(state.view, drawList);
    const uint64_t id = IdIfContained<SwiftBird>(DrawnContainer(state, EntityType::SwiftBird), *this);
    if (id != 0 && IsHovered(state, EntityType::SwiftBird, id))
        body.drawTinted(state.view, drawList, 0x1EFFFFFF);
}

} // namespace Process
