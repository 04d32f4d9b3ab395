// Files a fuzzer made from files the game wrote, each damaged in one value. Every one is replayed the
// way the game uses it and must end in an error text or a safe value: no crash, no hang, no huge
// allocation, no sanitizer report, also while the game goes on for a few frames.
#include "FrameCallback.h"
#include "HeadlessDriver.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "platform/UserFolder.h"
#include "serialization/TerrainPresetFile.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;

// The damaged files whose names start with `reader` ("world_json--...").
std::vector<fs::path> DamagedFiles(const std::string& reader) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(WILDMERE_SOURCE_DIR) / "tests/fixtures/damaged")) {
        if (entry.path().filename().string().starts_with(reader + "--")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Three frames of one step each, as the game runs on after loading; each must stay one step long.
void RunThreeFrames(HeadlessGame& game, const std::string& name) {
    TreeGameState& state = game.state();
    state.running = true;
    state.speed = 1.0f;
    for (int frame = 0; frame < 3; ++frame) {
        const int steps = game.runFrame(state.stepLength);
        EXPECT_LE(steps, 2) << name << ": a frame owes more steps than it lasts";
    }
    const GameWorld& world = state.world;
    EXPECT_TRUE(std::isfinite(world.t) && world.t >= 0.0f) << name;
    EXPECT_TRUE(std::isfinite(world.cameraCenter.x) && std::fabs(world.cameraCenter.x) < 1e6f) << name;
    EXPECT_TRUE(std::isfinite(world.cameraScale) && world.cameraScale > 0.0f) << name;
    EXPECT_GE(world.balancePoints, 0) << name;
}

TEST(DamagedFiles, DamagedWorldsAreRefusedOrBroughtIntoRangeAndTheGameGoesOn) {
    const std::vector<fs::path> files = [] {
        std::vector<fs::path> all = DamagedFiles("world_json");
        for (const fs::path& zip : DamagedFiles("world_zip"))
            all.push_back(zip);
        return all;
    }();
    ASSERT_EQ(files.size(), 8u);
    HeadlessGame game;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        // The game reads a world from a path whose ending names its form.
        const Testing::TempFolder folder;
        const std::string path = folder / (name.ends_with(".zip") ? "forest.zip" : "forest.json");
        fs::copy_file(file, path);
        StartFreePlayWorld(game.state());
        const std::string error = LoadWorldFromFile(path, game.state());
        std::printf("%s: %s\n", name.c_str(), error.empty() ? "loaded" : error.c_str());
        RunThreeFrames(game, name);
    }
}

TEST(DamagedFiles, DamagedParameterDocumentsGiveAPlayableFreePlayWorld) {
    const std::vector<fs::path> files = DamagedFiles("params");
    ASSERT_EQ(files.size(), 2u);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        HeadlessOptions options;
        options.parameterDocumentPath = file.string();
        HeadlessGame game(options);
        const auto& parameters = game.state().parameters.game;
        EXPECT_GE(parameters.yearDuration, 1.0f) << name;
        RunThreeFrames(game, name);
    }
}

TEST(DamagedFiles, DamagedTerrainPresetsGiveAPlayableWorld) {
    const std::vector<fs::path> files = DamagedFiles("terrain");
    ASSERT_EQ(files.size(), 4u);
    HeadlessGame game;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        TreeGameState& state = game.state();
        state.world = GameWorld();
        const std::string error = LoadTerrainPreset(file.string(), state.world.settings);
        std::printf("%s: %s\n", name.c_str(), error.empty() ? "loaded" : error.c_str());
        state.world.setup(state);
        RunThreeFrames(game, name);
    }
}

TEST(DamagedFiles, DamagedSettingsLoadWithSafeValues) {
    const std::vector<fs::path> files = DamagedFiles("settings");
    ASSERT_EQ(files.size(), 1u);
    const Testing::TempFolder folder;
    SetApplicationDataFolderOverride(folder.path());
    for (const fs::path& file : files) {
        fs::create_directories(fs::path(UserSettingsPath()).parent_path());
        fs::copy_file(file, UserSettingsPath(), fs::copy_options::overwrite_existing);
        UserSettings settings;
        LoadUserSettings(settings);
        EXPECT_GE(settings.soundVolume, 0.0f) << file.filename();
        EXPECT_LE(settings.soundVolume, 1.0f) << file.filename();
    }
    SetApplicationDataFolderOverride("");
}

} // namespace
} // namespace Process
