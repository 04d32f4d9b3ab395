// The start of the game, step by step. The first benchmark starts the real game (the `wildmere` beside
// this binary) on the display in DISPLAY, reads its log line of start-up steps and stops it once the
// main menu's first frame is out: its time is the process start to that frame, with one counter per
// step (seconds). It is skipped without a display: run it as
//   scripts/with-display build-game/wildmere_bench --benchmark_filter=StartUp
// (bench/startup_runs.sh prints the same figures run by run, pinned to a processor if asked).
// The others time the heavy steps in this process: the font atlas of each language group from nothing,
// the rebuild of a language switch and a switch to a kept atlas, the sounds' load, the text table and
// the parameter document.
#include "BenchGui.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "audio/AudioManager.h"
#include "base/StartUpStages.h"
#include "parameters/GameParameters.h"
#include "parameters/GraphJson.h"
#include "text/FontLoader.h"
#include "text/Localization.h"
#include "widgets/TextAdditions.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace Process {
namespace {

namespace fs = std::filesystem;

std::string BenchFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// One start of the game: the seconds to the first menu frame (negative when it never came) and the
// log's line of steps.
struct GameStart {
    double firstFrame = -1.0;
    std::string steps;
};

GameStart StartGameOnce(const std::string& dataFolder, const std::string& logPath) {
    GameStart start;
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* out = std::freopen(logPath.c_str(), "w", stdout);
        if (out != nullptr) dup2(fileno(stdout), STDERR_FILENO);
        setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
        if (chdir(BenchFolder().c_str()) != 0) _exit(127);
        execl("./wildmere", "wildmere", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return start;
    const std::regex first("Main menu: first frame ([0-9.]+) s after the process started");
    const std::regex steps("Start-up steps: (.*)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(logPath);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch found;
        if (std::regex_search(text, found, steps)) {
            start.steps = found[1];
            if (std::regex_search(text, found, first)) start.firstFrame = std::stod(found[1]);
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return start;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return start;
}

void BM_StartUpToFirstMenuFrame(benchmark::State& bench) {
    if (std::getenv("DISPLAY") == nullptr || !fs::exists(BenchFolder() + "/wildmere")) {
        bench.SkipWithError("needs the game beside the benchmark and a display (scripts/with-display)");
        return;
    }
    char folderTemplate[] = "/tmp/wildmere-startup-XXXXXX";
    const char* made = mkdtemp(folderTemplate);
    if (made == nullptr) {
        bench.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = made;
    const std::string log = folder + "/log.txt";
    // The first start writes the settings and the folders; the measured ones find them.
    StartGameOnce(folder, log);
    std::map<std::string, double> totals;
    int starts = 0;
    for (auto _ : bench) {
        const GameStart start = StartGameOnce(folder, log);
        if (start.firstFrame < 0.0) {
            bench.SkipWithError("the game did not reach its first menu frame");
            break;
        }
        bench.SetIterationTime(start.firstFrame);
        ++starts;
        const std::regex step("([^,]+?) ([0-9.]+) s(, |$)");
        for (auto it = std::sregex_iterator(start.steps.begin(), start.steps.end(), step);
             it != std::sregex_iterator(); ++it)
            totals[(*it)[1]] += std::stod((*it)[2]);
    }
    for (const auto& [name, seconds] : totals)
        bench.counters[name] = benchmark::Counter(seconds / std::max(starts, 1));
    std::error_code error;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_StartUpToFirstMenuFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

Localization& Table() {
    static Localization table = [] {
        Localization loaded;
        loaded.setup(std::string(WILDMERE_ASSET_DIR) + "/localization.tsv");
        return loaded;
    }();
    return table;
}

constexpr Language kLanguageGroups[] = {Language::English, Language::Russian, Language::ChineseSimplified,
                                        Language::Japanese};

// The atlas of one language from nothing: the files found, the lists made, every glyph rasterised.
void BM_FontAtlasFromNothing(benchmark::State& bench) {
    Localization& table = Table();
    table.setLanguage(static_cast<int>(kLanguageGroups[bench.range(0)]));
    int width = 0, height = 0;
    for (auto _ : bench) {
        ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
        FontLoader loader;
        loader.assetFolder = std::string(WILDMERE_ASSET_DIR) + "/";
        loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f);
        width = atlas->TexWidth;
        height = atlas->TexHeight;
        IM_DELETE(atlas);
    }
    bench.counters["texture pixels"] = width * height;
    bench.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_FontAtlasFromNothing)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The rebuild when the player switches from English to the language, the English atlas built before.
void BM_LanguageSwitchRebuild(benchmark::State& bench) {
    Localization& table = Table();
    for (auto _ : bench) {
        bench.PauseTiming();
        ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
        FontLoader loader;
        loader.assetFolder = std::string(WILDMERE_ASSET_DIR) + "/";
        table.setLanguage(static_cast<int>(Language::English));
        loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f);
        table.setLanguage(static_cast<int>(kLanguageGroups[bench.range(0)]));
        // The first frame in the new language reports a character the atlas lacks.
        RecordMissingCodepoints(atlas->Fonts[0], "\xE6\xA3\xAE");
        bench.ResumeTiming();
        loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f);
        bench.PauseTiming();
        IM_DELETE(atlas);
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_LanguageSwitchRebuild)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// A switch back to a language whose atlas is kept (switched away from, or built ahead): the call that
// meets the switch puts it in place, with nothing rasterised.
void BM_LanguageSwitchToKeptAtlas(benchmark::State& bench) {
    Localization& table = Table();
    const int other = static_cast<int>(kLanguageGroups[bench.range(0)]);
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    FontLoader loader;
    loader.assetFolder = std::string(WILDMERE_ASSET_DIR) + "/";
    table.setLanguage(static_cast<int>(Language::English));
    loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f);
    table.setLanguage(other);
    loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f);
    bool back = true;
    for (auto _ : bench) {
        table.setLanguage(back ? static_cast<int>(Language::English) : other);
        back = !back;
        if (!loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) bench.SkipWithError("no kept atlas taken");
    }
    table.setLanguage(static_cast<int>(Language::English));
    loader.reset();
    IM_DELETE(atlas);
}
BENCHMARK(BM_LanguageSwitchToKeptAtlas)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void BM_AudioLoad(benchmark::State& bench) {
    testing::TestWorld world;
    for (auto _ : bench) {
        AudioManager audio;
        audio.output = AudioOutput::Loopback;
        audio.assetFolder = std::string(WILDMERE_ASSET_DIR) + "/";
        audio.setup(world.game());
    }
}
BENCHMARK(BM_AudioLoad)->Unit(benchmark::kMillisecond);

void BM_TextTable(benchmark::State& bench) {
    for (auto _ : bench) {
        Localization table;
        table.setup(std::string(WILDMERE_ASSET_DIR) + "/localization.tsv");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_TextTable)->Unit(benchmark::kMillisecond);

void BM_ParameterDocument(benchmark::State& bench) {
    for (auto _ : bench) {
        Graph graph;
        uint64_t counter = 1;
        const std::string error =
            LoadParameterDocument(std::string(WILDMERE_ASSET_DIR) + "/tree_game.json", counter, graph);
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(BM_ParameterDocument)->Unit(benchmark::kMillisecond);

// Every tunable read from the shipped document's values: 0 as a world of the tests reads them (no
// missing value added), 1 as the game does at its start (missing values added, lookups by name index).
void BM_GameParameterLoad(benchmark::State& bench) {
    const GraphNode& shipped = testing::ShippedParameters();
    for (auto _ : bench) {
        bench.PauseTiming();
        GraphNode node = shipped;
        node.createMissing = node.useNameIndex = bench.range(0) == 1;
        auto parameters = std::make_unique<GameParameters>();
        bench.ResumeTiming();
        parameters->load(node);
        benchmark::DoNotOptimize(parameters.get());
    }
}
BENCHMARK(BM_GameParameterLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Process
