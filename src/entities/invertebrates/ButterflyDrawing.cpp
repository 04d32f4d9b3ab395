// The butterflies' drawing: the shared mesh "butterfly.json" posed in its wing beat (each butterfly at its
// own phase), shrunk to a quarter, mirrored to face the way it flies, its wing triangles in the
// butterfly's own colour of the kind's gradient (the hind wing darker); hovered, it is drawn once more
// in a faint white.
#include "entities/invertebrates/Butterfly.h"

#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

#include <vector>

namespace Process {

namespace {

// A butterfly is drawn while its screen point is within this many world units (at the view's scale) of
// the view.
constexpr float kButterflyDrawMargin = 40.0f;
// The hover tint of a butterfly, a little stronger than other animals': it is small.
constexpr ImU32 kButterflyHoverTint = 0x1EFFFFFF;
// The gradient's point of a butterfly is its noise offset over the offset's range.
constexpr float kButterflyColorRange = 30.0f;

} // namespace

void Butterfly::draw(const DrawState& state, ImDrawList* drawList, Mesh& mesh) const {
    if (IsHidden(*this) || mesh.vertices.empty()) return;
    const float z = state.world.cameraScale;
    const vec2 screen = state.worldToScreen(position);
    const float margin = kButterflyDrawMargin * z;
    if (screen.x < -margin || screen.x > state.viewSize.x + margin || screen.y < -margin ||
        screen.y > state.viewSize.y + margin)
        return;

    const vec2 centre = (mesh.minVertexPosition() + mesh.maxVertexPosition()) * 0.5f;
    const float f = position.x > lastPosition.x ? kMeshFactor : -kMeshFactor;
    mesh.posedVertices.resize(mesh.vertices.size());
    mesh.applyAnimationKeyFrames(0, state.world.t + animationOffset);
    mesh.updatePosedVertices();
    // The corners on the screen, kept apart from the mesh so its posed vertices stay in mesh units.
    static std::vector<ImVec2> corners;
    corners.clear();
    for (const vec2 v : mesh.posedVertices) {
        const vec2 world((v.x - centre.x) * f + position.x, (v.y - centre.y) * kMeshFactor + position.y);
        corners.push_back(ToImVec2(state.worldToScreen(world)));
    }

    const vec4 g = EvaluateGradient(state.parameters.animals.butterfly.color, noiseOffsetX / kButterflyColorRange);
    const ImU32 light = PackColor(g);
    const ImU32 dark = PackColor(vec4(0.75f * g.r, 0.75f * g.g, 0.75f * g.b, 0.75f * g.a + 0.25f));
    const int32_t count = static_cast<int32_t>(corners.size());
    // Every triangle in order, in the colour `color` gives it.
    const auto fill = [&](const auto& color) {
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
            const Triangle& triangle = mesh.triangles[i];
            const auto& [a, b, c] = triangle.indices;
            // A damaged mesh file may name vertices it does not have.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            const ImVec2 pa = corners[static_cast<std::size_t>(a)];
            // Mirroring turns the winding over; the corners are swapped to keep it.
            const ImVec2 pb = corners[static_cast<std::size_t>(f > 0.0f ? b : c)];
            const ImVec2 pc = corners[static_cast<std::size_t>(f > 0.0f ? c : b)];
            drawList->AddTriangleFilled(pa, pb, pc, color(i, triangle));
        }
    };
    fill([&](std::size_t i, const Triangle& triangle) {
        if (i == 0 || i == 1) return dark;
        if (i == 2 || i == 5) return light;
        return PackColor(triangle.color);
    });
    if (DrawnEntityOf(state, EntityType::Butterfly, *this).hovered)
        fill([](std::size_t, const Triangle&) { return kButterflyHoverTint; });
}

void DrawButterflies(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& butterflies = state.world.untypedContainer(EntityType::Butterfly);
    if (!butterflies.holdsClass<Butterfly>() || butterflies.size() == 0) return;
    Mesh& mesh = state.loadMesh(Butterfly::kMeshFile, 1.0f);
    for (int i = 0; i < butterflies.size(); ++i)
        butterflies.at<Butterfly>(i).draw(state, drawList, mesh);
}

} // namespace Process
