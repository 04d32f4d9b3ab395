// How much the far zoom's fewer corners and points change what a kept forest looks like: a forest
// saved by the forest benchmarks (WILDMERE_FOREST_FOLDER names their folder, WILDMERE_FOREST_YEARS the
// year, 1 by default; skipped without them) shot zoomed out as far as the wheel goes, drawn whole, with
// the tiny shapes simplified, and whole again. The two whole shots are the same picture; the simplified
// one differs in few pixels and by little. Set WILDMERE_TEST_PICTURES to a folder to keep the shots.
#include "../../bench/ForestStamp.h"
#include "ScreenshotWindow.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeTestWorld.h"
#include "serialization/WorldFile.h"
#include "view/Camera.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Process {
namespace {

// The largest difference of one channel between the two pictures.
int LargestChannelDifference(const Testing::Picture& a, const Testing::Picture& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i])));
    return largest;
}

TEST(TinyShapesScreenshot, AKeptForestZoomedOutLooksTheSameWithFewerTriangles) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const char* folder = std::getenv("WILDMERE_FOREST_FOLDER");
    const char* years = std::getenv("WILDMERE_FOREST_YEARS");
    const std::string path = bench::KeptForestFile(folder != nullptr ? folder : "", "living300",
                                                   years != nullptr ? std::atoi(years) : 1);
    if (folder == nullptr || !std::filesystem::exists(path)) GTEST_SKIP() << "no kept forest at " << path;

    testing::TreeTestWorld world;
    ASSERT_EQ(LoadWorldFromFile(path, world.game()), "");
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    state.inputDisabled = false;
    float west = 0.0f;
    float east = 0.0f;
    for (const Tree& tree : AllTrees(state.world)) {
        west = std::min(west, tree.position.x);
        east = std::max(east, tree.position.x);
    }
    TreeGameRenderer renderer;
    int triangles[3] = {};
    const char* names[3] = {"whole.png", "simplified.png", "whole-again.png"};
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(3, [&](int frame) {
        const ImGuiIO& io = ImGui::GetIO();
        state.viewSize = vec2(io.DisplaySize.x, io.DisplaySize.y);
        state.frameRate = 60.0f;
        // The forest's middle, zoomed out as far as the wheel goes, its ground a fifth of the view up.
        const float scale = MinRawCameraScale(state);
        state.world.rawCameraScale = scale;
        state.world.cameraCenter = vec2(0.5f * (west + east), -0.3f * state.viewSize.y / scale);
        RefreshCameraScale(state);
        renderer.simplifyTinyShapes(frame == 1);
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const int before = drawList->IdxBuffer.Size;
        renderer.render(state);
        triangles[frame] = (drawList->IdxBuffer.Size - before) / 3;
        window.shoot(names[frame]);
    }));
    const Testing::Picture& whole = window.picture(names[0]);
    const Testing::Picture& simplified = window.picture(names[1]);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(Testing::ChangedShare(whole, window.picture(names[2])), 0.0);
    EXPECT_LT(triangles[1], triangles[0]);
    const double changed = Testing::ChangedShare(whole, simplified);
    const int largest = LargestChannelDifference(whole, simplified);
    std::printf("Triangles whole %d, simplified %d; pixels changed %.4f %%, largest difference %d of 255\n",
                triangles[0], triangles[1], 100.0 * changed, largest);
    EXPECT_LT(changed, 0.01);
}

} // namespace
} // namespace Process
