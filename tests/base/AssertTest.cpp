/*
 * Checks that a compiler's function signature is cut down to its qualified name, and that a failed
 * assertion leaves a usable log behind. The second test makes a forked child fail on purpose, then
 * reads the child's log file in the parent and compares text offsets to prove the order of the
 * entries.
 */
#include "base/Assert.h"
#include "TempFolder.h"
#include "base/Log.h"
#include "base/Logging.h"
#include "base/FatalExpectation.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(QualifiedFunctionName, StripsReturnTypeAndParameters) {
    struct Case {
        const char* pretty;
        const char* expected;
    };
    const Case cases[] = {
        {"size_t Process::EntityVectorV2::size() const", "Process::EntityVectorV2::size"},
        {"int main()", "main"},
        {"T& Process::EntityVectorV2::at(size_t) [with T = Process::Tree; size_t = long unsigned int]",
         "Process::EntityVectorV2::at"},
        {"std::map<int, float> Process::f(int)", "Process::f"},
        {"T& Process::PackedVector<T>::operator[](int) [with T = int]",
         "Process::PackedVector<T>::operator[]"},
        {"bool Process::Less::operator()(int, int) const", "Process::Less::operator()"},
        {"bool Process::operator<(const Process::Id&, const Process::Id&)", "Process::operator<"},
        {"std::ostream& Process::operator<<(std::ostream&, const Process::Id&)", "Process::operator<<"},
    };
    for (const Case& c : cases) {
        char buffer[256];
        EXPECT_STREQ(QualifiedFunctionName(c.pretty, buffer, sizeof(buffer)), c.expected) << c.pretty;
    }
    // The size passed is 3, not the array's 6, so "main" is cut to two characters plus the
    // terminator.
    char tiny[6];
    EXPECT_STREQ(QualifiedFunctionName("int main()", tiny, 3), "ma");
}

// Inlining would remove this function's own frame, and the test looks for its name in the stack
// trace.
[[gnu::noinline]] void FailAnInvariant() {
    GAME_ASSERT(1 + 1 == 3);
}

TEST(GameAssertDeathTest, LogsConditionStackAndBacktraceThenAborts) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "assert_logs.txt";
    // The child names its frames from the debug information the test process has already read.
    ::Process::testing::ReadDebugInformationOnce();
    // The empty pattern accepts whatever the child prints, so the real checks are made on the log
    // file.
    EXPECT_DEATH(
        {
            SetupLogging(logPath);
            LOG_DEBUG("counted the saplings");
            FailAnInvariant();
        },
        "");

    const std::string text = Testing::ReadTextFile(logPath);
    const size_t failed = text.find("[critical] [AssertTest.cpp:");
    const size_t condition = text.find("Assertion failed: 1 + 1 == 3");
    const size_t trace = text.find("Stack trace (most recent call first):");
    // Searching from the trace heading skips any earlier mention of the name.
    const size_t frame = text.find("FailAnInvariant", trace);
    const size_t start = text.find("Backtrace Start");
    const size_t debug = text.find("counted the saplings");
    // npos is the largest size_t, so a missing condition would pass the first comparison below.
    ASSERT_NE(condition, std::string::npos) << text;
    EXPECT_LT(failed, condition);
    EXPECT_LT(condition, trace);
    EXPECT_NE(frame, std::string::npos) << "the stack trace names the failing function:\n" << text;
    EXPECT_LT(trace, start);
    EXPECT_LT(start, debug) << "the debug line only shows in the dump:\n" << text;
}

} // namespace
} // namespace Process
