#pragma once
// Running the game executable itself, as a player would: start it with its own environment and output
// file, wait for a line of its output, give it a virtual display of its own, drive the pointer and the
// keyboard there with xdotool, and take pictures of that display.
#include "ScreenshotWindow.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Process::Testing {

// The game next to the test executable.
std::string GameExecutable();

// The game as a child process; killed when the object goes while it still runs.
class GameProcess {
  public:
    // Starts the game with the test's environment plus `extraEnvironment`; its output (and errors) go
    // to `outputPath`.
    GameProcess(const std::map<std::string, std::string>& extraEnvironment, const std::string& outputPath);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool spawned() const { return _spawned; }
    void signal(int number);
    // The exit status, or -1 when the game has not ended in time (it is then killed).
    int waitForExit(std::chrono::seconds limit);

  private:
    pid_t _pid = 0;
    bool _spawned = false;
    bool _exited = false;
};

// Whether the file at `path` holds `text` within the time limit (it is read again every few frames).
bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit);

// How often `text` appears in the file at `path`.
int CountText(const std::string& path, const std::string& text);
// Whether `text` appears at least `count` times within the time limit.
bool WaitForCount(const std::string& path, const std::string& text, int count, std::chrono::seconds limit);

// A virtual display of the test's own, so that the pointer and the keyboard reach only the game the
// test started (other tests run games on the shared display at the same time).
class PrivateDisplay {
  public:
    explicit PrivateDisplay(const std::string& folder);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return _name; }

  private:
    pid_t _pid = 0;
    std::string _name;
};

// Runs xdotool on the display until the game's output shows `expected`, retrying every few frames:
// the first frames of the window may come before the interface takes input.
bool DriveUntil(const std::string& display, const std::string& command, const std::string& output,
                const std::string& expected, std::chrono::seconds limit);

// The same, until `expected` appears `count` times in all: for a line an earlier step already printed.
bool DriveUntilCount(const std::string& display, const std::string& command, const std::string& output,
                     const std::string& expected, int count, std::chrono::seconds limit);

// Presses down a column of the view, from `yFrom` to `yTo` in steps of `step`, until a press brings one
// more `success` line (true) or one more `failure` line (false; an empty `failure` never stops). Each
// press waits at most `perPress` for its answer (a press that misses the ground prints nothing); one
// more `answered` line (say a refusal that a press further down may not meet) ends its wait early.
struct ColumnPress {
    int x = 640;
    int yFrom = 260;
    int yTo = 760;
    int step = 20;
    std::string success;
    std::string failure;
    std::string answered;
    std::chrono::milliseconds perPress{700};
};
bool PressDownColumn(const std::string& display, const std::string& output, const ColumnPress& press);

// Presses with `command` until `expected` appears once more than before the first press, at most
// `attempts` times, waiting `perAttempt` for each: for a toggle whose first press a slow machine
// sometimes does not take (an answer that comes late still counts, and stops the pressing).
bool PressUntilMore(const std::string& display, const std::string& output, const std::string& command,
                    const std::string& expected, int attempts = 3,
                    std::chrono::seconds perAttempt = std::chrono::seconds(10));

// Runs xdotool once on the display; false when it failed.
bool Drive(const std::string& display, const std::string& command);

// Takes a picture of the whole display for a person to look at.
bool ScreenshotOf(const std::string& display, const std::string& path);
// The same, loaded back; empty when it could not be taken.
Picture ShootDisplay(const std::string& display, const std::string& path);

// The rows of pure white text in the middle column of the picture (the enabled link buttons of a menu),
// as the screen y of each row's middle, top to bottom.
std::vector<int> WhiteTextRows(const Picture& picture);

// The rows of a menu once it has settled: pictures are taken until two in a row show the same rows (a
// menu may still be fading or sliding in on a slow machine) or the time is up. The last picture is
// kept at `path` for a person to look at.
std::vector<int> SettledMenuRows(const std::string& display, const std::string& path,
                                 std::chrono::seconds limit);

// The dark box of a window or question that stands right of the menu's entries (its colour 0x212121), as
// found in a picture: its left edge and the top and bottom of that edge; `left` is -1 when none shows.
struct BoxBesideMenu {
    int left = -1;
    int top = -1;
    int bottom = -1;
};
BoxBesideMenu FindBoxBesideMenu(const Picture& picture);
// The middle y of a button (the interface's blue, plain or under the pointer) in column `x` between
// `yFrom` and `yTo` (end excluded): the first one from the top, or the last when `lowest`; -1 when none.
int ButtonRowInColumn(const Picture& picture, int x, int yFrom, int yTo, bool lowest);
// Pictures of the display are taken until `shows` accepts one (a window may still be opening on a slow
// machine) or the time is up; the last picture is kept at `path` and returned.
Picture ShootUntil(const std::string& display, const std::string& path,
                   const std::function<bool(const Picture&)>& shows, std::chrono::seconds limit);
// A game on a display of its own, started with the home folder `home` (its per-user data under
// "<home>Oakhaven/Wildmere/") and waited for until its window is open. Skips the calling test when the
// display tools are missing (check `ready()`).
class GameOnOwnDisplay {
  public:
    GameOnOwnDisplay(const std::string& home, const std::map<std::string, std::string>& extraEnvironment);

    // Empty when the game runs with its window open, else why not.
    const std::string& problem() const { return _problem; }
    const std::string& display() const { return _display.name(); }
    const std::string& outputPath() const { return _output; }
    std::string output() const;
    GameProcess& game() { return *_game; }
    // Waits for a line of the game's output.
    bool waitFor(const std::string& text, std::chrono::seconds limit) const {
        return WaitForText(_output, text, limit);
    }
    // Runs xdotool once and waits for the line it should bring.
    bool drive(const std::string& command, const std::string& expected, std::chrono::seconds limit);

  private:
    std::string _output;
    PrivateDisplay _display;
    std::unique_ptr<GameProcess> _game;
    std::string _problem;
};

// Why a scripted run cannot happen here (a missing tool), or empty.
std::string MissingDisplayTools();

} // namespace Process::Testing
