// A deer walking over hills and into a lake, in a real window: a few pictures along the way, with the
// camera following it. Set WILDMERE_TEST_PICTURES to keep them.
#include "AppRunner.h"
#include "TempFolder.h"
#include "TreeGameState.h"
#include "animation/WalkHarness.h"
#include "view/ViewMapping.h"
#include "widgets/ImGuiCompat.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>

namespace Process {
namespace {

constexpr float kSurface = 0.0f;
constexpr float kLakeWest = 1500.0f;

ImVec2 Screen(const TreeGameState& state, vec2 world) {
    const vec2 s = state.worldToScreen(world);
    return ImVec2(s.x, s.y);
}

void DrawScene(const TreeGameState& state, const Path& ground, Mesh& mesh) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const vec2 size = state.viewSize;
    list->AddRectFilled(ImVec2(0, 0), ImVec2(size.x, size.y), IM_COL32(170, 205, 235, 255));
    const vec2 left = state.screenToWorld(vec2(0.0f));
    const vec2 right = state.screenToWorld(size);
    const float stepX = 4.0f / state.world.cameraScale;
    for (float x = left.x; x < right.x; x += stepX) {
        const vec2 a = ground.pointAtX(x), b = ground.pointAtX(x + stepX);
        // Water over the ground where the lake covers it, then the ground itself.
        if (x >= kLakeWest && std::max(a.y, b.y) > kSurface) {
            list->AddQuadFilled(Screen(state, vec2(x, kSurface)), Screen(state, vec2(x + stepX, kSurface)),
                                Screen(state, vec2(x + stepX, b.y)), Screen(state, vec2(x, a.y)),
                                IM_COL32(60, 110, 170, 255));
        }
        list->AddQuadFilled(Screen(state, a), Screen(state, b), Screen(state, vec2(x + stepX, right.y)),
                            Screen(state, vec2(x, right.y)), IM_COL32(95, 130, 60, 255));
    }
    mesh.updatePosedVertices();
    mesh.draw(state, list);
    // The lake's surface drawn over the swimmer, so what is under water shows through it.
    if (right.x > kLakeWest) {
        const float west = std::max(kLakeWest, left.x);
        list->AddRectFilled(Screen(state, vec2(west, kSurface)), Screen(state, vec2(right.x, right.y)),
                            IM_COL32(40, 90, 160, 90));
    }
}

TEST(WalkScreenshot, DeerWalksOverHillsIntoALake) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const Path ground = Testing::GroundPath(-400.0f, {0, 0, -60, -140, -90, 20, 60, -20, -120, -60, 0, 10, 40, 150,
                                                      320, 380, 380, 380, 380, 380, 380, 380});
    Testing::Walker deer("deer", DeerWalkTraits(), ground, 400.0f, 0.55f);
    deer.lakeWest = kLakeWest;
    deer.lakeSurface = kSurface;
    deer.animator.speed = 160.0f;
    deer.animator.startMoving();

    Testing::TempFolder folder;
    TreeGameState state;
    state.world.cameraScale = 1.6f;
    int step = 0;
    const int stops[] = {60 * 2, 60 * 5 + 9, 60 * 8, 60 * 11, 60 * 13 + 20, 60 * 15};
    int shot = 0;
    for (const int stop : stops) {
        while (step < stop) {
            deer.step();
            ++step;
        }
        const vec2 root = deer.root();
        state.world.cameraCenter = vec2(root.x, root.y - 120.0f);
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = ivec2(800, 560);
        params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
        params.framesToRun = 2;
        const std::string path = Testing::PicturePath(folder, "deer_walk_" + std::to_string(shot++) + ".png");
        params.screenshotPath = path;
        params.callbacks.showGui = [&] {
            state.viewSize = vec2(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y);
            DrawScene(state, ground, deer.mesh);
        };
        ASSERT_TRUE(RunApp(params));
        int w = 0, h = 0, c = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &c, 3);
        ASSERT_NE(pixels, nullptr);
        // The deer's brown coat fills part of the middle of the picture.
        size_t coat = 0;
        for (int y = h / 4; y < h * 3 / 4; ++y) {
            for (int x = w / 4; x < w * 3 / 4; ++x) {
                const unsigned char* p = pixels + 3 * (y * w + x);
                if (p[0] > p[2] + 30 && p[0] > p[1]) ++coat;
            }
        }
        stbi_image_free(pixels);
        EXPECT_GT(coat, size_t(w) * h / 100) << path;
    }
    EXPECT_GT(deer.root().x, kLakeWest + 300.0f);
    EXPECT_EQ(deer.root().y, kSurface + 120.0f); // swimming
}

} // namespace
} // namespace Process
