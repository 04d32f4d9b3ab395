// The twelve species in a real window, grown side by side, in summer, autumn and winter.
#include "AppRunner.h"
#include "TreeGameState.h"
#include "serialization/EntityNames.h"
#include "view/TreeGameRenderer.h"
#include "view/TreeDrawTestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

// Asks for three channels whatever the file holds, so pixel i starts at byte 3 * i. A file that
// cannot be loaded gives an empty vector, which the test checks for. The pixels are copied so that
// the loader's buffer can be freed here.
std::vector<unsigned char> ReadPixels(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> pixels(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return pixels;
}

constexpr EntityType kSpecies[] = {EntityType::Birch,  EntityType::Maple,  EntityType::Spruce, EntityType::Pine,
                                   EntityType::Alder,  EntityType::Aspen,  EntityType::Oak,    EntityType::Willow,
                                   EntityType::Rowan,  EntityType::Juniper, EntityType::Beech, EntityType::MountainBirch};
constexpr float kTreeSpacing = 800.0f;

// Grows the trees once, in the constructor, and lets every shot reuse them, so the pictures differ
// only by season and camera.
class Forest {
  public:
    Forest() {
        const auto start = std::chrono::steady_clock::now();
        float x = 0.0f;
        for (const EntityType type : kSpecies) {
            world.plant(type, vec2(x, 0.0f));
            x += kTreeSpacing;
        }
        // Called after the last tree is planted, because the trees grow in step and compete with
        // their neighbours for room.
        world.growForest(160);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("grew 12 trees in %.1f s\n", seconds);
        for (Tree& tree : AllTrees(world.game().world))
            std::printf("%s: %d branches, stem %.0f\n", EntityTypeToString(tree.treeEntityType),
                        tree.treeBranches.size(), tree.stem().length);
        world.game().showMainMenu = false;
    }

    bool shoot(const std::string& path, vec2 centre, float scale) {
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = ivec2(1280, 800);
        params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
        params.framesToRun = 2;
        params.screenshotPath = path;
        // The lambda refers to this call's arguments, which live until RunApp returns. The camera
        // is set in each frame, after the view has taken the window's real size.
        params.callbacks.showGui = [&] {
            const ImGuiIO& io = ImGui::GetIO();
            TreeGameState& state = world.game();
            state.viewSize = vec2(io.DisplaySize.x, io.DisplaySize.y);
            world.lookAt(centre, scale);
            renderer.render(state);
        };
        return RunApp(params);
    }

    TreeDrawTestWorld world;
    TreeGameRenderer renderer;
};

TEST(TreeScreenshot, TwelveSpeciesShowAndChangeWithTheSeasons) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Forest forest;
    // The trees stand from x = 0 to 11 * 800 = 8800, so 5.5 spacings, x = 4400, is the middle of
    // the row.
    const vec2 overview(kTreeSpacing * 5.5f, -900.0f);
    forest.world.setSeason(0.5f, 0.0f);
    ASSERT_TRUE(forest.shoot("trees_summer.png", overview, 0.17f));
    for (int group = 0; group < 3; ++group) {
        // Four trees to a picture: the centres are x = 1200, 4400 and 7600, and group 0 covers the
        // trees from 0 to 2400.
        const vec2 centre(kTreeSpacing * (1.5f + 4.0f * static_cast<float>(group)), -700.0f);
        ASSERT_TRUE(forest.shoot("trees_summer_" + std::to_string(group) + ".png", centre, 0.45f));
    }
    forest.world.setSeason(0.88f, 0.0f);
    ASSERT_TRUE(forest.shoot("trees_autumn.png", overview, 0.17f));
    forest.world.setSeason(0.05f, 1.0f);
    ASSERT_TRUE(forest.shoot("trees_winter.png", overview, 0.17f));

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<unsigned char> summer = ReadPixels("trees_summer.png", w1, h1);
    const std::vector<unsigned char> winter = ReadPixels("trees_winter.png", w2, h2);
    ASSERT_FALSE(summer.empty());
    // The loop below indexes both pictures with the summer one's size, so they must be equally
    // long.
    ASSERT_EQ(summer.size(), winter.size());
    size_t changed = 0;
    size_t distinct = 0;
    for (size_t i = 0; i + 2 < summer.size(); i += 3) {
        if (summer[i] != winter[i] || summer[i + 1] != winter[i + 1] || summer[i + 2] != winter[i + 2]) ++changed;
        // Compares red and green with the pixel before; the first pixel has none and is passed
        // over.
        if (i >= 3 && (summer[i] != summer[i - 3] || summer[i + 1] != summer[i - 2])) ++distinct;
    }
    const size_t pixels = summer.size() / 3;
    // For 1280 x 800 pixels the limits are 10240 changes between neighbours and 20480 pixels
    // between the seasons.
    EXPECT_GT(distinct, pixels / 100) << "the summer shot is not one flat colour";
    EXPECT_GT(changed, pixels / 50) << "summer and winter differ";
}

} // namespace
} // namespace Process::testing
