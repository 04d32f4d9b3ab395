// A fresh world of every campaign level in a real window: each shows its own landscape. Set
// WILDMERE_TEST_PICTURES to a folder to keep the pictures for a look.
#include "app/AppRunner.h"
#include "LevelStart.h"
#include "ScreenshotWindow.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "model/Campaign.h"
#include "model/WorldExtension.h"
#include "parameters/GraphJson.h"
#include "registry/RegisterEntityTypes.h"
#include "view/Camera.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

TEST(LevelScreenshot, EveryLevelShowsItsOwnLandscape) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const std::string assets = std::string(WILDMERE_SOURCE_DIR) + "/assets/";

    auto state = std::make_unique<TreeGameState>();
    uint64_t nodeIds = 1;
    Graph document;
    ASSERT_EQ(LoadParameterDocument(assets + "tree_game.json", nodeIds, document), "");
    document.nodes.back().createMissing = true;
    state->parameters.load(document.nodes.back());
    state->_registerEntityTypes = RegisterAllEntityTypes;
    TreeGameRenderer renderer;

    // One window for all levels: each starts fresh in one frame and is shot in the next.
    std::vector<CampaignLevel>& levels = state->campaign.levels;
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(static_cast<int>(levels.size()) * 2, [&](int frame) {
        CampaignLevel& level = levels[static_cast<size_t>(frame / 2)];
        SCOPED_TRACE(level.key);
        const ImGuiIO& io = ImGui::GetIO();
        state->viewSize = vec2(io.DisplaySize.x, io.DisplaySize.y);
        state->frameRate = 60.0f;
        if (frame % 2 == 0) {
            ASSERT_EQ(StartFreshLevelWorld(*state, level), "");
            state->yearPhase = 0.45f; // early summer
            state->world.rawCameraScale = 0.5f;
        }
        RefreshCameraScale(*state);
        GrowGroundTowardView(*state, true);
        renderer.render(*state);
        if (frame % 2 == 1) window.shoot(level.key + ".png");
    }));
    std::vector<const Testing::Picture*> shots;
    for (const CampaignLevel& level : levels) {
        shots.push_back(&window.picture(level.key + ".png"));
        ASSERT_FALSE(shots.back()->empty()) << level.key;
    }
    // No two levels look alike: each stands on its own terrain under its own background.
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_GT(Testing::ChangedShare(*shots[i], *shots[j]), 0.05)
                << levels[i].key << " and " << levels[j].key;
}

} // namespace
} // namespace Process
