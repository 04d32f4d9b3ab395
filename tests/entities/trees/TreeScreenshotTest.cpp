// The twelve species in a real window, grown side by side for a simulated year, in summer,
// autumn and winter, and up close. Each picture is one frame of the world view in six panels (three
// across, two down); the PNGs are kept for a person to look at
// when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "TreeGameState.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <string>

namespace Process::testing {
namespace {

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
        // A tree stands at about its full size after its first year: two more years changed none of
        // the pictures visibly and took two thirds of the test's processor time.
        world.growYears(1.0f);
        world.game().showMainMenu = false;
    }

    // The world view of one frame drawn once per panel: each time at the window's origin with the
    // panel's size, then moved into its place.
    void draw(const std::array<PanelView, kPanelCount>& panels) {
        TreeGameState& state = world.game();
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const vec2 panelSize = kWindowSize / vec2(kPanelsAcross, kPanelCount / kPanelsAcross);
        for (int i = 0; i < kPanelCount; ++i) {
            const vec2 origin = panelSize * vec2(i % kPanelsAcross, i / kPanelsAcross);
            Testing::DrawInPanel(drawList, origin, panelSize, [&] {
                state.viewSize = panelSize;
                world.lookAt(panels[static_cast<std::size_t>(i)].centre,
                             panels[static_cast<std::size_t>(i)].scale);
                renderer.render(state);
            });
        }
    }

    // Up close, the crowns of six species with their own leaves and needles.
    std::array<PanelView, kPanelCount> closeUps() {
        std::array<PanelView, kPanelCount> close{};
        const int species[kPanelCount] = {0, 1, 2, 6, 7, 9};
        for (int i = 0; i < kPanelCount; ++i) {
            const Tree& tree = world.container(kSpecies[species[i]]).at<Tree>(0);
            close[static_cast<std::size_t>(i)] = {(tree.stem().boundsMin + tree.stem().boundsMax) * 0.5f,
                                                  0.45f};
        }
        return close;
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
    // Summer, up close in summer, late in the fall before the first frost takes the leaves, and
    // winter: each set up in one frame of the one window and shot in the next.
    struct Shot {
        const char* name;
        float yearPhase;
        float winter;
        bool close;
    };
    const Shot shots[] = {{"trees_summer.png", 0.5f, 0.0f, false},
                          {"trees_summer_close.png", 0.5f, 0.0f, true},
                          {"trees_autumn.png", 0.88f, 0.0f, false},
                          {"trees_winter.png", 0.05f, 1.0f, false}};
    Testing::ScreenshotWindow window{ivec2(kWindowSize)};
    std::array<PanelView, kPanelCount> panels{};
    ASSERT_TRUE(window.run(2 * static_cast<int>(std::size(shots)), [&](int frame) {
        const Shot& shot = shots[frame / 2];
        if (frame % 2 == 0) {
            forest.world.setSeason(shot.yearPhase, shot.winter);
            panels = shot.close ? forest.closeUps() : Forest::AllSpecies();
        }
        forest.draw(panels);
        if (frame % 2 == 1) window.shoot(shot.name);
    }));

    EXPECT_TRUE(Testing::ShotsShowAndDiffer(window.picture("trees_summer.png"),
                                            window.picture("trees_winter.png"), 1.0 / 100, 1.0 / 100))
        << "summer shows trees, and winter differs from it";
}

} // namespace
} // namespace Process::testing
