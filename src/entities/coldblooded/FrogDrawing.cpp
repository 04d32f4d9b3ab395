// The frog is drawn in screen space from its own posed mesh, scaled, turned to its way (the mesh faces
// west) and set with its anchor joint on its position. The tongue's three vertices are placed apart from
// the pose: the tip at the tongue's point, the base three wide across the mouth, so a tongue at rest in
// the mouth has no area and a flicked one is a thin wedge.
#include "entities/coldblooded/Frog.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"

#include <cmath>

namespace Process {

namespace {

constexpr uint32_t kFrogHoverTint = 0x1EFFFFFF;
constexpr float kFrogDrawMargin = 150.0f;
constexpr float kFrogTongueHalfBase = 1.5f;

} // namespace

void Frog::render(const DrawState& state, ImDrawList* drawList) {
    if (!meshUsable()) return;
    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Frog, *this);
    const float cameraScale = state.world.cameraScale;
    const vec2 s = state.worldToScreen(position + drawn.moveOffset);
    const float c = kFrogDrawMargin * cameraScale;
    const vec2 view = state.view.viewSize;
    if (s.x < -c || s.x > view.x + c || s.y < -c || s.y > view.y + c) return;

    mesh.updatePosedVertices();
    if (mesh.posedVertices.size() <= kTongueTip + 2) return;
    const vec2 p1 = mesh.pose[kAnchorJoint].position;
    const vec2 m = mouth();
    const float a = std::atan2(tonguePosition.y - m.y, tonguePosition.x - m.x);
    const float half = 1.5707963f;
    for (vec2& v : mesh.posedVertices)
        v = s + cameraScale * vec2(-scale * directionX * (v.x - p1.x), scale * (v.y - p1.y));
    // The tongue follows a frog the move tool carries.
    const auto screen = [&](vec2 world) { return state.worldToScreen(world + drawn.moveOffset); };
    mesh.posedVertices[kTongueTip] = screen(tonguePosition);
    mesh.posedVertices[kTongueTip + 1] =
        screen(m + kFrogTongueHalfBase * vec2(std::cos(a + half), std::sin(a + half)));
    mesh.posedVertices[kTongueTip + 2] =
        screen(m + kFrogTongueHalfBase * vec2(std::cos(a - half), std::sin(a - half)));
    mesh.drawScreenSpace(drawList);
    if (drawn.hovered) mesh.drawScreenSpaceTinted(drawList, kFrogHoverTint);
}

void DrawFrogs(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    EntityVectorV2& frogs = state.world.untypedContainer(EntityType::Frog);
    if (!frogs.holdsClass<Frog>()) return;
    const bool underWater = pass.layer != DrawLayer::Foreground;
    for (int i = 0; i < frogs.size(); ++i) {
        Frog& frog = frogs.at<Frog>(i);
        if (frog.isUnderwater == underWater) frog.render(state, drawList);
    }
}

} // namespace Process
