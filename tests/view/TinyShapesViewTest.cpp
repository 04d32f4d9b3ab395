// The world view zoomed far out draws shapes far below a pixel with fewer corners and points, and at
// the zooms the game is played at draws exactly what it draws with that switched off (droppings and a
// young birch).
#include "TestWorld.h"
#include "TreeGameState.h"
#include "entities/terrain/PooBall.h"
#include "view/TreeGameRenderer.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;

struct WorldFrame {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
};

WorldFrame DrawWorldFrame(TestWorld& world, bool simplify) {
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
    ImGui::Begin("##TinyShapesWorld", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    TreeGameRenderer renderer;
    renderer.simplifyTinyShapes(simplify);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const int vertexStart = drawList->VtxBuffer.Size;
    const int indexStart = drawList->IdxBuffer.Size;
    renderer.render(world.game());
    WorldFrame frame;
    frame.vertices.assign(drawList->VtxBuffer.Data + vertexStart,
                          drawList->VtxBuffer.Data + drawList->VtxBuffer.Size);
    frame.indices.assign(drawList->IdxBuffer.Data + indexStart,
                         drawList->IdxBuffer.Data + drawList->IdxBuffer.Size);
    ImGui::End();
    return frame;
}

bool SameFrame(const WorldFrame& a, const WorldFrame& b) {
    return a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ImDrawVert)) == 0;
}

TEST(TinyShapesView, NormalZoomsDrawTheSameAndTheFarthestDrawsFewerTriangles) {
    testing::HeadlessGui gui;
    TestWorld world;
    world.flatGround(0.0f);
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    for (int i = 0; i < 40; ++i)
        world.container(EntityType::PooBall)
            .addEntity<PooBall>(vec2(-2000.0f + 100.0f * static_cast<float>(i), -8.0f), vec2(0.0f), 12.0f,
                                PooBall::kDungColor, EntityType::Deer, state);
    world.plant(EntityType::Birch, vec2(300.0f, 0.0f));
    world.run(600);
    world.setView();
    struct Zoom {
        float scale;
        bool fewer;
    } zooms[] = {{1.0f, false}, {0.25f, false}, {0.2f, false}, {1.0f / 16.0f, true}};
    for (const Zoom& zoom : zooms) {
        SCOPED_TRACE(zoom.scale);
        world.lookAt(vec2(0.0f, -100.0f), zoom.scale);
        // Each drawing in a frame of its own, so each starts the window's draw list afresh.
        const WorldFrame whole = DrawWorldFrame(world, false);
        gui.NextFrame();
        const WorldFrame simplified = DrawWorldFrame(world, true);
        if (zoom.fewer) {
            EXPECT_LT(simplified.indices.size() * 10, whole.indices.size() * 9);
        } else {
            EXPECT_TRUE(SameFrame(whole, simplified));
        }
        gui.NextFrame();
    }
}

} // namespace
} // namespace Process
