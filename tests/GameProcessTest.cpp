// Runs the game executable itself, as a player would, on the test display.
#include "GameProcess.h"
#include "ScreenshotWindow.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Testing::CountText;
using Testing::Drive;
using Testing::DriveUntil;
using Testing::DriveUntilCount;
using Testing::GameExecutable;
using Testing::GameOnOwnDisplay;
using Testing::GameProcess;
using Testing::HoldKeyUntil;
using Testing::PressDownColumn;
using Testing::PressUntilMore;
using Testing::PrivateDisplay;
using Testing::ScreenshotOf;
using Testing::SettledMenuRows;
using Testing::ShootDisplay;
using Testing::WaitForCount;
using Testing::WaitForText;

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

// Runs driven on a display of their own, skipped without the display tools.
class OwnDisplayProcessTest : public GameProcessTest {
  protected:
    void SetUp() override {
        GameProcessTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const std::string missing = Testing::MissingDisplayTools(); !missing.empty())
            GTEST_SKIP() << missing;
    }
};

TEST_F(GameProcessTest, StartsLogsSavesAScreenshotAndKeepsTheLastCrashLog) {
    fs::create_directories(_gameFolder + "logs");
    std::ofstream(_gameFolder + "logs/logs.txt") << "[critical] Assertion failed: the last run\n";
    const std::string shot = _home + "shot.png";
    const std::string output = _home + "output.txt";
    // The picture is asked for (SIGUSR1) once the menu has drawn; the hour of frame time is only the
    // run's deadline.
    GameProcess game(
        {{"XDG_DATA_HOME", _home}, {"WILDMERE_SCREENSHOT", shot}, {"WILDMERE_SCREENSHOT_SECONDS", "3600"}},
        output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Main menu: first frame", 120s)) << Testing::LastLines(output);
    game.signal(SIGUSR1);
    EXPECT_EQ(game.waitForExit(120s), 0) << Testing::ReadTextFile(output);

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

// The first level played from its start: a suite of its own beside the start-up checks, so that on two
// cores the two run side by side.
class FirstLevelProcessTest : public OwnDisplayProcessTest {};

TEST_F(FirstLevelProcessTest, APlayerClicksTheSpeedButtonsAndSavesFromTheGame) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    // The third speed button stands at (85, 54) to (125, 94) at an interface scale of 1.
    EXPECT_TRUE(DriveUntil(d, "mousemove 105 74 click 1", output, "Game speed 9 from the speed buttons", 60s))
        << Testing::ReadTextFile(output);
    EXPECT_TRUE(DriveUntil(d, "mousemove 61 74 click 1", output, "Game speed 3 from the speed buttons", 30s));
    // Without a window manager the window gets the keyboard only when given the focus (HoldKey gives it).
    EXPECT_TRUE(HoldKeyUntil(d, output, "ctrl+s", "Saving the game manually", 60s))
        << Testing::ReadTextFile(output);
    const std::string save = _gameFolder + "campaign/level_a_new_seed.zip";
    EXPECT_TRUE(Testing::WaitUntil([&] { return fs::exists(save); }, 60s)) << "the save is written";
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << Testing::ReadTextFile(output);

    ASSERT_TRUE(fs::exists(save));
    EXPECT_GT(fs::file_size(save), 0u);
    for (const auto& entry : fs::directory_iterator(_gameFolder + "campaign"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    const std::string log = Testing::ReadTextFile(_gameFolder + "logs/logs.txt");
    EXPECT_EQ(log.find("Failed to save file"), std::string::npos) << log;
}

// A player holding a birch plants it on the first level's ground for 100 of its 900 points.
TEST_F(FirstLevelProcessTest, APlayerPlantsABirchOnTheGround) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"WILDMERE_ARM", "Birch"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    ASSERT_TRUE(WaitForText(output, "Holding Birch from the start", 120s)) << Testing::ReadTextFile(output);
    ASSERT_TRUE(run.waitForPlay());

    // Down a column of the view until a press lands on the ground line.
    bool first = false;
    for (int attempt = 0; attempt < 3 && !first; ++attempt)
        first = PressDownColumn(d, output, {.x = 700, .success = "Placed Birch for 100 BP"});
    ASSERT_TRUE(first) << Testing::ReadTextFile(output);
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << Testing::ReadTextFile(output);
}

// A new player chooses a plant: opens the plant panel, searches, opens the birch's details, arms it,
// sees its picture beside the pointer and plants it on the ground. At an interface scale of 1 on the 1280 ×
// 800 display the first level's panel (five plants) stands from y = 421, its list from 471, the birch's
// details at (350, 467) with the place button at their top.
TEST_F(FirstLevelProcessTest, APlayerSearchesThePlantsArmsTheBirchAndPlantsIt) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    // The game opens on its menu, which starts the level once its set-up has run; the level takes input
    // once it has been played for a moment.
    ASSERT_TRUE(run.waitForPlay());
    // Every press toggles something, so each is made once and its answer awaited (a press is made again
    // only when the game drew the frames that would have answered it).
    ASSERT_TRUE(run.press("mousemove 30 634 click 1", "Opened the plant list"));
    ASSERT_TRUE(run.press("mousemove 104 443 click 1", "Opened the search of the plants"));
    ASSERT_TRUE(run.input("search --name Wildmere windowfocus type --delay 100 bir"));
    ASSERT_TRUE(WaitForText(output, "Searching the plants for 'bir'", 60s)) << Testing::LastLines(output);
    ASSERT_TRUE(run.press("mousemove 160 500 click 1", "Showing the details of Birch"));
    run.shoot(Testing::PicturePath(_folder, "plants_details.png"));
    ASSERT_TRUE(run.press("mousemove 465 511 click 1", "Armed Birch for placing"));
    ASSERT_TRUE(run.input("mousemove 640 420"));
    ScreenshotOf(d, Testing::PicturePath(_folder, "plants_armed.png"));
    // Down the middle of the view until a press lands on the ground: the armed birch is planted there.
    EXPECT_TRUE(PressDownColumn(d, output, {.success = "Placed Birch for"})) << Testing::ReadTextFile(output);
    run.shoot(Testing::PicturePath(_folder, "plants_placed.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << Testing::ReadTextFile(output);
}

// A player plants a birch, opens its details and walks to its reproduction and information tabs, then
// opens the animal panel and a squirrel's details. At an interface scale of 1 the birch's row is the first of
// the plant list (from y = 481), its details stand at (350, 467) and their tab bar at (582, 467), one tab
// each 41 down; the animals button is the column's second, below the plants button. A suite of its own, as
// ctest times each suite and the game's start takes long on a loaded machine.
class PanelProcessTest : public OwnDisplayProcessTest {};

// How many pixels of the details window, where the tabs' texts stand, differ between two pictures.
int TabContentsDiffer(const Testing::Picture& one, const Testing::Picture& other) {
    if (one.empty() || other.empty() || one.rgb.size() != other.rgb.size()) return 0;
    int differing = 0;
    for (int y = 470; y < 700; ++y)
        for (int x = 360; x < 570; ++x)
            if (std::memcmp(one.at(x, y), other.at(x, y), 3) != 0) ++differing;
    return differing;
}

TEST_F(PanelProcessTest, APlayerOpensATreesTabsAndTheAnimalPanel) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"WILDMERE_ARM", "Birch"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    ASSERT_TRUE(run.waitForPlay());
    ASSERT_TRUE(PressDownColumn(d, output, {.success = "Placed Birch for"})) << Testing::ReadTextFile(output);
    // Each press is made once and its answer awaited; one the game did not take (right after a
    // placement) is made again once the game drew the frames that would have answered it.
    ASSERT_TRUE(run.press("mousemove 30 634 click 1", "Opened the plant list"));
    ASSERT_TRUE(run.press("mousemove 160 500 click 1", "Showing the details of Birch"));
    ASSERT_TRUE(run.press("mousemove 600 525 click 1", "Showing the reproduction tab of Birch"));
    const Testing::Picture reproduction =
        run.shoot(Testing::PicturePath(_folder, "tree_reproduction_tab.png"));
    ASSERT_TRUE(run.press("mousemove 600 566 click 1", "Showing the information tab of Birch"));
    // The tab's contents are drawn a frame or two after the line: pictures until they differ.
    const Testing::Picture information =
        run.shootUntil(Testing::PicturePath(_folder, "tree_information_tab.png"),
                       [&](const Testing::Picture& p) { return TabContentsDiffer(reproduction, p) > 500; });
    ASSERT_TRUE(run.press("mousemove 30 678 click 1", "Opened the animal list"));
    ASSERT_TRUE(run.input("mousemove 640 300"));
    const Testing::Picture animals = ShootDisplay(d, Testing::PicturePath(_folder, "animal_panel.png"));
    // The squirrel heads the first level's seven animals (the panel from y = 309, its first row at 369):
    // its details open at (350, 355). (Buying one is the squirrel's own scripted run.)
    ASSERT_TRUE(run.press("mousemove 160 390 click 1", "Showing the details of Squirrel"));
    run.shoot(Testing::PicturePath(_folder, "animal_details.png"));
    ASSERT_TRUE(run.press("mousemove 600 413 click 1", "Showing the information tab of Squirrel"));
    run.shoot(Testing::PicturePath(_folder, "animal_information.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << Testing::ReadTextFile(output);

    ASSERT_FALSE(reproduction.empty());
    ASSERT_FALSE(information.empty());
    ASSERT_FALSE(animals.empty());
    EXPECT_GT(TabContentsDiffer(reproduction, information), 500) << "the two tabs show different contents";
}

// Screenshots of the frame over the first level, for a person to look at (WILDMERE_TEST_PICTURES).
TEST_F(GameProcessTest, TheFrameShowsInTheChosenLanguage) {
    for (const char* language : {"English", "German"}) {
        fs::create_directories(_gameFolder);
        std::ofstream(_gameFolder + "user_settings.json")
            << R"({"settings": {"chosenLanguage": ")" << language << R"("}})";
        const std::string shot = Testing::PicturePath(_folder, std::string("frame_") + language + ".png");
        const std::string output = _home + "output.txt";
        // The picture is asked for (SIGUSR1) once the level has been played for a second, so its frame
        // is drawn; the hour of frame time is only the run's deadline.
        GameProcess game({{"XDG_DATA_HOME", _home},
                          {"WILDMERE_START_LEVEL", "level_a_new_seed"},
                          {"WILDMERE_SCREENSHOT", shot},
                          {"WILDMERE_SCREENSHOT_SECONDS", "3600"}},
                         output);
        ASSERT_TRUE(game.spawned());
        ASSERT_TRUE(WaitForText(output, "effective speed", 180s)) << Testing::LastLines(output);
        game.signal(SIGUSR1);
        EXPECT_EQ(game.waitForExit(120s), 0) << Testing::ReadTextFile(output);
        EXPECT_GT(Testing::DistinctShare(Testing::LoadPicture(shot)), 0.01) << language << ": " << shot;
    }
}

// ----- The menus, driven as a new player would

// A suite of its own: its two game starts take long on a loaded machine, and ctest times each suite.
class MenuProcessTest : public GameProcessTest {};

TEST_F(MenuProcessTest, APlayerStartsALevelFromTheMenuSavesLeavesAndComesBackToItsSave) {
    if (const std::string missing = Testing::MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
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
        ASSERT_TRUE(HoldKeyUntil(display.name(), output, "Escape", "Opened the in-game menu", 60s))
            << Testing::ReadTextFile(output);
        // Resume, save, restart, settings, statistics and exit.
        const std::vector<int> rows =
            SettledMenuRows(display.name(), output, Testing::PicturePath(_folder, "in_game_menu.png"), 60s);
        ASSERT_EQ(rows.size(), 6u) << "the enabled entries of the in-game menu";

        // Ctrl+S saves and keeps the menu open; leaving right after a save asks nothing.
        EXPECT_TRUE(HoldKeyUntil(display.name(), output, "ctrl+s", "Saving the game manually", 60s));
        EXPECT_TRUE(DriveUntil(display.name(), "mousemove 640 " + std::to_string(rows[5]) + " click 1",
                               output, "Exiting to main menu", 30s))
            << Testing::ReadTextFile(output);
        const std::vector<int> menuRows =
            SettledMenuRows(display.name(), output, Testing::PicturePath(_folder, "main_menu.png"), 60s);
        const Testing::Picture mainMenu =
            Testing::LoadPicture(Testing::PicturePath(_folder, "main_menu.png"));
        ASSERT_FALSE(mainMenu.empty());
        EXPECT_GT(Testing::DistinctShare(mainMenu), 0.01) << "the background world under the menu";
        // "quit" is the last of the five; the campaign map and the free-play list come with their pages.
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

// ----- The settings, credits and statistics windows, driven as a player would

// A player tries the meadow kinds of the golden meadow level from the plant panel: opens the panel,
// searches for a kind by name and opens its details. The kinds whose needs the new level meets (the
// poppy and the dandelion) are placed with the details' button and a press down a column of the view
// until it lands on the ground. The others wait for what the level does not have at its start
// (fertilised soil for tall grass, the daisy and the bellflower; moss for the lily; a fallen trunk for
// the orchid): their place buttons stay grey and arm nothing. At an interface scale of
// 1 on the 1280 × 800 display this level's plant button stands at (30, 590) and its panel (fifteen
// plants, the tallest panel) from y = 242: its search button at (104, 264), the one row a search leaves
// at (160, 321) and the details' place button at (465, 332).
class MeadowPanelRun : public GameProcessTest {
  protected:
    struct Kind {
        const char* name;
        const char* search;
    };

    // Starts the level on a display of the test's own; false (with the test skipped) without the tools.
    bool start() {
        if (!Testing::MissingDisplayTools().empty()) return false;
        _run = std::make_unique<GameOnOwnDisplay>(
            _home, std::map<std::string, std::string>{{"WILDMERE_START_LEVEL", "level_golden_meadow"}});
        EXPECT_EQ(_run->problem(), "");
        if (!_run->problem().empty()) return false;
        _output = _run->outputPath();
        EXPECT_TRUE(_run->waitForPlay());
        return true;
    }
    void stop() {
        _run->game().signal(SIGTERM);
        EXPECT_EQ(_run->game().waitForExit(60s), 0) << Testing::ReadTextFile(_output);
    }

    void xdotool(const std::string& command) { Drive(_run->display(), command); }
    // Makes the press and waits for one more of its answers (again only when the game drew the frames
    // that would have answered it).
    bool drive(const std::string& command, const std::string& expected) {
        return _run->press(command, expected);
    }
    // Opens the panel, searches for the kind and opens its details.
    bool showDetails(const Kind& kind) {
        // Right after a placement the first press on the plant button is sometimes not taken on a busy
        // machine: pressed again while the list has not opened (an answer that comes late still counts).
        if (!_run->press("mousemove 30 590 click 1", "Opened the plant list")) return false;
        // A search left open from before closes on the first press; the second opens it empty. The
        // keys go in once the field has taken the keyboard, a frame after it opened (typed earlier, the
        // first would be lost).
        const std::string search = kind.search;
        const std::string openedLine = "Opened the search of the plants";
        const std::string closedLine = "Closed the search of the plants";
        const std::string focusLine = "The search of the plants has the keyboard";
        const int focusBefore = CountText(_output, focusLine);
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            const int openedBefore = CountText(_output, openedLine);
            const int closedBefore = CountText(_output, closedLine);
            xdotool("mousemove 104 264 click 1");
            Testing::WaitForAnswer(_output, [&] {
                return CountText(_output, openedLine) > openedBefore ||
                       CountText(_output, closedLine) > closedBefore;
            });
            opened = CountText(_output, openedLine) > openedBefore;
        }
        if (!opened) return false;
        const bool searched = WaitForCount(_output, focusLine, focusBefore + 1, 30s) &&
                              drive("search --name Wildmere windowfocus type --delay 50 '" + search + "'",
                                    "Searching the plants for '" + search + "'");
        return searched &&
               drive("mousemove 160 321 click 1", std::string("Showing the details of ") + kind.name);
    }
    // Down a column of the view until a press lands on the ground: placed, or refused by the ground.
    bool place(const std::string& kind, int x) {
        return PressDownColumn(_run->display(), _output,
                               {.x = x,
                                .yFrom = 460,
                                .yTo = 700,
                                .step = 15,
                                .success = "Placed " + kind + " for",
                                .failure = "Placing " + kind + " refused"});
    }

    std::unique_ptr<GameOnOwnDisplay> _run;
    std::string _output;
};

// Suites of their own: ctest times each suite, and each run clicks through several kinds.
class MeadowPlacingProcessTest : public MeadowPanelRun {};
class MeadowNeedsProcessTest : public MeadowPanelRun {};

TEST_F(MeadowPlacingProcessTest, APlayerPlacesThePoppyAndTheDandelionFromThePlantPanel) {
    if (!start()) GTEST_SKIP() << "needs xdotool and Xvfb";
    int x = 420;
    for (const Kind& kind : {Kind{"Poppy", "Poppy"}, Kind{"Dandelion", "Dand"}}) {
        ASSERT_TRUE(showDetails(kind)) << kind.name << "\n" << Testing::ReadTextFile(_output);
        ASSERT_TRUE(drive("mousemove 465 332 click 1", std::string("Armed ") + kind.name + " for placing"))
            << kind.name << "\n"
            << Testing::ReadTextFile(_output);
        bool placed = false;
        for (int tries = 0; tries < 4 && !placed; ++tries, x += 90)
            placed = place(kind.name, x);
        EXPECT_TRUE(placed) << kind.name << "\n" << Testing::ReadTextFile(_output);
        x += 90;
    }
    _run->shoot(Testing::PicturePath(_folder, "meadow_placed.png"));
    stop();
}

TEST_F(MeadowNeedsProcessTest, TheKindsWhoseNeedsTheNewLevelLacksArmNothing) {
    if (!start()) GTEST_SKIP() << "needs xdotool and Xvfb";
    // Short searches: each key is a frame of a game that may be drawing slowly on a busy machine.
    const Kind waiting[] = {
        {"TallGrass", "Tal"}, {"Daisy", "Dai"}, {"Bellflower", "Bel"}, {"Lily", "Lil"}, {"Orchid", "Orc"}};
    for (const Kind& kind : waiting) {
        ASSERT_TRUE(showDetails(kind)) << kind.name << "\n" << Testing::ReadTextFile(_output);
        if (std::string(kind.name) == "TallGrass")
            _run->shoot(Testing::PicturePath(_folder, "meadow_needs_not_met.png"));
        // The grey button takes the press and arms nothing: no line by the time the game drew the
        // frames that would have answered it.
        const std::string armed = std::string("Armed ") + kind.name;
        const int before = CountText(_output, armed);
        xdotool("mousemove 465 332 click 1");
        EXPECT_FALSE(Testing::WaitForAnswer(_output, [&] { return CountText(_output, armed) > before; }))
            << kind.name << " is not armed";
        ASSERT_TRUE(_run->input("mousemove 30 590 click 1")); // closes the panel
    }
    stop();
}

// A suite of its own: two game starts.
class WindowsProcessTest : public GameProcessTest {};

// At an interface scale of 1 on the 1280 × 800 display the settings window stands right of the menu's
// entries, centred in height, 270 wide in English (368 in German) and 474 high; from its left edge L the
// music slider is at (L + 30, 305), the language combo at (L + 165, 495) whose list shows German at
// (L + 135, 652); the close button, its lowest button, is found in the picture. The credits window
// stands where the settings did, its licences button at (L + 100, 438); the licences window's close
// button is at (300, 762).
TEST_F(WindowsProcessTest, APlayerSetsTheLanguageReadsTheCreditsAndOpensTheStatistics) {
    if (const std::string missing = Testing::MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
    PrivateDisplay display(_home);
    ASSERT_FALSE(display.name().empty()) << "the test's own display did not start";
    const std::string& d = display.name();
    const std::string output = _home + "output.txt";
    const auto click = [&](int x, int y) {
        return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    };
    {
        GameProcess game({{"XDG_DATA_HOME", _home}, {"DISPLAY", d}}, output);
        ASSERT_TRUE(game.spawned());
        ASSERT_TRUE(WaitForText(output, "Main menu: first frame", 120s)) << Testing::ReadTextFile(output);
        const std::vector<int> rows =
            SettledMenuRows(d, output, Testing::PicturePath(_folder, "windows_main_menu.png"), 60s);
        ASSERT_EQ(rows.size(), 5u) << "campaign, free play, settings, credits and quit are enabled";

        ASSERT_TRUE(DriveUntil(d, click(640, rows[2]), output, "Showing settings window", 30s))
            << Testing::ReadTextFile(output);
        // The window's box, found in a picture once it shows (the entries are wider in German, and the
        // window stands further right); its close button is the lowest button along its left side.
        const auto settingsBox = [&](const std::string& name) {
            return Testing::FindBoxBesideMenu(Testing::ShootUntil(
                d, Testing::PicturePath(_folder, name),
                [](const Testing::Picture& shot) { return Testing::FindBoxBesideMenu(shot).left > 640; },
                30s));
        };
        const auto closeButton = [&](const std::string& name) {
            const Testing::Picture shot = ShootDisplay(d, Testing::PicturePath(_folder, name));
            const Testing::BoxBesideMenu box = Testing::FindBoxBesideMenu(shot);
            return std::pair(box.left + 16,
                             Testing::ButtonRowInColumn(shot, box.left + 14, box.top, box.bottom, true));
        };
        Testing::BoxBesideMenu box = settingsBox("windows_settings.png");
        ASSERT_GT(box.left, 640) << "right of the menu's entries";
        int left = box.left;
        EXPECT_TRUE(DriveUntil(d, click(left + 30, 305), output, "Settings: music_volume", 30s))
            << Testing::ReadTextFile(output);
        // The list opens on the first press and shows its entries a frame later; the entry is pressed once
        // that frame is drawn.
        bool german = false;
        for (int attempt = 0; attempt < 3 && !german; ++attempt) {
            Drive(d, click(left + 165, 495));
            Testing::WaitForFrames(output);
            Drive(d, click(left + 135, 652));
            german = Testing::WaitForAnswer(output, [&] {
                return Testing::ReadTextFile(output).find("Settings: language German") != std::string::npos;
            });
        }
        EXPECT_TRUE(german) << Testing::ReadTextFile(output);
        // In German the window is wider: wait until its right edge has moved out.
        box = Testing::FindBoxBesideMenu(Testing::ShootUntil(
            d, Testing::PicturePath(_folder, "windows_settings_german.png"),
            [&](const Testing::Picture& shot) {
                const Testing::BoxBesideMenu german = Testing::FindBoxBesideMenu(shot);
                return german.left > 640 && german.left + 330 < shot.width &&
                       Testing::PixelsIn(shot, german.left, german.top + 8, german.left + 330, german.top + 9,
                                         [](const unsigned char* p) {
                                             return p[0] == 0x21 && p[1] == 0x21 && p[2] == 0x21;
                                         }) == 330;
            },
            30s));
        ASSERT_GT(box.left, 640) << "right of the menu's entries";
        left = box.left;
        auto [closeX, closeY] = closeButton("windows_settings_german_close.png");
        ASSERT_GT(closeY, 0) << "the close button shows";
        EXPECT_TRUE(DriveUntil(d, click(closeX, closeY), output, "Closing settings window", 30s));
        // Opened again, the window is still German, so wider than in English.
        // The first opening printed the same lines: click until the window shows a second time (the
        // menu may take a frame or two to take input again after the window closed).
        ASSERT_TRUE(DriveUntilCount(d, click(640, rows[2]), output, "Showing settings window", 2, 30s))
            << Testing::ReadTextFile(output);
        box = settingsBox("windows_settings_reopened.png");
        ASSERT_EQ(box.left, left) << "the German window stands where it stood";
        const Testing::Picture reopened =
            ShootDisplay(d, Testing::PicturePath(_folder, "windows_settings_reopened.png"));
        ASSERT_FALSE(reopened.empty());
        const unsigned char* inside = reopened.at(left + 330, 400);
        EXPECT_TRUE(inside[0] == 0x21 && inside[1] == 0x21 && inside[2] == 0x21)
            << "the German width is kept";
        EXPECT_EQ(CountText(output, "Closing settings window"), 1);
        std::tie(closeX, closeY) = closeButton("windows_settings_reopened_close.png");
        ASSERT_GT(closeY, 0) << "the close button shows";
        ASSERT_TRUE(DriveUntilCount(d, click(closeX, closeY), output, "Closing settings window", 2, 30s));

        EXPECT_TRUE(DriveUntil(d, click(640, rows[3]), output, "Main menu: Clicked credits", 30s));
        Testing::WaitForFrames(output);
        const Testing::Picture credits =
            ShootDisplay(d, Testing::PicturePath(_folder, "windows_credits.png"));
        EXPECT_TRUE(
            DriveUntil(d, click(left + 100, 438), output, "Main menu: Clicked Open Source Licenses", 30s));
        const Testing::Picture licences = Testing::ShootUntil(
            d, Testing::PicturePath(_folder, "windows_licences.png"),
            [&](const Testing::Picture& p) { return Testing::ShotsShowAndDiffer(credits, p, 0.01, 0.2); },
            60s);
        EXPECT_TRUE(Testing::ShotsShowAndDiffer(credits, licences, 0.01, 0.2));
        EXPECT_TRUE(DriveUntil(d, click(300, 762), output, "Closing the open source licences window", 30s))
            << Testing::ReadTextFile(output);
        EXPECT_TRUE(DriveUntil(d, click(640, rows[4]), output, "Main menu: Clicked quit", 30s))
            << Testing::ReadTextFile(output);
        EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);
    }
    const std::string settings = Testing::ReadTextFile(_gameFolder + "user_settings.json");
    EXPECT_NE(settings.find(R"("chosenLanguage":"German")"), std::string::npos) << settings;
    EXPECT_EQ(settings.find(R"("musicVolume":0.75)"), std::string::npos) << settings;

    // In a level, the in-game menu's statistics entry opens the statistics.
    GameProcess game({{"XDG_DATA_HOME", _home}, {"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"DISPLAY", d}},
                     output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Starting level with identifier", 120s)) << Testing::ReadTextFile(output);
    // The level takes input once it has been played for a second.
    ASSERT_TRUE(WaitForText(output, "effective speed", 120s)) << Testing::LastLines(output);
    ASSERT_TRUE(HoldKeyUntil(d, output, "Escape", "Opened the in-game menu", 60s))
        << Testing::ReadTextFile(output);
    const std::vector<int> rows =
        SettledMenuRows(d, output, Testing::PicturePath(_folder, "windows_in_game_menu.png"), 60s);
    ASSERT_EQ(rows.size(), 6u) << "resume, save, restart, settings, statistics and exit";
    EXPECT_TRUE(DriveUntil(d, click(640, rows[4]), output, "Showing global statistics window", 30s))
        << Testing::ReadTextFile(output);
    const auto panelInTheMiddle = [](const Testing::Picture& p) {
        const unsigned char* panel = p.at(640, 400);
        return panel[0] == 0x21 && panel[1] == 0x21 && panel[2] == 0x21;
    };
    const Testing::Picture statistics = Testing::ShootUntil(
        d, Testing::PicturePath(_folder, "windows_statistics.png"), panelInTheMiddle, 60s);
    ASSERT_FALSE(statistics.empty());
    EXPECT_TRUE(panelInTheMiddle(statistics)) << "the panel covers the middle";
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(60s), 0) << Testing::ReadTextFile(output);
}

// A suite of its own: a game start, a zoom and a few presses.
class LakeProcessTest : public OwnDisplayProcessTest {};

// Where a lake's bed shows in a picture of the view: under the lowest water pixel of a column (the lake's
// flat blue, darker than the sky), the first pixel that is not water. Deepest water first, one point
// per 20 pixels of width, as the player would look for the deepest part of the lake.
std::vector<std::pair<int, int>> LakeBedPoints(const Testing::Picture& picture) {
    const auto water = [&](int x, int y) {
        const unsigned char* p = picture.at(x, y);
        return p[2] > p[0] + 60 && p[2] > p[1] + 30 && p[2] < 200;
    };
    struct Bed {
        int x, y, depth;
    };
    std::vector<Bed> beds;
    for (int x = 10; x < picture.width - 10; x += 20) {
        for (int y = picture.height - 2; y > 0; --y) {
            if (!water(x, y) || water(x, y + 1)) continue;
            int top = y;
            while (top > 0 && water(x, top - 1))
                --top;
            beds.push_back({x, y + 1, y - top});
            break;
        }
    }
    std::sort(beds.begin(), beds.end(), [](const Bed& a, const Bed& b) { return a.depth > b.depth; });
    std::vector<std::pair<int, int>> points;
    for (const Bed& bed : beds)
        points.emplace_back(bed.x, bed.y);
    return points;
}

// A player holding green algae at the lakes: zooms out, looks for the deepest water and presses on the
// lake bed under it, and the row of algae is planted and paid for. The pictures show the lake
// before and after, for a person to look at (WILDMERE_TEST_PICTURES).
TEST_F(LakeProcessTest, APlayerPlantsGreenAlgaeOnALakeBed) {
    GameOnOwnDisplay run(_home,
                         {{"WILDMERE_START_LEVEL", "level_the_lakes"}, {"WILDMERE_ARM", "GreenAlgae"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    ASSERT_TRUE(WaitForText(output, "Holding GreenAlgae from the start", 120s))
        << Testing::ReadTextFile(output);
    ASSERT_TRUE(run.waitForPlay());
    // The lake lies at the east edge of the first view with its bed below it: the player zooms out
    // there until the bed shows, one wheel step a frame (steps within one frame add up differently).
    ASSERT_TRUE(run.onWorld(vec2(1100.0f, 700.0f)));
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(run.input("mousemove 1100 700 click 5"));
    // The armed kind's picture follows the pointer: out of the lake's way for the picture of it.
    ASSERT_TRUE(run.input("mousemove 640 100"));
    const Testing::Picture before = run.shoot(Testing::PicturePath(_folder, "algae_lake_before.png"));
    ASSERT_FALSE(before.empty());
    // Pressed where the picture shows the deepest water over its bed, a little under the bed's line.
    const std::vector<std::pair<int, int>> beds = LakeBedPoints(before);
    ASSERT_FALSE(beds.empty()) << "the zoomed view shows a lake bed";
    bool placed = false;
    for (size_t i = 0; i < beds.size() && i < 6 && !placed; ++i)
        placed = PressDownColumn(d, output,
                                 {.x = beds[i].first,
                                  .yFrom = beds[i].second + 4,
                                  .yTo = beds[i].second + 20,
                                  .step = 8,
                                  .success = "Placed GreenAlgae for",
                                  .answered = "Placing GreenAlgae refused"});
    EXPECT_TRUE(placed) << Testing::ReadTextFile(output);
    EXPECT_TRUE(run.waitForPlayedSeconds(4)); // the algae grow a little
    ScreenshotOf(d, Testing::PicturePath(_folder, "algae_lake_after.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << Testing::ReadTextFile(output);
}

} // namespace
} // namespace Process
