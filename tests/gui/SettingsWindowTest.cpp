// The settings window's rules and one frame of it over a headless interface.
#include "gui/SettingsWindow.h"
#include "TestWorld.h"
#include "entities/interface/InfoPopup.h"
#include "gui/InGameMenu.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Process {
namespace {

using testing::TestWorld;

// The widths are compared exactly, with no tolerance, so each must be the very float given in this
// table. The table also fixes that Japanese and Simplified Chinese share the 270 of English, while
// German is the widest at 368.
TEST(SettingsWindowTest, LongerLanguagesGetAWiderWindow) {
    for (const auto& [language, width] :
         std::vector<std::tuple<Language, float>>{{Language::English, 270.0f},
                                                  {Language::ChineseSimplified, 270.0f},
                                                  {Language::Swedish, 270.0f},
                                                  {Language::Japanese, 270.0f},
                                                  {Language::French, 320.0f},
                                                  {Language::Spanish, 320.0f},
                                                  {Language::Russian, 320.0f},
                                                  {Language::Portuguese, 340.0f},
                                                  {Language::German, 368.0f}})
        EXPECT_EQ(SettingsWindowWidth(static_cast<int>(language)), width) << static_cast<int>(language);
}

TEST(SettingsWindowTest, TheScaleComboShowsTheNearestChoiceWithinOneHundredth) {
    for (const auto& [scale, label] : std::vector<std::tuple<float, std::string>>{{0.5f, "50%"},
                                                                                  {1.249f, "125%"},
                                                                                  {1.27f, "100%"},
                                                                                  {2.0f, "200%"},
                                                                                  {3.0f, "100%"},
                                                                                  {0.76f, "75%"}})
        EXPECT_EQ(UiScaleLabel(scale), label) << scale;
}

TEST(SettingsWindowTest, AutosaveSwitchesToFiveOrOffAndTypedIntervalsStayWithinAnHour) {
    TestWorld world;
    TreeGameState& state = world.game();
    // Twelve is neither of the values the switch sets, so the 0 and the 5 below can only come from
    // the calls.
    state.settings.autoSaveIntervalInMinutes = 12;
    state.nextAutoSaveTime = 300.0f;
    SetAutosaveEnabled(state, false);
    EXPECT_EQ(state.settings.autoSaveIntervalInMinutes, 0);
    EXPECT_EQ(state.nextAutoSaveTime, -1.0f) << "scheduled afresh";
    // Set again because the first call left -1 here; otherwise the check after switching on would
    // pass even if that call rescheduled nothing.
    state.nextAutoSaveTime = 300.0f;
    SetAutosaveEnabled(state, true);
    EXPECT_EQ(state.settings.autoSaveIntervalInMinutes, 5);
    EXPECT_EQ(state.nextAutoSaveTime, -1.0f);
    // A typed 0 becomes 1 rather than switching autosave off: the interval is held to 1 to 60
    // minutes, and 0 is what the switch alone stores in this test.
    for (const auto& [typed, kept] : std::vector<std::tuple<int, int>>{
             {0, 1}, {-4, 1}, {1, 1}, {30, 30}, {60, 60}, {61, 60}, {100000, 60}})
        EXPECT_EQ(ClampedAutosaveInterval(typed), kept) << typed;
}

TEST(SettingsWindowTest, APickedLanguageReplacesTheAutomaticChoiceAndAppliesAtOnce) {
    TestWorld world;
    world.useTextTable();
    TreeGameState& state = world.game();
    // Count stands for "no language picked yet", so the test has to start from it to show that a
    // pick replaces it.
    ASSERT_EQ(state.settings.chosenLanguage, Language::Count);
    PickLanguage(state, static_cast<int>(Language::German));
    EXPECT_EQ(state.settings.chosenLanguage, Language::German);
    EXPECT_EQ(state.localization.language(), static_cast<int>(Language::German));
    EXPECT_STREQ(state.localization.text("close"), "Schließen");
    // The name comes in the language's own script although German is the current language by now.
    EXPECT_STREQ(NativeLanguageName(static_cast<int>(Language::Japanese)), "日本語");
}

TEST(SettingsWindowTest, SwitchingTheTutorialOffRemovesOnlyTheClosedInfoMarkers) {
    TestWorld world;
    world.flatGround(0.0f);
    TreeGameState& state = world.game();
    AddInfoPopup(state, EntityType::None, 0, vec2(0.0f, 50.0f), "closed");
    // The open marker stands between two closed ones, so the removal has to pass over it and go on
    // to the third.
    AddInfoPopup(state, EntityType::None, 0, vec2(100.0f, 50.0f), "open").isOpen = true;
    AddInfoPopup(state, EntityType::None, 0, vec2(200.0f, 50.0f), "closed too");
    SetTutorialDisabled(state, true);
    EXPECT_TRUE(state.settings.disableTutorial);
    world.step();
    ASSERT_EQ(world.count(EntityType::InfoPopup), 1);
    // The survivor was added second but is now at index 0; the assertion on the count keeps this
    // access within the container.
    EXPECT_TRUE(world.container(EntityType::InfoPopup).at<InfoPopup>(0).isOpen);
    SetTutorialDisabled(state, false);
    world.step();
    EXPECT_FALSE(state.settings.disableTutorial);
    EXPECT_EQ(world.count(EntityType::InfoPopup), 1) << "nothing comes back";
}

TEST(SettingsWindowTest, TheWindowDrawsInEveryLanguageAndTheInGameMenuOffersIt) {
    TestWorld world;
    world.useTextTable();
    world.setView(vec2(1280.0f, 800.0f));
    TreeGameState& state = world.game();
    EXPECT_EQ(TheInGameWindows().settings, &ShowSettingsWindow);
    EXPECT_TRUE(TheInGameWindows().statisticsAvailable);
    testing::HeadlessGui gui;
    for (int language = 0; language < kLanguageCount; ++language) {
        // This switches only the texts, not the player's setting as PickLanguage does, so
        // chosenLanguage must still be Count after the loop.
        state.localization.setLanguage(language);
        gui.NextFrame();
        // ImGui applies the position and size to the next Begin, so both calls have to come before
        // it in every frame.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration);
        EXPECT_FALSE(ShowSettingsWindow(state));
        ImGui::End();
    }
    EXPECT_EQ(state.settings.chosenLanguage, Language::Count) << "drawing changes nothing";
}

} // namespace
} // namespace Process
