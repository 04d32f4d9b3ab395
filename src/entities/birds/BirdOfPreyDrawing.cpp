// A bird of prey is its posed mesh: the perched figure only while it sits (the eagle's spread wings are
// its last triangles), under the pointer while the move tool carries it or its captor, once more in a
// translucent white while hovered. A bird whose mesh is unusable is not drawn.
#include "entities/birds/BirdOfPrey.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "view/DrawState.h"

namespace Process {

namespace {

// Every triangle of the mesh.
constexpr int32_t kBirdOfPreyAllTriangles = 9999;

uint64_t DrawnBirdId(const DrawState& state, EntityType type, const BirdOfPrey& bird) {
    EntityVectorV2& container = DrawnContainer(state, type);
    if (!ContainerHolds(container, &bird)) return 0;
    const auto index = (reinterpret_cast<const std::byte*>(&bird) -
                        reinterpret_cast<const std::byte*>(container.rawBegin())) /
                       static_cast<std::ptrdiff_t>(container.entityByteSize());
    return container.idOfEntityAtIndex(static_cast<int>(index));
}

} // namespace

void BirdOfPrey::render(const DrawState& state, ImDrawList* drawList) {
    if (!meshUsable()) return;
    const BirdOfPreyRules& kind = rules();
    Mesh& body = posedMesh();
    body.updatePosedVertices();
    const DrawnEntity drawn = DrawnEntityOf(state, kind.type, DrawnBirdId(state, kind.type, *this), position);
    vec2 offset = drawn.moveOffset;
    // A captured bird follows its captor while the player drags the captor.
    if (drawn.id != 0 && action == Action::Captured && captorEntityId != 0 &&
        state.movingEntityType == captorEntityType && state.movingEntityId == captorEntityId) {
        if (const Entity* captor = FindLiving(state.world, captorEntityType, captorEntityId))
            offset = state.pointerWorldPosition - captor->position;
    }
    // Drawing shifted by the offset is drawing through a view whose centre is shifted the other way.
    ViewTransform view = state.view;
    view.cameraCenter -= offset;
    bool onScreen = false;
    for (const vec2 p : body.posedVertices) {
        const vec2 s = WorldToScreen(view, p);
        if (s.x >= 0.0f && s.y >= 0.0f && s.x <= view.viewSize.x && s.y <= view.viewSize.y) {
            onScreen = true;
            break;
        }
    }
    if (!onScreen) return;
    const int32_t last = action == Action::Sitting && kind.perchedLastTriangle >= 0 ? kind.perchedLastTriangle
                                                                                    : kBirdOfPreyAllTriangles;
    body.drawFirstTriangles(view, drawList, last);
    if (drawn.hovered) body.drawFirstTrianglesTinted(view, drawList, kind.hoverTint, last);
}

} // namespace Process
