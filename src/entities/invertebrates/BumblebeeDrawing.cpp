// The bumblebee's drawing: the rest vertices of the shared mesh "bumblebee.json", centred on the bee and
// mirrored to face its way, every triangle filled in its own colour; the wing triangle blinks from frame
// to frame. A hovered bee is drawn lighter. The cached mesh is only read: other bees (and the kind's
// picture) draw from the same one.
#include "entities/invertebrates/Bumblebee.h"

#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

namespace Process {

void Bumblebee::render(const DrawState& state, ImDrawList* drawList) {
    if (boundsMin == boundsMax || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    BeatWings(*this, state.world.t);
    if (currentState == State::Hibernate) return;

    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Bumblebee, *this);
    const Mesh& mesh = state.loadMesh(kMeshFile, 1.0f);
    drawMesh(mesh, drawList, state.worldToScreen(position + drawn.moveOffset), state.world.cameraScale,
             drawn.hovered);
}

void Bumblebee::drawMesh(const Mesh& mesh, ImDrawList* drawList, vec2 at, float scale, bool hovered) const {
    if (mesh.vertices.empty()) return;
    const vec2 centre = (mesh.minVertexPosition() + mesh.maxVertexPosition()) * 0.5f;
    // The mesh is modelled facing west.
    const float fx = -kMeshFactor * directionX * scale;
    const float fy = kMeshFactor * scale;
    const int32_t vertexCount = static_cast<int32_t>(mesh.vertices.size());
    const auto corner = [&](int32_t i) {
        const vec2 v = mesh.vertices[static_cast<std::size_t>(i)].position;
        return ImVec2(at.x + (v.x - centre.x) * fx, at.y + (v.y - centre.y) * fy);
    };
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        const Triangle& triangle = mesh.triangles[i];
        const auto& [a, b, c] = triangle.indices;
        // A damaged mesh file may name vertices it does not have.
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        vec4 color = triangle.color;
        if (hovered) color = (color + vec4(1.0f)) * 0.5f;
        if (static_cast<int32_t>(i) == kWingTriangle && renderWings) color = vec4(1.0f, 1.0f, 1.0f, 0.0f);
        // Mirroring turns the winding over; the corners are swapped to keep it.
        if (fx >= 0.0f)
            drawList->AddTriangleFilled(corner(a), corner(b), corner(c), PackColor(color));
        else
            drawList->AddTriangleFilled(corner(a), corner(c), corner(b), PackColor(color));
    }
}

} // namespace Process
