#pragma once
// Losing the display under a running game: its server ended, or the connection to it broke. The X
// library's own answer is exit() on whichever thread met the broken connection, holding the library's
// lock; the static destructors then waited for the render thread, which sat inside the same library
// behind that lock, and the process never ended. Instead the loss is logged and marked here and the
// thread that met it goes on (the library's later calls on that display fail at once). The runner's
// loop sees the mark and ends, the game saves the world being played as on any closing, and the process
// ends without the destructors that could wait for a thread the display left stuck.
#include <chrono>

namespace Process {

// From glfwInit on: a loss of the window system's connection (GLFW's X display) is reported here
// instead of ending the process. StopWatchingDisplay, before glfwTerminate, puts back the handling
// there was before.
void WatchDisplay();
void StopWatchingDisplay();

// Whether the display was lost. Read on any thread.
bool DisplayLost();

// Marks the loss; the first call logs it ("Display lost: ...", `how` says how it was met) and returns
// true, later ones do nothing and return false. Safe on any thread, inside the window system's calls.
bool MarkDisplayLost(const char* how);

// The last resort once the display is lost: should the process still run `grace` later (a thread
// stuck where no deadline reaches it), it is ended then, logged, with status 1. Armed once.
void EndProcessIfStillRunningAfter(std::chrono::seconds grace);
inline constexpr std::chrono::seconds kDisplayLossGrace{20};

// Ends the process at once with status 1, after the log is written out: no static destructor runs,
// so none waits for a thread still inside the window system.
[[noreturn]] void EndProcessAfterDisplayLoss();

} // namespace Process
