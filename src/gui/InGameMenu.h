#pragma once
// The modal parts of the in-game interface: the in-game menu with its questions (restart, unsaved
// progress, replacing a forest) and its save-as dialog, the victory window with its celebration, and
// the two end-of-frame actions they request, resuming play and leaving for the main menu.
//
// Opening the menu pauses the game, holds world input and switches the tutorial hints off; resuming
// gives them back. Resume and Escape close an open dialog first. The frame collects the buttons'
// requests and carries them out at its end: the save first, then resume, then the exit.
#include "base/MathTypes.h"
#include "parameters/Random.h"

#include <cstdint>
#include <vector>

namespace Process {

struct TreeGameState;
struct CampaignLevel;

// Windows the menu opens that come with their own code; null: not built, the button is disabled.
struct InGameWindows {
    // Draws the settings window; true asks to close it.
    bool (*settings)(TreeGameState& state) = nullptr;
    // The statistics window is drawn by the frame while `statisticsOpen`; whether it exists.
    bool statisticsAvailable = false;
};
InGameWindows& TheInGameWindows();

// Each frame while the menu panel is open.
void ShowInGameMenu(TreeGameState& state);
// Each frame while the victory window is open.
void ShowVictoryWindow(TreeGameState& state);
// The end of the frame: resume, then the exit to the main menu, as requested in it.
void CarryOutFrameRequests(TreeGameState& state);

void ResumePlay(TreeGameState& state);
void ExitToMainMenu(TreeGameState& state);
// Replaces the world by a fresh world of the current campaign level (its terrain read again from its
// file; a terrain that cannot be read keeps the level's own).
void RestartCurrentLevel(TreeGameState& state);

// The save-as dialog's "save": the name is checked, a name taken by another forest asks first (`replace`
// confirms). Returns true when the forest was renamed and its save requested; otherwise leaves the
// text key of what is wrong in `problemKey` (empty while the question is to be asked).
bool AcceptSaveAsName(TreeGameState& state, CampaignLevel& forest, bool replace, const char*& problemKey);
// Whether the save-as dialog is asking about a taken name.
bool SaveAsQuestionAsked();

// The victory window's celebration: at most 64 sparks from the trophy, one every 1/60 s for half a
// minute of frames at most, rising and falling under gravity. Lives as long as the program; its
// generator is never reseeded.
struct CelebrationParticles {
    struct Particle {
        vec2 position{0.0f, 0.0f};
        vec2 velocity{0.0f, 0.0f};
        uint32_t color = 0;
        float radius = 0.0f;
        float life = 0.0f;
    };
    static constexpr size_t kMaxParticles = 64;

    std::vector<Particle> particles;
    Random random{23151, 23151};
    float spawnClock = -1.0f;
    float updateClock = -1.0f;
    float startTime = -1.0f;
    bool active = false;

    void start(float now);
    // Spawns at `source` and moves the sparks on to `now`; `scale` is the interface scale.
    void advance(float now, vec2 source, float scale);
    // Ends the celebration after 8 s, or after 3 s once no spark is left to draw.
    void finishFrame(float now, int drawn);
};
CelebrationParticles& TheCelebration();

} // namespace Process
