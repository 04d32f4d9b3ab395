#pragma once
// The campaign page of the main menu: the ten levels on a map, joined by dashed paths from the levels
// that unlock them, with locks, hover, selection and the details panel of the selected level, the
// evolution button with the unspent points, and the celebration of a level just completed.
#include "base/MathTypes.h"
#include "parameters/Path.h"

#include <cstddef>

namespace Process {

struct TreeGameState;
struct CampaignLevel;
class Campaign;
class MainMenuGUI;

// The curve from the level's prerequisite number `prerequisite` to the level, in map units. A key that
// names no level gives a curve of no length at the level itself.
Path BuildLevelMapPath(const Campaign& campaign, const CampaignLevel& level, size_t prerequisite);

// The level under the pointer: the last one in table order whose disc (33·s around its centre) holds
// it; −1 for none. `origin` is the map's origin on screen.
int HoveredLevelIndex(const Campaign& campaign, vec2 origin, vec2 pointer, float s);

// The evolution points not yet spent: two per completed level, one per owned evolution.
int EvolutionPoints(int completedLevels, size_t ownedEvolutions);

// The page, one frame (a MenuPageFunction).
void ShowCampaignLevelSelect(MainMenuGUI& menu, TreeGameState& state, float target);

} // namespace Process
