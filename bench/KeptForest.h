#pragma once
// The forest of the forest benchmarks: 300 trees of all twelve species planted 200 apart, grown
// through the game's own simulation step to the year asked for. Growing is slow (thirty years take
// about ten minutes), so when WILDMERE_FOREST_FOLDER names a folder each year's forest is kept there
// once grown, as an ordinary save ("forest300_year30_<stamp>.zip"), and later runs read it back instead
// of growing it again. The stamp says what grew it (ForestStamp.h): a forest kept by a build of other
// code or data is never read, only grown again under its own stamp; a note beside each file
// ("….txt") names the commit, the digest and the growth. The same files start the real game on a grown
// forest (copied into the free-play folder), so a kept forest has the ground it stands on unlocked and its
// camera over the middle of the forest, zoomed out as far as the wheel goes: about a hundred trees in view.
// Other forests (the living forest, LivingForest.h) are kept the same way under a name of their own:
// a plan plants them, and may populate them once their first year is grown.
#include "../tests/entities/trees/TreeTestWorld.h"

#include "ForestStamp.h"

#include "../tests/TempFolder.h"
#include "base/ProcessReset.h"
#include "serialization/WorldFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace Process::bench {

inline constexpr int kKeptForestTrees = 300;
inline constexpr float kKeptForestSpacing = 200.0f;

// Every entity of the world, of every kind.
inline int64_t EntityCount(TreeGameState& state) {
    int64_t count = 0;
    for (EntityTypeRecord& record : state.entityTypeRecords())
        if (record.begin) count += record.begin().count;
    return count;
}

inline double ResidentMegabytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0.0;
    long pages = 0;
    long resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

// How a kept forest is made: the stem of its files' names, how it is planted, what is set on its world
// after planting and after every load (what a save does not hold), what joins it after each grown
// year, what the game's frame does between its steps while it grows, and what is printed of it after
// each grown year (nothing more than its entities and the process's memory when null). Each hook may be
// null.
struct ForestPlan {
    std::string name = "forest" + std::to_string(kKeptForestTrees);
    void (*plant)(testing::TreeTestWorld&) = nullptr;
    void (*prepare)(testing::TreeTestWorld&) = nullptr;
    void (*populate)(testing::TreeTestWorld&, int year) = nullptr;
    void (*frame)(testing::TreeTestWorld&) = nullptr;
    std::string (*describe)(testing::TreeTestWorld&) = nullptr;
};

// Steps between two frames at speed 18 and 60 frames a second.
inline constexpr int kStepsPerFrameAtSpeed18 = 18;

// The 300 trees of the twelve species, planted 200 apart on flat ground, with the whole forest bought,
// so the game's camera may go over all of it (the step never reads how much is unlocked).
inline void PlantTreeForest(testing::TreeTestWorld& world) {
    world.plantMixedForest(kKeptForestTrees, kKeptForestSpacing);
    GameWorld& gameWorld = world.game().world;
    const float chunk = world.game().parameters.game.chunkWidth;
    gameWorld.unlockedChunksWest = 3;
    gameWorld.unlockedChunksEast = static_cast<int32_t>(std::ceil(kKeptForestSpacing * kKeptForestTrees / chunk)) + 2;
}

class KeptForest {
  public:
    explicit KeptForest(ForestPlan plan = ForestPlan{}) : _plan(std::move(plan)), _stamp(KeptForestStamp(_plan.name)) {
        if (_plan.plant == nullptr) _plan.plant = &PlantTreeForest;
    }

    const ForestPlan& plan() const { return _plan; }
    // What grows this build's forests of the plan, in the kept files' names.
    const std::string& stamp() const { return _stamp; }
    // The kept file of the year's forest: in WILDMERE_FOREST_FOLDER, or without it in a folder of the
    // process's own, gone at its end.
    std::string keptPath(int year) const { return KeptForestFile(folder(), _plan.name, year); }

    // The forest at `wantedYears`: read from its kept file when there is one, else grown on from the
    // newest kept year before it, or planted. The world handed out is the benchmarks' to step (a later
    // call for the same year hands it out as they left it). A forest depends on nothing but the code that
    // grows it: each year grows from the forest of the year before as read back from its file, in a
    // process whose process-wide values are put back to their start (ResetProcessWideValues), as a
    // process of its own would read it. Grown on in memory instead, a forest would differ with what ran
    // before it in the process: steps a benchmark took of it for as long as its timing lasted, or another
    // forest's growth.
    testing::TreeTestWorld& at(int wantedYears) {
        if (_world && wantedYears == _years) return *_world;
        if (loadKept(wantedYears)) return *_world;
        int from = wantedYears - 1;
        while (from > 0 && !loadKept(from))
            --from;
        if (from == 0) plant();
        _grownFrom = _years;
        _growthStart = std::chrono::steady_clock::now();
        // Year by year, so what the forest holds can be followed as it grows; every fifth year is kept
        // on the way, so a long growth cut short goes on from there next time. The other years go through
        // a file of the process's own.
        while (_years < wantedYears) {
            growOneYear();
            ++_years;
            if (_plan.populate != nullptr) _plan.populate(*_world, _years);
            report();
            const bool kept = _years % 5 == 0 || _years == wantedYears;
            const std::string path = kept ? keptPath(_years) : passingPath();
            if (!save(path, kept) || !load(path, _years)) {
                std::fprintf(stderr, "The forest of year %d could not be read back\n", _years);
                std::abort();
            }
            if (!kept) std::filesystem::remove(path);
        }
        return *_world;
    }

    // A world of its own holding the forest at `years` (read back from its save), for a benchmark that
    // moves it on without changing the shared one.
    std::unique_ptr<testing::TreeTestWorld> copyAt(int years) {
        at(years);
        auto copy = std::make_unique<testing::TreeTestWorld>();
        if (const std::string error = LoadWorldFromFile(keptPath(years), copy->game()); !error.empty()) {
            std::fprintf(stderr, "Could not copy the forest of year %d: %s\n", years, error.c_str());
            return nullptr;
        }
        if (_plan.prepare != nullptr) _plan.prepare(*copy);
        return copy;
    }

  private:
    static std::string keptFolder() {
        const char* folder = std::getenv("WILDMERE_FOREST_FOLDER");
        return folder != nullptr ? folder : "";
    }
    std::string folder() const {
        const std::string kept = keptFolder();
        if (!kept.empty()) return kept;
        if (!_scratch) _scratch = std::make_unique<Testing::TempFolder>();
        return _scratch->path();
    }

    // Where a year on the way is read back from (see at()).
    std::string passingPath() const {
        if (!_scratch) _scratch = std::make_unique<Testing::TempFolder>();
        return *_scratch / (_plan.name + "_passing.zip");
    }

    void plant() {
        ResetProcessWideValues();
        _world = std::make_unique<testing::TreeTestWorld>();
        _plan.plant(*_world);
        if (_plan.prepare != nullptr) _plan.prepare(*_world);
        _years = 0;
    }

    void growOneYear() {
        const int steps = _world->stepsPerYear();
        if (_plan.frame == nullptr) {
            _world->run(steps);
            return;
        }
        for (int done = 0; done < steps; done += kStepsPerFrameAtSpeed18) {
            _plan.frame(*_world);
            _world->run(std::min(kStepsPerFrameAtSpeed18, steps - done));
        }
    }

    // One line a grown year on the standard error: the world's entities, the process's resident memory
    // and whatever the plan adds.
    void report() {
        std::string line = _plan.name + " year " + std::to_string(_years) + ": " +
                           std::to_string(EntityCount(_world->game())) + " entities, " +
                           std::to_string(static_cast<int>(std::lround(ResidentMegabytes()))) + " MB resident";
        if (_plan.describe != nullptr) line += "; " + _plan.describe(*_world);
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Tells once of the plan's files in the folder that this build does not read: kept under another
    // stamp (other code or data grew them) or under none (kept before forests carried one).
    void tellOfOthers(const std::string& folder) {
        if (_toldOfOthers) return;
        _toldOfOthers = true;
        int others = 0;
        std::error_code error;
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(folder, error)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with(_plan.name + "_year") && file.ends_with(".zip") &&
                file.find("_" + _stamp + ".zip") == std::string::npos)
                ++others;
        }
        if (others > 0)
            std::fprintf(stderr, "Passing over %d kept %s forests of %s grown by other code or data (this build's stamp is %s)\n",
                         others, _plan.name.c_str(), folder.c_str(), _stamp.c_str());
    }

    bool loadKept(int year) {
        if (const std::string kept = keptFolder(); !kept.empty()) tellOfOthers(kept);
        const std::string path = keptPath(year);
        return std::filesystem::exists(path) && load(path, year);
    }

    // The world read from `path`, in a process put back to its start; false (the world left as it was)
    // when it cannot be read.
    bool load(const std::string& path, int year) {
        // The world that was there goes first: a kept shortcut of its own must not outlive the values
        // put back.
        _world.reset();
        ResetProcessWideValues();
        auto loaded = std::make_unique<testing::TreeTestWorld>();
        if (const std::string error = LoadWorldFromFile(path, loaded->game()); !error.empty()) {
            std::fprintf(stderr, "Could not read the kept forest %s, growing it: %s\n", path.c_str(),
                         error.c_str());
            return false;
        }
        _world = std::move(loaded);
        if (_plan.prepare != nullptr) _plan.prepare(*_world);
        _years = year;
        return true;
    }

    // The forest saved to `path`, with a note beside it when it is kept.
    bool save(const std::string& path, bool kept) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        TreeGameState& state = _world->game();
        // A kept forest opens in the game over its middle, zoomed out as far as the wheel goes.
        state.world.cameraCenter = vec2(0.5f * kKeptForestSpacing * kKeptForestTrees, -3000.0f);
        state.world.rawCameraScale = 1.0f / 16.0f;
        // The test world steps without a frame's target time; a saved game has it caught up.
        state.world.targetT = state.world.t;
        if (const std::string error = SaveWorldToFile(path, state); !error.empty()) {
            std::fprintf(stderr, "Could not save the forest as %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        if (kept) {
            std::fprintf(stderr, "Kept the forest of year %d as %s\n", _years, path.c_str());
            writeNote(path);
        }
        return true;
    }

    // Beside the kept file, what made it: the code, the data and the growth.
    void writeNote(const std::string& keptFile) const {
        const std::string path = keptFile.substr(0, keptFile.size() - 4) + ".txt";
        const std::time_t now = std::time(nullptr);
        char date[32] = "";
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - _growthStart).count();
        std::ofstream note(path);
        note << _plan.name << " at year " << _years << ", stamp " << _stamp << "\n"
             << "grown by the code and data of commit " << KeptForestCodeCommit() << " (digest "
             << KeptForestCodeDigest() << " of " << KeptForestCodeFiles()
             << " files, with the parameter document " << testing::ShippedParameterDocument() << ")\n"
             << "grown from "
             << (_grownFrom == 0 ? std::string("planting") : "year " + std::to_string(_grownFrom)) << " in "
             << static_cast<long>(std::lround(seconds)) << " s, kept " << date << "\n";
    }

    ForestPlan _plan;
    std::string _stamp;
    std::unique_ptr<testing::TreeTestWorld> _world;
    int _years = 0;
    int _grownFrom = 0;
    std::chrono::steady_clock::time_point _growthStart = std::chrono::steady_clock::now();
    bool _toldOfOthers = false;
    // Where the forests are kept without WILDMERE_FOREST_FOLDER, made when first needed.
    mutable std::unique_ptr<Testing::TempFolder> _scratch;
};

// A forest's steps as the game takes them at speed 18: the plan's frame (what the game's frame does
// between its steps, such as working out each kind's largest count, which the habitats read and no save
// holds) before the first step and again after every kStepsPerFrameAtSpeed18 steps. Without it a loaded
// forest's every animal stands beyond its kind's habitat, is warned about, and in time taken away. A
// benchmark that times or counts the steps alone runs the frames through `outside`, which pauses its
// clock or its count around them.
class FramedSteps {
  public:
    FramedSteps(const ForestPlan& plan, testing::TreeTestWorld& world) : _frame(plan.frame), _world(world) {}

    template <class Outside> void step(Outside&& outside) {
        if (_untilFrame == 0) {
            if (_frame != nullptr) outside([this] { _frame(_world); });
            _untilFrame = kStepsPerFrameAtSpeed18;
        }
        --_untilFrame;
        _world.step();
    }
    void step() {
        step([](auto&& frame) { frame(); });
    }

  private:
    void (*_frame)(testing::TreeTestWorld&);
    testing::TreeTestWorld& _world;
    int _untilFrame = 0;
};

// The one forest the benchmarks share.
inline KeptForest& SharedKeptForest() {
    static KeptForest forest;
    return forest;
}

} // namespace Process::bench
