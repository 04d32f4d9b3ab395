// How much the far zoom's fewer corners and points, and its small shapes and thin strokes written with
// fewer triangles (widgets/DrawListFarView.h), change what a kept forest looks like: a forest saved by
// the forest benchmarks (WILDMERE_FOREST_FOLDER names their folder, WILDMERE_FOREST_YEARS the year, 1 by
// default; skipped without them) shot zoomed out as far as the wheel goes, drawn whole, with the tiny
// shapes simplified, and whole again. The two whole shots are the same picture; the simplified one
// changes few pixels by much, and every patch of 8 x 8 pixels, as the eye takes it in, by little. Set
// WILDMERE_TEST_PICTURES to a folder to keep the shots.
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
#include <cmath>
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

// The share of pixels of which a channel differs by more than `steps`.
double ShareChangedBeyond(const Testing::Picture& a, const Testing::Picture& b, int steps) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        for (std::size_t k = i; k < i + 3; ++k)
            if (std::abs(static_cast<int>(a.rgb[k]) - static_cast<int>(b.rgb[k])) > steps) {
                ++changed;
                break;
            }
    return static_cast<double>(changed) / static_cast<double>(a.pixelCount());
}

// The largest difference of a channel's mean over a patch of `size` x `size` pixels.
double LargestPatchDifference(const Testing::Picture& a, const Testing::Picture& b, int size) {
    double largest = 0.0;
    for (int y = 0; y + size <= a.height && y + size <= b.height; y += size)
        for (int x = 0; x + size <= a.width && x + size <= b.width; x += size)
            for (int channel = 0; channel < 3; ++channel) {
                long difference = 0;
                for (int v = y; v < y + size; ++v)
                    for (int u = x; u < x + size; ++u)
                        difference +=
                            static_cast<long>(a.at(u, v)[channel]) - static_cast<long>(b.at(u, v)[channel]);
                largest = std::max(largest, std::fabs(static_cast<double>(difference)) / (size * size));
            }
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
    const double changedMuch = ShareChangedBeyond(whole, simplified, 32);
    const int largest = LargestChannelDifference(whole, simplified);
    const double patch = LargestPatchDifference(whole, simplified, 8);
    std::printf("Triangles whole %d, simplified %d; pixels changed %.4f %%, by more than 32 steps %.4f %%, "
                "largest difference %d of 255, of a patch of 8 x 8 pixels %.1f\n",
                triangles[0], triangles[1], 100.0 * changed, 100.0 * changedMuch, largest, patch);
    EXPECT_LT(triangles[1], triangles[0] / 2);
    EXPECT_LT(changedMuch, 0.01);
    EXPECT_LT(patch, 16.0);
}

} // namespace
} // namespace Process
