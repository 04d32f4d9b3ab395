// Runs the game executable itself, as a player would, on the test display.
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

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string GameExecutable() {
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/wildmere";
}

class GameProcess {
  public:
    GameProcess(const std::map<std::string, std::string>& extraEnvironment, const std::string& outputPath) {
        std::map<std::string, std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
        }
        // The sanitizer build's leak check must not count the display driver's allocations.
        if (!environment.count("LSAN_OPTIONS"))
            environment["LSAN_OPTIONS"] =
                std::string("suppressions=") + WILDMERE_SOURCE_DIR + "/tests/lsan.supp";
        // The game unloads the display driver at exit, after which the leak check can neither name nor
        // suppress the driver's own allocations; the game's code is leak-checked in-process instead.
        environment["ASAN_OPTIONS"] = environment.count("ASAN_OPTIONS")
                                          ? environment["ASAN_OPTIONS"] + ":detect_leaks=0"
                                          : "detect_leaks=0";
        for (const auto& [key, value] : extraEnvironment)
            environment[key] = value;
        std::vector<std::string> texts;
        for (const auto& [key, value] : environment)
            texts.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& text : texts)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::string executable = GameExecutable();
        char* argv[] = {executable.data(), nullptr};
        _spawned = posix_spawn(&_pid, executable.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~GameProcess() {
        if (_spawned && !_exited) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }

    bool spawned() const { return _spawned; }
    void signal(int number) { kill(_pid, number); }

    // The exit status, or -1 when the game has not ended in time (it is then killed).
    int waitForExit(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

  private:
    pid_t _pid = 0;
    bool _spawned = false;
    bool _exited = false;
};

bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Testing::ReadTextFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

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

// A virtual display of the test's own, so that the pointer and the keyboard reach only the game the
// test started (other tests run games on the shared display at the same time).
class PrivateDisplay {
  public:
    explicit PrivateDisplay(const std::string& folder) {
        const std::string numberFile = folder + "display.txt";
        const std::string pidFile = folder + "display.pid";
        const std::string command = "Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset >" +
                                    numberFile + " 2>/dev/null & echo $! >" + pidFile;
        if (std::system(command.c_str()) != 0) return;
        _pid = std::atoi(Testing::ReadTextFile(pidFile).c_str());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string number = Testing::ReadTextFile(numberFile);
            if (!number.empty() && number.back() == '\n') {
                _name = ":" + number.substr(0, number.size() - 1);
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    ~PrivateDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return _name; }

  private:
    pid_t _pid = 0;
    std::string _name;
};

// Runs xdotool on the test display until the game's output shows `expected`, retrying every few frames:
// the first frames of the window may come before the interface takes input.
bool DriveUntil(const std::string& display, const std::string& command, const std::string& output,
                const std::string& expected, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::system(("DISPLAY=" + display + " xdotool " + command + " >/dev/null 2>&1").c_str()) != 0)
            return false;
        if (WaitForText(output, expected, 1s)) return true;
    }
    return false;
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

// Takes a picture of the whole test display for a person to look at.
bool ScreenshotOf(const std::string& display, const std::string& path) {
    return std::system(
               ("import -display " + display + " -window root " + path + " >/dev/null 2>&1").c_str()) == 0;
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

// How often the text stands in the file.
int CountText(const std::string& path, const std::string& text) {
    const std::string content = Testing::ReadTextFile(path);
    int count = 0;
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + text.size()))
        ++count;
    return count;
}

// Waits until the text stands in the file more than `before` times.
bool WaitForMore(const std::string& path, const std::string& text, int before,
                 std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (CountText(path, text) > before) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// A player fills the golden meadow level from the plant panel: for each meadow kind, opens the panel,
// searches for it by name, opens its details, places it with the details' button and clicks down a
// column of the view until the press lands on the ground. At an interface scale of 1 on the 1280 × 800
// display this level's plant button stands at (30, 590) (the level has tools, so its column is taller) and
// its panel (fifteen plants, the tallest panel) stands from y = 242: its search button at (104, 264), the one
// row a search leaves at (160, 321) and the details' place button at (465, 318). The lily needs moss and the
// orchid a fallen trunk nearby, neither of which the player can place on this level yet: their place buttons
// stay grey and arm nothing.
TEST_F(GameProcessTest, APlayerPlacesEachMeadowKindFromThePlantPanel) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    PrivateDisplay display(_home);
    ASSERT_FALSE(display.name().empty()) << "the test's own display did not start";
    const std::string output = _home + "output.txt";
    GameProcess game({{"XDG_DATA_HOME", _home},
                      {"WILDMERE_START_LEVEL", "level_golden_meadow"},
                      {"DISPLAY", display.name()}},
                     output);
    ASSERT_TRUE(game.spawned());
    ASSERT_TRUE(WaitForText(output, "Starting level with identifier", 120s)) << Testing::ReadTextFile(output);
    const std::string& d = display.name();
    const auto xdotool = [&](const std::string& command) {
        std::system(("DISPLAY=" + d + " xdotool " + command + " >/dev/null 2>&1").c_str());
    };
    // Makes the press once and waits for one more of its answers.
    const auto drive = [&](const std::string& command, const std::string& expected) {
        const int before = CountText(output, expected);
        xdotool(command);
        return WaitForMore(output, expected, before, 30s);
    };
    // Opens the panel, searches for the kind and opens its details.
    const auto showDetails = [&](const std::string& kind, const std::string& search) {
        if (!drive("mousemove 30 590 click 1", "Opened the plant list")) return false;
        std::this_thread::sleep_for(500ms);
        // A search left open from before closes on the first press; the second opens it empty.
        bool searched = false;
        for (int attempt = 0; attempt < 2 && !searched; ++attempt)
            searched =
                drive("mousemove 104 264 click 1 sleep 0.5 search --name Wildmere windowfocus type --delay "
                      "100 '" +
                          search + "'",
                      "Searching the plants for '" + search + "'");
        return searched && drive("mousemove 160 321 click 1", "Showing the details of " + kind);
    };
    // Down a column of the view until a press lands on the ground: placed, or refused by the ground.
    const auto place = [&](const std::string& kind, int x) {
        const std::string placed = "Placed " + kind + " for";
        const std::string refused = "Placing " + kind + " refused";
        for (int y = 400; y <= 700; y += 15) {
            const int placedBefore = CountText(output, placed);
            const int refusedBefore = CountText(output, refused);
            xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
            const auto deadline = std::chrono::steady_clock::now() + 700ms;
            while (std::chrono::steady_clock::now() < deadline) {
                if (CountText(output, placed) > placedBefore) return true;
                if (CountText(output, refused) > refusedBefore) return false;
                std::this_thread::sleep_for(20ms);
            }
        }
        return false;
    };
    std::this_thread::sleep_for(3s);
    struct Kind {
        const char* name;
        const char* search;
    };
    // Tall grass first: the daisy and the bellflower grow only where it grows.
    const Kind kinds[] = {{"TallGrass", "Tall"},
                          {"Poppy", "Poppy"},
                          {"Dandelion", "Dand"},
                          {"Daisy", "Daisy"},
                          {"Bellflower", "Bellflower"}};
    int x = 420;
    for (const Kind& kind : kinds) {
        ASSERT_TRUE(showDetails(kind.name, kind.search)) << kind.name << "\n"
                                                         << Testing::ReadTextFile(output);
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(drive("mousemove 465 318 click 1", std::string("Armed ") + kind.name + " for placing"))
            << kind.name << "\n"
            << Testing::ReadTextFile(output);
        bool placed = false;
        for (int tries = 0; tries < 4 && !placed; ++tries, x += 70)
            placed = place(kind.name, x);
        EXPECT_TRUE(placed) << kind.name << "\n" << Testing::ReadTextFile(output);
    }
    for (const char* kind : {"Lily", "Orchid"}) {
        ASSERT_TRUE(showDetails(kind, kind)) << kind << "\n" << Testing::ReadTextFile(output);
        xdotool("mousemove 465 318 click 1");
        EXPECT_FALSE(WaitForText(output, std::string("Armed ") + kind, 2s)) << "its needs are not met";
        xdotool("mousemove 30 590 click 1"); // closes the panel
        std::this_thread::sleep_for(300ms);
    }
    std::this_thread::sleep_for(1s);
    ScreenshotOf(d, Testing::PicturePath(_folder, "meadow_placed.png"));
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

// A picture of the whole test display, or an empty one when it could not be taken.
Testing::Picture ShootDisplay(const std::string& display, const std::string& path) {
    std::filesystem::remove(path);
    if (std::system(("import -display " + display + " -window root " + path + " >/dev/null 2>&1").c_str()) !=
        0)
        return {};
    return Testing::LoadPicture(path);
}

// The rows of pure white text in the middle column of the picture (the enabled link buttons of a menu),
// as the screen y of each row's middle, top to bottom.
std::vector<int> WhiteTextRows(const Testing::Picture& picture) {
    std::vector<int> rows;
    int start = -1;
    for (int y = 0; y <= picture.height; ++y) {
        bool white = false;
        for (int x = picture.width / 2 - 60; y < picture.height && x < picture.width / 2 + 60 && !white;
             ++x) {
            const unsigned char* p = picture.at(x, y);
            white = p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
        if (white && start < 0) start = y;
        if (!white && start >= 0) {
            if (y - start >= 6) rows.push_back((start + y) / 2);
            start = -1;
        }
    }
    return rows;
}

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
