// The library-assert case needs assert() even in optimised builds.
#undef NDEBUG
#include "platform/CrashGuard.h"

#include "TempFolder.h"
#include "base/Log.h"
#include "base/Logging.h"
#include "base/FatalExpectation.h"

#include <gtest/gtest.h>

#include <cassert>
#include <csignal>
#include <stdexcept>
#include <thread>

#include <sys/mman.h>

namespace Process {
namespace {

// A real access violation: a write to a page that allows no access.
[[gnu::noinline]] void WriteToForbiddenPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 42;
}

[[gnu::noinline]] void ThrowFromDeepInside() {
    throw std::runtime_error("the river overflowed");
}

struct CrashCase {
    const char* name;
    std::function<void()> crash;
    const char* expectedMessage;
    // A frame the walk must show: for exceptions, the frame that threw is still on the stack.
    const char* expectedFrame;
};

void PrintTo(const CrashCase& crashCase, std::ostream* out) {
    *out << crashCase.name;
}

// The death test's own statement catches exceptions; on a thread of their own they escape the
// way they would escape the game's main function.
void EscapingFromAThread(void (*body)()) {
    std::thread([body] { RunWithCrashGuard(GuardedThread::Main, body); }).join();
}

[[gnu::noinline]] void ThrowSomethingOdd() {
    throw 7;
}

std::string RunCrash(const CrashCase& crashCase) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / (std::string(crashCase.name) + ".txt");
    // The child names its frames from the debug information the test process has already read.
    ::Process::testing::ReadDebugInformationOnce();
    EXPECT_DEATH(
        {
            SetupLogging(logPath);
            LOG_DEBUG("last quiet line before the crash");
            crashCase.crash();
        },
        "")
        << crashCase.name;
    return Testing::ReadTextFile(logPath);
}

// One death test per case.
class CrashGuardDeathTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashGuardDeathTest, LogsMessageStackWalkAndBacktraceOnceThenAborts) {
    const CrashCase& crashCase = GetParam();
    const std::string text = RunCrash(crashCase);
    const size_t message = text.find(crashCase.expectedMessage);
    ASSERT_NE(message, std::string::npos) << text;
    const size_t walk = text.find("Stack trace (most recent call first):", message);
    ASSERT_NE(walk, std::string::npos) << text;
    if (crashCase.expectedFrame)
        EXPECT_NE(text.find(crashCase.expectedFrame, walk), std::string::npos) << text;
    const size_t dump = text.find("Backtrace Start", walk);
    const size_t dumpEnd = text.find("Backtrace End", walk);
    ASSERT_NE(dump, std::string::npos) << text;
    ASSERT_NE(dumpEnd, std::string::npos) << text;
    EXPECT_NE(text.find("last quiet line before the crash", dump), std::string::npos) << text;
    // One report per crash: the abort that ends it is not reported as a crash of its own (the
    // dump repeats the report among the recent lines).
    EXPECT_GT(text.find("Encountered", message + 1), dump) << text;
    EXPECT_EQ(text.find("Encountered", dumpEnd), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Threads, CrashGuardDeathTest,
    ::testing::Values(
        CrashCase{"segv_main", [] { RunWithCrashGuard(GuardedThread::Main, WriteToForbiddenPage); },
                  "Encountered uncaught structured exception in main SIGSEGV", "WriteToForbiddenPage"},
        CrashCase{"segv_save",
                  [] {
                      std::thread worker(
                          [] { RunWithCrashGuard(GuardedThread::Save, WriteToForbiddenPage); });
                      worker.join();
                  },
                  "Encountered uncaught structured exception in save background thread: SIGSEGV",
                  "WriteToForbiddenPage"},
        CrashCase{"abort_audio", [] { RunWithCrashGuard(GuardedThread::Audio, [] { std::abort(); }); },
                  "Encountered uncaught structured exception in audio background thread: SIGABRT", nullptr},
        CrashCase{"exception_main", [] { EscapingFromAThread(ThrowFromDeepInside); },
                  "Encountered uncaught std::exception in main: the river overflowed", "ThrowFromDeepInside"},
        CrashCase{"unknown_exception_main", [] { EscapingFromAThread(ThrowSomethingOdd); },
                  "Encountered uncaught ... exception in main", "ThrowSomethingOdd"},
        // The prebuilt GUI library checks its invariants with assert(); those arrive as SIGABRT.
        CrashCase{"library_assert",
                  [] { RunWithCrashGuard(GuardedThread::Main, [] { assert(!"library invariant"); }); },
                  "Encountered uncaught structured exception in main SIGABRT", nullptr}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

TEST(CrashGuardUnguardedDeathTest, ThreadWithoutGuardKeepsDefaultHandling) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "unguarded.txt";
    EXPECT_DEATH(
        {
            SetupLogging(logPath);
            ScopedCrashGuard mainGuard(GuardedThread::Main);
            std::thread([] { WriteToForbiddenPage(); }).join();
        },
        "");
    EXPECT_EQ(Testing::ReadTextFile(logPath).find("Encountered"), std::string::npos);
}

TEST(CrashGuard, GuardLeavesNoTraceWhenNothingFails) {
    int runs = 0;
    RunWithCrashGuard(GuardedThread::Save, [&] { ++runs; });
    RunWithCrashGuard(GuardedThread::Main, [&] { RunWithCrashGuard(GuardedThread::Audio, [&] { ++runs; }); });
    EXPECT_EQ(runs, 2);
}

TEST(SignalName, NamesFatalSignalsAndUnknown) {
    EXPECT_STREQ(SignalName(SIGSEGV), "SIGSEGV");
    EXPECT_STREQ(SignalName(SIGBUS), "SIGBUS");
    EXPECT_STREQ(SignalName(SIGFPE), "SIGFPE");
    EXPECT_STREQ(SignalName(SIGILL), "SIGILL");
    EXPECT_STREQ(SignalName(SIGABRT), "SIGABRT");
    EXPECT_STREQ(SignalName(12345), "Unknown");
}

TEST(LogStackWalkLine, DropsOneFinalLineFeedAndKeepsBraces) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "walk.txt";
    SetupLogging(logPath);
    LogStackWalkLine("frame one\n\n");
    LogStackWalkLine("frame {two} {}");
    LogStackWalkLine("");
    spdlog::default_logger()->flush();
    ShutdownLogging();
    const std::string text = Testing::ReadTextFile(logPath);
    EXPECT_NE(text.find("] frame one\n\n["), std::string::npos) << text;
    EXPECT_NE(text.find("] frame {two} {}\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.rfind("] \n"), std::string::npos) << "an empty walk line is an empty message:\n" << text;
}

} // namespace
} // namespace Process
