// Grows the main menu's background world with the game's own code and saves it:
//     build/wildmere_make_background_world build/assets assets/worlds/one_birch_one_deer.zip
// A birch is planted on rolling hills and grown for some years of world time, headless, at the game's
// fastest speed; the world is then saved as any level is. The deer joins once the deer exists.
#include "AppRunner.h"
#include "HeadlessDriver.h"
#include "LevelStart.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/TerrainPresetFile.h"
#include "serialization/WorldFile.h"

#include <cstdio>
#include <string>

using namespace Process;

namespace {

// Where the ground stands under the birch, in world units (y grows downwards): low enough on the menu's
// screen for the logo and the buttons to stand in front of the crown.
constexpr float kGroundUnderBirch = 430.0f;
constexpr float kYearsToGrow = 4.0f;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSET_FOLDER OUTPUT.zip\n", argv[0]);
        return 2;
    }
    std::string assets = argv[1];
    if (assets.back() != '/') assets += '/';
    SetAssetFolder(assets);
    HeadlessOptions options;
    options.parameterDocumentPath = assets + "tree_game.json";
    HeadlessGame headless(options);
    if (!headless.documentError.empty()) {
        std::fprintf(stderr, "parameters: %s\n", headless.documentError.c_str());
        return 1;
    }
    TreeGameState& state = headless.state();

    state.world = GameWorld();
    GameWorldSettings& settings = state.world.settings;
    settings.bgType = BackgroundType::Trees;
    if (std::string error = LoadTerrainPreset(assets + "ground_noise/rolling_hills.json", settings);
        !error.empty()) {
        std::fprintf(stderr, "terrain: %s\n", error.c_str());
        return 1;
    }
    GroundNoise& ground = settings.groundNoise;
    ground.originY += (kGroundUnderBirch - ground.heightAt(0.0f)) / (0.5f * ground.worldHeight);
    state.world.setup(state);
    state.currentLevelKey.clear();
    ShowNewWorld(state);
    headless.runSteps(30);

    const vec2 at(0.0f, ground.heightAt(0.0f));
    if (!state.entityTypeRecord(EntityType::Birch).spawn(state, false, at, 0.0f)) {
        std::fprintf(stderr, "the birch could not be planted at (%.1f, %.1f)\n", at.x, at.y);
        return 1;
    }
    state.speed = 18.0f;
    const float yearSteps = state.parameters.game.yearDuration / state.stepLength;
    headless.runSteps(static_cast<int>(kYearsToGrow * yearSteps));

    const EntityVectorV2& birches = state.world.untypedContainer(EntityType::Birch);
    std::printf("birches: %d, world time %.0f\n", birches.size(), state.world.t);
    if (birches.size() == 0) {
        std::fprintf(stderr, "the birch did not survive\n");
        return 1;
    }
    if (std::string error = SaveWorldToFile(argv[2], state); !error.empty()) {
        std::fprintf(stderr, "saving: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", argv[2]);
    return 0;
}
