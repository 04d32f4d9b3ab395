/*
 * Checks how the program's start handles its files: what it keeps of the previous run's log, and
 * how it treats the parameter document in the asset folder. The log tests write logs.txt with a
 * fixed write time, so the crash copy's name is known in advance, then compare the returned
 * PreviousLog with what is on disk. The document tests set the asset folder, load from it, and
 * hand the resulting error text to FailOnTreeGameError, which ends the process when there is a
 * reason to report.
 */
#include "StartUp.h"
#include "TestPaths.h"

#include "app/AppRunner.h"
#include "TempFolder.h"
#include "base/FatalExpectation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace Process {
namespace {

namespace fs = std::filesystem;

// 31 January 2024, 14:05:07 in the local time zone, as a file time.
fs::file_time_type LocalFileTime() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 31;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving applies on that date. With 0,
    // a zone that has it in January would get a time one hour off.
    local.tm_isdst = -1;
    const auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
    return std::chrono::file_clock::from_sys(system);
}

void WriteLog(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    // The unnamed stream above closes at the end of its statement, so the time is set after the
    // last write; a later flush would replace it with the current time.
    fs::last_write_time(path, LocalFileTime());
}

TEST(StartUp, CrashCopyIsNamedFromTheLogsLocalLastWriteTime) {
    EXPECT_EQ(CrashCopyFileName(LocalFileTime()), "crash_240131_1405_07.txt");
}

TEST(StartUp, PreviousLogWithCriticalLineIsCopiedAndKept) {
    const Testing::TempFolder temp;
    const std::string folder = temp / "logs/";
    fs::create_directories(folder);
    const std::string crashed = "[info] starting\n[critical] Assertion failed: roots\n";
    WriteLog(folder + "logs.txt", crashed);
    // The copy's name is already taken, so the checks below pass only if the older text is
    // replaced.
    std::ofstream(folder + "crash_240131_1405_07.txt") << "an older copy of the same name";

    const PreviousLog previous = KeepPreviousCrashLog(folder);
    EXPECT_TRUE(previous.problems.empty());
    EXPECT_EQ(previous.crashLogText, crashed);
    EXPECT_EQ(previous.crashCopyPath, folder + "crash_240131_1405_07.txt");
    EXPECT_EQ(Testing::ReadTextFile(folder + "crash_240131_1405_07.txt"), crashed);
}

TEST(StartUp, NoCopyWithoutCriticalLineOrWithoutLog) {
    const Testing::TempFolder temp;
    const std::string folder = temp / "logs/";
    PreviousLog previous = KeepPreviousCrashLog(folder);
    EXPECT_TRUE(fs::is_directory(folder)) << "the log folder is created";
    EXPECT_EQ(previous.crashLogText, "");
    EXPECT_TRUE(previous.problems.empty());

    WriteLog(folder + "logs.txt", "[info] a calm run\n[error] a recoverable problem\n");
    previous = KeepPreviousCrashLog(folder);
    EXPECT_EQ(previous.crashLogText, "");
    EXPECT_EQ(previous.crashCopyPath, "");
    EXPECT_FALSE(fs::exists(folder + "crash_240131_1405_07.txt"));
}

TEST(StartUp, FileSystemFailuresAreCollectedInsteadOfStoppingTheStart) {
    // The copy cannot be written: a folder already has the copy's name.
    const Testing::TempFolder temp;
    const std::string folder = temp / "logs/";
    fs::create_directories(folder + "crash_240131_1405_07.txt");
    WriteLog(folder + "logs.txt", "[critical] Encountered uncaught structured exception in main SIGSEGV\n");
    PreviousLog previous = KeepPreviousCrashLog(folder);
    // Stops the test on a wrong count, because the next check reads problems[0].
    ASSERT_EQ(previous.problems.size(), 1u);
    EXPECT_NE(previous.problems[0].find("Could not copy the previous log"), std::string::npos)
        << previous.problems[0];
    EXPECT_EQ(previous.crashCopyPath, "");
    EXPECT_NE(previous.crashLogText, "") << "the crash report is still offered";

    // The log folder cannot be made: a file stands where a folder should be.
    const std::string blocked = temp / "not_a_folder";
    std::ofstream(blocked) << "x";
    previous = KeepPreviousCrashLog(blocked + "/logs/");
    ASSERT_FALSE(previous.problems.empty());
    EXPECT_NE(previous.problems[0].find("Could not create the log folder"), std::string::npos)
        << previous.problems[0];
    EXPECT_EQ(previous.crashLogText, "");
}

} // namespace
} // namespace Process

namespace Process {
namespace {

TEST(StartUp, LoadsTheParameterDocumentFromTheAssetFolder) {
    SetAssetFolder(WILDMERE_ASSET_DIR);
    FrameContext context;
    EXPECT_EQ(LoadTreeGameDocument(context), "");
    ASSERT_FALSE(context.graph.nodes.empty());
    EXPECT_EQ(context.graph.nodes.back().name, "Output");
    EXPECT_GT(context.nodeIdCounter, 1u);
    FailOnTreeGameError(""); // nothing to report, nothing happens
}

TEST(StartUpDeathTest, UnusableParameterDocumentEndsTheStartWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The reasons are regular expressions searched for in the child's error output. The .* spans
    // the temporary folder's path, which differs between runs, and the truncated third document is
    // matched by the prefix alone, so the parser's wording is left open.
    const Case cases[] = {
        {"", "Tree game error: Failed to load graph json file at file path: .*tree_game.json"},
        {"{\"nodes\": [], \"links\": []}", "Tree game error: Parameter document has no node"},
        {"{\"nodes\": [", "Tree game error: "},
    };
    for (const Case& c : cases) {
        const Testing::TempFolder temp;
        const std::string folder = temp.slash();
        std::ofstream(folder + "tree_game.json") << c.text;
        SetAssetFolder(folder);
        FrameContext context;
        const std::string error = LoadTreeGameDocument(context);
        EXPECT_NE(error, "") << c.text;
        // The child names its frames from the debug information the test process has already read.
        ::Process::testing::ReadDebugInformationOnce();
        // The statement runs in a child process, so its death leaves this loop free to go on to
        // the next case.
        EXPECT_DEATH(FailOnTreeGameError(error), c.reason) << c.text;
    }
    // The last case's folder was deleted when its pass ended, so the setting must not go on naming
    // it.
    SetAssetFolder("");
}

} // namespace
} // namespace Process
