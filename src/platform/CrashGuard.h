#pragma once
// Crash capture for the threads that run the game's work. Nothing may die silently: a fatal
// signal or an escaping exception is logged at critical level with a stack walk, the log's
// backtrace is dumped, and the process aborts.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Process {

// The threads that carry a guard. Each has its own crash message.
enum class GuardedThread { Main, Audio, Save, Render };

// While a guard is alive on a thread, a fatal signal on that thread (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) logs the thread's message with the signal's name, walks the stack into the log
// line by line, dumps the log's backtrace and aborts. The handler runs on an alternate stack of the
// guard's own, so a stack overflow is reported as well. Threads without a guard keep the signal's
// previous handling. Guards nest; the outer one is back in force when the inner one ends.
// Creating the first guard also installs the process-wide handler for exceptions that escape
// (std::terminate), which logs "Encountered uncaught std::exception in main: ..." and its kin.
class ScopedCrashGuard {
  public:
    explicit ScopedCrashGuard(GuardedThread thread);
    ~ScopedCrashGuard();
    ScopedCrashGuard(const ScopedCrashGuard&) = delete;
    ScopedCrashGuard& operator=(const ScopedCrashGuard&) = delete;

  private:
    int _previousThread;
    void* _stack = nullptr;
    std::size_t _stackSize = 0;
    void* _previousStack = nullptr;
    std::size_t _previousStackSize = 0;
    int _previousStackFlags = 0;
};

// Runs the body under a guard of the given thread kind: the main thread around the runner, the
// audio engine's device thread around its processing loop, the background queue around a save, the
// render thread around its loop.
void RunWithCrashGuard(GuardedThread thread, const std::function<void()>& body);

// The name of a signal number ("SIGSEGV"), or "Unknown".
const char* SignalName(int signalNumber);

// Writes one line of a stack walk to the log at critical level: one final line feed is dropped and
// the text is logged as it stands, never as a format string.
void LogStackWalkLine(std::string_view text);

// The current thread's stack as text: the line "Stack trace (most recent call first):", then one
// line per frame with its function and, where known, its source file and line.
std::string StackTraceText();

// Walks the current thread's stack into the log, one line per log message.
void LogStackWalk();

// Ends the process after a fatal path has logged: SIGABRT goes back to its default first, so the
// guards do not report the abort itself as a second crash.
[[noreturn]] void AbortAfterFatalLog();

} // namespace Process
