#pragma once
// The panel beside a selected level on the campaign map: the level's goals and the button that starts
// or resumes it (grey while the level is locked, with the levels to finish first written under it).
#include "base/MathTypes.h"

#include <cstdint>
#include <string>

namespace Process {

struct TreeGameState;
struct CampaignLevel;
class MainMenuGUI;

// Where the panel stands for a disc centred at `disc`, in the menu window's pixels.
struct LevelDetailsPlace {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool leftOfDisc = false; // the panel had no room on the disc's right
};

// `widestGoal` is the widest goal line's width; `goalCount` the number of goals; `extraHeight` what the
// panel holds beyond its goals (the reason under a locked level's button), in pixels.
LevelDetailsPlace PlaceLevelDetails(vec2 disc, float widestGoal, int32_t goalCount, vec2 windowSize,
                                    bool narrowScreen, float s, float extraHeight = 0.0f);

// Which levels a locked level waits for ("Meet every goal of … first."), empty for an open level.
std::string LockedLevelReason(const TreeGameState& state, const CampaignLevel& level);

// The panel, one frame, for the level whose disc is centred at `disc` (screen pixels).
void ShowLevelDetails(MainMenuGUI& menu, vec2 disc, TreeGameState& state, CampaignLevel& level);

} // namespace Process
