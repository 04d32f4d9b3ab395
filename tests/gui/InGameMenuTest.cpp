// The in-game menu, its questions and the victory window over a running world, on a headless interface.
#include "gui/InGameMenu.h"
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "gui/TreeGameGUI.h"
#include "gui/WaitForSaves.h"
#include "gui/WorldSaving.h"
#include "model/Campaign.h"
#include "platform/SavePaths.h"
#include "platform/UserFolder.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <utility>

namespace Process {
namespace {

using testing::WaitForSaves;

using testing::TestWorld;

// Drives the game's interface one headless frame at a time: a test sets flags in the shared game
// state or feeds key states to ImGui, and reads the outcome back from that state. Frames normally
// go through ShowTreeGameGUI, but where a test needs requests carried out in a set order it calls
// PostDueSave and then CarryOutFrameRequests itself. A save goes on after the frame that posted
// it, so tests call WaitForSaves before they look at the file or expect the saving flag to drop.
// The files land in a temporary user folder that lives as long as the fixture.
class InGameMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAssetFolder(std::string(WILDMERE_SOURCE_DIR) + "/assets/");
        // The override comes before PrepareSaveFolders, so that the folders are made in the
        // temporary directory and not in the user's own.
        SetApplicationDataFolderOverride(userFolder.path());
        ASSERT_EQ(PrepareSaveFolders(), "");
        world.flatGround(0.0f);
        world.useTextTable();
        world.setView(vec2(1280.0f, 800.0f));
        // Starts outside the main menu, so that a test which exits to it can see the flag turn
        // true.
        state().showMainMenu = false;
    }
    void TearDown() override {
        // Comes first because a save still being written needs the temporary folder and the
        // override that the next lines and the destructors take away.
        WaitForSaves(state());
        SetApplicationDataFolderOverride({});
        SetAssetFolder(previousAssets);
    }

    // Input is applied as the ImGui frame starts. Without a callback no key is changed here, so a
    // test that presses a key also has to release it. The host window covers the same 1280 by 800
    // that SetUp gives the world as its view.
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        gui.NextFrame(input);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ShowTreeGameGUI(state());
        ImGui::End();
    }
    // Takes two frames, one with the key down and one with it up. Without the release, a second
    // call would look like a key still held and not like a new press.
    void escape() {
        frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = true; });
        frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = false; });
    }
    // What the menu button and Escape over the world do.
    void openMenu() {
        state().ui.openPanel = OpenPanel::Menu;
        // Marks the opening frame, so that an Escape still held from opening the menu does not
        // close it at once.
        state().menuJustOpened = true;
    }

    TreeGameState& state() { return world.game(); }

    Testing::TempFolder userFolder;
    // Read while the fixture is constructed, before SetUp changes the asset folder, so TearDown
    // can put the earlier value back.
    std::string previousAssets = AssetFolder();
    TestWorld world;
    testing::HeadlessGui gui;
};

TEST_F(InGameMenuTest, TheMenuPausesAndEscapeClosesADialogBeforeItResumes) {
    // Set to false so the two settings can be told apart: the world's flag turns true while the
    // menu is open and must return to this false on resuming.
    state().settings.disableTutorial = false;
    openMenu();
    frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = true; });
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Menu) << "the press that opened the menu does not close it";
    EXPECT_FALSE(state().running);
    EXPECT_TRUE(state().inputDisabled);
    EXPECT_TRUE(state().world.disableTutorial);
    // Releases the key held since the opening frame, so the next escape() is a fresh press.
    frame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Escape)] = false; });

    state().ui.exitConfirmOpen = true;
    escape();
    EXPECT_FALSE(state().ui.exitConfirmOpen);
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Menu) << "the question went first";
    escape();
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);
    EXPECT_TRUE(state().running);
    EXPECT_FALSE(state().inputDisabled);
    EXPECT_FALSE(state().world.disableTutorial) << "the player's own tutorial setting is back";
}

TEST_F(InGameMenuTest, ExitingToTheMenuResetsTheInterfaceAfterTheFramesSave) {
    world.playLevel("level_a_new_seed");
    openMenu();
    state().ui.plantSearchText = "birch";
    state().speed = 9.0f;
    frame();
    // The victory window's "save and exit": the save is posted, then the game leaves in the same frame.
    state().ui.requests = {};
    state().ui.victoryWindowOpen = true;
    state().ui.requests.save = true;
    state().ui.requests.exitToMenu = true;
    // The save is posted before the requests are carried out, because leaving for the menu resets
    // the interface state, requests included.
    PostDueSave(state(), true);
    CarryOutFrameRequests(state());
    EXPECT_TRUE(state().showMainMenu);
    EXPECT_TRUE(state().isSaving) << "the menu waits for it behind its saving cover";
    EXPECT_EQ(state().speed, 1.0f);
    EXPECT_TRUE(state().ui.plantSearchText.empty()) << "the interface state starts over";
    EXPECT_FALSE(state().ui.victoryWindowOpen);
    WaitForSaves(state());
    EXPECT_TRUE(std::filesystem::exists(SaveFilePath(false, "level_a_new_seed", ".zip").path));
}

// A save leaves the clock as it found it: a game the player paused with Space stays paused through an
// autosave and through Ctrl+S, and one left running runs on. Only the menu's save, whose resume waits
// behind the saving cover, starts the clock once the file is written.
TEST_F(InGameMenuTest, ASaveLeavesAPausedGamePausedAndOnlyTheMenusSaveResumesIt) {
    world.playLevel("level_a_new_seed");
    // One frame posts the save, the wait lets the writing end, and one more frame lets the game
    // take up the result. Only after that last frame is isSaving expected to be false.
    const auto frameUntilSaved = [&](const std::function<void(ImGuiIO&)>& input) {
        frame(input);
        EXPECT_TRUE(state().isSaving);
        WaitForSaves(state());
        frame();
        EXPECT_FALSE(state().isSaving);
    };
    const auto ctrlS = [](bool down) {
        // Captures the flag by value, since the returned handler runs after this call has ended.
        // Ctrl and S change together, so passing false lets go of both.
        return [down](ImGuiIO& io) {
            io.KeyCtrl = down;
            io.KeysDown[static_cast<int>(Key::S)] = down;
        };
    };
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "paused");
        state().running = running;
        state().settings.autoSaveIntervalInMinutes = 1;
        state().time = 200.0f;
        state().nextAutoSaveTime = 100.0f; // due
        frameUntilSaved(nullptr);
        EXPECT_TRUE(state().isAutoSaving);
        EXPECT_EQ(state().running, running) << "after an autosave";
        // Zero keeps a further autosave out of the second half, where the save must come from the
        // keys alone.
        state().settings.autoSaveIntervalInMinutes = 0;

        frameUntilSaved(ctrlS(true));
        frame(ctrlS(false));
        EXPECT_FALSE(state().isAutoSaving) << "Ctrl+S saved by hand";
        EXPECT_EQ(state().running, running) << "after Ctrl+S";
    }

    // The menu's save: the menu paused the game, and it goes on once the save is written.
    openMenu();
    frame();
    ASSERT_FALSE(state().running);
    state().ui.requests = {};
    // Builds the frame by hand so the requests are set right before the calls that act on them, in
    // the order post, show the cover, carry out.
    gui.NextFrame();
    ImGui::Begin("##host");
    state().ui.requests.save = true;
    state().ui.requests.resume = true;
    PostDueSave(state(), true);
    ShowSavingIndicator(state());
    CarryOutFrameRequests(state());
    ImGui::End();
    EXPECT_FALSE(state().running) << "paused behind the saving cover while the file is written";
    WaitForSaves(state());
    frame();
    EXPECT_TRUE(state().running) << "resumed once written";
}

TEST_F(InGameMenuTest, RestartingALevelGivesAFreshWorldOfItsTerrain) {
    CampaignLevel& level = world.playLevel("level_a_new_seed");
    // Moves the frame counter off zero, so that the zero after the restart proves a new world.
    world.run(30);
    ASSERT_GT(state().world.frameNumber, 0u);
    RestartCurrentLevel(state());
    EXPECT_EQ(state().world.frameNumber, 0u);
    EXPECT_EQ(state().world.settings.groundNoise.name, level.settings.groundNoise.name);
    EXPECT_FALSE(level.settings.groundNoise.name.empty()) << "read from the level's file";

    // A level without a terrain file keeps the terrain it has.
    level.fileName.clear();
    // A value no terrain file supplied: if the restart read a file after all, this name would be
    // overwritten.
    level.settings.groundNoise.name = "kept";
    RestartCurrentLevel(state());
    EXPECT_EQ(state().world.settings.groundNoise.name, "kept");
}

TEST_F(InGameMenuTest, SaveAsChecksTheNameAndAsksBeforeReplacingAnotherForest) {
    CampaignLevel forest;
    forest.key = "Old wood";
    forest.isFreeplay = true;
    state().currentLevelKey = "Old wood";
    UIState& ui = state().ui;
    // Receives a text key when the name is refused. It is empty when the name is fine but taken,
    // and then the question is asked instead.
    const char* problem = "";

    ui.saveAsName = "../outside";
    EXPECT_FALSE(AcceptSaveAsName(state(), forest, false, problem));
    EXPECT_STREQ(problem, ForestNameProblemTextKey(CheckForestName("../outside")));
    EXPECT_EQ(state().currentLevelKey, "Old wood");

    // A campaign level's key is refused as the new-forest window refuses it: the save would replace
    // the level's own.
    ui.saveAsName = state().campaign.levels.front().key;
    EXPECT_FALSE(AcceptSaveAsName(state(), forest, false, problem));
    EXPECT_STREQ(problem, "forest_name_reserved");
    EXPECT_FALSE(SaveAsQuestionAsked());
    EXPECT_FALSE(ui.requests.save);
    EXPECT_EQ(state().currentLevelKey, "Old wood");
    EXPECT_EQ(forest.key, "Old wood");

    const std::string taken = SaveFilePath(true, "Birch hill", ".zip").path;
    // Plain text is enough here, because the check is about a file of that name existing, not
    // about its content.
    std::ofstream(taken) << "another forest";
    ui.saveAsOpen = true;
    ui.saveAsName = "Birch hill";
    EXPECT_FALSE(AcceptSaveAsName(state(), forest, false, problem));
    EXPECT_STREQ(problem, "");
    EXPECT_TRUE(SaveAsQuestionAsked()) << "a taken name asks first";
    EXPECT_EQ(state().currentLevelKey, "Old wood");

    // Cleared so that the save and resume requests seen below can come only from the accepted
    // name.
    ui.requests = {};
    // True stands for the player having agreed to replace the file, so the same taken name now
    // passes and both the level key and the forest's key change.
    EXPECT_TRUE(AcceptSaveAsName(state(), forest, true, problem));
    EXPECT_EQ(state().currentLevelKey, "Birch hill");
    EXPECT_EQ(forest.key, "Birch hill");
    EXPECT_TRUE(ui.requests.save);
    EXPECT_TRUE(ui.requests.resume);
    EXPECT_FALSE(ui.saveAsOpen);
}

TEST_F(InGameMenuTest, TheCelebrationSpawnsOneSparkPerFrameUpToSixtyFour) {
    CelebrationParticles celebration;
    celebration.start(10.0f);
    // Ten and a half frames of 1/60 s give 11 sparks: one at the start and one for each full
    // frame. The half frame keeps rounding from tipping the count.
    celebration.advance(10.0f + 10.5f / 60.0f, vec2(100.0f, 100.0f), 1.0f);
    EXPECT_EQ(celebration.particles.size(), 11u);
    // Another 120 frames would bring the count to 131 without the cap.
    for (int frame = 1; frame <= 120; ++frame)
        celebration.advance(10.0f + (10.5f + frame) / 60.0f, vec2(100.0f, 100.0f), 1.0f);
    EXPECT_EQ(celebration.particles.size(), CelebrationParticles::kMaxParticles);
    const CelebrationParticles::Particle& first = celebration.particles[0];
    // Screen y grows downwards, so a rising spark has a negative speed, and a value above -400
    // means a slower rise.
    EXPECT_GT(first.velocity.y, -500.0f + 100.0f) << "gravity has slowed the rise";
    EXPECT_GE(first.color & 0xFFu, 200u);
    // ImGui packs red in the lowest byte and alpha in the highest. For 0xFF00B4FF the shift leaves
    // 0xFF00, which is alpha 255 and blue 0, while the low byte gives red 255.
    EXPECT_EQ(first.color >> 16, 0xFF00u) << "opaque, no blue: yellow to orange";

    // A frame longer than half a second restarts the clocks instead of catching up.
    const vec2 before = celebration.particles[0].position;
    // The last step ended at about 12.2 s, so this is a jump of nearly 8 s.
    celebration.advance(20.0f, vec2(100.0f, 100.0f), 1.0f);
    EXPECT_EQ(celebration.particles[0].position, before);
    EXPECT_EQ(celebration.updateClock, 20.0f);

    // Two seconds after the start at 10, having nothing to draw is not enough to end it; at 13.5
    // the three seconds have passed as well.
    celebration.finishFrame(12.0f, 0);
    EXPECT_TRUE(celebration.active);
    celebration.finishFrame(13.5f, 0);
    EXPECT_FALSE(celebration.active) << "over after 3 s with nothing left to draw";
}

TEST_F(InGameMenuTest, TheVictoryWindowPausesAndEscapeClosesTheStatisticsFirst) {
    world.playLevel("level_a_new_seed");
    state().ui.victoryWindowOpen = true;
    // Set beforehand so the frame can be seen to clear it.
    state().ui.justSaved = true;
    frame();
    EXPECT_FALSE(state().running);
    EXPECT_TRUE(state().inputDisabled);
    EXPECT_FALSE(state().ui.justSaved) << "leaving after a victory asks about the progress";
    EXPECT_TRUE(TheCelebration().active);

    state().ui.statisticsOpen = true;
    escape();
    EXPECT_FALSE(state().ui.statisticsOpen);
    EXPECT_TRUE(state().ui.victoryWindowOpen);
    escape();
    EXPECT_FALSE(state().ui.victoryWindowOpen) << "Escape keeps playing";
    EXPECT_TRUE(state().running);
    EXPECT_FALSE(state().inputDisabled);
}

// The screen rectangle of what a window drew in white (the in-game menu's entries are white text).
std::pair<ImVec2, ImVec2> WhiteSpan(const char* windowPart) {
    // The corners start inverted, so the first white vertex sets both. If nothing white is drawn
    // they stay inverted, and the caller's check that the top lies above the bottom fails.
    ImVec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        // ImGui keeps windows in its list after they stop being shown, so inactive ones are
        // skipped. The name is matched in part because a child window's name also holds its
        // parent's name and an id.
        if (!window->Active || std::string(window->Name).find(windowPart) == std::string::npos) continue;
        for (const ImDrawVert& v : window->DrawList->VtxBuffer)
            if (v.col == 0xFFFFFFFF) {
                low = ImVec2(std::min(low.x, v.pos.x), std::min(low.y, v.pos.y));
                high = ImVec2(std::max(high.x, v.pos.x), std::max(high.y, v.pos.y));
            }
    }
    return {low, high};
}

// Gives the first match in ImGui's own window order, or null when no shown window has the text in
// its name. ImGui owns the window.
const ImGuiWindow* ActiveWindow(const std::string& name) {
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && std::string(window->Name).find(name) != std::string::npos) return window;
    return nullptr;
}

TEST_F(InGameMenuTest, TheQuestionsAndTheSettingsLeaveTheMenusEntriesInSight) {
    world.playLevel("level_a_new_seed");
    openMenu();
    frame();
    const std::pair<ImVec2, ImVec2> entries = WhiteSpan("/InGameMenu_");
    const ImVec2 entriesMin = entries.first;
    const ImVec2 entriesMax = entries.second;
    ASSERT_LT(entriesMin.y, entriesMax.y) << "the entries are drawn";
    const auto apart = [&](const ImGuiWindow* box) {
        // Two boxes are apart when one lies wholly beyond an edge of the other; touching counts as
        // apart. With entries ending at x = 300, a box starting at 300 passes and one starting at
        // 299 needs another side to clear.
        return box->Pos.x >= entriesMax.x || box->Pos.x + box->Size.x <= entriesMin.x ||
               box->Pos.y >= entriesMax.y || box->Pos.y + box->Size.y <= entriesMin.y;
    };
    // "Exit to menu" with unsaved progress asks first: beside the entries, "Save game" among them.
    state().ui.exitConfirmOpen = true;
    frame();
    const ImGuiWindow* question = ActiveWindow("/Restart Level_");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(apart(question)) << question->Pos.x << " " << question->Pos.y;
    // Closed again so that the settings window is measured without the question beside it.
    state().ui.exitConfirmOpen = false;

    state().ui.settingsOpen = true;
    frame();
    const ImGuiWindow* settings = ActiveWindow("/Settings_");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(apart(settings)) << settings->Pos.x << " " << settings->Pos.y;
}

} // namespace
} // namespace Process
