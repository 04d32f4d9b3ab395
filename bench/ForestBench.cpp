// The forest a player grows at full speed: 300 trees of all twelve species planted 200 apart, stepped
// through the game's own simulation step (calendar, weather, every entity's update, deletions,
// reproduction). Speed 18 needs 1,080 steps a second; the aim is four times that. Reported at the
// forest's years (1 and 3 by default; WILDMERE_FOREST_YEARS="1,10,30" asks for others, in rising
// order, since one forest grows on from one year to the next), with the world's entity count and the
// process's resident memory. A save and a load of the forest at its first year (WILDMERE_SAVE_YEAR for
// another) close the file. WILDMERE_FOREST_FOLDER keeps each grown year as a save there and reads it
// back next time, under a stamp of the code that grew it (see KeptForest.h). Each benchmark is
// registered twice: over the trees alone ("BM_Forest300…") and over the living forest, the same trees
// with small plants, fungi and animals of every kind ("BM_LivingForest…", LivingForest.h).
#include "GiantForest.h"
#include "KeptForest.h"
#include "LivingForest.h"

#include "../tests/TempFolder.h"
#include "SimulationStep.h"
#include "serialization/EntityNames.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"
#include "serialization/WorldSnapshot.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <valgrind/callgrind.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::TreeTestWorld;

using bench::EntityCount;
using bench::ResidentMegabytes;

// The forests measured, each under its name in the benchmarks' names.
struct MeasuredForest {
    const char* name;
    bench::KeptForest& (*forest)();
};
constexpr MeasuredForest kMeasuredForests[] = {
    {"Forest300", &bench::SharedKeptForest},
    {"LivingForest", &bench::SharedLivingForest},
    {"GiantForest", &bench::SharedGiantForest},
};

// The stamp of each forest's kept files, in the context every run prints first ("forest300 <stamp>, …"),
// where a script finds the files this build reads and writes. Taken from the names alone: a forest made
// before the process-wide resets' registry would outlive it at the exit.
const bool kStampsTold = [] {
    std::string stamps;
    for (const std::string& name : {bench::ForestPlan().name, bench::LivingForestName(), bench::GiantForestName()})
        stamps += (stamps.empty() ? "" : ", ") + name + " " + bench::KeptForestStamp(name);
    benchmark::AddCustomContext("keptForestStamps", stamps);
    return true;
}();

// Registers `run` once per forest as "BM_<forest><what>".
template <class Run> std::vector<benchmark::internal::Benchmark*> RegisterPerForest(const char* what, Run run) {
    std::vector<benchmark::internal::Benchmark*> registered;
    for (const MeasuredForest& forest : kMeasuredForests) {
        const std::string name = std::string("BM_") + forest.name + what;
        registered.push_back(benchmark::RegisterBenchmark(
            name.c_str(), [run, get = forest.forest](benchmark::State& bench) { run(bench, get()); }));
    }
    return registered;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The CPU time of every thread of the process: the saving thread's and its helpers' together.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void CountForest(benchmark::State& bench, TreeTestWorld& world) {
    GameWorld& gameWorld = world.game().world;
    int64_t branches = 0;
    for (const Tree& tree : AllTrees(gameWorld))
        branches += tree.treeBranches.size() + tree.rootBranches.size();
    bench.counters["trees"] = CountTrees(gameWorld);
    bench.counters["branches"] = static_cast<double>(branches);
    bench.counters["seeds"] = world.count(EntityType::Seed);
    bench.counters["entities"] = static_cast<double>(EntityCount(world.game()));
    int64_t animals = 0;
    for (int type = ToInt(EntityType::AnimalTypeStart) + 1; type < ToInt(EntityType::AnimalTypeEnd); ++type)
        animals += world.game().entityTypeRecord(ToEntityType(type)).entityCount();
    bench.counters["animals"] = static_cast<double>(animals);
    bench.counters["residentMB"] = ResidentMegabytes();
}

// What the kernel counted for the calling thread: its page faults and the times it gave up the
// processor, waiting for something (voluntary) or taken off it for another (involuntary).
struct ThreadUsage {
    double faults = 0.0;
    double waits = 0.0;
    double preemptions = 0.0;

    static ThreadUsage Now() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {static_cast<double>(usage.ru_minflt + usage.ru_majflt), static_cast<double>(usage.ru_nvcsw),
                static_cast<double>(usage.ru_nivcsw)};
    }
    ThreadUsage operator-(const ThreadUsage& o) const {
        return {faults - o.faults, waits - o.waits, preemptions - o.preemptions};
    }
    ThreadUsage& operator+=(const ThreadUsage& o) {
        faults += o.faults;
        waits += o.waits;
        preemptions += o.preemptions;
        return *this;
    }
};

// range(0): the forest's age in years. Items are steps, so the rate reads as steps per second of the
// thread's processor time; the benchmark's "Time" is the wall time, which on a shared machine also
// counts the time other processes held the processor (the counters tell how often: preemptions, and
// page faults and waits, which the steps' own allocations and locks would show).
void ForestStep(benchmark::State& bench, bench::KeptForest& forest) {
    TreeTestWorld& world = forest.at(static_cast<int>(bench.range(0)));
    bench::FramedSteps steps(forest.plan(), world);
    ThreadUsage inFrames;
    const auto untimed = [&bench, &inFrames](auto&& frame) {
        bench.PauseTiming();
        const ThreadUsage before = ThreadUsage::Now();
        frame();
        inFrames += ThreadUsage::Now() - before;
        bench.ResumeTiming();
    };
    // With WILDMERE_KIND_TIMES set, the entity pass also tells each kind's share of the step (a counter
    // "µs:<kind>" a step for every kind that took any time). The clock is read twice a kind, some
    // microseconds a step: such a run's own rate is not the step's.
    KindPassTimes kindTimes;
    const bool timeKinds = std::getenv("WILDMERE_KIND_TIMES") != nullptr;
    if (timeKinds) SetKindPassTimes(&kindTimes);
    const ThreadUsage start = ThreadUsage::Now();
    for (auto _ : bench)
        steps.step(untimed);
    const ThreadUsage used = ThreadUsage::Now() - start - inFrames;
    SetKindPassTimes(nullptr);
    for (int type = 0; timeKinds && kindTimes.passes > 0 && type < kEntityTypeSlotCount; ++type)
        if (const int64_t ns = kindTimes.nanoseconds[static_cast<std::size_t>(type)]; ns > 0)
            bench.counters[std::string("µs:") + EntityTypeToString(ToEntityType(type))] =
                static_cast<double>(ns) / 1000.0 / static_cast<double>(kindTimes.passes);
    bench.SetItemsProcessed(bench.iterations());
    bench.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    const auto perStep = [&bench](double count) {
        return benchmark::Counter(count, benchmark::Counter::kAvgIterations);
    };
    bench.counters["faults/step"] = perStep(used.faults);
    bench.counters["waits/step"] = perStep(used.waits);
    bench.counters["preemptions/step"] = perStep(used.preemptions);
    CountForest(bench, world);
}

std::vector<int64_t> ForestYears() {
    std::vector<int64_t> years;
    if (const char* text = std::getenv("WILDMERE_FOREST_YEARS")) {
        std::stringstream list(text);
        std::string item;
        while (std::getline(list, item, ','))
            if (const long year = std::strtol(item.c_str(), nullptr, 10); year > 0) years.push_back(year);
    }
    if (years.empty()) years = {1, 3};
    return years;
}

const bool kForestStepRegistered = [] {
    for (benchmark::internal::Benchmark* benchmark : RegisterPerForest("Step", ForestStep)) {
        for (const int64_t year : ForestYears())
            benchmark->Arg(year);
        benchmark->Unit(benchmark::kMicrosecond);
        // The world is not reset between the library's runs, so a timed run covers whatever part of the
        // year the earlier runs left it at, and a faster build covers a later part. A fixed count of steps
        // (WILDMERE_FOREST_STEPS) runs once from the loaded forest: the same steps for every build.
        const char* steps = std::getenv("WILDMERE_FOREST_STEPS");
        if (const long count = steps != nullptr ? std::strtol(steps, nullptr, 10) : 0; count > 0)
            benchmark->Iterations(count);
        else
            benchmark->MinTime(2.0);
    }
    return true;
}();

// The instructions of a fixed number of steps of the forest at each of its years, counted by callgrind:
// the stable figure beside the timings. Registered only when WILDMERE_CALLGRIND_STEPS gives the count;
// run under `valgrind --tool=callgrind --instr-atstart=no`, which counts only these steps (one dump a
// year). Growing thirty years under valgrind is out of reach: give the kept forests' folder.
// WILDMERE_CALLGRIND_SKIP steps run first, uncounted, for the figure of a world that has run a while
// (the first steps after a load do work a running world has behind it).
// range(0): the steps; range(1): the forest's age in years.
void ForestCountedSteps(benchmark::State& bench, bench::KeptForest& forest) {
    TreeTestWorld& world = forest.at(static_cast<int>(bench.range(1)));
    long skipped = 0;
    if (const char* text = std::getenv("WILDMERE_CALLGRIND_SKIP"))
        skipped = std::max(0L, std::strtol(text, nullptr, 10));
    bench::FramedSteps steps(forest.plan(), world);
    for (long i = 0; i < skipped; ++i)
        steps.step();
    const auto uncounted = [](auto&& frame) {
        CALLGRIND_TOGGLE_COLLECT;
        frame();
        CALLGRIND_TOGGLE_COLLECT;
    };
    for (auto _ : bench) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        for (int64_t i = 0; i < bench.range(0); ++i)
            steps.step(uncounted);
        const std::string name = forest.plan().name + " steps, year " + std::to_string(bench.range(1));
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    CountForest(bench, world);
}

const bool kCountedStepsRegistered = [] {
    if (const char* text = std::getenv("WILDMERE_CALLGRIND_STEPS"))
        if (const long steps = std::strtol(text, nullptr, 10); steps > 0) {
            for (benchmark::internal::Benchmark* benchmark : RegisterPerForest("CountedSteps", ForestCountedSteps)) {
                for (const int64_t year : ForestYears())
                    benchmark->Args({steps, year});
                benchmark->Iterations(1);
            }
        }
    return true;
}();

// The forest at a year moved on by a fixed number of steps, and a checksum of its whole saved world: a
// change meant to leave the simulation as it was must leave every year's number as it was. Registered
// only when WILDMERE_CRC_STEPS gives the count (with the kept forests' folder, thirty years are not
// grown again). Run it in a process of its own (`--benchmark_filter` naming one forest, one year in
// WILDMERE_FOREST_YEARS): process-wide values another forest's benchmark leaves behind, such as the
// trees' update slots, steer the next forest, so the number depends on what ran before it.
// range(0): the steps; range(1): the forest's age in years.
void ForestStepsCrc(benchmark::State& bench, bench::KeptForest& forest) {
    const std::unique_ptr<TreeTestWorld> world = forest.copyAt(static_cast<int>(bench.range(1)));
    if (!world) {
        bench.SkipWithError("the forest could not be copied");
        return;
    }
    bench::FramedSteps steps(forest.plan(), *world);
    for (auto _ : bench)
        for (int64_t i = 0; i < bench.range(0); ++i)
            steps.step();
    std::string text;
    std::string error;
    if (!WriteCompactJson(MakeWorldDocument(world->game()), text, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    bench.counters["worldCrc"] = static_cast<double>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    CountForest(bench, *world);
}

const bool kStepsCrcRegistered = [] {
    if (const char* text = std::getenv("WILDMERE_CRC_STEPS"))
        if (const long steps = std::strtol(text, nullptr, 10); steps > 0) {
            for (benchmark::internal::Benchmark* benchmark : RegisterPerForest("StepsCrc", ForestStepsCrc)) {
                for (const int64_t year : ForestYears())
                    benchmark->Args({steps, year});
                benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
            }
        }
    return true;
}();

// What the game's frame does between its steps for the kinds' habitats (the kinds' unlocked and
// largest counts, the world's statistics), over the living forest at the year in range(0): the game
// runs it once a frame, whatever the speed.
void BM_LivingForestFrameUpdates(benchmark::State& bench) {
    TreeTestWorld& world = bench::SharedLivingForest().at(static_cast<int>(bench.range(0)));
    for (auto _ : bench)
        bench::LivingForestFrame(world);
    CountForest(bench, world);
}
BENCHMARK(BM_LivingForestFrameUpdates)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

constexpr int kStepsBetweenSaves = 600;

// The forest's age for the save and load benchmarks: 1, or WILDMERE_SAVE_YEAR.
int SaveYear() {
    const char* text = std::getenv("WILDMERE_SAVE_YEAR");
    const long year = text != nullptr ? std::strtol(text, nullptr, 10) : 1;
    return year > 0 ? static_cast<int>(year) : 1;
}

// Saving the forest as the game does: the snapshot taken on the main thread (what the frame waits
// for), then the records, the text, the archive and the file (the worker's part). Items are saves.
void ForestSave(benchmark::State& bench, bench::KeptForest& forest) {
    TreeTestWorld& world = forest.at(SaveYear());
    const Testing::TempFolder folder;
    const std::string path = folder.path() + "/forest.zip";
    // Wall time is what the player waits for; the thread's CPU time is the steadier figure on a
    // machine that other work shares.
    double snapshotSeconds = 0.0, snapshotCpuSeconds = 0.0;
    double fileSeconds = 0.0, fileCpuSeconds = 0.0, fileAllCpuSeconds = 0.0;
    bench::FramedSteps steps(forest.plan(), world);
    for (auto _ : bench) {
        // The game steps between saves: ten seconds of world time, branches growing, seeds ripening.
        bench.PauseTiming();
        for (int i = 0; i < kStepsBetweenSaves; ++i)
            steps.step();
        bench.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuSeconds();
        const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(world.game());
        const auto taken = std::chrono::steady_clock::now();
        const double takenCpu = ThreadCpuSeconds();
        const double takenAllCpu = ProcessCpuSeconds();
        const std::string error = SaveWorldSnapshotToFile(path, *snapshot, world.game());
        const auto written = std::chrono::steady_clock::now();
        const double writtenCpu = ThreadCpuSeconds();
        const double writtenAllCpu = ProcessCpuSeconds();
        if (!error.empty()) {
            bench.SkipWithError(error.c_str());
            return;
        }
        snapshotSeconds += std::chrono::duration<double>(taken - start).count();
        fileSeconds += std::chrono::duration<double>(written - taken).count();
        snapshotCpuSeconds += takenCpu - startCpu;
        fileCpuSeconds += writtenCpu - takenCpu;
        fileAllCpuSeconds += writtenAllCpu - takenAllCpu;
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["mainThreadMs"] = 1000.0 * snapshotSeconds / n;
    bench.counters["workerMs"] = 1000.0 * fileSeconds / n;
    bench.counters["mainThreadCpuMs"] = 1000.0 * snapshotCpuSeconds / n;
    bench.counters["workerCpuMs"] = 1000.0 * fileCpuSeconds / n;
    // With the helpers that write records and deflate beside the worker.
    bench.counters["workerAndHelpersCpuMs"] = 1000.0 * fileAllCpuSeconds / n;
    std::error_code ignored;
    bench.counters["fileMB"] =
        static_cast<double>(std::filesystem::file_size(path, ignored)) / (1024.0 * 1024.0);
    CountForest(bench, world);
}
const bool kSaveRegistered = [] {
    for (benchmark::internal::Benchmark* benchmark : RegisterPerForest("Save", ForestSave))
        benchmark->Unit(benchmark::kMillisecond)->Iterations(4);
    return true;
}();

// The saved text of the one-year forest deflated at the level in range(0): the worker's main cost
// and the file's size, to choose the level saves use.
void BM_Forest300Deflate(benchmark::State& bench) {
    TreeTestWorld& world = bench::SharedKeptForest().at(1);
    std::string text;
    std::string error;
    if (!WriteCompactJson(MakeWorldDocument(world.game()), text, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    std::vector<Bytef> packed(compressBound(text.size()));
    uLongf size = 0;
    for (auto _ : bench) {
        size = packed.size();
        compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                  static_cast<int>(bench.range(0)));
    }
    bench.counters["jsonMB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    // A checksum of the whole saved world: a change meant to leave the simulation as it was must
    // leave this number as it was.
    bench.counters["worldCrc"] = static_cast<double>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    bench.counters["packedMB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Forest300Deflate)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(2);

// Loading the saved forest into a fresh world.
void ForestLoad(benchmark::State& bench, bench::KeptForest& forest) {
    TreeTestWorld& world = forest.at(SaveYear());
    const Testing::TempFolder folder;
    const std::string path = folder.path() + "/forest.zip";
    if (const std::string error = SaveWorldToFile(path, world.game()); !error.empty()) {
        bench.SkipWithError(error.c_str());
        return;
    }
    double loadCpuSeconds = 0.0, loadAllCpuSeconds = 0.0;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto loaded = std::make_unique<TreeTestWorld>();
        bench.ResumeTiming();
        const double startCpu = ThreadCpuSeconds();
        const double startAllCpu = ProcessCpuSeconds();
        if (const std::string error = LoadWorldFromFile(path, loaded->game()); !error.empty()) {
            bench.SkipWithError(error.c_str());
            return;
        }
        loadCpuSeconds += ThreadCpuSeconds() - startCpu;
        loadAllCpuSeconds += ProcessCpuSeconds() - startAllCpu;
        benchmark::DoNotOptimize(CountTrees(loaded->game().world));
        bench.PauseTiming();
        loaded.reset();
        bench.ResumeTiming();
    }
    bench.counters["loadCpuMs"] = 1000.0 * loadCpuSeconds / static_cast<double>(bench.iterations());
    bench.counters["loadAndHelpersCpuMs"] = 1000.0 * loadAllCpuSeconds / static_cast<double>(bench.iterations());
}
const bool kLoadRegistered = [] {
    for (benchmark::internal::Benchmark* benchmark : RegisterPerForest("Load", ForestLoad))
        benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
    return true;
}();

} // namespace
} // namespace Process
