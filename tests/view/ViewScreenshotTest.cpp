// The world view in a real window: a lake-valley world with its sky, mountains, ground, soil, grass,
// lakes and stones, shot once, then again after the player held the D key.
#include "ScreenshotWindow.h"
#include "TreeGameState.h"
#include "model/Entity.h"
#include "model/WorldExtension.h"
#include "parameters/GraphJson.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/SaveDocument.h"
#include "view/CameraInput.h"
#include "view/Keys.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

class WorldInWindow {
  public:
    WorldInWindow() {
        const std::string assets = std::string(WILDMERE_SOURCE_DIR) + "/assets/";
        uint64_t nodeIds = 1;
        Graph document;
        error = LoadParameterDocument(assets + "tree_game.json", nodeIds, document);
        if (!error.empty()) return;
        ParameterSet& set = document.nodes.back();
        set.createMissing = true;
        state->parameters.load(set);

        rapidjson::Document noise;
        error = LoadDocumentFromFile(assets + "ground_noise/lake_valleys.json", noise);
        if (!error.empty()) return;
        GameWorldSettings& settings = state->world.settings;
        settings.groundNoise.setupFromJSON(noise["groundNoise"]);
        settings.hasWaterLevel = settings.groundNoise.hasWaterLevel;
        settings.bgType = BackgroundType::Mountains;
        settings.surfaceStoneAmount = ResourceAmount::Lots;
        settings.undergroundStoneAmount = ResourceAmount::Lots;
        state->_registerEntityTypes = RegisterAllEntityTypes;
        state->world.setup(*state);
        state->showMainMenu = false;
        state->yearPhase = 0.45f; // early summer
        state->world.cameraCenter = vec2(0.0f, -150.0f);
        state->world.rawCameraScale = 0.8f;
        // As just after the player changed the ground: the soil bands show.
        state->lastPlacementTime = state->world.t;
    }

    // One frame as the game runs it: view values, input, the ground growing toward the view, the
    // stones settling (their bounds come from their update), then the world view.
    void frame() {
        const ImGuiIO& io = ImGui::GetIO();
        state->viewSize = vec2(io.DisplaySize.x, io.DisplaySize.y);
        state->frameRate = 60.0f;
        HandleWorldInput(*state, io.DeltaTime);
        GrowGroundTowardView(*state, false);
        const EntityTypeRecord& stones = state->entityTypeRecord(EntityType::Stone);
        for (EntityIterator it = stones.begin(), end = stones.end(); it != end; ++it)
            it->update(*state);
        renderer.render(*state);
    }

    std::string error;
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
    TreeGameRenderer renderer;
};

TEST(ViewScreenshot, LandscapeShowsAndTheViewFollowsTheKeyboard) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WorldInWindow world;
    ASSERT_EQ(world.error, "");
    Testing::ScreenshotWindow window;
    // Two frames to settle the stones, ten looking at the stone nearest to the start of the world
    // (the first shot should show one), then thirty with the D key held.
    constexpr int kLook = 2, kBefore = kLook + 10, kAfter = kBefore + 30;
    size_t stoneCount = 0;
    float startX = 0.0f;
    ASSERT_TRUE(window.run(kAfter, [&](int frame) {
        if (frame == kLook) {
            const EntityTypeRecord& stones = world.state->entityTypeRecord(EntityType::Stone);
            stoneCount = static_cast<size_t>(stones.entityCount());
            vec2 nearest(1e9f);
            for (EntityIterator it = stones.begin(), end = stones.end(); it != end; ++it) {
                if (std::fabs(it->position.x) < std::fabs(nearest.x)) nearest = it->position;
            }
            std::printf("%d stones, nearest at (%.0f, %.0f)\n", stones.entityCount(), nearest.x, nearest.y);
            world.state->world.cameraCenter.x = nearest.x + 300.0f;
        }
        if (frame == kBefore) startX = world.state->world.cameraCenter.x;
        // A synthetic press of D, held to the end, as the window system would report it.
        if (frame >= kBefore) ImGui::GetIO().KeysDown[static_cast<int>(Key::D)] = true;
        world.frame();
        if (frame == kBefore - 1) window.shoot("view_before.png");
        if (frame == kAfter - 1) window.shoot("view_after.png");
    }));
    ASSERT_GT(stoneCount, 0u) << "the terrain places stones";
    EXPECT_GT(world.state->world.cameraCenter.x, startX + 200.0f);

    const Testing::Picture& before = window.picture("view_before.png");
    const Testing::Picture& after = window.picture("view_after.png");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    EXPECT_GT(Testing::DistinctShare(before), 1.0 / 200) << "the first shot is not one flat colour";
    EXPECT_GT(Testing::ChangedShare(before, after), 1.0 / 20) << "the view moved between the shots";
}

} // namespace
} // namespace Process
