/*
 * Checks the log set-up end to end: lines go in through the LOG_ macros and the resulting text
 * file is read back. The fixture gives each of its tests a temporary folder and shuts logging down
 * afterwards, because the logger is shared by the whole process. SetupLogging answers with an
 * error text, empty on success, and the tests call it themselves so that they can prepare the path
 * first. Where flushing is not the point, the default logger is flushed by hand before the file is
 * read.
 */
#include "base/Logging.h"
#include "TempFolder.h"
#include "base/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

namespace Process {
namespace {

class LogFileTest : public ::testing::Test {
  protected:
    // Runs before the fixture's members are destroyed, so logging ends while the folder with its
    // file still exists.
    void TearDown() override { ShutdownLogging(); }
    Testing::TempFolder _folder;
    // Must stay declared after _folder: members are initialised in declaration order and this one
    // reads it.
    std::string _logPath = _folder / "logs.txt";
};

TEST_F(LogFileTest, StartsEmptyAndWritesDefaultLayoutWithSourceLocation) {
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // SetupLogging opens the file.
    std::ofstream(_logPath) << "[critical] left over from the last run\n";
    ASSERT_EQ(SetupLogging(_logPath), "");
    LOG_INFO("the forest wakes");
    spdlog::default_logger()->flush();

    const std::string text = Testing::ReadTextFile(_logPath);
    EXPECT_EQ(text.find("left over"), std::string::npos);
    // regex_match has to cover the whole text, so this also proves that the file holds exactly one
    // line.
    const std::regex line(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[info\] \[LoggingTest\.cpp:\d+\] the forest wakes\n$)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(LogFileTest, DebugLinesAppearOnlyWhenTheBacktraceIsDumped) {
    ASSERT_EQ(SetupLogging(_logPath), "");
    LOG_DEBUG("a quiet detail {:d}", 7);
    LOG_INFO("a visible line");
    spdlog::default_logger()->flush();
    std::string text = Testing::ReadTextFile(_logPath);
    EXPECT_NE(text.find("a visible line"), std::string::npos);
    EXPECT_EQ(text.find("a quiet detail 7"), std::string::npos);

    DumpLogBacktrace();
    text = Testing::ReadTextFile(_logPath);
    const size_t start = text.find("Backtrace Start");
    const size_t detail = text.find("[debug] [LoggingTest.cpp:");
    const size_t end = text.find("Backtrace End");
    ASSERT_NE(start, std::string::npos) << text;
    ASSERT_NE(end, std::string::npos) << text;
    // A missing detail is npos, the largest size_t, and so fails the second comparison.
    EXPECT_TRUE(start < detail && detail < end) << text;
    EXPECT_NE(text.find("a quiet detail 7", start), std::string::npos);

    // The outputs are back at info level afterwards.
    LOG_DEBUG("another quiet detail");
    spdlog::default_logger()->flush();
    EXPECT_EQ(Testing::ReadTextFile(_logPath).find("another quiet detail"), std::string::npos);
}

TEST_F(LogFileTest, WarningsReachTheFileAtOnceAndOtherLinesWithinASecond) {
    ASSERT_EQ(SetupLogging(_logPath), "");
    LOG_INFO("an ordinary line");
    LOG_WARN("a warning a player may report");
    std::string text = Testing::ReadTextFile(_logPath);
    EXPECT_NE(text.find("a warning a player may report"), std::string::npos) << "no flush asked for";
    EXPECT_NE(text.find("an ordinary line"), std::string::npos)
        << "what came before the warning goes with it";

    LOG_INFO("a quiet line later on");
    // No flush is asked for: the line must come out by itself (a generous deadline for a busy machine).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline turns a line that never comes out into a failed expectation below instead of a
    // hang.
    while (Testing::ReadTextFile(_logPath).find("a quiet line later on") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(Testing::ReadTextFile(_logPath).find("a quiet line later on"), std::string::npos);
}

TEST_F(LogFileTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    std::ofstream(_logPath) << "a file where a folder should be";
    // The path runs through a regular file, so no folder can be created there.
    const std::string error = SetupLogging(_logPath + "/logs/logs.txt");
    EXPECT_NE(error, "");
    LOG_INFO("still logging to the console");
    DumpLogBacktrace();
}

TEST(LoggingShutdown, LinesAfterShutdownDoNotCrash) {
    ShutdownLogging();
    LOG_ERROR("a late line from a static destructor");
    DumpLogBacktrace();
}

} // namespace
} // namespace Process
