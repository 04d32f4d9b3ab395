// The gull is its posed mesh, modelled facing west: mirrored about its own x while it flies east, then
// turned about its body to the angle of its flight, and under the pointer while the move tool carries it.
#include "entities/birds/Seagull.h"

#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

#include <cmath>

namespace Process {

void Seagull::render(const DrawState& state, ImDrawList* drawList) {
    if (!IsRootJoint(mesh, rootJointI)) return;
    const DrawnEntity drawn = DrawnEntityOf<Seagull>(state, EntityType::Seagull, *this);
    const vec2 offset = drawn.moveOffset;
    if (!BoundsOnScreen(state, boundsMin + offset, boundsMax + offset)) return;
    Mesh& body = posedMesh();
    body.updatePosedVertices();
    float angle = rotation;
    if (directionX > 0.0f) {
        for (vec2& v : body.posedVertices)
            v.x = 2.0f * position.x - v.x;
    } else {
        angle += 3.14159265f;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (vec2& v : body.posedVertices) {
        const vec2 d = v - position;
        if (angle != 0.0f) v = position + vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        v += offset;
    }
    body.draw(state.view, drawList);
    if (drawn.hovered) body.drawTinted(state.view, drawList, 0x28FFFFFF);
}

} // namespace Process
