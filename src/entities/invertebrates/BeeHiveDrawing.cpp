// The bee hive's drawing: the kind's cached mesh, posed for each hive in a buffer of this file's own
// (the cached mesh is never written), centred under the anchor and grown with its build progress from a
// point 30 × progress below it, every triangle filled in its own colour, and once more in a faint white
// while the pointer is on it.
#include "entities/invertebrates/BeeHive.h"

#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/trees/Branch.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

#include <vector>

namespace Process {

namespace {

constexpr uint32_t kHiveHoverTint = 0x1EFFFFFF;
// Drawn while its anchor lies within this many pixels (times the zoom) of the view.
constexpr float kHiveViewMargin = 100.0f;
// The grown hive's centre lies this far under its anchor.
constexpr float kHiveHangDrop = 30.0f;

void DrawHiveMesh(ImDrawList* drawList, const Mesh& mesh,
                  const std::vector<ImVec2>& screen, bool flipped, const uint32_t* tint) {
    for (const Triangle& triangle : mesh.triangles) {
        const auto corner = [&](int k) {
            const int32_t index = triangle.indices[static_cast<std::size_t>(k)];
            return index >= 0 && static_cast<std::size_t>(index) < screen.size()
                       ? screen[static_cast<std::size_t>(index)]
                       : ImVec2(0.0f, 0.0f);
        };
        const uint32_t color = tint != nullptr ? *tint : PackMeshColor(triangle.color);
        if (flipped)
            drawList->AddTriangleFilled(corner(0), corner(2), corner(1), color);
        else
            drawList->AddTriangleFilled(corner(0), corner(1), corner(2), color);
    }
}

} // namespace

void DrawBeeHives(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& hives = state.world.untypedContainer(EntityType::BeeHive);
    if (!hives.holdsClass<BeeHive>() || hives.size() == 0) return;
    const Mesh& mesh = state.loadMesh(BeeHive::kMeshFile, BeeHive::kMeshScale);
    if (mesh.vertices.empty()) return;
    const vec2 centre = (mesh.minVertexPosition() + mesh.maxVertexPosition()) * 0.5f;
    const float z = state.view.scale;
    const float margin = kHiveViewMargin * z;
    thread_local std::vector<ImVec2> screen;
    for (int i = 0; i < hives.size(); ++i) {
        const BeeHive& hive = hives.at<BeeHive>(i);
        const vec2 anchor = state.worldToScreen(hive.position);
        if (anchor.x < -margin || anchor.x > state.viewSize.x + margin || anchor.y < -margin ||
            anchor.y > state.viewSize.y + margin)
            continue;
        if (hive.hangingBranch(state.world) == nullptr) continue;
        const float f = hive.isFlipped ? -1.0f : 1.0f;
        const float g = hive.buildProgress;
        screen.resize(mesh.vertices.size());
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
            const vec2 v = mesh.vertices[k].position;
            const vec2 world(f * (v.x - centre.x) * g + hive.position.x,
                             (v.y - centre.y) * g + hive.position.y + kHiveHangDrop * g);
            screen[k] = ToImVec2(state.worldToScreen(world));
        }
        DrawHiveMesh(drawList, mesh, screen, hive.isFlipped, nullptr);
        if (IsHovered(state, EntityType::BeeHive, hives.idOfEntityAtIndex(i)))
            DrawHiveMesh(drawList, mesh, screen, hive.isFlipped, &kHiveHoverTint);
    }
}

} // namespace Process
