#pragma once
// Starting a fresh world of a campaign level: the level's own settings with the terrain of its file.
#include <string>

namespace Process {

struct TreeGameState;
struct CampaignLevel;

// The terrain a fresh world of the level stands on, read from "ground_noise/<fileName>" into the
// level's settings. Returns an empty text, or what was wrong (the level is then unchanged).
std::string LoadLevelTerrain(CampaignLevel& level);

// Replaces the state's world by a fresh world of the level, set up in its final place, and shows it.
// A terrain that cannot be read is logged and returned, and the world in place stays.
std::string StartFreshLevelWorld(TreeGameState& state, CampaignLevel& level);

// What every newly started world shares: no overlays left from the last one, the menu closed, the
// game running at normal speed.
void ShowNewWorld(TreeGameState& state);

} // namespace Process
