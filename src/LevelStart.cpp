#include "LevelStart.h"

#include "AppRunner.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "model/Campaign.h"
#include "serialization/TerrainPresetFile.h"

namespace Process {

std::string LoadLevelTerrain(CampaignLevel& level) {
    // Only the terrain comes from the file: the level's other settings are the table's.
    GameWorldSettings read;
    if (std::string error = LoadTerrainPreset(AssetFolder() + "ground_noise/" + level.fileName, read);
        !error.empty())
        return error;
    level.settings.groundNoise = std::move(read.groundNoise);
    return {};
}

std::string StartFreshLevelWorld(TreeGameState& state, CampaignLevel& level) {
    if (std::string error = LoadLevelTerrain(level); !error.empty()) {
        LOG_ERROR("Failed to start the level '{:s}': {:s}", level.key, error);
        return error;
    }
    // The world is replaced first and set up in its final place: its type records hold its address.
    state.world = GameWorld();
    state.world.settings = level.settings;
    state.world.setup(state);
    state.currentLevelKey = level.key;
    ShowNewWorld(state);
    return {};
}

void ShowNewWorld(TreeGameState& state) {
    state.overlayCallbacks._entities.clear();
    state.showMainMenu = false;
    state.inputDisabled = false;
    state.running = true;
    state.speed = 1.0f;
}

} // namespace Process
