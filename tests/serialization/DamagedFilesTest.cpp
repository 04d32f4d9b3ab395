// Files a fuzzer made from files the game wrote, each damaged in one value or one way: a saved world,
// the settings, the parameter document, a terrain, a mesh, a picture tree, a behaviour tree, the text
// table, a folder of free-play forests. Every file in tests/fixtures/damaged is replayed the way the game
// reads a file of its kind (the start of its name says which), followed by frames where the game goes
// on with what was read, each reader's files in a process of their own (wildmere_replay): each must
// end in an error text or a safe value, with no sanitizer report, no assertion, no broken promise of
// the game, no hang and no huge allocation. A file added to the folder is replayed without a new test.
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Process::Testing {
namespace {

namespace fs = std::filesystem;

// Generous: the replay itself ends within two seconds or reports that it did not. This only stops a
// child that hangs before or after it (the set-up, the exit).
constexpr std::chrono::seconds kProcessDeadline{180};

struct Replayed {
    int status = -1; // the exit status; 128 + signal when killed; -1 when it did not end in time
    std::string output;
};

// Replays `inputs`, files of one reader, in one process, with the sanitizer told to refuse any single
// allocation above 512 MB.
Replayed Replay(const std::vector<std::string>& inputs, const TempFolder& folder) {
    const std::string work = folder / "work";
    fs::create_directories(work);
    const std::string outputPath = folder / "output.txt";
    std::map<std::string, std::string> environment = TestEnvironment();
    std::string& asan = environment["ASAN_OPTIONS"];
    asan += std::string(asan.empty() ? "" : ":") + "max_allocation_size_mb=512:allocator_may_return_null=0";
    std::vector<std::string> command = {ProgramBesideTests("wildmere_replay"),
                                        std::string(WILDMERE_ASSET_DIR), work, "3"};
    command.insert(command.end(), inputs.begin(), inputs.end());

    Replayed replayed;
    GameProcess replay(command, environment, outputPath);
    if (!replay.spawned()) {
        replayed.output = "could not start " + command[0];
        return replayed;
    }
    replayed.status = replay.waitForExit(kProcessDeadline);
    replayed.output = ReadTextFile(outputPath);
    return replayed;
}

// The replay's own lines (each file's name, what its reader said, broken promises, the time it took),
// without the game's log or the sound library's complaints.
std::string Summary(const std::string& output, const std::string& reader) {
    std::string summary;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        for (const std::string& own : {std::string("== "), reader + ": ", std::string("broken: "),
                                       std::string("took "), std::string("the replay did not finish")})
            if (line.starts_with(own)) summary += line + "\n";
        start = end + 1;
    }
    return summary;
}

TEST(DamagedFiles, EveryDamagedFileIsReadTheGamesWayWithoutHarm) {
    // The files by reader: each reader's files are replayed in one process, as its fuzz target reads
    // input after input (a process costs seconds to start under the sanitizers).
    std::map<std::string, std::vector<std::string>> byReader;
    for (const auto& entry :
         fs::directory_iterator(fs::path(WILDMERE_SOURCE_DIR) / "tests/fixtures/damaged")) {
        if (entry.path().extension() == ".md") continue;
        const std::string name = entry.path().filename().string();
        byReader[name.substr(0, name.find("--"))].push_back(entry.path().string());
    }
    ASSERT_FALSE(byReader.empty());
    for (auto& [reader, inputs] : byReader) {
        std::sort(inputs.begin(), inputs.end());
        const TempFolder folder;
        const Replayed replayed = Replay(inputs, folder);
        const std::string summary = Summary(replayed.output, reader);
        std::printf("%s", summary.c_str());
        EXPECT_EQ(replayed.status, 0) << reader
                                      << " (1: a broken promise, 2: past the deadline, 3: the process "
                                         "grew too much, 4: no reader of that name, -1: never ended; the "
                                         "last file named is the one replayed then)\n"
                                      << replayed.output;
        // Every file was replayed to its end.
        for (const std::string& input : inputs) {
            const std::size_t named = summary.find("== " + fs::path(input).filename().string() + "\n");
            EXPECT_TRUE(named != std::string::npos && summary.find("\ntook ", named) != std::string::npos)
                << input << " was not replayed to its end";
        }
        for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"})
            EXPECT_EQ(replayed.output.find(report), std::string::npos) << reader << ": " << report;
    }
}

} // namespace
} // namespace Process::Testing
