// The main menu's small windows: the crash report after a crashed run, the credits and licences (also
// when their files cannot be read) and the campaign-complete congratulation, on a headless interface.
#include "menu/MenuWindows.h"
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "menu/MainMenuGUI.h"
#include "platform/UserFolder.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>

namespace Process {
namespace {

using testing::TestWorld;

// Drives the main menu frame by frame without a display and checks which of its windows open,
// which close again and where they stand. SetUp points the asset and per-user folders at known
// places before the text table is loaded, and TearDown puts both back. Each frame() applies one
// change of input and draws the menu in a full-size host window. The tests then read the menu's
// open flags and the game state that the menu shares with them.
class MenuWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAssetFolder(std::string(WILDMERE_SOURCE_DIR) + "/assets/");
        SetApplicationDataFolderOverride(userFolder.path());
        // Asset texts are kept for the whole process after their first read, so one read by an
        // earlier test, perhaps from another folder, would be served here. TearDown forgets them
        // again for the next test.
        ForgetAssetTexts();
        world.useTextTable();
        world.setView(vec2(1280.0f, 800.0f));
    }
    void TearDown() override {
        ForgetAssetTexts();
        SetApplicationDataFolderOverride({});
        SetAssetFolder(previousAssets);
    }
    TreeGameState& state() { return world.game(); }
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        gui.NextFrame(input);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        // As the runner's host: focusing it must not lift it above its own windows.
        ImGui::Begin("##host", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        ImGui::SetWindowFocus();
        menu.show(state(), {});
        ImGui::End();
    }

    // Declared first and so destroyed last: the folder outlives the world and the menu.
    Testing::TempFolder userFolder;
    // Taken while the fixture is constructed, before SetUp changes the folder, so TearDown can
    // restore it.
    std::string previousAssets = AssetFolder();
    TestWorld world;
    testing::HeadlessGui gui;
    MainMenuGUI menu;
};

TEST_F(MenuWindowsTest, AfterACrashedRunTheMenuOffersTheOldLogAndCopiesIt) {
    state()._previousCrashLog = "[critical] Assertion failed: the last run\n";
    frame();
    ASSERT_TRUE(menu.crashReportWindowOpen);
    frame([](ImGuiIO& io) {
        io.KeyCtrl = true;
        io.KeysDown[static_cast<int>(Key::C)] = true;
    });
    EXPECT_STREQ(ImGui::GetClipboardText(), "[critical] Assertion failed: the last run\n");
    EXPECT_TRUE(menu.crashReportWindowOpen) << "copying keeps the window";
    // The keys go up before the mouse is used, so that the click below is a plain one without
    // Ctrl.
    frame([](ImGuiIO& io) {
        io.KeyCtrl = false;
        io.KeysDown[static_cast<int>(Key::C)] = false;
    });
    // A click on the dimmed area closes it and forgets the log.
    frame([](ImGuiIO& io) { io.MousePos = ImVec2(60.0f, 400.0f); });
    // Press and release take a frame each because ImGui finds a click by comparing the button with
    // the frame before.
    frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    EXPECT_FALSE(menu.crashReportWindowOpen);
    EXPECT_TRUE(state()._previousCrashLog.empty());
}

TEST_F(MenuWindowsTest, TheLicencesAndPlaytestersAreReadOnceAndAMissingFileShowsAnEmptyWindow) {
    EXPECT_GT(AssetTextOnce("open_source_licenses.txt").size(), 1000u);
    EXPECT_FALSE(AssetTextOnce("playtesters.txt").empty());
    Testing::TempFolder assets;
    // Nothing is written to this folder, so a text that is still found can only be the kept one.
    SetAssetFolder(assets.slash());
    EXPECT_FALSE(AssetTextOnce("playtesters.txt").empty()) << "kept from the first read";
    ForgetAssetTexts();
    EXPECT_TRUE(AssetTextOnce("open_source_licenses.txt").empty());
    frame();
    menu.creditsWindowOpen = true;
    menu.licensesWindowOpen = true;
    frame();
    frame();
    EXPECT_TRUE(menu.creditsWindowOpen);
    EXPECT_TRUE(menu.licensesWindowOpen) << "drawn empty, the program goes on";
}

TEST_F(MenuWindowsTest, TheSettingsAndCreditsStandBesideTheMenusEntries) {
    frame();
    const vec2 low = state().ui.menuEntriesMin;
    const vec2 high = state().ui.menuEntriesMax;
    // Five lines stacked are taller than four line heights; entries side by side would be about
    // one.
    ASSERT_GT(high.y - low.y, 4.0f * ImGui::GetTextLineHeight()) << "the five entries, one under the other";
    EXPECT_NEAR((low.x + high.x) * 0.5f, 640.0f, 2.0f) << "centred";
    for (bool* open : {&menu.settingsWindowOpen, &menu.creditsWindowOpen}) {
        *open = true;
        frame();
        const ImGuiWindow* box = nullptr;
        // ImGui names a child window parent/name_id, hence the slash and the underscore in the
        // search. Closed windows stay in this list, so Active picks out those drawn in this frame.
        for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            const std::string name = window->Name;
            if (window->Active &&
                (name.find("/Settings_") != std::string::npos || name.find("/Credits_") != std::string::npos))
                box = window;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_GE(box->Pos.x, high.x) << "right of the entries, which stay readable";
        EXPECT_LE(box->Pos.x + box->Size.x, 1280.0f);
        *open = false;
        // Draws once with the window closed, so that it is no longer active when the next one is
        // looked for.
        frame();
    }
}

TEST_F(MenuWindowsTest, ThePlaytestersNoteIsInThePlayersLanguageWithTheNamesUnderIt) {
    // One line for each case the reader must handle: a # note, a name ending in \r\n, an empty
    // line, a line of spaces only and a plain name. Just the two names remain, joined by \n with
    // none at the end.
    const std::string file = "# a note for the editor\nAstrid Berg\r\n\n  \nLin Wei\n";
    for (const Language language : {Language::English, Language::ChineseSimplified, Language::Russian}) {
        state().localization.setLanguage(static_cast<int>(language));
        const std::string note = state().localization.text("playtesters_note");
        EXPECT_EQ(PlaytestersText(state().localization, file), note + "\n\nAstrid Berg\nLin Wei");
        if (language != Language::English)
            EXPECT_EQ(note.find("was played and tested"), std::string::npos) << "not the English note";
    }
    state().localization.setLanguage(static_cast<int>(Language::ChineseSimplified));
    const std::string shipped = PlaytestersText(state().localization, AssetTextOnce("playtesters.txt"));
    // Without names the result is the note alone, without the blank line that otherwise parts the
    // two.
    EXPECT_EQ(shipped, state().localization.text("playtesters_note")) << "the shipped file names nobody yet";
    EXPECT_EQ(shipped.find("the team"), std::string::npos) << shipped;
}

TEST_F(MenuWindowsTest, TheCampaignCompleteWindowOpensOnceAndEscapeClosesIt) {
    // Completion is recorded in the settings under the level's key, not on the campaign's own
    // rows, and before the first frame, which is the one expected to open the window.
    for (const CampaignLevel& level : state().campaign.levels)
        state().settings.levelProgress[level.key].completed = true;
    frame();
    EXPECT_TRUE(menu.campaignCompleteWindowOpen);
    EXPECT_TRUE(state().settings.hasShownCampaignCompleteInfo) << "set as it opens";
    frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = true; });
    frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = false; });
    EXPECT_FALSE(menu.campaignCompleteWindowOpen);
    // Makes the menu start afresh while the settings stay: every level is still completed, so only
    // hasShownCampaignCompleteInfo can keep the window shut.
    menu.initialized = false;
    frame();
    EXPECT_FALSE(menu.campaignCompleteWindowOpen) << "once per user";
}

} // namespace
} // namespace Process
