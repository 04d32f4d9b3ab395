// Runs the game executable itself, as a player would, on the test display.
#include "TestFiles.h"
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
        environment["ASAN_OPTIONS"] =
            environment.count("ASAN_OPTIONS") ? environment["ASAN_OPTIONS"] + ":detect_leaks=0" : "detect_leaks=0";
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
    std::string _home = Testing::MakeTempFolder();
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

} // namespace
} // namespace Process
