/*
 * Loads terrain presets into a GameWorldSettings and checks the text that comes back: no text
 * means success, and a refused file gives its reason. One test reads two presets from the asset
 * folder, the other writes bad files to a temporary folder and checks what the settings hold after
 * the refusal.
 */
#include "serialization/TerrainPresetFile.h"

#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Process {
namespace {

TEST(TerrainPresetFile, ShippedPresetsLoadTheirTerrain) {
    for (const char* name : {"rolling_hills.json", "lake_valleys.json"}) {
        GameWorldSettings settings;
        EXPECT_EQ(LoadTerrainPreset(std::string(WILDMERE_ASSET_DIR) + "/ground_noise/" + name, settings), "")
            << name;
        EXPECT_FALSE(settings.groundNoise.name.empty()) << name;
        EXPECT_FALSE(settings.groundNoise.noiseFunctions.empty()) << name;
    }
}

TEST(TerrainPresetFile, BadFilesGiveAReasonAndLeaveTheSettingsAlone) {
    Testing::TempFolder folder;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"not_json.json", "hills"},
        {"array.json", "[1, 2]"},
        {"no_terrain.json", "{\"bgType\": \"Trees\"}"},
        {"terrain_not_object.json", "{\"groundNoise\": 3}"},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        std::ofstream(path) << c.text;
        GameWorldSettings settings;
        // Set before the load, so a loader that clears or replaces the terrain first and fails
        // afterwards would show.
        settings.groundNoise.name = "kept";
        EXPECT_NE(LoadTerrainPreset(path, settings), "") << c.name;
        EXPECT_EQ(settings.groundNoise.name, "kept") << c.name;
        EXPECT_EQ(settings.bgType, BackgroundType::None) << c.name;
    }
    GameWorldSettings settings;
    EXPECT_NE(LoadTerrainPreset(folder / "missing.json", settings), "");
}

} // namespace
} // namespace Process
