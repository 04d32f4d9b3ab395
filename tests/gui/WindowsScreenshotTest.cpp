// The settings, statistics and evolutions windows drawn in a real window with the game's fonts, in
// English and in Simplified Chinese. Set WILDMERE_TEST_PICTURES to a folder to keep the pictures.
#include "ScreenshotWindow.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "gui/SettingsWindow.h"
#include "gui/StatisticsWindow.h"
#include "menu/EvolutionsWindow.h"
#include "menu/MainMenuGUI.h"
#include "text/FontLoader.h"
#include "widgets/ImGuiCompat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Process {
namespace {

using testing::TestWorld;

// Two languages times three windows make six shots of four frames, 24 frames in one run. Before
// each frame the hook picks the language and loads glyphs, then the draw callback shows one window
// and keeps a picture on the shot's last frame. The pictures are compared by name once the run has
// ended.
TEST(WindowsScreenshotTest, SettingsStatisticsAndEvolutionsInEnglishAndChinese) {
    // Both skips return before the world and the window are built.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    if (!std::filesystem::exists(std::string(WILDMERE_ASSET_DIR) + "/fonts/ui_text.ttf"))
        GTEST_SKIP() << "font packages not installed";
    TestWorld world;
    world.useTextTable();
    world.setView(vec2(1280.0f, 800.0f));
    TreeGameState& state = world.game();
    EntityStats& birch = state.world.entityStats[EntityType::Birch];
    // The figures are set by hand and have to agree with each other: 145 gained less 100 spent
    // gives the birch's 45, and the deer, with 30 spent and nothing gained, shows a negative
    // profit. Each total equals the sum of its activity entries.
    birch.entries[BPHistoryType::BPProfit].value = 45;
    birch.entries[BPHistoryType::BPGained].value = 145;
    birch.entries[BPHistoryType::BPGained].entries[Activity::ReleaseSeed].value = 145;
    birch.entries[BPHistoryType::BPSpent].value = 100;
    birch.entries[BPHistoryType::BPSpent].entries[Activity::Purchase].value = 100;
    EntityStats& deer = state.world.entityStats[EntityType::Deer];
    deer.entries[BPHistoryType::BPProfit].value = -30;
    deer.entries[BPHistoryType::BPSpent].value = 30;
    deer.entries[BPHistoryType::BPSpent].entries[Activity::Purchase].value = 30;
    deer.entries[BPHistoryType::NumberOf].value = 3;
    deer.entries[BPHistoryType::NumberOf].entries[Activity::Poop].value = 3;
    state.settings.levelProgress["level_a_new_seed"].completed = true;
    state.settings.levelProgress["level_hunting_grounds"].completed = true;
    state.settings.evolutions = {Evolution::MoreStartingPoints, Evolution::Eraser};
    MainMenuGUI menu;
    // Matches the two levels marked completed above; the count is a separate value, so change both
    // together.
    menu.completedLevelCount = 2;

    FontLoader loader;
    loader.assetFolder = std::string(WILDMERE_ASSET_DIR) + "/";
    const std::vector<Language> languages{Language::English, Language::ChineseSimplified};
    const std::vector<std::string> windows{"settings", "statistics", "evolutions"};
    // Each picture gets four frames: the fonts of new text arrive after it is first drawn, and a window
    // that opens lays itself out in its first frame.
    constexpr int kFramesPerShot = 4;
    const int shots = static_cast<int>(languages.size() * windows.size());
    // The number of the frame about to begin. The callbacks hold it, the loader and the state by
    // reference, so these are declared before the window and outlive it.
    int frame = 0;
    Testing::ScreenshotWindow window(ivec2(1280, 800));
    window.params.assetFolder = WILDMERE_ASSET_DIR;
    window.params.clearColor = {0.35f, 0.5f, 0.4f, 1.0f};
    window.params.callbacks.beforeNewFrame = [&] {
        // Shots 0 to 2 are English and 3 to 5 Chinese: frame 12 gives shot 3, and 3 / 3 is
        // language 1. After the last draw frame is 24, whose shot 6 would index past the
        // languages; the min holds it at 5.
        state.localization.setLanguage(static_cast<int>(
            languages[std::min(frame / kFramesPerShot, shots - 1) / static_cast<int>(windows.size())]));
        loader.loadMissingGlyphs(ImGui::GetIO().Fonts, state.localization, 1.0f, DpiFontLoadingFactor(),
                                 DpiWindowSizeFactor());
    };
    ASSERT_TRUE(window.run(shots * kFramesPerShot, [&](int number) {
        frame = number + 1;
        const int shot = number / kFramesPerShot;
        const std::string& name = windows[static_cast<size_t>(shot) % windows.size()];
        ImGui::PushID(shot);
        if (name == "settings") ShowSettingsWindow(state);
        if (name == "statistics") ShowGlobalStatisticsWindow(state);
        if (name == "evolutions") ShowEvolutionsWindow(menu, state);
        ImGui::PopID();
        // Frame 15 is the last of shot 3, so it is kept as settings_1.png, the suffix being the
        // language's index.
        if (number % kFramesPerShot == kFramesPerShot - 1)
            window.shoot(name + "_" + std::to_string(shot / windows.size()) + ".png");
    }));
    for (const std::string& name : windows) {
        const Testing::Picture& english = window.picture(name + "_0.png");
        const Testing::Picture& chinese = window.picture(name + "_1.png");
        // An expectation, not an assertion, so one failing window does not keep the others from
        // being compared.
        EXPECT_TRUE(Testing::ShotsShowAndDiffer(english, chinese, 0.01, 0.001)) << name;
    }
}

} // namespace
} // namespace Process
