// A fresh world of every campaign level in a real window: each shows its own landscape. Set
// WILDMERE_LEVEL_SHOTS to a folder to keep the ten pictures for a look.
#include "AppRunner.h"
#include "LevelStart.h"
#include "TempFolder.h"
#include "TreeGameState.h"
#include "model/Campaign.h"
#include "model/WorldExtension.h"
#include "parameters/GraphJson.h"
#include "registry/RegisterEntityTypes.h"
#include "view/Camera.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

std::vector<unsigned char> ReadRgb(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> pixels(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return pixels;
}

// The share of pixels that differ between two pictures of the same size.
double ChangedShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++changed;
    return static_cast<double>(changed) / static_cast<double>(a.size() / 3);
}

TEST(LevelScreenshot, EveryLevelShowsItsOwnLandscape) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Testing::TempFolder temporary;
    const char* keep = std::getenv("WILDMERE_LEVEL_SHOTS");
    const std::string folder = keep && *keep ? std::string(keep) : temporary.path();
    const std::string assets = std::string(WILDMERE_SOURCE_DIR) + "/assets/";

    auto state = std::make_unique<TreeGameState>();
    uint64_t nodeIds = 1;
    Graph document;
    ASSERT_EQ(LoadParameterDocument(assets + "tree_game.json", nodeIds, document), "");
    document.nodes.back().createMissing = true;
    state->parameters.load(document.nodes.back());
    state->_registerEntityTypes = RegisterAllEntityTypes;
    TreeGameRenderer renderer;

    std::vector<std::vector<unsigned char>> shots;
    for (CampaignLevel& level : state->campaign.levels) {
        SCOPED_TRACE(level.key);
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = ivec2(1280, 800);
        params.assetFolder = assets;
        params.framesToRun = 2;
        params.screenshotPath = folder + "/" + level.key + ".png";
        bool started = false;
        params.callbacks.showGui = [&] {
            const ImGuiIO& io = ImGui::GetIO();
            state->viewSize = vec2(io.DisplaySize.x, io.DisplaySize.y);
            state->frameRate = 60.0f;
            if (!started) {
                started = true;
                ASSERT_EQ(StartFreshLevelWorld(*state, level), "");
                state->yearPhase = 0.45f; // early summer
                state->world.rawCameraScale = 0.5f;
            }
            RefreshCameraScale(*state);
            GrowGroundTowardView(*state, true);
            renderer.render(*state);
        };
        ASSERT_TRUE(RunApp(params));
        shots.push_back(ReadRgb(params.screenshotPath));
        ASSERT_FALSE(shots.back().empty());
    }
    // No two levels look alike: each stands on its own terrain under its own background.
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_GT(ChangedShare(shots[i], shots[j]), 0.05)
                << state->campaign.levels[i].key << " and " << state->campaign.levels[j].key;
}

} // namespace
} // namespace Process
