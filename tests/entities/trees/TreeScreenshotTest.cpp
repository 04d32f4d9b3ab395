// The twelve species in a real window, grown side by side for some simulated years, in summer,
// autumn and winter, and up close. Each picture is one frame of the world view in six panels (three
// across, two down); the PNGs are left in the test's working folder for a person to look at.
#include "AppRunner.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace Process::testing {
namespace {

std::vector<unsigned char> ReadPixels(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> pixels(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return pixels;
}

constexpr EntityType kSpecies[] = {EntityType::Birch,   EntityType::Maple,  EntityType::Spruce,
                                   EntityType::Pine,    EntityType::Alder,  EntityType::Aspen,
                                   EntityType::Oak,     EntityType::Willow, EntityType::Rowan,
                                   EntityType::Juniper, EntityType::Beech,  EntityType::MountainBirch};
constexpr float kTreeSpacing = 1100.0f;
constexpr int kPanelsAcross = 3;
constexpr int kPanelCount = 6;
constexpr vec2 kWindowSize(1280.0f, 800.0f);

// Where a panel looks: the world point at its centre and the camera's zoom.
struct PanelView {
    vec2 centre;
    float scale;
};

class Forest {
  public:
    Forest() {
        float x = 0.0f;
        for (const EntityType type : kSpecies) {
            world.plant(type, vec2(x, 0.0f));
            x += kTreeSpacing;
        }
        world.growYears(3.0f);
        world.game().showMainMenu = false;
    }

    // The world view of one frame drawn once per panel: each time at the window's origin with the
    // panel's size, then moved into its place.
    bool shoot(const std::string& path, const std::array<PanelView, kPanelCount>& panels) {
        RunnerParams params;
        params.windowMaximized = false;
        params.windowSize = ivec2(kWindowSize);
        params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
        params.framesToRun = 2;
        params.screenshotPath = path;
        params.callbacks.showGui = [&] {
            TreeGameState& state = world.game();
            ImDrawList* drawList = ImGui::GetWindowDrawList();
            const vec2 panelSize = kWindowSize / vec2(kPanelsAcross, kPanelCount / kPanelsAcross);
            for (int i = 0; i < kPanelCount; ++i) {
                const vec2 origin = panelSize * vec2(i % kPanelsAcross, i / kPanelsAcross);
                drawList->PushClipRect(ImVec2(origin.x, origin.y),
                                       ImVec2(origin.x + panelSize.x, origin.y + panelSize.y));
                const int first = drawList->VtxBuffer.Size;
                state.viewSize = panelSize;
                world.lookAt(panels[static_cast<std::size_t>(i)].centre,
                             panels[static_cast<std::size_t>(i)].scale);
                renderer.render(state);
                for (int v = first; v < drawList->VtxBuffer.Size; ++v) {
                    drawList->VtxBuffer[v].pos.x += origin.x;
                    drawList->VtxBuffer[v].pos.y += origin.y;
                }
                drawList->PopClipRect();
            }
        };
        // The virtual display resets whenever its last client leaves, which other tests running at
        // the same time can make coincide with this window opening: then try again a moment later.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (RunApp(params)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return false;
    }

    // Two species to a panel, zoomed out as far as the tallest need.
    static std::array<PanelView, kPanelCount> AllSpecies() {
        std::array<PanelView, kPanelCount> panels{};
        for (int i = 0; i < kPanelCount; ++i)
            panels[static_cast<std::size_t>(i)] = {
                vec2(kTreeSpacing * (0.5f + 2.0f * static_cast<float>(i)), -980.0f), 0.2f};
        return panels;
    }

    TreeDrawTestWorld world;
    TreeGameRenderer renderer;
};

TEST(TreeScreenshot, TwelveSpeciesShowAndChangeWithTheSeasons) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Forest forest;
    forest.world.setSeason(0.5f, 0.0f);
    ASSERT_TRUE(forest.shoot("trees_summer.png", Forest::AllSpecies()));
    // Up close, the crowns of six species with their own leaves and needles.
    std::array<PanelView, kPanelCount> close{};
    const int closeUps[kPanelCount] = {0, 1, 2, 6, 7, 9};
    for (int i = 0; i < kPanelCount; ++i) {
        const Tree& tree = forest.world.container(kSpecies[closeUps[i]]).at<Tree>(0);
        close[static_cast<std::size_t>(i)] = {(tree.stem().boundsMin + tree.stem().boundsMax) * 0.5f, 0.45f};
    }
    ASSERT_TRUE(forest.shoot("trees_summer_close.png", close));
    // Late in the fall, before the first frost takes the leaves.
    forest.world.setSeason(0.88f, 0.0f);
    ASSERT_TRUE(forest.shoot("trees_autumn.png", Forest::AllSpecies()));
    forest.world.setSeason(0.05f, 1.0f);
    ASSERT_TRUE(forest.shoot("trees_winter.png", Forest::AllSpecies()));

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<unsigned char> summer = ReadPixels("trees_summer.png", w1, h1);
    const std::vector<unsigned char> winter = ReadPixels("trees_winter.png", w2, h2);
    ASSERT_FALSE(summer.empty());
    ASSERT_EQ(summer.size(), winter.size());
    size_t changed = 0;
    size_t distinct = 0;
    for (size_t i = 0; i + 2 < summer.size(); i += 3) {
        if (summer[i] != winter[i] || summer[i + 1] != winter[i + 1] || summer[i + 2] != winter[i + 2])
            ++changed;
        if (i >= 3 && (summer[i] != summer[i - 3] || summer[i + 1] != summer[i - 2])) ++distinct;
    }
    const size_t pixels = summer.size() / 3;
    EXPECT_GT(distinct, pixels / 100) << "the summer picture is not one flat colour";
    EXPECT_GT(changed, pixels / 100) << "summer and winter differ";
}

} // namespace
} // namespace Process::testing
