#pragma once
// The forest of the forest benchmarks: 300 trees of all twelve species planted 200 apart, grown
// through the game's own simulation step to the year asked for. Growing is slow (thirty years take
// about ten minutes), so when WILDMERE_FOREST_FOLDER names a folder each year's forest is kept there
// once grown, as an ordinary save ("forest300_year30.zip"), and later runs read it back instead of
// growing it again. The same files start the real game on a grown forest (copied into the free-play
// folder), so a kept forest has the ground it stands on unlocked and its camera over the middle of the
// forest, zoomed out as far as the wheel goes: about a hundred trees in view.
#include "../tests/entities/trees/TreeTestWorld.h"

#include "../tests/TempFolder.h"
#include "serialization/WorldFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Process::bench {

inline constexpr int kKeptForestTrees = 300;
inline constexpr float kKeptForestSpacing = 200.0f;

// The kept file of a year's forest in `folder`.
inline std::string KeptForestPath(const std::string& folder, int year) {
    return folder + "/forest" + std::to_string(kKeptForestTrees) + "_year" + std::to_string(year) + ".zip";
}

class KeptForest {
  public:
    // The forest at `wantedYears`: grown on from the current one when older, read from its kept file
    // when there is one, planted afresh when a younger one is asked for without a file.
    testing::TreeTestWorld& at(int wantedYears) {
        if (_world && wantedYears == _years) return *_world;
        if (loadKept(wantedYears)) return *_world;
        if (!_world || wantedYears < _years) plant();
        _world->run(_world->stepsPerYear() * (wantedYears - _years));
        _years = wantedYears;
        keep();
        return *_world;
    }

    // A world of its own holding the forest at `years` (read back from its save), for a benchmark that
    // moves it on without changing the shared one.
    std::unique_ptr<testing::TreeTestWorld> copyAt(int years) {
        at(years);
        auto copy = std::make_unique<testing::TreeTestWorld>();
        const std::string folder = keptFolder();
        std::string error;
        if (!folder.empty() && std::filesystem::exists(KeptForestPath(folder, years))) {
            error = LoadWorldFromFile(KeptForestPath(folder, years), copy->game());
        } else {
            const Testing::TempFolder temporary;
            const std::string path = temporary / "forest.zip";
            error = SaveWorldToFile(path, _world->game());
            if (error.empty()) error = LoadWorldFromFile(path, copy->game());
        }
        if (!error.empty()) {
            std::fprintf(stderr, "Could not copy the forest of year %d: %s\n", years, error.c_str());
            return nullptr;
        }
        return copy;
    }

  private:
    static std::string keptFolder() {
        const char* folder = std::getenv("WILDMERE_FOREST_FOLDER");
        return folder != nullptr ? folder : "";
    }

    void plant() {
        _world = std::make_unique<testing::TreeTestWorld>();
        _world->plantMixedForest(kKeptForestTrees, kKeptForestSpacing);
        _years = 0;
        // The whole forest bought, so the game's camera may go over all of it (the step never reads
        // how much is unlocked).
        GameWorld& world = _world->game().world;
        const float chunk = _world->game().parameters.game.chunkWidth;
        world.unlockedChunksWest = 3;
        world.unlockedChunksEast =
            static_cast<int32_t>(std::ceil(kKeptForestSpacing * kKeptForestTrees / chunk)) + 2;
    }

    bool loadKept(int year) {
        const std::string folder = keptFolder();
        if (folder.empty() || !std::filesystem::exists(KeptForestPath(folder, year))) return false;
        auto loaded = std::make_unique<testing::TreeTestWorld>();
        const std::string path = KeptForestPath(folder, year);
        if (const std::string error = LoadWorldFromFile(path, loaded->game()); !error.empty()) {
            std::fprintf(stderr, "Could not read the kept forest %s, growing it: %s\n", path.c_str(),
                         error.c_str());
            return false;
        }
        _world = std::move(loaded);
        _years = year;
        return true;
    }

    void keep() {
        const std::string folder = keptFolder();
        if (folder.empty()) return;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        TreeGameState& state = _world->game();
        // A kept forest opens in the game over its middle, zoomed out as far as the wheel goes.
        state.world.cameraCenter = vec2(0.5f * kKeptForestSpacing * kKeptForestTrees, -3000.0f);
        state.world.rawCameraScale = 1.0f / 16.0f;
        // The test world steps without a frame's target time; a saved game has it caught up.
        state.world.targetT = state.world.t;
        const std::string path = KeptForestPath(folder, _years);
        if (const std::string error = SaveWorldToFile(path, state); !error.empty())
            std::fprintf(stderr, "Could not keep the forest as %s: %s\n", path.c_str(), error.c_str());
        else
            std::fprintf(stderr, "Kept the forest of year %d as %s\n", _years, path.c_str());
    }

    std::unique_ptr<testing::TreeTestWorld> _world;
    int _years = 0;
};

// The one forest the benchmarks share.
inline KeptForest& SharedKeptForest() {
    static KeptForest forest;
    return forest;
}

} // namespace Process::bench
