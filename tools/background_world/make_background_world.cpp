// Grows the main menu's background world with the game's own code and saves it:
//     build/wildmere_make_background_world build/assets assets/worlds/one_birch_one_deer.zip
// A birch is planted on rolling hills and grown for some years of world time, headless, at the game's
// fastest speed; berry bushes and poppies are planted around it and a deer is let into the meadow beside
// it, with its habitat kept within the menu's view, and the world is saved as any level is.
#include "app/AppRunner.h"
#include "HeadlessDriver.h"
#include "LevelStart.h"
#include "TreeGameState.h"
#include "entities/mammals/Deer.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/SoilRange.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"
#include "serialization/SafeFileWriter.h"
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
// The deer starts west of the birch and walks to and fro between these x, inside the menu's view.
constexpr float kDeerStartX = -240.0f;
constexpr float kDeerHabitatWest = -330.0f;
constexpr float kDeerHabitatEast = 330.0f;
// Steps the deer walks before the world is saved, so the menu opens on it mid-stride.
constexpr int kDeerWalkSteps = 150;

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
    // The meadow feeds the deer (its habitat asks for berry bushes and flowers beside the birch), so no
    // warning stands over it and it stays. They are planted after the birch has grown, so it stays the
    // one tree of the view.
    // Each stands where its own habitat allows, the nearest such spot to where it is wanted.
    const Path& path = state.world.ground().path;
    const auto plantNear = [&](EntityType kind, float wanted) {
        for (float step = 0.0f; step < 300.0f; step += 10.0f) {
            for (const float x : {wanted + step, wanted - step}) {
                const vec2 point = path.pointAtX(x);
                if (!CheckPlacementRequirements(state, kind, point).empty()) continue;
                return state.entityTypeRecord(kind).spawn(state, false, point, path.distanceAtX(x));
            }
        }
        std::fprintf(stderr, "no place for a %s near %.0f: %s\n", EntityTypeToString(kind), wanted,
                     CheckPlacementRequirements(state, kind, path.pointAtX(wanted)).key.c_str());
        return false;
    };
    // Blueberries grow only near a spruce: a young one beside the birch, on ground the deer have long
    // fertilised. The bushes and the flowers stand within the deer's habitat, which counts only them.
    const float spruceAt = path.distanceAtX(-280.0f);
    SetSoilRange(state.world.ground().soil, SoilNutrientLevel::NutrientRich, {EntityType::Deer},
                 spruceAt - 150.0f, spruceAt + 150.0f);
    if (!plantNear(EntityType::Spruce, -280.0f)) return 1;
    for (const float x : {-320.0f, -280.0f, -240.0f, -200.0f, -160.0f, -120.0f})
        if (!plantNear(EntityType::BlueberryBush, x)) return 1;
    for (const float x : {60.0f, 130.0f, 200.0f, 270.0f})
        if (!plantNear(EntityType::Poppy, x)) return 1;
    // The deer is placed as one bought in the panel is: near the view's centre.
    state.world.cameraCenter.x = kDeerStartX;
    if (!state.entityTypeRecord(EntityType::Deer).spawn(state, true, vec2(0.0f), 0.0f)) {
        std::fprintf(stderr, "the deer could not be placed\n");
        return 1;
    }
    state.world.cameraCenter.x = 0.0f;
    EntityInfo& deer = state.parameters.animals.deer.info;
    deer.dynamicInfo.unlockedCount = 1;
    deer.dynamicInfo.habitatEdgeWest = kDeerHabitatWest;
    deer.dynamicInfo.habitatEdgeEast = kDeerHabitatEast;
    state.speed = 1.0f;
    headless.runSteps(kDeerWalkSteps);
    const Deer& walker = state.world.untypedContainer(EntityType::Deer).at<Deer>(0);
    std::printf("deer at (%.0f, %.0f); %d berry bushes, %d poppies\n", walker.position.x, walker.position.y,
                state.world.untypedContainer(EntityType::BlueberryBush).size(),
                state.world.untypedContainer(EntityType::Poppy).size());

    if (std::string error = SaveWorldToFile(argv[2], state); !error.empty()) {
        std::fprintf(stderr, "saving: %s\n", error.c_str());
        return 1;
    }
    // The asset's previous version lives in the history: the safe writer's backup beside it is not kept.
    std::remove((std::string(argv[2]) + std::string(kBackupFileSuffix)).c_str());
    std::printf("wrote %s\n", argv[2]);
    return 0;
}
