// The world view in a real window: a lake-valley world with its sky, mountains, ground, soil, grass,
// lakes and stones, shot once, then again after the player held the D key.
#include "AppRunner.h"
#include "model/Entity.h"
#include "TreeGameState.h"
#include "model/WorldExtension.h"
#include "parameters/GraphJson.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/SaveDocument.h"
#include "view/CameraInput.h"
#include "view/Keys.h"
#include "view/TreeGameRenderer.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

std::vector<unsigned char> ReadPixels(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> pixels(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return pixels;
}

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
        for (EntityIterator it = stones.begin(), end = stones.end(); it != end; ++it) it->update(*state);
        renderer.render(*state);
    }

    bool run(const std::string& screenshot, int frames, const std::function<void()>& input) {
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = ivec2(1280, 800);
        params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
        params.framesToRun = frames;
        params.screenshotPath = screenshot;
        params.callbacks.showGui = [&] {
            if (input) input();
            frame();
        };
        return RunApp(params);
    }

    std::string error;
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
    TreeGameRenderer renderer;
};

TEST(ViewScreenshot, LandscapeShowsAndTheViewFollowsTheKeyboard) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WorldInWindow world;
    ASSERT_EQ(world.error, "");
    const std::string before = "view_before.png";
    const std::string after = "view_after.png";
    // Look at the stone nearest to the start of the world: the first shot should show one.
    ASSERT_TRUE(world.run(before, 2, nullptr));
    const EntityTypeRecord& stones = world.state->entityTypeRecord(EntityType::Stone);
    ASSERT_GT(stones.entityCount(), 0) << "the terrain places stones";
    vec2 nearest(1e9f);
    for (EntityIterator it = stones.begin(), end = stones.end(); it != end; ++it) {
        if (std::fabs(it->position.x) < std::fabs(nearest.x)) nearest = it->position;
    }
    std::printf("%d stones, nearest at (%.0f, %.0f)\n", stones.entityCount(), nearest.x, nearest.y);
    world.state->world.cameraCenter.x = nearest.x + 300.0f;
    ASSERT_TRUE(world.run(before, 10, nullptr));
    const float startX = world.state->world.cameraCenter.x;

    // A synthetic press of D, held for the whole run, as the window system would report it.
    ASSERT_TRUE(world.run(after, 30, [] { ImGui::GetIO().KeysDown[static_cast<int>(Key::D)] = true; }));
    EXPECT_GT(world.state->world.cameraCenter.x, startX + 200.0f);

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<unsigned char> a = ReadPixels(before, w1, h1);
    const std::vector<unsigned char> b = ReadPixels(after, w2, h2);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t changed = 0;
    size_t distinct = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++changed;
        if (i >= 3 && (a[i] != a[i - 3] || a[i + 1] != a[i - 2])) ++distinct;
    }
    const size_t pixels = a.size() / 3;
    EXPECT_GT(distinct, pixels / 200) << "the first shot is not one flat colour";
    EXPECT_GT(changed, pixels / 20) << "the view moved between the shots";
}

} // namespace
} // namespace Process
