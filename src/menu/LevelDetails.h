#pragma once
// The panel beside a selected level on the campaign map: the level's goals and the button that starts
// or resumes it (grey, with the levels to finish first on hover, while the level is locked).
#include "base/MathTypes.h"

#include <cstdint>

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

// `widestGoal` is the widest goal line's width; `goalCount` the number of goals.
LevelDetailsPlace PlaceLevelDetails(vec2 disc, float widestGoal, int32_t goalCount, vec2 windowSize,
                                    bool narrowScreen, float s);

// The panel, one frame, for the level whose disc is centred at `disc` (screen pixels).
void ShowLevelDetails(MainMenuGUI& menu, vec2 disc, TreeGameState& state, CampaignLevel& level);

} // namespace Process
