#include "platform/CrashGuard.h"

#include "base/Log.h"
#include "base/Logging.h"

#include <boost/stacktrace.hpp>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Process {

namespace {

constexpr int kNoGuard = -1;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Big enough for formatting a log line and symbolising a stack walk, sanitizers included.
constexpr std::size_t kAlternateStackSize = 1024 * 1024;

thread_local int currentGuard = kNoGuard;
thread_local bool handlingFatal = false;
std::atomic<bool> fatalInProgress{false};

struct sigaction previousActions[NSIG];
std::once_flag installOnce;

const char* SignalMessage(int guard) {
    switch (static_cast<GuardedThread>(guard)) {
    case GuardedThread::Main:
        return "main {:s}";
    case GuardedThread::Audio:
        return "audio background thread: {:s}";
    case GuardedThread::Save:
        return "save background thread: {:s}";
    case GuardedThread::Render:
        return "render background thread: {:s}";
    }
    return "unguarded thread: {:s}";
}

const char* PlaceName(int guard) {
    if (guard == kNoGuard) return "unguarded thread";
    switch (static_cast<GuardedThread>(guard)) {
    case GuardedThread::Main:
        return "main";
    case GuardedThread::Audio:
        return "audio background thread";
    case GuardedThread::Save:
        return "save background thread";
    case GuardedThread::Render:
        return "render background thread";
    }
    return "unguarded thread";
}

[[noreturn]] void WaitForOtherThreadToAbort() {
    for (;;)
        pause();
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void*) {
    if (currentGuard == kNoGuard || handlingFatal) {
        // Not ours to report (or a second fault while reporting): the previous handling takes over.
        // A fault re-runs the faulting instruction when we return; a sent signal must be sent again.
        sigaction(signalNumber, &previousActions[signalNumber], nullptr);
        if (info == nullptr || info->si_code <= 0 || signalNumber == SIGABRT) raise(signalNumber);
        return;
    }
    handlingFatal = true;
    // Another thread is already reporting its crash: let it finish; its abort ends us too.
    if (fatalInProgress.exchange(true)) WaitForOtherThreadToAbort();

    const std::string format =
        std::string("Encountered uncaught structured exception in ") + SignalMessage(currentGuard);
    LOG_CRITICAL(fmt::runtime(format), SignalName(signalNumber));
    LogStackWalk();
    DumpLogBacktrace();
    AbortAfterFatalLog();
}

void OnTerminate() {
    handlingFatal = true;
    if (fatalInProgress.exchange(true)) WaitForOtherThreadToAbort();
    const char* place = PlaceName(currentGuard);
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            LOG_CRITICAL("Encountered uncaught std::exception in {:s}: {:s}", place, e.what());
        } catch (...) {
            LOG_CRITICAL("Encountered uncaught ... exception in {:s}", place);
        }
    } else {
        LOG_CRITICAL("Terminated without an active exception in {:s}", place);
    }
    LogStackWalk();
    DumpLogBacktrace();
    AbortAfterFatalLog();
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kFatalSignals)
        sigaction(signalNumber, &action, &previousActions[signalNumber]);
    // Escaping exceptions are not caught on their way out: the terminate handler runs before any
    // unwinding, so the walk still shows the frames that threw.
    std::set_terminate(OnTerminate);
}

} // namespace

ScopedCrashGuard::ScopedCrashGuard(GuardedThread thread) : _previousThread(currentGuard) {
    std::call_once(installOnce, InstallHandlers);
    void* stack =
        mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t ours{};
        ours.ss_sp = stack;
        ours.ss_size = kAlternateStackSize;
        stack_t previous{};
        if (sigaltstack(&ours, &previous) == 0) {
            _stack = stack;
            _stackSize = kAlternateStackSize;
            _previousStack = previous.ss_sp;
            _previousStackSize = previous.ss_size;
            _previousStackFlags = previous.ss_flags;
        } else {
            munmap(stack, kAlternateStackSize);
        }
    }
    if (!_stack)
        LOG_ERROR("Could not set up the crash handler's stack; a stack overflow will not be reported");
    currentGuard = static_cast<int>(thread);
}

ScopedCrashGuard::~ScopedCrashGuard() {
    currentGuard = _previousThread;
    if (_stack) {
        // Put back whatever stack was there before (another guard's, or the sanitizer runtime's,
        // which it releases itself when the thread ends).
        stack_t previous{};
        previous.ss_sp = _previousStack;
        previous.ss_size = _previousStackSize;
        previous.ss_flags = _previousStackFlags & SS_DISABLE;
        sigaltstack(&previous, nullptr);
        munmap(_stack, _stackSize);
    }
}

void RunWithCrashGuard(GuardedThread thread, const std::function<void()>& body) {
    ScopedCrashGuard guard(thread);
    body();
}

const char* SignalName(int signalNumber) {
    struct Entry {
        int number;
        const char* name;
    };
    static constexpr Entry names[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
        {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},   {SIGPIPE, "SIGPIPE"},
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGKILL, "SIGKILL"},
    };
    for (const Entry& entry : names)
        if (entry.number == signalNumber) return entry.name;
    return "Unknown";
}

void LogStackWalkLine(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    LOG_CRITICAL(spdlog::string_view_t(text.data(), text.size()));
}

std::string StackTraceText() {
    const boost::stacktrace::stacktrace trace;
    std::string text = "Stack trace (most recent call first):\n";
    for (std::size_t i = 0; i < trace.size(); ++i) {
        // A frame's address is where its call returns to. After a call that never returns (a
        // throw, an abort) that can be the first byte of the next function, so frames are named
        // by the byte before it, which lies inside the call itself.
        const auto address = reinterpret_cast<std::uintptr_t>(trace[i].address());
        const boost::stacktrace::frame callSite(
            reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(address - 1));
        text += fmt::format("{:2d}# {:s}\n", i, boost::stacktrace::to_string(callSite));
    }
    return text;
}

void LogStackWalk() {
    const std::string walk = StackTraceText();
    std::size_t begin = 0;
    while (begin < walk.size()) {
        std::size_t end = walk.find('\n', begin);
        end = end == std::string::npos ? walk.size() : end + 1;
        LogStackWalkLine(std::string_view(walk).substr(begin, end - begin));
        begin = end;
    }
}

void AbortAfterFatalLog() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGABRT, &byDefault, nullptr);
    std::abort();
}

} // namespace Process
