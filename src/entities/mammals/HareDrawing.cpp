// The hare is the shared hare mesh in its own pose, placed by its root joint, facing its way, scaled
// to its size; drawn under the pointer while it (or the bird carrying it) is dragged.
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hare.h"
#include "view/DrawState.h"

#include <algorithm>

namespace Process {

namespace {

// Drawn while its root is within this many world units (at the view's scale) of the view.
constexpr float kHareDrawMargin = 150.0f;

} // namespace

void Hare::render(const DrawState& state, ImDrawList* drawList) {
    Mesh& mesh = state.loadMesh(kMeshFile, 1.0f);
    if (mesh.pose.empty()) return;

    const DrawnEntity drawn = DrawnEntityOf<Hare>(state, EntityType::Hare, *this);
    vec2 offset = drawn.moveOffset;
    if (drawn.id != 0 && captorEntityType != EntityType::None && captorEntityId != 0 &&
        state.movingEntityType == captorEntityType && state.movingEntityId == captorEntityId) {
        if (const Entity* captor = FindLiving(state.world, captorEntityType, captorEntityId))
            offset = state.pointerWorldPosition - captor->position;
    }
    const float z = state.view.scale;
    const vec2 s = state.worldToScreen(position + offset);
    const float margin = kHareDrawMargin * z;
    if (s.x < -margin || s.x > state.viewSize.x + margin || s.y < -margin || s.y > state.viewSize.y + margin)
        return;

    // Only a hare on screen is posed: the cull reads nothing of the pose.
    posedJoints(mesh);
    const std::size_t n = std::min(pose.size(), mesh.pose.size());
    for (std::size_t i = 0; i < n; ++i)
        mesh.pose[i].position = pose[i];
    mesh.updatePosedVertices();
    const vec2 root = mesh.pose[0].position;
    for (vec2& v : mesh.posedVertices)
        v = vec2(s.x + (v.x - root.x) * scale * directionX * z, s.y + (v.y - root.y) * scale * z);
    mesh.drawScreenSpace(drawList);
    if (drawn.hovered) mesh.drawScreenSpaceTinted(drawList, kBrightHoverTint);
}

} // namespace Process
