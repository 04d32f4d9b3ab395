#include "app/FrameCallback.h"

#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "entities/mammals/Deer.h"
#include "menu/MainMenuGUI.h"
#include "model/Evolution.h"
#include "platform/SteamManager.h"
#include "platform/UserFolder.h"

#include "TestPaths.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <rapidjson/document.h>

namespace Process {
namespace {

namespace fs = std::filesystem;
using Testing::ReadTextFile;
using Testing::TempFolder;
using Testing::WriteTextFile;

constexpr float kFrame = 1.0f / 60.0f;

// The game's frame callback in a GUI context without a window, with its user folder in a fresh
// temporary folder and the built assets.
class FrameCallbackTest : public ::testing::Test {
  protected:
    FrameCallbackTest() {
        SetApplicationDataFolderOverride(_folder.path());
        SetAssetFolder(WILDMERE_ASSET_DIR);
    }
    ~FrameCallbackTest() override {
        SetAssetFolder("");
        SetApplicationDataFolderOverride("");
    }

    void start() { session.setup(frameContext, steam, ""); }
    // Runs frames until `seconds` of frame time have passed.
    void runFor(float seconds) {
        const float end = frameContext.time + seconds;
        while (frameContext.time < end) {
            gui.NextFrame(nullptr, kFrame);
            session.frame(frameContext, steam);
        }
    }
    TreeGameState& state() { return *session.game.state; }

    static std::string settingsPath() { return UserSettingsPath(); }
    static rapidjson::Document settingsFile() {
        rapidjson::Document document;
        document.Parse(ReadTextFile(settingsPath()).c_str());
        return document;
    }

    TempFolder _folder;
    testing::HeadlessGui gui;
    SteamManager steam;
    FrameContext frameContext;
    GameSession session;
};

TEST_F(FrameCallbackTest, AFirstStartWritesTheSettingsWithThisBuildAtTheFirstCheck) {
    start();
    runFor(0.45f);
    EXPECT_FALSE(fs::exists(settingsPath()));
    runFor(0.1f);
    ASSERT_TRUE(fs::exists(settingsPath()));
    rapidjson::Document file = settingsFile();
    ASSERT_TRUE(file.IsObject() && file.HasMember("settings"));
    EXPECT_STREQ(file["settings"]["lastOpenedBuild"].GetString(), "169");
}

TEST_F(FrameCallbackTest, OnlyARealChangeOfASettingIsWritten) {
    start();
    runFor(0.6f);
    ASSERT_TRUE(fs::exists(settingsPath()));
    fs::remove(settingsPath());

    state().settings.musicVolume = 0.2f;
    runFor(0.1f);
    state().settings.musicVolume = 0.75f;
    runFor(1.0f);
    EXPECT_FALSE(fs::exists(settingsPath())) << "changed and changed back between two checks";

    state().settings.musicVolume = 0.3f;
    runFor(0.6f);
    ASSERT_TRUE(fs::exists(settingsPath()));
    EXPECT_FLOAT_EQ(settingsFile()["settings"]["musicVolume"].GetFloat(), 0.3f);
}

// A damaged settings file beside the good copy the safe writer keeps: the campaign progress and the
// evolutions come back from the backup, the damaged file is kept under a name of its own, the player
// is told once in the menu, and the file is whole again at the first check.
TEST_F(FrameCallbackTest, ADamagedSettingsFileIsKeptAsideAndTheProgressComesFromItsBackup) {
    UserSettings progress;
    progress.chosenLanguage = Language::English;
    progress.levelProgress["level_a_new_seed"].completed = true;
    progress.evolutions = {Evolution::Eraser};
    ASSERT_EQ(SaveUserSettings(progress), "");
    ASSERT_EQ(SaveUserSettings(progress), "") << "the second write keeps the first as the backup";
    WriteTextFile(settingsPath(), "{\"settings\": {\"musicVolume\": 0.1, ");
    start();
    EXPECT_EQ(ReadTextFile(settingsPath() + ".corrupt"), "{\"settings\": {\"musicVolume\": 0.1, ");
    EXPECT_TRUE(state().settings.levelProgress["level_a_new_seed"].completed);
    EXPECT_TRUE(state().settings.hasEvolution(Evolution::Eraser));
    EXPECT_NE(state().menuNotice.find("backup"), std::string::npos) << state().menuNotice;
    EXPECT_NE(state().menuNotice.find(settingsPath() + ".corrupt"), std::string::npos);
    runFor(0.6f);
    rapidjson::Document file = settingsFile();
    ASSERT_TRUE(file.IsObject() && file.HasMember("settings"));
    UserSettings written;
    written.setupFromJSON(file["settings"]);
    EXPECT_TRUE(written.levelProgress["level_a_new_seed"].completed);
    EXPECT_FALSE(state().menuNotice.empty()) << "shown until the player closes it";
}

// The game's start loads what needs no window on a thread of its own while the window opens: the set-up
// then finds the settings read from the backup, the player told, the game set up and the menu to come.
TEST_F(FrameCallbackTest, TheLoadingBesideTheWindowOpeningLeavesTheSetUpWhatItWouldHaveLoaded) {
    UserSettings progress;
    progress.levelProgress["level_a_new_seed"].completed = true;
    ASSERT_EQ(SaveUserSettings(progress), "");
    ASSERT_EQ(SaveUserSettings(progress), "") << "the second write keeps the first as the backup";
    WriteTextFile(settingsPath(), "{\"settings\": ");
    session.startLoadingBeforeWindow(frameContext, steam, "");
    session.setup(frameContext, steam, "");
    EXPECT_TRUE(session.game.initialized);
    EXPECT_TRUE(state().showMainMenu);
    EXPECT_TRUE(state().settings.levelProgress["level_a_new_seed"].completed);
    EXPECT_NE(state().menuNotice.find("backup"), std::string::npos) << state().menuNotice;
    runFor(0.6f);
    EXPECT_TRUE(session.menu.initialized);
    EXPECT_TRUE(settingsFile()["settings"].IsObject()) << "the first check wrote the file whole";
}

// A start whose window never opened ran no game: nothing it loaded is written back.
TEST_F(FrameCallbackTest, AStartWhoseWindowNeverOpenedWritesNoSettings) {
    session.startLoadingBeforeWindow(frameContext, steam, "");
    session.shutdown();
    EXPECT_FALSE(fs::exists(settingsPath()));
}

// Each start plays the track after the last start's: the one picked is written, so the next start moves
// on from it.
TEST_F(FrameCallbackTest, EachStartPlaysTheNextTrack) {
    start();
    ASSERT_NE(state().audio, nullptr);
    // The game decodes its sounds beside its first frames; here they are waited for.
    state().audio->finishLoading(state());
    const int32_t tracks = static_cast<int32_t>(state().audio->songs.size());
    ASSERT_GT(tracks, 1);
    const int32_t first = state().settings.currentSongIndex;
    ASSERT_GE(first, 0);
    runFor(0.6f);
    ASSERT_TRUE(fs::exists(settingsPath()));
    EXPECT_EQ(settingsFile()["settings"]["currentSongIndex"].GetInt(), first);
    session.shutdown();

    GameSession next;
    FrameContext nextFrame;
    next.setup(nextFrame, steam, "");
    EXPECT_EQ(next.game.state->settings.currentSongIndex, (first + 1) % tracks);
}

TEST_F(FrameCallbackTest, AChangeInTheLastMomentsIsWrittenAtShutdown) {
    start();
    runFor(0.6f);
    state().settings.soundVolume = 0.4f;
    runFor(0.1f);
    session.shutdown();
    EXPECT_FLOAT_EQ(settingsFile()["settings"]["soundVolume"].GetFloat(), 0.4f);
}

// The menu's camera comes from the view's size from the very first frame: without it that frame showed
// the background world zoomed far out, before the second snapped it back.
TEST_F(FrameCallbackTest, TheMenusFirstFrameShowsTheBackgroundWorldAtTheMenusZoom) {
    start();
    gui.NextFrame(nullptr, kFrame);
    session.frame(frameContext, steam);
    // The view is the window the frame callback runs in (here the GUI's implicit window).
    ASSERT_GT(frameContext.windowSize.y, 0.0f);
    EXPECT_EQ(state().viewSize, frameContext.windowSize);
    const float firstScale = state().world.cameraScale;
    EXPECT_FLOAT_EQ(firstScale, state().uiScale * MenuCameraRawScale(frameContext.windowSize.y, state().uiScale));
    runFor(0.1f);
    EXPECT_FLOAT_EQ(state().world.cameraScale, firstScale);
}

TEST_F(FrameCallbackTest, TheGameOpensOnTheMainMenuOverABackgroundWorldThatRuns) {
    start();
    EXPECT_TRUE(state().showMainMenu);
    EXPECT_TRUE(session.game.initialized);
    EXPECT_TRUE(session.game.error.empty());
    runFor(0.5f);
    EXPECT_TRUE(session.menu.initialized);
    EXPECT_TRUE(state().inputDisabled) << "the world under the menu takes no input";
    EXPECT_GT(state().world.untypedContainer(EntityType::Birch).size(), 0);
    const uint64_t frames = state().world.frameNumber;
    EntityVectorV2& herd = state().world.untypedContainer(EntityType::Deer);
    ASSERT_EQ(herd.size(), 1) << "the deer beside the birch";
    const float deerX = herd.at<Deer>(0).position.x;
    runFor(0.5f);
    EXPECT_GE(state().world.frameNumber, frames + 28u) << "it keeps growing under the menu";
    // It may stand browsing a while; within some seconds of the menu's time it walks on.
    for (int i = 0; i < 40 && std::abs(herd.at<Deer>(0).position.x - deerX) <= 20.0f; ++i)
        runFor(0.25f);
    EXPECT_GT(std::abs(herd.at<Deer>(0).position.x - deerX), 20.0f) << "the deer walks";
    EXPECT_GE(state().world.entities[ToInt(EntityType::Ground)].size(), 1);
}

} // namespace
} // namespace Process
