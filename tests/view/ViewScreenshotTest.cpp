// The world view in a real window: a lake-valley world with its sky, mountains, ground, soil, grass,
// lakes and stones, shot once, then again after the player held the D key.
#include "ScreenshotWindow.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "entities/terrain/Groundwater.h"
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
    // A world with the given terrain preset, or (empty) the terrain a new free-play world starts with.
    explicit WorldInWindow(const std::string& preset = "lake_valleys") {
        const std::string assets = std::string(WILDMERE_SOURCE_DIR) + "/assets/";
        uint64_t nodeIds = 1;
        Graph document;
        error = LoadParameterDocument(assets + "tree_game.json", nodeIds, document);
        if (!error.empty()) return;
        ParameterSet& set = document.nodes.back();
        set.createMissing = true;
        state->parameters.load(set);

        GameWorldSettings& settings = state->world.settings;
        if (!preset.empty()) {
            rapidjson::Document noise;
            error = LoadDocumentFromFile(assets + "ground_noise/" + preset + ".json", noise);
            if (!error.empty()) return;
            settings.groundNoise.setupFromJSON(noise["groundNoise"]);
            settings.hasWaterLevel = settings.groundNoise.hasWaterLevel;
            settings.bgType = BackgroundType::Mountains;
            settings.surfaceStoneAmount = ResourceAmount::Lots;
            settings.undergroundStoneAmount = ResourceAmount::Lots;
        }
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

    EXPECT_TRUE(Testing::ShotsShowAndDiffer(window.picture("view_before.png"),
                                            window.picture("view_after.png"), 1.0 / 200, 1.0 / 20))
        << "the landscape shows, and the view moved between the shots";
}

// The starting world's pockets lie a few screens from its centre; the view goes to the nearest one
// while the soil layer shows, and the picture is compared with the same view without pockets.
TEST(ViewScreenshot, TheStartingWorldShowsItsGroundwaterPockets) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WorldInWindow world("");
    ASSERT_EQ(world.error, "");
    Testing::ScreenshotWindow window;
    TreeGameState& state = *world.state;
    state.world.rawCameraScale = 1.0f;
    // As after the player bought land on both sides: the first pockets lie beyond the first chunks.
    state.world.unlockedChunksWest = 6;
    state.world.unlockedChunksEast = 6;
    // Grow the ground a few screens each way, where the starting world's pockets lie.
    for (float x : {-6000.0f, 6000.0f}) {
        state.world.cameraCenter.x = x;
        ASSERT_TRUE(window.run(2, [&](int) { world.frame(); }));
    }
    const EntityTypeRecord& pockets = state.entityTypeRecord(EntityType::Groundwater);
    ASSERT_GT(pockets.entityCount(), 0) << "the starting world places groundwater";
    vec2 nearest(1e9f);
    for (EntityIterator it = pockets.begin(), end = pockets.end(); it != end; ++it) {
        if (std::fabs(it->position.x) < std::fabs(nearest.x)) nearest = it->position;
    }
    state.world.cameraCenter = nearest;
    state.lastPlacementTime = state.world.t; // the soil layer shows
    ASSERT_TRUE(window.shootLast("groundwater_shown.png", 3, [&](int) { world.frame(); }));
    ASSERT_LT(glm::distance(state.world.cameraCenter, nearest), 1.0f) << "the view reaches the pocket";
    state.world.untypedContainer(EntityType::Groundwater).clear<Groundwater>();
    ASSERT_TRUE(window.shootLast("groundwater_removed.png", 3, [&](int) { world.frame(); }));

    const std::vector<unsigned char>& a = window.picture("groundwater_shown.png").rgb;
    const std::vector<unsigned char>& b = window.picture("groundwater_removed.png").rgb;
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t bluer = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        if (a[i + 2] > b[i + 2] + 20 && a[i] < b[i]) ++bluer;
    }
    // A pocket of radius 40 to 100 covers thousands of pixels.
    EXPECT_GT(bluer, 3000u) << "the pocket shows as a blue blob in the soil";
}

} // namespace
} // namespace Process
