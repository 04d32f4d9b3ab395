// The instructions of one save of the living forest, its two halves apart (the snapshot the main thread
// takes and the file the worker writes), of reading that file's document alone (inflate and parse),
// and of one whole load of the file into a fresh world, counted by callgrind: the stable figures beside
// the save and load timings of ForestBench.cpp. Registered only when WILDMERE_CALLGRIND_SAVE is set;
// run under `valgrind --tool=callgrind --instr-atstart=no`, which counts only these four parts (one
// dump each, in that order). The forest's age is WILDMERE_SAVE_YEAR (1 by default);
// give the kept forests' folder (WILDMERE_FOREST_FOLDER), as growing a forest under valgrind is out of
// reach.
#include "KeptForest.h"
#include "LivingForest.h"

#include "../tests/TempFolder.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"
#include "serialization/WorldSnapshot.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Process {
namespace {

int CountedSaveYear() {
    const char* text = std::getenv("WILDMERE_SAVE_YEAR");
    const long year = text != nullptr ? std::strtol(text, nullptr, 10) : 1;
    return year > 0 ? static_cast<int>(year) : 1;
}

void BM_LivingForestCountedSaveAndLoad(benchmark::State& bench) {
    const int year = CountedSaveYear();
    testing::TreeTestWorld& world = bench::SharedLivingForest().at(year);
    const Testing::TempFolder folder;
    const std::string path = folder.path() + "/forest.zip";
    // Named texts: the client request reads its text after a temporary's end.
    const std::string suffix = ", year " + std::to_string(year);
    const std::string snapshotPart = "snapshot" + suffix, filePart = "file" + suffix,
                      documentPart = "document" + suffix, loadPart = "load" + suffix;
    for (auto _ : bench) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(world.game());
        CALLGRIND_DUMP_STATS_AT(snapshotPart.c_str());
        std::string error = SaveWorldSnapshotToFile(path, *snapshot, world.game());
        CALLGRIND_DUMP_STATS_AT(filePart.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!error.empty()) {
            bench.SkipWithError(error.c_str());
            return;
        }
        // The file's document alone (inflate and parse), then the whole load that reads it again.
        {
            LargeDocument document;
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            error = document.load(path);
            CALLGRIND_DUMP_STATS_AT(documentPart.c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
            if (!error.empty()) {
                bench.SkipWithError(error.c_str());
                return;
            }
        }
        auto loaded = std::make_unique<testing::TreeTestWorld>();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        error = LoadWorldFromFile(path, loaded->game());
        CALLGRIND_DUMP_STATS_AT(loadPart.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!error.empty()) {
            bench.SkipWithError(error.c_str());
            return;
        }
    }
    std::error_code ignored;
    bench.counters["fileMB"] =
        static_cast<double>(std::filesystem::file_size(path, ignored)) / (1024.0 * 1024.0);
}

const bool kCountedSaveRegistered = [] {
    if (std::getenv("WILDMERE_CALLGRIND_SAVE") != nullptr)
        benchmark::RegisterBenchmark("BM_LivingForestCountedSaveAndLoad", BM_LivingForestCountedSaveAndLoad)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace Process
