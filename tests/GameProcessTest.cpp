// Runs the game executable itself, as a player would, on the test display.
#include "GameProcess.h"
#include "ScreenshotWindow.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Testing::DriveUntil;
using Testing::GameExecutable;
using Testing::GameProcess;
using Testing::PrivateDisplay;
using Testing::ScreenshotOf;
using Testing::ShootDisplay;
using Testing::WaitForText;
using Testing::WhiteTextRows;

class GameProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
        ASSERT_TRUE(fs::exists(GameExecutable())) << GameExecutable();
    }
    Testing::TempFolder _folder;
    std::string _home = _folder.slash();
    std::string _gameFolder = _home + "Oakhaven/Wildmere/";
};

TEST_F(GameProcessTest, StartsLogsSavesAScreenshotAndKeepsTheLastCrashLog) {
    fs::create_directories(_gameFolder + "logs");
    std::ofstream(_gameFolder + "logs/logs.txt") << "[critical] Assertion failed: the last run\n";
    const std::string shot = _home + "shot.png";
    GameProcess game(
        {{"XDG_DATA_HOME", _home}, {"WILDMERE_SCREENSHOT", shot}, {"WILDMERE_SCREENSHOT_SECONDS", "0.3"}},
        _home + "output.txt");
    ASSERT_TRUE(game.spawned());
    EXPECT_EQ(game.waitForExit(120s), 0) << Testing::ReadTextFile(_home + "output.txt");

    const std::string log = Testing::ReadTextFile(_gameFolder + "logs/logs.txt");
    EXPECT_NE(log.find("Logging is setup for Wildmere v1.0, build 169"), std::string::npos) << log;
    EXPECT_NE(log.find("steam init result: 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("[critical]"), std::string::npos) << log;
    // With or without a sound card the game names its audio output and loads the whole playlist.
    EXPECT_NE(log.find("Audio output: "), std::string::npos) << log;
    EXPECT_NE(log.find("Audio ready: 17 music tracks"), std::string::npos) << log;
    EXPECT_GT(fs::file_size(shot), 0u);
    EXPECT_TRUE(fs::exists(_gameFolder + "gui_settings.ini"));
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(_gameFolder + "logs"))
        if (entry.path().filename().string().starts_with("crash_")) ++copies;
    EXPECT_EQ(copies, 1);
}

TEST_F(GameProcessTest, TerminateSignalClosesTheGameCleanly) {
    const std::string output = _home + "output.txt";
    GameProcess game({{"XDG_DATA_HOME", _home}}, output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Opened the game window", 120s)) << Testing::ReadTextFile(output);
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);
    EXPECT_NE(Testing::ReadTextFile(_gameFolder + "logs/logs.txt").find("Asked to quit"), std::string::npos);
}

TEST_F(GameProcessTest, APlayerClicksTheSpeedButtonsAndSavesFromTheGame) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    PrivateDisplay display(_home);
    ASSERT_FALSE(display.name().empty()) << "the test's own display did not start";
    const std::string output = _home + "output.txt";
    GameProcess game(
        {{"XDG_DATA_HOME", _home}, {"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"DISPLAY", display.name()}},
        output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Opened the game window", 120s)) << Testing::ReadTextFile(output);
    // The third speed button stands at (85, 54) to (125, 94) at an interface scale of 1.
    EXPECT_TRUE(DriveUntil(display.name(), "mousemove 105 74 click 1", output,
                           "Game speed 9 from the speed buttons", 60s))
        << Testing::ReadTextFile(output);
    EXPECT_TRUE(DriveUntil(display.name(), "mousemove 61 74 click 1", output,
                           "Game speed 3 from the speed buttons", 30s));
    // Without a window manager the window gets the keyboard only when given the focus.
    EXPECT_TRUE(DriveUntil(display.name(), "search --name Wildmere windowfocus key ctrl+s", output,
                           "Saving the game manually", 30s))
        << Testing::ReadTextFile(output);
    const std::string save = _gameFolder + "campaign/level_a_new_seed.zip";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(save) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);

    ASSERT_TRUE(fs::exists(save));
    EXPECT_GT(fs::file_size(save), 0u);
    for (const auto& entry : fs::directory_iterator(_gameFolder + "campaign"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    const std::string log = Testing::ReadTextFile(_gameFolder + "logs/logs.txt");
    EXPECT_EQ(log.find("Failed to save file"), std::string::npos) << log;
}

// A player holding a birch plants it on the first level's ground for 100 of its 900 points.
TEST_F(GameProcessTest, APlayerPlantsABirchOnTheGround) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    PrivateDisplay display(_home);
    ASSERT_FALSE(display.name().empty()) << "the test's own display did not start";
    const std::string output = _home + "output.txt";
    GameProcess game({{"XDG_DATA_HOME", _home},
                      {"WILDMERE_START_LEVEL", "level_a_new_seed"},
                      {"WILDMERE_ARM", "Birch"},
                      {"DISPLAY", display.name()}},
                     output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Holding Birch from the start", 120s)) << Testing::ReadTextFile(output);
    ASSERT_TRUE(WaitForText(output, "Opened the game window", 120s)) << Testing::ReadTextFile(output);

    // Down a column of the view until a press lands on the ground line; each tree stands in its own
    // column (the first tree's notice opens where it stands).
    const auto plantAt = [&](int x, const std::string& expected) {
        for (int y = 260; y <= 760; y += 20) {
            if (std::system(("DISPLAY=" + display.name() + " xdotool mousemove " + std::to_string(x) + " " +
                             std::to_string(y) + " click 1 >/dev/null 2>&1")
                                .c_str()) != 0)
                return false;
            if (WaitForText(output, expected, 1s)) return true;
        }
        return false;
    };
    bool first = false;
    for (int attempt = 0; attempt < 3 && !first; ++attempt)
        first = plantAt(700, "Placed Birch for 100 BP");
    ASSERT_TRUE(first) << Testing::ReadTextFile(output);
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);
}

// A new player chooses a plant: opens the plant panel, searches, opens the birch's details, arms it,
// sees its picture beside the pointer and plants it on the ground. At an interface scale of 1 on the 1280 ×
// 800 display the first level's panel (five plants) stands from y = 421, its list from 471, the birch's
// details at (350, 467) with the place button at their top.
TEST_F(GameProcessTest, APlayerSearchesThePlantsArmsTheBirchAndPlantsIt) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    PrivateDisplay display(_home);
    ASSERT_FALSE(display.name().empty()) << "the test's own display did not start";
    const std::string output = _home + "output.txt";
    GameProcess game(
        {{"XDG_DATA_HOME", _home}, {"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"DISPLAY", display.name()}},
        output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Opened the game window", 120s)) << Testing::ReadTextFile(output);
    // The game opens on its menu, which starts the level once its set-up has run.
    ASSERT_TRUE(WaitForText(output, "Starting level with identifier", 120s)) << Testing::ReadTextFile(output);
    const std::string& d = display.name();
    // Every press toggles something, so each is made once and its answer awaited (the game may be
    // slow on a busy machine); the first frames are left to settle before the first.
    const auto drive = [&](const std::string& command, const std::string& expected) {
        std::system(("DISPLAY=" + d + " xdotool " + command + " >/dev/null 2>&1").c_str());
        return WaitForText(output, expected, 60s);
    };
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(drive("mousemove 30 634 click 1", "Opened the plant list")) << Testing::ReadTextFile(output);
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(
        drive("mousemove 104 443 click 1 sleep 1 search --name Wildmere windowfocus type --delay 200 bir",
              "Searching the plants for 'bir'"))
        << Testing::ReadTextFile(output);
    ASSERT_TRUE(drive("mousemove 160 500 click 1", "Showing the details of Birch"))
        << Testing::ReadTextFile(output);
    std::this_thread::sleep_for(1s);
    ScreenshotOf(d, Testing::PicturePath(_folder, "plants_details.png"));
    ASSERT_TRUE(drive("mousemove 465 511 click 1", "Armed Birch for placing"))
        << Testing::ReadTextFile(output);
    std::system(("DISPLAY=" + d + " xdotool mousemove 640 420 >/dev/null 2>&1").c_str());
    std::this_thread::sleep_for(500ms);
    ScreenshotOf(d, Testing::PicturePath(_folder, "plants_armed.png"));
    // Down the middle of the view until a press lands on the ground: the armed birch is planted there.
    bool placed = false;
    for (int y = 260; y <= 760 && !placed; y += 20) {
        std::system(
            ("DISPLAY=" + d + " xdotool mousemove 640 " + std::to_string(y) + " click 1 >/dev/null 2>&1")
                .c_str());
        placed = WaitForText(output, "Placed Birch for", 2s);
    }
    EXPECT_TRUE(placed) << Testing::ReadTextFile(output);
    std::this_thread::sleep_for(500ms);
    ScreenshotOf(d, Testing::PicturePath(_folder, "plants_placed.png"));
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);
}

// Screenshots of the frame over the first level, for a person to look at (WILDMERE_TEST_PICTURES).
TEST_F(GameProcessTest, TheFrameShowsInTheChosenLanguage) {
    for (const char* language : {"English", "German"}) {
        fs::create_directories(_gameFolder);
        std::ofstream(_gameFolder + "user_settings.json")
            << R"({"settings": {"chosenLanguage": ")" << language << R"("}})";
        const std::string shot = Testing::PicturePath(_folder, std::string("frame_") + language + ".png");
        GameProcess game({{"XDG_DATA_HOME", _home},
                          {"WILDMERE_START_LEVEL", "level_a_new_seed"},
                          {"WILDMERE_SCREENSHOT", shot},
                          {"WILDMERE_SCREENSHOT_SECONDS", "1"}},
                         _home + "output.txt");
        ASSERT_TRUE(game.spawned());
        EXPECT_EQ(game.waitForExit(120s), 0) << Testing::ReadTextFile(_home + "output.txt");
        EXPECT_GT(fs::file_size(shot), 0u) << language;
    }
}

// ----- The menus, driven as a new player would

// A suite of its own: its two game starts take long on a loaded machine, and ctest times each suite.
class MenuProcessTest : public GameProcessTest {};

TEST_F(MenuProcessTest, APlayerStartsALevelFromTheMenuSavesLeavesAndComesBackToItsSave) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "import is not installed";
    PrivateDisplay display(_home);
    ASSERT_FALSE(display.name().empty()) << "the test's own display did not start";
    const std::string output = _home + "output.txt";
    const std::string save = _gameFolder + "campaign/level_a_new_seed.zip";
    {
        GameProcess game({{"XDG_DATA_HOME", _home},
                          {"WILDMERE_START_LEVEL", "level_a_new_seed"},
                          {"DISPLAY", display.name()}},
                         output);
        ASSERT_TRUE(game.spawned());
        ASSERT_TRUE(WaitForText(output, "Main menu: first frame", 120s)) << Testing::ReadTextFile(output);
        ASSERT_TRUE(
            WaitForText(output, "Starting level with identifier: level_a_new_seed, is started: 0", 60s))
            << Testing::ReadTextFile(output);

        // The in-game menu opens on Escape and pauses the game.
        ASSERT_TRUE(DriveUntil(display.name(), "search --name Wildmere windowfocus key Escape", output,
                               "Opened the in-game menu", 60s))
            << Testing::ReadTextFile(output);
        std::this_thread::sleep_for(300ms);
        const Testing::Picture menu =
            ShootDisplay(display.name(), Testing::PicturePath(_folder, "in_game_menu.png"));
        ASSERT_FALSE(menu.empty());
        // Resume, save, restart and exit; the settings and statistics are not in this version yet.
        const std::vector<int> rows = WhiteTextRows(menu);
        ASSERT_EQ(rows.size(), 4u) << "the enabled entries of the in-game menu";

        // Ctrl+S saves and keeps the menu open; leaving right after a save asks nothing.
        EXPECT_TRUE(DriveUntil(display.name(), "search --name Wildmere windowfocus key ctrl+s", output,
                               "Saving the game manually", 30s));
        EXPECT_TRUE(DriveUntil(display.name(), "mousemove 640 " + std::to_string(rows[3]) + " click 1",
                               output, "Exiting to main menu", 30s))
            << Testing::ReadTextFile(output);
        std::this_thread::sleep_for(1s);
        const Testing::Picture mainMenu =
            ShootDisplay(display.name(), Testing::PicturePath(_folder, "main_menu.png"));
        ASSERT_FALSE(mainMenu.empty());
        EXPECT_GT(Testing::DistinctShare(mainMenu), 0.01) << "the background world under the menu";
        // Only "quit" is enabled among the five until the campaign map, the free-play list, the settings
        // and the credits land.
        const std::vector<int> menuRows = WhiteTextRows(mainMenu);
        ASSERT_FALSE(menuRows.empty());
        EXPECT_TRUE(DriveUntil(display.name(),
                               "mousemove 640 " + std::to_string(menuRows.back()) + " click 1", output,
                               "Main menu: Clicked quit", 30s))
            << Testing::ReadTextFile(output);
        EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);
    }
    ASSERT_TRUE(fs::exists(save));
    std::string log = Testing::ReadTextFile(_gameFolder + "logs/logs.txt");
    EXPECT_EQ(log.find("Failed to save file"), std::string::npos) << log;

    // The next start of the level loads its save, behind the loading overlay.
    GameProcess again(
        {{"XDG_DATA_HOME", _home}, {"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"DISPLAY", display.name()}},
        output);
    ASSERT_TRUE(again.spawned());
    ASSERT_TRUE(WaitForText(output, "Starting level with identifier: level_a_new_seed, is started: 1", 120s))
        << Testing::ReadTextFile(output);
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(60s), 0) << Testing::ReadTextFile(output);
    log = Testing::ReadTextFile(_gameFolder + "logs/logs.txt");
    EXPECT_EQ(log.find("File path doesn't exist"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot be read"), std::string::npos) << log;
}

} // namespace
} // namespace Process
