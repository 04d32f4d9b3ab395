#include "GameProcess.h"

#include "ScriptedRunPacing.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "display/DisplayGrab.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Process::Testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string GameExecutable() {
    return ProgramBesideTests("wildmere");
}

std::string ProgramBesideTests(const std::string& name) {
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/" + name;
}

std::map<std::string, std::string> TestEnvironment() {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return environment;
}

namespace {

// The game's environment under the tests: the test's own, with what a game run by a test needs.
std::map<std::string, std::string> GameEnvironment(const std::map<std::string, std::string>& extraEnvironment,
                                                   const std::string& outputPath) {
    std::map<std::string, std::string> environment = TestEnvironment();
    // The sanitizer build's leak check must not count the display driver's allocations.
    if (!environment.count("LSAN_OPTIONS"))
        environment["LSAN_OPTIONS"] = std::string("suppressions=") + WILDMERE_SOURCE_DIR + "/tests/lsan.supp";
    // The game unloads the display driver at exit, after which the leak check can neither name nor
    // suppress the driver's own allocations; the game's code is leak-checked in-process instead.
    // The sanitizer's allocator keeps the memory freed in a run instead of handing it back to the system
    // every few seconds: each hand-back is a system call that flushes every processor's address cache,
    // and the driver frees large vertex buffers at every frame. Every check stays as it is (the freed
    // memory still waits in quarantine and stays poisoned); a run is short, so it only holds a little
    // more memory.
    const std::string gameSanitizerOptions = "detect_leaks=0:allocator_release_to_os_interval_ms=-1";
    environment["ASAN_OPTIONS"] = environment.count("ASAN_OPTIONS")
                                      ? environment["ASAN_OPTIONS"] + ":" + gameSanitizerOptions
                                      : gameSanitizerOptions;
    // Paced like a display with vertical sync (kScriptedFrameRateLimit says why).
    if (!environment.count("WILDMERE_FRAME_RATE_LIMIT"))
        environment["WILDMERE_FRAME_RATE_LIMIT"] = kScriptedFrameRateLimit;
    // The count and the pointer report of an earlier game with the same output must not pass for this
    // one's.
    environment["WILDMERE_FRAME_FILE"] = FrameCountPath(outputPath);
    environment["WILDMERE_POINTER_FILE"] = PointerReportPath(outputPath);
    std::error_code ignored;
    fs::remove(FrameCountPath(outputPath), ignored);
    fs::remove(PointerReportPath(outputPath), ignored);
    for (const auto& [key, value] : extraEnvironment)
        environment[key] = value;
    return environment;
}

} // namespace

GameProcess::GameProcess(const std::map<std::string, std::string>& extraEnvironment,
                         const std::string& outputPath)
    : GameProcess({GameExecutable()}, GameEnvironment(extraEnvironment, outputPath), outputPath) {}

GameProcess::GameProcess(const std::vector<std::string>& command,
                         const std::map<std::string, std::string>& environment,
                         const std::string& outputPath) {
    std::vector<std::string> texts;
    for (const auto& [key, value] : environment)
        texts.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : texts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (arguments.empty()) return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    _spawned = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
    if (_spawned && !_exited) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

void GameProcess::signal(int number) {
    kill(_pid, number);
}

int GameProcess::waitForExit(std::chrono::seconds limit) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(_pid, &status, WNOHANG) == _pid; }, limit)) return -1;
    _exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---------------------------------------------------------------------------------------------------
// Output and frames
// ---------------------------------------------------------------------------------------------------

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // How often to look again, not how long to wait: the deadline is the only limit.
        std::this_thread::sleep_for(20ms);
    }
}

bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    return WaitUntil([&] { return ReadTextFile(path).find(text) != std::string::npos; }, limit);
}

int CountText(const std::string& path, const std::string& text) {
    const std::string all = ReadTextFile(path);
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++count;
    return count;
}

bool WaitForCount(const std::string& path, const std::string& text, int count, std::chrono::seconds limit) {
    return WaitUntil([&] { return CountText(path, text) >= count; }, limit);
}

std::string LastLines(const std::string& outputPath, int lines) {
    const std::string all = ReadTextFile(outputPath);
    size_t at = all.size();
    for (int line = 0; line <= lines && at != std::string::npos && at > 0; ++line)
        at = all.rfind('\n', at - 1);
    return at == std::string::npos ? all : all.substr(at + 1);
}

std::string FrameCountPath(const std::string& outputPath) {
    return outputPath + ".frames";
}

int FramesDrawn(const std::string& outputPath) {
    // The runner rewrites one fixed-width line in place; two reads that agree are a whole number.
    const std::string path = FrameCountPath(outputPath);
    std::string text = ReadTextFile(path);
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string again = ReadTextFile(path);
        if (again == text) break;
        text = std::move(again);
    }
    if (text.empty() || text.back() != '\n') return -1;
    return std::atoi(text.c_str());
}

bool WaitForFrames(const std::string& outputPath, int frames, std::chrono::seconds limit) {
    const int target = std::max(FramesDrawn(outputPath), 0) + frames;
    return WaitUntil([&] { return FramesDrawn(outputPath) >= target; }, limit);
}

bool WaitForAnswer(const std::string& output, const std::function<bool()>& answered,
                   std::chrono::milliseconds limit) {
    const int target = std::max(FramesDrawn(output), 0) + kFramesToAnswer;
    WaitUntil([&] { return answered() || FramesDrawn(output) >= target; }, limit);
    return answered();
}

// ---------------------------------------------------------------------------------------------------
// What the pointer is over
// ---------------------------------------------------------------------------------------------------

std::string PointerReportPath(const std::string& outputPath) {
    return outputPath + ".pointer";
}

const InterfaceWindow* PointerReport::windowAt(int px, int py, int margin) const {
    for (const InterfaceWindow& window : windows)
        if (px >= window.x0 - margin && px < window.x1 + margin && py >= window.y0 - margin &&
            py < window.y1 + margin)
            return &window;
    return nullptr;
}

std::string PointerReport::whyNotWorld(int px, int py) const {
    if (!read) return "the game has told nothing of its pointer and interface yet";
    if (!modal.empty()) return "the modal window " + modal + " is open and takes every press";
    // Two pixels of room: the boxes are rounded to whole pixels.
    if (const InterfaceWindow* window = windowAt(px, py, 2))
        return "the interface's window " + window->name + " covers it, from (" + std::to_string(window->x0) +
               ", " + std::to_string(window->y0) + ") to (" + std::to_string(window->x1) + ", " +
               std::to_string(window->y1) + ")";
    return {};
}

PointerReport ReadPointerReport(const std::string& outputPath) {
    PointerReport report;
    std::istringstream lines(ReadTextFile(PointerReportPath(outputPath)));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "pointer") {
            std::string overWord;
            words >> report.x >> report.y >> overWord;
            std::getline(words >> std::ws, report.over);
            report.read = overWord == "over" && !report.over.empty();
        } else if (kind == "window") {
            InterfaceWindow window;
            words >> window.x0 >> window.y0 >> window.x1 >> window.y1;
            std::getline(words >> std::ws, window.name);
            if (words || !window.name.empty()) report.windows.push_back(std::move(window));
        } else if (kind == "modal") {
            std::getline(words >> std::ws, report.modal);
        }
    }
    return report;
}

namespace {

std::chrono::milliseconds Remaining(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------------

bool Drive(const std::string& display, const std::string& command) {
    return std::system(("DISPLAY=" + display + " xdotool " + command + " >/dev/null 2>&1").c_str()) == 0;
}

namespace {

// After a press's answer: the game has drawn the frames after it, so it has seen the release too. The
// answer comes in the frame that sees the press; a press and release of the next input coming before the
// game drew a frame with the button up would read as the button held on, moved there (a slider dragged
// to the next press's place).
bool AnsweredAndLetGo(const std::string& output) {
    WaitForFrames(output);
    return true;
}

} // namespace

bool DriveUntil(const std::string& display, const std::string& command, const std::string& output,
                const std::string& expected, std::chrono::seconds limit) {
    const auto answered = [&] { return ReadTextFile(output).find(expected) != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Drive(display, command)) return false;
        if (WaitForAnswer(output, answered, Remaining(deadline))) return AnsweredAndLetGo(output);
    }
    return answered() && AnsweredAndLetGo(output);
}

bool DriveUntilCount(const std::string& display, const std::string& command, const std::string& output,
                     const std::string& expected, int count, std::chrono::seconds limit) {
    const auto answered = [&] { return CountText(output, expected) >= count; };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Drive(display, command)) return false;
        if (WaitForAnswer(output, answered, Remaining(deadline))) return AnsweredAndLetGo(output);
    }
    return answered() && AnsweredAndLetGo(output);
}

bool HoldKey(const std::string& display, const std::string& output, const std::string& key) {
    if (!Drive(display, "search --name Wildmere windowfocus keydown " + key)) return false;
    WaitForFrames(output);
    return Drive(display, "keyup " + key);
}

bool HoldKeyUntil(const std::string& display, const std::string& output, const std::string& key,
                  const std::string& expected, std::chrono::seconds limit) {
    const int before = CountText(output, expected);
    const auto answered = [&] { return CountText(output, expected) > before; };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!HoldKey(display, output, key)) return false;
        if (WaitForAnswer(output, answered, Remaining(deadline))) return true;
    }
    return answered();
}

bool PressDownColumn(const std::string& display, const std::string& output, const ColumnPress& press,
                     int* at) {
    for (int y = press.yFrom; y <= press.yTo; y += press.step) {
        // A press meant for the world never goes where the interface stands (a panel, a hint, a level's
        // first notice); the point is passed over once the game has drawn the frames a press there would
        // have waited for, so the column takes as long as before while the interface comes and goes.
        if (!ReadPointerReport(output).whyNotWorld(press.x, y).empty()) {
            WaitForFrames(output, kFramesToAnswer,
                          std::chrono::duration_cast<std::chrono::seconds>(press.perPress));
            continue;
        }
        const int successes = CountText(output, press.success);
        const int failures = press.failure.empty() ? 0 : CountText(output, press.failure);
        const int answers = press.answered.empty() ? 0 : CountText(output, press.answered);
        if (!Drive(display, "mousemove " + std::to_string(press.x) + " " + std::to_string(y) + " click 1"))
            return false;
        const auto succeeded = [&] { return CountText(output, press.success) > successes; };
        const auto failed = [&] {
            return !press.failure.empty() && CountText(output, press.failure) > failures;
        };
        const auto answered = [&] {
            return succeeded() || failed() ||
                   (!press.answered.empty() && CountText(output, press.answered) > answers);
        };
        WaitForAnswer(output, answered, press.perPress);
        if (succeeded()) {
            if (at != nullptr) *at = y;
            return true;
        }
        if (failed()) return false;
    }
    return false;
}

bool PressUntilMore(const std::string& display, const std::string& output, const std::string& command,
                    const std::string& expected, int attempts, std::chrono::seconds perAttempt) {
    const int before = CountText(output, expected);
    const auto answered = [&] { return CountText(output, expected) > before; };
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!Drive(display, command)) return false;
        if (WaitForAnswer(output, answered, perAttempt)) return AnsweredAndLetGo(output);
    }
    return answered() && AnsweredAndLetGo(output);
}

// ---------------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------------

namespace {

// The display as it is now, read from the server (see DisplayGrab.h); empty when it cannot be read.
Picture GrabDisplay(const std::string& display) {
    Picture picture;
    if (!GrabDisplayRgb(display, picture.width, picture.height, picture.rgb)) return {};
    return picture;
}

} // namespace

bool ScreenshotOf(const std::string& display, const std::string& path) {
    return SavePicture(GrabDisplay(display), path);
}

Picture ShootDisplay(const std::string& display, const std::string& path) {
    std::filesystem::remove(path);
    Picture picture = GrabDisplay(display);
    if (!SavePicture(picture, path)) return {};
    return picture;
}

namespace {

// Looks at the display until `shows` holds for a look or the deadline passes; `nextLook` waits until a
// new look could show something new (true), or returns false when the time is up.
Picture LookUntil(const std::string& display, const std::string& path,
                  const std::function<bool(const Picture&)>& shows, std::chrono::steady_clock::time_point deadline,
                  const std::function<bool()>& nextLook) {
    // Each look is read from the display; only the last, the one the test checks again, is written
    // for a person to look at.
    std::filesystem::remove(path);
    Picture last;
    for (;;) {
        last = GrabDisplay(display);
        if (!last.empty() && shows(last)) break;
        if (std::chrono::steady_clock::now() >= deadline || !nextLook()) break;
    }
    if (!SavePicture(last, path)) return {};
    return last;
}

} // namespace

Picture ShootUntil(const std::string& display, const std::string& path,
                   const std::function<bool(const Picture&)>& shows, std::chrono::seconds limit) {
    // Without the program's frame count, the looks are spaced by their own cost: looking takes at
    // most a fifth of the time, so the test never takes the processor from the program it watches.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto lookStarted = std::chrono::steady_clock::now();
    return LookUntil(display, path, shows, deadline, [&] {
        const auto now = std::chrono::steady_clock::now();
        const auto spacing = std::max<std::chrono::steady_clock::duration>(4 * (now - lookStarted), 20ms);
        std::this_thread::sleep_until(std::min(now + spacing, deadline));
        lookStarted = std::chrono::steady_clock::now();
        return lookStarted < deadline;
    });
}

Picture ShootUntil(const std::string& display, const std::string& output, const std::string& path,
                   const std::function<bool(const Picture&)>& shows, std::chrono::seconds limit) {
    if (FramesDrawn(output) < 0) return ShootUntil(display, path, shows, limit);
    // The display shows something new only once the game has drawn another frame.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return LookUntil(display, path, shows, deadline, [&] {
        const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
        return left.count() > 0 && WaitForFrames(output, 1, left);
    });
}

ColourSpot FindColour(const Picture& picture, int x0, int y0, int x1, int y1,
                      const std::function<bool(const unsigned char*)>& counts) {
    ColourSpot spot;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x)
            if (counts(picture.at(x, y))) {
                sumX += x;
                sumY += y;
                ++spot.pixels;
            }
    if (spot.pixels > 0)
        spot.middle = vec2(static_cast<float>(sumX / spot.pixels), static_cast<float>(sumY / spot.pixels));
    return spot;
}

ColourSquare LargestColourSquare(const Picture& picture, int x0, int y0, int x1, int y1,
                                 const std::function<bool(const unsigned char*)>& counts) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, picture.width);
    y1 = std::min(y1, picture.height);
    ColourSquare best;
    if (x1 <= x0 || y1 <= y0) return best;
    // The side of the largest square ending at each pixel of the row, from the row above's.
    const size_t width = static_cast<size_t>(x1 - x0);
    std::vector<int> above(width + 1, 0);
    std::vector<int> row(width + 1, 0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>(x - x0) + 1;
            row[i] = counts(picture.at(x, y)) ? 1 + std::min({above[i], row[i - 1], above[i - 1]}) : 0;
            if (row[i] > best.side) {
                best.side = row[i];
                best.middle = vec2(static_cast<float>(x) - 0.5f * static_cast<float>(row[i] - 1),
                                   static_cast<float>(y) - 0.5f * static_cast<float>(row[i] - 1));
            }
        }
        std::swap(above, row);
    }
    return best;
}

ColourSquare LargestChangedSquare(const Picture& before, const Picture& now, int x0, int y0, int x1, int y1,
                                  int threshold) {
    if (before.width != now.width || before.height != now.height || now.empty()) return {};
    const unsigned char* const start = now.rgb.data();
    return LargestColourSquare(now, x0, y0, x1, y1, [&](const unsigned char* c) {
        const unsigned char* b = before.rgb.data() + (c - start);
        return std::abs(c[0] - b[0]) > threshold || std::abs(c[1] - b[1]) > threshold ||
               std::abs(c[2] - b[2]) > threshold;
    });
}

// The rows of pure white text in the middle column of the picture (the enabled link buttons of a menu),
// as the screen y of each row's middle, top to bottom.
std::vector<int> WhiteTextRows(const Picture& picture) {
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

std::vector<int> SettledMenuRows(const std::string& display, const std::string& output,
                                 const std::string& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::filesystem::remove(path);
    Picture last = GrabDisplay(display);
    std::vector<int> previous = WhiteTextRows(last);
    while (std::chrono::steady_clock::now() < deadline) {
        const int target = std::max(FramesDrawn(output), 0) + kFramesToShowInput;
        WaitUntil([&] { return FramesDrawn(output) >= target; }, Remaining(deadline));
        last = GrabDisplay(display);
        std::vector<int> rows = WhiteTextRows(last);
        if (!rows.empty() && rows == previous) break;
        previous = std::move(rows);
    }
    // The picture the rows were read from, for a person to look at.
    SavePicture(last, path);
    return previous;
}

// ---------------------------------------------------------------------------------------------------
// A game on a display of its own
// ---------------------------------------------------------------------------------------------------

PrivateDisplay::PrivateDisplay(const std::string& folder) {
    const std::string numberFile = folder + "display.txt";
    const std::string pidFile = folder + "display.pid";
    // A second server in the same folder must not read its number from the first one's file: the new
    // file is written by the background shell, which may not have emptied the old one yet.
    std::error_code ignored;
    std::filesystem::remove(numberFile, ignored);
    std::filesystem::remove(pidFile, ignored);
    const std::string command = "Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset >" +
                                numberFile + " 2>/dev/null & echo $! >" + pidFile;
    if (std::system(command.c_str()) != 0) return;
    _pid = std::atoi(ReadTextFile(pidFile).c_str());
    // The server writes its number once it takes clients.
    std::string number;
    WaitUntil(
        [&] {
            number = ReadTextFile(numberFile);
            return !number.empty() && number.back() == '\n';
        },
        60s);
    if (!number.empty() && number.back() == '\n') _name = ":" + number.substr(0, number.size() - 1);
}

PrivateDisplay::~PrivateDisplay() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
}

bool PrivateDisplay::kill() {
    if (_pid <= 0) return false;
    const bool killed = ::kill(_pid, SIGKILL) == 0;
    waitpid(_pid, nullptr, 0);
    _pid = 0;
    return killed;
}

BoxBesideMenu FindBoxBesideMenu(const Picture& picture) {
    const auto dark = [&](int x, int y) {
        const unsigned char* p = picture.at(x, y);
        return p[0] == 0x21 && p[1] == 0x21 && p[2] == 0x21;
    };
    // A box is at least 100 pixels wide and 40 high: a run of 100 dark pixels along a row, its left
    // end the box's edge when the edge goes on dark for 40 rows (rounded corners excluded).
    for (int y = 0; y + 40 < picture.height; y += 4)
        for (int x = picture.width / 2; x + 100 < picture.width; ++x) {
            if (!dark(x, y) || dark(x - 1, y)) continue;
            if (PixelsIn(picture, x, y, x + 100, y + 1, [](const unsigned char* p) {
                    return p[0] == 0x21 && p[1] == 0x21 && p[2] == 0x21;
                }) < 100)
                continue;
            int top = y;
            while (top > 0 && dark(x, top - 1))
                --top;
            int bottom = y;
            while (bottom + 1 < picture.height && dark(x, bottom + 1))
                ++bottom;
            if (bottom - top < 40) continue;
            // The first row met may cut a rounded corner: the edge is where the box's middle row starts.
            int left = x;
            while (left > 0 && dark(left - 1, (top + bottom) / 2))
                --left;
            return {left, top, bottom};
        }
    return {};
}

int ButtonRowInColumn(const Picture& picture, int x, int yFrom, int yTo, bool lowest) {
    if (picture.empty() || x < 0 || x >= picture.width) return -1;
    const auto blue = [&](int y) {
        const unsigned char* p = picture.at(x, y);
        return p[2] > p[0] + 50 && p[2] > p[1] + 20;
    };
    yFrom = std::max(yFrom, 0);
    yTo = std::min(yTo, picture.height);
    int found = -1;
    for (int y = yFrom; y < yTo; ++y) {
        if (!blue(y)) continue;
        int end = y;
        while (end + 1 < yTo && blue(end + 1))
            ++end;
        if (end - y >= 8) {
            found = (y + end) / 2;
            if (!lowest) return found;
        }
        y = end;
    }
    return found;
}

GameOnOwnDisplay::GameOnOwnDisplay(const std::string& home,
                                   const std::map<std::string, std::string>& extraEnvironment)
    : _output(home + "output.txt"), _display(home) {
    if (_display.name().empty()) {
        _problem = "the test's own display did not start";
        return;
    }
    std::map<std::string, std::string> environment = extraEnvironment;
    // Its debug lines tell where every press on the world went and what its animals do; a run may turn
    // them off with an empty value.
    if (!environment.count("WILDMERE_LOG_DEBUG")) environment["WILDMERE_LOG_DEBUG"] = "1";
    _debugLines = !environment["WILDMERE_LOG_DEBUG"].empty();
    environment["XDG_DATA_HOME"] = home;
    environment["DISPLAY"] = _display.name();
    _game = std::make_unique<GameProcess>(environment, _output);
    if (!_game->spawned())
        _problem = "the game did not start";
    else if (!WaitForText(_output, "Opened the game window", 120s))
        _problem = "the game's window did not open: " + ReadTextFile(_output);
}

std::string GameOnOwnDisplay::output() const {
    return ReadTextFile(_output);
}

bool GameOnOwnDisplay::drive(const std::string& command, const std::string& expected,
                             std::chrono::seconds limit) {
    Drive(_display.name(), command);
    return WaitForText(_output, expected, limit) && AnsweredAndLetGo(_output);
}

::testing::AssertionResult GameOnOwnDisplay::waitForPlay(std::chrono::seconds limit) const {
    const bool played = WaitUntil(
        [&] {
            const std::string all = output();
            const size_t started = all.rfind("Starting level with identifier");
            return started != std::string::npos && all.find("effective speed", started) != std::string::npos;
        },
        limit);
    if (played) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no level was played for a second within " << limit.count() << " s; the game's last lines:\n"
           << LastLines(_output);
}

namespace {

// The world's seconds played so far, from the steps the game's lines about its speed tell ("... effective
// speed 0.84, ..., 51 steps in 6 frames; ..."); a step is a sixtieth of a second of the world's time.
double PlayedWorldSeconds(const std::string& outputPath) {
    const std::string all = ReadTextFile(outputPath);
    const std::string marker = " steps in ";
    long steps = 0;
    for (size_t at = all.find("effective speed"); at != std::string::npos;
         at = all.find("effective speed", at + 1)) {
        const size_t end = all.find(marker, at);
        const size_t lineEnd = all.find('\n', at);
        if (end == std::string::npos || (lineEnd != std::string::npos && end > lineEnd)) continue;
        size_t start = end;
        while (start > at && std::isdigit(static_cast<unsigned char>(all[start - 1])))
            --start;
        if (start < end) steps += std::atol(all.substr(start, end - start).c_str());
    }
    return static_cast<double>(steps) / 60.0;
}

} // namespace

::testing::AssertionResult GameOnOwnDisplay::waitForPlayedSeconds(int seconds,
                                                                  std::chrono::seconds limit) const {
    const double target = PlayedWorldSeconds(_output) + seconds;
    if (WaitUntil([&] { return PlayedWorldSeconds(_output) >= target; }, limit))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the world was not played " << seconds << " s more within "
                                         << limit.count() << " s; the game's last lines:\n"
                                         << LastLines(_output);
}

double GameOnOwnDisplay::playedSeconds() const {
    return PlayedWorldSeconds(_output);
}

::testing::AssertionResult GameOnOwnDisplay::waitForWorld(const std::function<bool()>& happened,
                                                          double worldSeconds,
                                                          std::chrono::seconds limit) const {
    const double end = playedSeconds() + worldSeconds;
    bool played = false;
    WaitUntil([&] { return happened() || (played = playedSeconds() >= end); }, limit);
    if (happened()) return ::testing::AssertionSuccess();
    if (played)
        return ::testing::AssertionFailure()
               << "not within " << worldSeconds << " s of the world's time; the game's last lines:\n"
               << LastLines(_output);
    return ::testing::AssertionFailure() << "the world did not play " << worldSeconds << " s within "
                                         << limit.count() << " s; the game's last lines:\n"
                                         << LastLines(_output);
}

namespace {

// The game's lines for a press: one that reached the world, and one the interface took.
constexpr const char* kWorldPressLine = "A press on the world at (";
constexpr const char* kInterfacePressLine = "on the screen goes to the interface";

// The first line from byte `from` of the output on that tells where a press went; empty when none has.
std::string PressLineFrom(const std::string& output, size_t from) {
    const std::string all = ReadTextFile(output);
    if (from >= all.size()) return {};
    const size_t at = std::min(all.find(kWorldPressLine, from), all.find(kInterfacePressLine, from));
    if (at == std::string::npos) return {};
    const size_t end = all.find('\n', at);
    if (end == std::string::npos) return {}; // the line is still being written
    const size_t newline = all.rfind('\n', at);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    return all.substr(start, end - start);
}

// What the game's line tells took a press on the world: the kind's name after "goes to", or that it
// pans the view.
std::string TakenBy(const std::string& line) {
    const std::string goesTo = " goes to ";
    const size_t at = line.rfind(goesTo);
    return at == std::string::npos ? kPansTheView : line.substr(at + goesTo.size());
}

// A spot of the screen as the whole pixel xdotool moves to.
struct Pixel {
    int x;
    int y;
    explicit Pixel(vec2 spot)
        : x(static_cast<int>(std::lround(spot.x))), y(static_cast<int>(std::lround(spot.y))) {}
    std::string text() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
    std::string move() const { return "mousemove " + std::to_string(x) + " " + std::to_string(y); }
};

} // namespace

::testing::AssertionResult GameOnOwnDisplay::onWorld(vec2 spot) const {
    const Pixel at(spot);
    // The game reports once it has drawn its first frame.
    WaitUntil([&] { return ReadPointerReport(_output).read; }, 60s);
    const std::string why = ReadPointerReport(_output).whyNotWorld(at.x, at.y);
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a press meant for the world at " << at.text() << " would land on the interface: " << why;
}

::testing::AssertionResult GameOnOwnDisplay::restPointerOnWorld(vec2 spot) {
    const Pixel at(spot);
    if (!_debugLines)
        return ::testing::AssertionFailure() << "a press on the world is checked by the game's debug lines: "
                                                "start the game without WILDMERE_LOG_DEBUG set to empty";
    if (::testing::AssertionResult free = onWorld(spot); !free) return free;
    if (::testing::AssertionResult moved = input(at.move()); !moved) return moved;
    // The report is written after the frame that saw the pointer there, with what it found under it.
    PointerReport report;
    WaitUntil(
        [&] {
            report = ReadPointerReport(_output);
            return report.x == at.x && report.y == at.y;
        },
        60s);
    if (report.x != at.x || report.y != at.y)
        return ::testing::AssertionFailure() << "the game's pointer did not come to " << at.text()
                                             << "; it tells (" << report.x << ", " << report.y << ")";
    if (const std::string why = report.whyNotWorld(at.x, at.y); !why.empty())
        return ::testing::AssertionFailure()
               << "a press meant for the world at " << at.text() << " would land on the interface: " << why;
    if (report.over != "world")
        return ::testing::AssertionFailure()
               << "the pointer at " << at.text() << " is over the " << report.over << ", not the world";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameOnOwnDisplay::pressDownOnWorld(vec2 spot, const std::string& button,
                                                              int attempts, std::string& line) {
    const Pixel at(spot);
    line.clear();
    if (::testing::AssertionResult resting = restPointerOnWorld(spot); !resting) return resting;
    for (int attempt = 0; attempt < attempts && line.empty(); ++attempt) {
        const size_t from = ReadTextFile(_output).size();
        if (!Drive(_display.name(), button))
            return ::testing::AssertionFailure() << "xdotool " << button << " failed";
        WaitForAnswer(_output, [&] { return !(line = PressLineFrom(_output, from)).empty(); });
    }
    if (line.empty())
        return ::testing::AssertionFailure()
               << "xdotool " << button << " at " << at.text()
               << " brought no line of the game's about a press; its last lines:\n"
               << LastLines(_output);
    if (line.find(kWorldPressLine) == std::string::npos)
        return ::testing::AssertionFailure()
               << "a press at " << at.text()
               << " meant for the world went to the interface; the game said: " << line;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameOnOwnDisplay::pressOnWorldTakenBy(vec2 spot, std::string& took) {
    took.clear();
    std::string line;
    if (::testing::AssertionResult reached = pressDownOnWorld(spot, "click 1", 3, line); !reached)
        return reached;
    took = TakenBy(line);
    // Drawn: the next input follows a frame that shows what the press did.
    WaitForFrames(_output);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameOnOwnDisplay::pressOnWorld(vec2 spot, const std::string& target) {
    std::string took;
    if (::testing::AssertionResult reached = pressOnWorldTakenBy(spot, took); !reached) return reached;
    if (target.empty() || took == target) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a press at " << Pixel(spot).text() << " meant for " << target
                                         << " went to " << took << "; the game's last lines:\n"
                                         << LastLines(_output, 12);
}

::testing::AssertionResult GameOnOwnDisplay::dragWorld(vec2 from, vec2 to) {
    // One press down only: a second would come while the first is still held.
    std::string line;
    if (::testing::AssertionResult reached = pressDownOnWorld(from, "mousedown 1", 1, line); !reached) {
        Drive(_display.name(), "mouseup 1");
        return reached;
    }
    if (TakenBy(line) != kPansTheView) {
        Drive(_display.name(), "mouseup 1");
        return ::testing::AssertionFailure()
               << "a drag from " << Pixel(from).text() << " did not take the view; the game said: " << line;
    }
    // The pointer moves in two steps, each drawn; the view follows it half the way a frame, so after a
    // dozen frames at rest it stands where the pointer took it.
    for (const vec2 at : {0.5f * (from + to), to})
        if (::testing::AssertionResult moved = input(Pixel(at).move()); !moved) {
            Drive(_display.name(), "mouseup 1");
            return moved;
        }
    constexpr int kFramesForTheViewToCatchUp = 12;
    WaitForFrames(_output, kFramesForTheViewToCatchUp);
    return input("mouseup 1");
}

::testing::AssertionResult GameOnOwnDisplay::pressWhereItPasses(vec2 spot, const std::string& expected,
                                                                double worldSeconds) {
    // The pointer rests there first, drawn, so each press is one of the game's own frames over that spot.
    if (::testing::AssertionResult resting = restPointerOnWorld(spot); !resting) return resting;
    const size_t from = ReadTextFile(_output).size();
    const int before = CountText(_output, expected);
    const auto answered = [&] { return CountText(_output, expected) > before; };
    const auto onInterface = [&] {
        return ReadTextFile(_output).find(kInterfacePressLine, from) != std::string::npos;
    };
    ::testing::AssertionResult waited = waitForWorld(
        [&] {
            if (answered() || onInterface()) return true;
            Drive(_display.name(), "click 1");
            return WaitForAnswer(_output, [&] { return answered() || onInterface(); });
        },
        worldSeconds);
    if (onInterface())
        return ::testing::AssertionFailure() << "a press at " << Pixel(spot).text()
                                             << " went to the interface (something came over the spot); the "
                                                "game's last lines:\n"
                                             << LastLines(_output);
    return waited;
}

namespace {

// Presses Space until the game tells `expected` once more; with `drawn`, then waits until it has drawn
// that.
::testing::AssertionResult ToggleClock(const std::string& display, const std::string& output,
                                       const std::string& expected, bool drawn) {
    if (HoldKeyUntil(display, output, "space", expected, 120s) && (!drawn || WaitForFrames(output)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Space brought no '" << expected << "'; the game's last lines:\n"
                                         << LastLines(output);
}

} // namespace

::testing::AssertionResult GameOnOwnDisplay::pause() {
    return ToggleClock(_display.name(), _output, "Game paused from the keyboard", true);
}

::testing::AssertionResult GameOnOwnDisplay::resume() {
    // The world running on shows nothing the next input needs to wait for.
    return ToggleClock(_display.name(), _output, "Game resumed from the keyboard", false);
}

Picture GameOnOwnDisplay::shootMoment(const std::string& path, const std::function<int()>& moment,
                                      const std::function<bool(const Picture&)>& shows, double worldSeconds) {
    const double end = playedSeconds() + worldSeconds;
    const auto left = [&] { return std::max(end - playedSeconds(), 0.0); };
    Picture last;
    for (;;) {
        int under = -1;
        if (!waitForWorld([&] { return (under = moment()) >= 0; }, left())) return last;
        // Looks at the still world, letting it run a little between looks while the moment lasts (an
        // animal still coming down to its flower, or behind grass that sways): a start and a pause take a
        // few frames, at most a fifth of a second of the world's time a frame. The game tells its speed
        // only over a whole second of play, so these short runs are counted by looks, not by the world's
        // time: a moment whose end the game does not tell is looked at so many times at most.
        constexpr int kLooksAtAMoment = 20;
        for (int look = 0; look < kLooksAtAMoment; ++look) {
            if (!pause()) return last;
            const bool holds = moment() == under;
            if (holds) last = ShootDisplay(_display.name(), path);
            if (!resume() || (holds && !last.empty() && shows(last))) return last;
            if (!holds) break;
        }
        // The next moment, not this one again.
        if (!waitForWorld([&] { return moment() != under; }, left())) return last;
    }
}

::testing::AssertionResult GameOnOwnDisplay::input(const std::string& command) {
    if (!Drive(_display.name(), command))
        return ::testing::AssertionFailure() << "xdotool " << command << " failed";
    if (WaitForFrames(_output)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the game drew no " << kFramesToShowInput
                                         << " frames after xdotool " << command << "; its last lines:\n"
                                         << LastLines(_output);
}

::testing::AssertionResult GameOnOwnDisplay::press(const std::string& command, const std::string& expected) {
    // Answered, and drawn: the next input follows a frame that shows what this one did.
    if (PressUntilMore(_display.name(), _output, command, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "xdotool " << command << " brought no '" << expected << "'; the game's last lines:\n"
           << LastLines(_output);
}

Picture GameOnOwnDisplay::shootUntil(const std::string& path,
                                     const std::function<bool(const Picture&)>& shows,
                                     std::chrono::seconds limit) const {
    return ShootUntil(_display.name(), _output, path, shows, limit);
}

Picture GameOnOwnDisplay::shoot(const std::string& path) const {
    WaitForFrames(_output);
    return ShootDisplay(_display.name(), path);
}

std::string MissingDisplayTools() {
    if (!std::getenv("DISPLAY")) return "needs a display; scripts/test runs the tests under Xvfb";
    for (const char* tool : {"xdotool", "Xvfb"})
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
            return std::string(tool) + " is not installed";
    return {};
}

} // namespace Process::Testing
