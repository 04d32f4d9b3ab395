// Replays damaged files (a free-play input is a folder of forests) one after another in a process of
// its own, all of one reader, as the fuzz target for that reader does:
//
//     wildmere_replay <asset folder> <work folder> <frames> <file or folder>...
//
// or writes the seeds of the fuzz run over every kind's records (RecordSeeds.h) into a folder:
//
//     wildmere_replay --record-seeds <folder>
//
// The reader is the one the file names start with ("settings--…"). Each replay must finish within two
// seconds of processor time and grow the process by at most 512 MB; a larger single allocation
// is caught by the address sanitizer when ASAN_OPTIONS sets max_allocation_size_mb (the walk sets it).
// Processor time, not time on the clock: a hang spins, while a machine busy with other work only
// stretches the clock (a replay that waits for nothing is stopped by whoever started the process).
//
// Prints "== <file>" before each replay, then what the reader said and any broken promise, then the
// time and growth it took. Exit status: 0 fine, 1 a promise was broken, 2 past the deadline, 3 the
// process grew too much, 4 a file names no reader or another reader than the first, 5 wrong arguments.
#include "ReaderReplay.h"
#include "RecordSeeds.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// A replay that has used this much processor time has hung: the slowest damaged file takes a fraction
// of it under the sanitizers.
constexpr int kDeadlineSeconds = 2;
constexpr long kMostGrowthKilobytes = 512L * 1024L;

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

extern "C" void PastTheDeadline(int) {
    static const char message[] = "the replay did not finish within 2 s of processor time\n";
    // What stdio holds (the file's name) goes out first; exiting from a signal skips it.
    std::fflush(stdout);
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    _exit(2);
}

// Counts the process's processor time (every thread's) from now on.
void StartDeadline() {
    std::signal(SIGPROF, PastTheDeadline);
    itimerval timer{};
    timer.it_value.tv_sec = kDeadlineSeconds;
    setitimer(ITIMER_PROF, &timer, nullptr);
}

void StopDeadline() {
    itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--record-seeds") return Process::WriteRecordSeeds(argv[2]);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <asset folder> <work folder> <frames> <file or folder>...\n",
                     argv[0]);
        return 5;
    }
    const int frames = std::atoi(argv[3]);
    std::vector<std::string> inputs(argv + 4, argv + argc);
    Process::ReaderKind kind{};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Process::ReaderKind named{};
        if (!Process::ReaderKindOfFileName(std::filesystem::path(inputs[i]).filename().string(), named) ||
            (i > 0 && named != kind)) {
            std::printf("%s names no reader, or another than the first file\n", inputs[i].c_str());
            return 4;
        }
        kind = named;
    }
    auto logger =
        std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(logger);

    Process::ReaderReplay replay(argv[1], argv[2]);
    int status = 0;
    for (const std::string& input : inputs) {
        std::printf("== %s\n", std::filesystem::path(input).filename().c_str());
        std::fflush(stdout);
        replay.prepare(kind);
        const long before = PeakKilobytes();

        StartDeadline();
        const auto start = std::chrono::steady_clock::now();
        const double startProcessor = ProcessorMilliseconds();
        std::vector<std::string> problems;
        const std::string said = replay.replay(kind, input, frames, problems);
        StopDeadline();
        const auto took = std::chrono::steady_clock::now() - start;
        const double processor = ProcessorMilliseconds() - startProcessor;

        const long growth = PeakKilobytes() - before;
        std::printf("%s: %s\n", Process::ReaderKindName(kind), said.c_str());
        for (const std::string& problem : problems)
            std::printf("broken: %s\n", problem.c_str());
        std::printf(
            "took %.0f ms of processor time (%lld ms on the clock), peak growth: %ld MB\n", processor,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
            growth / 1024);
        std::fflush(stdout);
        if (growth > kMostGrowthKilobytes)
            status = 3;
        else if (!problems.empty() && status == 0)
            status = 1;
    }
    return status;
}
