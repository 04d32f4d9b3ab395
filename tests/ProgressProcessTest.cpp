// The real game, run as a player would, where a player's progress is at stake: a save followed by
// more play still asks before leaving, a damaged settings file gives the campaign progress back from
// its backup, and "automatic" language follows the user's locale.
#include "GameProcess.h"
#include "ScreenshotWindow.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "UserSettings.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Testing::CountText;
using Testing::DriveUntil;
using Testing::GameOnOwnDisplay;
using Testing::ReadTextFile;
using Testing::SettledMenuRows;
using Testing::WaitForCount;
using Testing::WaitForText;

class ProgressProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
        if (const std::string missing = Testing::MissingDisplayTools(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(fs::exists(Testing::GameExecutable())) << Testing::GameExecutable();
    }
    // Ends the game as the window's close button would, and waits for it.
    static void Close(GameOnOwnDisplay& run) {
        run.game().signal(SIGTERM);
        EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    }

    Testing::TempFolder _folder;
    std::string _home = _folder.slash();
    std::string _gameFolder = _home + "Oakhaven/Wildmere/";
};

// One suite per run, so that ctest runs them side by side.
class SavedProgressProcessTest : public ProgressProcessTest {};
class DamagedSettingsProcessTest : public ProgressProcessTest {};
class LocaleLanguageProcessTest : public ProgressProcessTest {};

// Saved with Ctrl+S, then played on: "exit to menu" asks about the unsaved progress instead of leaving
// at once. Right after a save in the paused menu it leaves without asking (the menu run of
// GameProcessTest), so the question is the world's having moved on.
TEST_F(SavedProgressProcessTest, AfterASaveAndMorePlayLeavingAsksAboutTheProgress) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    ASSERT_TRUE(WaitForText(output, "Starting level with identifier: level_a_new_seed", 120s))
        << run.output();
    ASSERT_TRUE(DriveUntil(d, "search --name Wildmere windowfocus key ctrl+s", output,
                           "Saving the game manually", 60s))
        << run.output();
    // Play goes on: the game reports the speed the player gets once a second while the world runs.
    const int reports = CountText(output, "Speed 1: effective speed");
    ASSERT_TRUE(WaitForCount(output, "Speed 1: effective speed", reports + 2, 60s)) << run.output();

    ASSERT_TRUE(DriveUntil(d, "search --name Wildmere windowfocus key Escape", output,
                           "Opened the in-game menu", 60s))
        << run.output();
    const std::vector<int> rows =
        SettledMenuRows(d, Testing::PicturePath(_folder, "menu_after_playing_on.png"), 20s);
    ASSERT_EQ(rows.size(), 6u) << "the enabled entries of the in-game menu";
    EXPECT_TRUE(DriveUntil(d, "mousemove 640 " + std::to_string(rows[5]) + " click 1", output,
                           "asking about the unsaved progress before leaving", 30s))
        << run.output();
    // The question is up (a picture for a person to look at), and the game has not left.
    Testing::ScreenshotOf(d, Testing::PicturePath(_folder, "unsaved_progress_question.png"));
    EXPECT_EQ(CountText(output, "Exiting to main menu"), 0) << run.output();
    Close(run);
}

// A damaged settings file beside the good copy the last save kept: the game starts with the campaign
// progress and evolutions of the backup, keeps the damaged file aside, tells the player once in the
// menu, and the file holds the progress again when the game ends.
TEST_F(DamagedSettingsProcessTest, ADamagedSettingsFileLeavesTheCampaignProgressWhole) {
    fs::create_directories(_gameFolder);
    const std::string settings = _gameFolder + "user_settings.json";
    std::ofstream(settings + ".backup")
        << R"({"settings": {"chosenLanguage": "English", "evolutions": ["Eraser"],)"
        << R"( "levelProgress": [["level_a_new_seed", {"completed": true}]]}})";
    std::ofstream(settings) << R"({"settings": {"chosenLanguage": "English", "levelPro)";

    GameOnOwnDisplay run(_home, {});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Read the user settings from their backup", 60s)) << run.output();
    ASSERT_TRUE(run.waitFor("Told the player: The settings file was damaged", 60s)) << run.output();
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    ASSERT_TRUE(run.waitFor("Saving settings", 60s)) << "the first check writes the file whole again";
    const Testing::Picture notice =
        Testing::ShootDisplay(run.display(), Testing::PicturePath(_folder, "settings_notice.png"));
    EXPECT_FALSE(notice.empty());
    Close(run);

    EXPECT_EQ(ReadTextFile(settings + ".corrupt"), R"({"settings": {"chosenLanguage": "English", "levelPro)");
    rapidjson::Document document;
    document.Parse(ReadTextFile(settings).c_str());
    ASSERT_TRUE(document.IsObject() && document.HasMember("settings")) << ReadTextFile(settings);
    UserSettings written;
    written.setupFromJSON(document["settings"]);
    EXPECT_TRUE(written.levelProgress["level_a_new_seed"].completed);
    EXPECT_TRUE(written.hasEvolution(Evolution::Eraser));
    EXPECT_EQ(CountText(run.outputPath(), "Told the player:"), 1) << "told once";
}

// With the language on "automatic" and a Japanese locale the game opens in Japanese.
TEST_F(LocaleLanguageProcessTest, AutomaticLanguageFollowsAJapaneseLocale) {
    GameOnOwnDisplay run(_home,
                         {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Automatic interface language: Japanese", 60s)) << run.output();
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    const std::vector<int> rows =
        SettledMenuRows(run.display(), Testing::PicturePath(_folder, "menu_ja.png"), 30s);
    EXPECT_FALSE(rows.empty()) << "the menu's entries show";
    Close(run);
}

} // namespace
} // namespace Process
