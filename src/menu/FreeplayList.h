#pragma once
// The free-play page of the main menu: the player's saved forests, newest first, each opened with a
// click or deleted after a question, and the button that opens the create-forest window.
#include "menu/MainMenuGUI.h"

#include <string>
#include <vector>

namespace Process {

struct TreeGameState;

// The forests saved in `folder` (a path ending in '/'), newest first: every ".zip" or ".json" file
// (exact, case-sensitive) whose name without the extension passes CheckForestName (a file named after
// a campaign level, or an older build's temporary save, is logged and left out). `folderExists` tells whether
// there was a folder to list. Errors while listing are logged and end the scan with what was found so far.
std::vector<FreeplayForest> ScanFreeplayForests(const std::string& folder, bool& folderExists);

// Removes the save of the forest, with the forest's own extension. Returns an empty text, or the
// reason it could not be removed.
std::string DeleteForestSave(const PendingForestDeletion& forest);

// The level record of a free-play forest: its settings, its name as the key, every plant, animal and
// tool offered. `started` (a save to load) only for a listed forest whose save still exists.
CampaignLevel MakeFreeplayLevel(const FreeplayForest& forest, bool isNew);

// The page, one frame (a MenuPageFunction).
void ShowFreeplayForestsList(MainMenuGUI& menu, TreeGameState& state, float target);
// The question before a forest is deleted, one frame; true when answered.
bool ShowForestDeletionQuestion(MainMenuGUI& menu, TreeGameState& state);

} // namespace Process
