#pragma once
// The create-forest window: the player names a new free-play forest, picks a terrain preset from the
// "ground_noise" folder, sets where it starts, its water line, unlimited balance points, background and
// stone and groundwater amounts, shapes it in the terrain preview and starts it.
#include "menu/MainMenuGUI.h"

#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
class Localization;

// The terrain presets under "<folder>/ground_noise" of the first asset folder that has any: the ".json"
// files (exact, case-sensitive), in the order of their names, each holding a "groundNoise" with a
// name. Anything else is left out; a folder that cannot be listed is logged and skipped.
std::vector<GroundNoise> ScanTerrainPresets(const std::vector<std::string>& assetFolders);

// The name proposed when the window opens: "Forest 4" with three saved forests.
std::string DefaultForestName(const Localization& texts, size_t savedForests);

// The text key that tells why a new forest cannot have this name, or null when it can. Beyond the
// file-name rules, a forest may not take a campaign level's key (its saves would land on the level's).
const char* NewForestNameProblemKey(const TreeGameState& state, const std::string& name);

// The window, one frame (a MenuWindowFunction); true asks to close it.
bool ShowCreateForestWindow(MainMenuGUI& menu, TreeGameState& state);

} // namespace Process
