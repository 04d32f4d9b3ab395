#pragma once
// Running the game executable itself, as a player would: start it with its own environment and output
// file, wait for a line of its output, give it a virtual display of its own, drive the pointer and the
// keyboard there with xdotool, and take pictures of that display.
//
// A scripted run never waits a fixed time: a loaded machine may draw one frame a second, an idle one a
// hundred. It waits for what it can observe, with a generous deadline: a line of the game's output, a
// number of frames the game has drawn since an input (the runner writes its frame count beside the
// output, so "four frames later" means the input was seen and drawn), or a picture that shows what the
// test looks for. A deadline that passes fails with what was last seen: the output's last lines, or the
// last picture taken.
#include "ScreenshotWindow.h"
#include "base/MathTypes.h"

#include <gtest/gtest.h>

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
// Another program built beside the test executable (a tool of the game's, say wildmere_replay).
std::string ProgramBesideTests(const std::string& name);

// The environment this test process runs with, by name.
std::map<std::string, std::string> TestEnvironment();

// A program of the game's as a child process; killed when the object goes while it still runs.
class GameProcess {
  public:
    // Starts the game with the test's environment plus `extraEnvironment`; its output (and errors) go
    // to `outputPath`. The game writes how many frames it has drawn to FrameCountPath(outputPath), which
    // the waits below read.
    GameProcess(const std::map<std::string, std::string>& extraEnvironment, const std::string& outputPath);
    // Starts `command` (the program's path, then its arguments) with exactly `environment`; its output
    // (and errors) go to `outputPath`.
    GameProcess(const std::vector<std::string>& command,
                const std::map<std::string, std::string>& environment, const std::string& outputPath);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool spawned() const { return _spawned; }
    void signal(int number);
    // The exit status (128 + the signal's number when a signal ended it), or -1 when the process has not
    // ended in time (it is killed when the object goes).
    int waitForExit(std::chrono::seconds limit);

  private:
    pid_t _pid = 0;
    bool _spawned = false;
    bool _exited = false;
};

// Checks `condition` every few milliseconds until it holds (true) or `limit` has passed (false).
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// Whether the file at `path` holds `text` within the time limit.
bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit);

// How often `text` appears in the file at `path`.
int CountText(const std::string& path, const std::string& text);
// Whether `text` appears at least `count` times within the time limit.
bool WaitForCount(const std::string& path, const std::string& text, int count, std::chrono::seconds limit);

// The last lines of a game's output, for a failure message.
std::string LastLines(const std::string& outputPath, int lines = 25);

// ----- Frames

// Where a game started by GameProcess with that output writes its frame count.
std::string FrameCountPath(const std::string& outputPath);
// How many frames that game has drawn; -1 when it writes no count (not started by GameProcess, or its
// window has not opened yet).
int FramesDrawn(const std::string& outputPath);
// Frames after which an input given before them has been taken by the game and is in the picture on
// the display: the frame being built may have read its input just before the event came, the next
// reads it, and the one after waits for that frame to be drawn; one more for the GUI library, which
// lays a window out in the frame after it appears.
inline constexpr int kFramesToShowInput = 4;
// Frames after which a press the game has not answered in its output was not taken (the first frames
// of a window, or a press on nothing): the press and its release each take a frame.
inline constexpr int kFramesToAnswer = 8;
// Waits until that game has drawn `frames` more frames than now (true), or `limit` passed first (false).
bool WaitForFrames(const std::string& outputPath, int frames = kFramesToShowInput,
                   std::chrono::seconds limit = std::chrono::seconds(120));
// Waits until `answered` holds (true), or until that game has drawn kFramesToAnswer frames since the
// call, so an input given before the call that it has not answered by then it did not take, or `limit`
// passed (false).
bool WaitForAnswer(const std::string& outputPath, const std::function<bool()>& answered,
                   std::chrono::milliseconds limit = std::chrono::seconds(120));

// ----- What the pointer is over

// Where a game started by GameProcess with that output tells what its pointer is over and which windows
// of its interface take presses (WILDMERE_POINTER_FILE; src/app/PointerReport.h has the format).
std::string PointerReportPath(const std::string& outputPath);

// A window of the interface, as the box in which it takes presses (end excluded).
struct InterfaceWindow {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    std::string name;
};

// The game's last report; `read` is false while it has written none (its window has not drawn a frame).
struct PointerReport {
    bool read = false;
    int x = -1;
    int y = -1;
    // "world" (nothing of the interface), "control" (a button drawn on the world's window) or "window
    // NAME".
    std::string over;
    std::vector<InterfaceWindow> windows;
    // The open modal window, which takes every press; empty when none is open.
    std::string modal;

    // The first window whose box, widened by `margin` pixels, holds the point; null when none does.
    const InterfaceWindow* windowAt(int x, int y, int margin) const;
    // Why a press at (x, y) would not reach the world, or empty when it would.
    std::string whyNotWorld(int x, int y) const;
};
PointerReport ReadPointerReport(const std::string& outputPath);

// What pressOnWorld expects of a press that acts on nothing and would pan the view if dragged.
inline constexpr const char* kPansTheView = "pans the view";

// ----- Input

// Runs xdotool once on the display; false when it failed.
bool Drive(const std::string& display, const std::string& command);

// Runs xdotool on the display until the game's output shows `expected`, pressing again when a press
// went unanswered for kFramesToAnswer frames: the first frames of a window may come before the
// interface takes input. Only for presses that do the same when repeated. Like every wait for a press's
// answer here, it returns once the game has drawn kFramesToShowInput frames after the answer, so the
// press's release is seen before the next input comes.
bool DriveUntil(const std::string& display, const std::string& command, const std::string& output,
                const std::string& expected, std::chrono::seconds limit);

// The same, until `expected` appears `count` times in all: for a line an earlier step already printed.
bool DriveUntilCount(const std::string& display, const std::string& command, const std::string& output,
                     const std::string& expected, int count, std::chrono::seconds limit);

// Holds `key` (xdotool's name, "ctrl+s", "Escape") down over kFramesToShowInput frames of the game
// writing `output`, then lets it go: a key pressed and let go within one frame is not seen, and a
// loaded machine may draw a few frames a second. The game's window gets the focus first.
bool HoldKey(const std::string& display, const std::string& output, const std::string& key);

// Holds the key until `expected` appears once more than before the first hold, holding it again only
// once the game has drawn kFramesToAnswer frames after a hold without answering (so a toggle is not
// turned twice), or until `limit` passes.
bool HoldKeyUntil(const std::string& display, const std::string& output, const std::string& key,
                  const std::string& expected, std::chrono::seconds limit);

// Presses down a column of the view, from `yFrom` to `yTo` in steps of `step` (leaving out the points
// the game's interface covers, see PointerReport), until a press brings one
// more `success` line (true) or one more `failure` line (false; an empty `failure` never stops). A press
// is over once it is answered, or once the game has drawn kFramesToAnswer frames after it (a press on
// the sky prints nothing); one more `answered` line (say a refusal that a press further down may not
// meet) ends it early. `perPress` bounds the wait for those frames.
struct ColumnPress {
    int x = 640;
    int yFrom = 260;
    int yTo = 760;
    int step = 20;
    std::string success;
    std::string failure;
    std::string answered;
    std::chrono::milliseconds perPress{60000};
};
// `at`, when given, is set to the y of the press that brought the `success` line.
bool PressDownColumn(const std::string& display, const std::string& output, const ColumnPress& press,
                     int* at = nullptr);

// Presses with `command` until `expected` appears once more than before the first press, at most
// `attempts` times: for a toggle whose first press the game may not take (its first frames). A press is
// made again only once the game has drawn kFramesToAnswer frames after it without answering, so a
// toggle is never pressed twice while its answer may still come; `perAttempt` bounds the wait for those
// frames.
bool PressUntilMore(const std::string& display, const std::string& output, const std::string& command,
                    const std::string& expected, int attempts = 3,
                    std::chrono::seconds perAttempt = std::chrono::seconds(60));

// ----- Pictures

// Takes a picture of the whole display for a person to look at.
bool ScreenshotOf(const std::string& display, const std::string& path);
// The same, loaded back; empty when it could not be taken.
Picture ShootDisplay(const std::string& display, const std::string& path);

// Takes pictures of the display until `shows` holds for one, or `limit` has passed; returns the last
// picture taken, which stays at `path`. A test then checks the same on the returned picture, so a
// failure points at what was last seen.
Picture ShootUntil(const std::string& display, const std::string& path,
                   const std::function<bool(const Picture&)>& shows, std::chrono::seconds limit);
// The same for a game started by GameProcess writing `output`: a new picture is taken once the game
// has drawn another frame.
Picture ShootUntil(const std::string& display, const std::string& output, const std::string& path,
                   const std::function<bool(const Picture&)>& shows, std::chrono::seconds limit);

// Where a colour shows in a picture: the middle of the pixels of the rectangle from (x0, y0) to (x1, y1)
// (end excluded, cut to the picture) that `counts` accepts, and how many there are. A scripted run aims
// a press on the world at such a spot, found in a picture of the still world.
struct ColourSpot {
    vec2 middle{-1.0f};
    int pixels = 0;
};
ColourSpot FindColour(const Picture& picture, int x0, int y0, int x1, int y1,
                      const std::function<bool(const unsigned char*)>& counts);

// The largest square of pixels `counts` accepts within the rectangle (end excluded), as its middle and
// side (0 when no pixel is accepted): a press there lands well inside a shape of that colour, away from
// its edges and from what stands in front of it (a stem, blades of grass), and stray pixels of a like
// colour elsewhere do not pull it aside as they pull a middle.
struct ColourSquare {
    vec2 middle{-1.0f};
    int side = 0;
};
ColourSquare LargestColourSquare(const Picture& picture, int x0, int y0, int x1, int y1,
                                 const std::function<bool(const unsigned char*)>& counts);

// The largest square of pixels of `now` that differ from `before` (a picture of the same view without
// the animal, say) by more than `threshold` in one of red, green and blue, within the rectangle: an
// animal's body, whatever its colours, rather than the blades and leaves that sway between the two.
ColourSquare LargestChangedSquare(const Picture& before, const Picture& now, int x0, int y0, int x1, int y1,
                                  int threshold = 60);

// The rows of pure white text in the middle column of the picture (the enabled link buttons of a menu),
// as the screen y of each row's middle, top to bottom.
std::vector<int> WhiteTextRows(const Picture& picture);

// The rows of a menu once it has settled: pictures are taken until two in a row, a few frames of the
// game apart, show the same rows (a menu may still be fading or sliding in) or the time is up. The
// frames are counted beside `output`, the game's output: on a loaded machine a fixed pause between
// pictures could fall within one frame and see a sliding menu as settled. The last picture is kept at
// `path` for a person to look at.
std::vector<int> SettledMenuRows(const std::string& display, const std::string& output,
                                 const std::string& path, std::chrono::seconds limit);

// ----- A game on a display of its own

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
    // Kills the server at once, as a display that goes away under its programs: their connections
    // break. Whether it was running.
    bool kill();

  private:
    pid_t _pid = 0;
    std::string _name;
};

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
// A game on a display of its own, started with the home folder `home` (its per-user data under
// "<home>Oakhaven/Wildmere/") and waited for until its window is open (check `problem()`).
class GameOnOwnDisplay {
  public:
    GameOnOwnDisplay(const std::string& home, const std::map<std::string, std::string>& extraEnvironment);

    // Empty when the game runs with its window open, else why not.
    const std::string& problem() const { return _problem; }
    const std::string& display() const { return _display.name(); }
    // Kills the game's display under it (see PrivateDisplay::kill).
    bool killDisplay() { return _display.kill(); }
    const std::string& outputPath() const { return _output; }
    std::string output() const;
    GameProcess& game() { return *_game; }
    // Waits for a line of the game's output.
    bool waitFor(const std::string& text, std::chrono::seconds limit) const {
        return WaitForText(_output, text, limit);
    }
    // Runs xdotool once and waits for the line it should bring.
    bool drive(const std::string& command, const std::string& expected, std::chrono::seconds limit);

    // Waits until a level (or forest) started and has been played for a second of its frames: its
    // world and interface are drawn and take input. Fails with the output's last lines.
    ::testing::AssertionResult waitForPlay(std::chrono::seconds limit = std::chrono::seconds(180)) const;
    // Waits until the played world's clock has run `seconds` more seconds: for a world that should change
    // a little before the next picture. The game logs its speed once a second of play with the steps it
    // ran; a loaded machine's second may run fewer than a second's steps (a frame moves the world at most
    // a fifth of a second), so the steps are counted, not the lines.
    ::testing::AssertionResult
    waitForPlayedSeconds(int seconds, std::chrono::seconds limit = std::chrono::seconds(180)) const;
    // The world's seconds played so far, from the steps the game's lines about its speed tell.
    double playedSeconds() const;
    // Waits until `happened` holds, for at most `worldSeconds` more of the world's time: the world of a
    // loaded machine runs slower than the clock, so an event due within a minute of its time may take
    // many minutes of the clock. `limit` of the clock only guards against a game that no longer plays.
    // Fails with the output's last lines.
    ::testing::AssertionResult waitForWorld(const std::function<bool()>& happened, double worldSeconds,
                                            std::chrono::seconds limit = std::chrono::seconds(900)) const;
    // Moves the pointer to `spot` on the screen and presses there until one more `expected` line, for as
    // long as `worldSeconds` of the world's time: for an animal that passes under a resting pointer now
    // and then. The spot must lie on the world (see pressOnWorld), and every press must reach it; a press
    // is made again only once the game has drawn the frames that would have answered it. Fails with the
    // output's last lines.
    ::testing::AssertionResult pressWhereItPasses(vec2 spot, const std::string& expected,
                                                  double worldSeconds);
    // Presses the world at `spot` on the screen, where a picture shows `target`, and checks the press went
    // there: a point the interface covers (a panel, the button column, a hint, an open question) is
    // refused before any press; the pointer rests on it until the game has drawn it there and tells it
    // is over the world; the press is pressed once and the game's line for it ("A press on the world at
    // ... goes to Snail") must name `target` (a kind's name as the game logs it; "None" for bare ground or
    // sky an armed kind acts on; kPansTheView for a press that takes nothing; empty for any press that
    // reached the world). A press the game did not take (a first frame) is made again,
    // at most three times. Needs the game's debug lines (GameOnOwnDisplay turns them on). Fails with where
    // the press landed.
    ::testing::AssertionResult pressOnWorld(vec2 spot, const std::string& target);
    // The same for a press that may meet its target or not (an animal that may have moved on): fails only
    // when the press did not reach the world, and tells in `took` what the game says took it (a kind's
    // name, "None" or kPansTheView).
    ::testing::AssertionResult pressOnWorldTakenBy(vec2 spot, std::string& took);
    // Drags the view with the pointer from `from` to `to` on the screen, as a player pans: the press at
    // `from` must reach the world and take nothing there (see pressOnWorld); the pointer rests at `to`
    // until the view has caught up with it, so it does not glide on after the release.
    ::testing::AssertionResult dragWorld(vec2 from, vec2 to);
    // Whether a press at `spot` would reach the world now, or why not (see pressOnWorld).
    ::testing::AssertionResult onWorld(vec2 spot) const;
    // Stops the world's clock with the player's key (Space) and waits until the game has drawn the
    // stopped world; `resume` starts it again (and waits only for the game's answer). A picture of a
    // moment that lasts a second or two of the world's time is taken between the two, so a slow
    // machine's late pictures still see it.
    ::testing::AssertionResult pause();
    ::testing::AssertionResult resume();
    // A picture of a moment that lasts only a little of the world's time (an animal at a flower): waits,
    // within `worldSeconds` of the world's time, until `moment` tells one is under way (a number of its
    // own, say how many have begun; -1 while none is), then stops the clock and looks at the still world,
    // letting it run on a little between looks, until a picture shows it (`shows`) or the moment is
    // over; then the world runs on to the next moment. Returns the last picture taken (kept at `path`),
    // or an empty one when no moment came in time; a test checks it again with `shows`.
    Picture shootMoment(const std::string& path, const std::function<int()>& moment,
                        const std::function<bool(const Picture&)>& shows, double worldSeconds);
    // Runs xdotool once and waits until the game has drawn what it did (kFramesToShowInput frames).
    ::testing::AssertionResult input(const std::string& command);
    // Presses once and waits for one more `expected` line and the frames that draw it; a press left
    // unanswered for kFramesToAnswer frames is made again, at most three times in all (see
    // PressUntilMore).
    ::testing::AssertionResult press(const std::string& command, const std::string& expected);
    // Pictures until `shows` holds or `limit` passes; the last is kept as `path` (see ShootUntil).
    Picture shootUntil(const std::string& path, const std::function<bool(const Picture&)>& shows,
                       std::chrono::seconds limit = std::chrono::seconds(60)) const;
    // A picture once the game has drawn what came before (kFramesToShowInput frames from now).
    Picture shoot(const std::string& path) const;

  private:
    // Moves the pointer to `spot` and waits until the game tells it is there, over the world.
    ::testing::AssertionResult restPointerOnWorld(vec2 spot);
    // Rests the pointer on the world at `spot` and gives xdotool `button` (a click, a press down) until the
    // game writes its line about the press, at most `attempts` times; `line` is that line, and the result
    // fails when it tells the interface took the press.
    ::testing::AssertionResult pressDownOnWorld(vec2 spot, const std::string& button, int attempts,
                                                std::string& line);

    std::string _output;
    bool _debugLines = false;
    PrivateDisplay _display;
    std::unique_ptr<GameProcess> _game;
    std::string _problem;
};

// Why a scripted run cannot happen here (a missing tool), or empty.
std::string MissingDisplayTools();

} // namespace Process::Testing
