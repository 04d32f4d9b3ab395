#pragma once
// A test world saved as the game saves one (the snapshot a save takes, written to a zip on disk) and
// read back as a level's start reads it: into a fresh game state, as a game started anew does, or into
// the state of a world played before, as a second load in the same game does.
#include "TempFolder.h"
#include "TestWorld.h"
#include "TreeGameState.h"
#include "serialization/WorldFile.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Process::testing {

// Saves the world to `path`; the writer's error, empty when it was written. A test world steps without
// a frame's target time, which a played world has caught up with when it is saved.
inline std::string SaveAsTheGameDoes(TestWorld& world, const std::string& path) {
    world.game().world.targetT = world.game().world.t;
    return SaveWorldToFile(path, world.game());
}

// Reads the save at `path` into the world; the reader's error, empty when it was read.
inline std::string LoadAsTheGameDoes(TestWorld& world, const std::string& path) {
    return LoadWorldFromFile(path, world.game());
}

// Leaves the world's game state as a world played into its third year leaves it (its calendar in year 2,
// the behaviour scripts' clock at that time): the state a second load in the same game reads into.
inline void PlayIntoItsThirdYear(TestWorld& world) {
    TreeGameState& state = world.game();
    const double t = 2.6 * static_cast<double>(state.parameters.game.yearDuration);
    state.world.frameNumber = static_cast<uint64_t>(std::llround(t / static_cast<double>(state.stepLength)));
    state.world.t = static_cast<float>(state.world.frameNumber) * state.stepLength;
    state.world.targetT = state.world.t;
    world.step();
}

// Saves `running` as the game does and loads the save twice: into `freshGame`, as a game started anew
// loads it, and into `playedBefore`, first played into its third year, as a second load in the same game
// does. The first error, empty when all went well.
inline std::string SaveAndLoadTwice(TestWorld& running, TestWorld& freshGame, TestWorld& playedBefore) {
    const Testing::TempFolder folder;
    const std::string path = folder / "forest.zip";
    std::string error = SaveAsTheGameDoes(running, path);
    PlayIntoItsThirdYear(playedBefore);
    if (error.empty()) error = LoadAsTheGameDoes(freshGame, path);
    if (error.empty()) error = LoadAsTheGameDoes(playedBefore, path);
    return error;
}

// Which of the two a loaded world is, for a test's trace.
inline const char* HowLoaded(const TestWorld& loaded, const TestWorld& freshGame) {
    return &loaded == &freshGame ? "loaded into a fresh game" : "loaded into a game that played a later year";
}

} // namespace Process::testing
