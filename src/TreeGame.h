#pragma once
// The one game object of the process. It owns the game state, the world renderer and the audio
// manager, is set up once after the window exists, and receives the per-frame calls while the game
// (not the main menu) is shown: the update with its simulation steps, the drawing of the world and
// the in-game interface. A set-up failure is kept as an error text; while one is set, update and
// render do nothing.
#include "app/EffectiveSpeedMeter.h"
#include "SimulationStep.h"
#include "view/TreeGameRenderer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Process {

struct FrameContext;
struct Graph;
struct ParameterSet;
struct TreeGameState;
class TreeGameRenderer;
class AudioManager;

// What the update asks of the application runner each frame.
struct RunnerMeasures {
    float dpiScale = 1.0f;  // the window's content scale
    float frameRate = 0.0f; // frames per second averaged over the last few frames; 0: none yet
    double driverWaitSeconds = 0.0; // the main thread's last wait for the driver's frame; 0: none
};
// The running application runner's values.
RunnerMeasures MeasureAppRunner();

// The world view's triangles by kind over a second of frames, for a developer who asks
// (WILDMERE_RENDER_STATS): which kinds hand the driver most, logged once a second.
struct WorldViewPartsLog {
    bool on = false;
    int frames = 0;
    std::chrono::steady_clock::time_point since{};
    std::vector<DrawnPart> parts;
};

class TreeGame {
  public:
    std::string error;
    bool initialized = false;
    // A language asked for before set-up; -1: none.
    int pendingLanguage = -1;
    bool isTouchScreen = false;
    std::shared_ptr<TreeGameState> state;
    std::shared_ptr<TreeGameRenderer> renderer;
    std::shared_ptr<AudioManager> audioManager;
    std::vector<std::string> localizationFiles;
    bool textsLoaded = false;

    // The stages other parts of the game plug into the frame and the step.
    SimulationStages stages = BuiltSimulationStages();
    // Where the update reads the window scale and the frame rate; the headless driver replaces it.
    std::function<RunnerMeasures()> measureRunner = MeasureAppRunner;
    // The speed the played world really runs at, logged once a second.
    EffectiveSpeedMeter speedMeter;
    // The last frame's world view and interface, and this frame's steps and wait for the driver: given
    // to the speed meter with this frame.
    EffectiveSpeedMeter::FrameWork frameWork;
    // With WILDMERE_RENDER_STATS, the kinds that drew the world view's triangles, logged once a second.
    WorldViewPartsLog viewParts;

    // Creates the state (whose save queue starts here), the audio manager and the renderer, and
    // hands the state plain pointers to the latter two.
    TreeGame();
    ~TreeGame();
    TreeGame(const TreeGame&) = delete;
    TreeGame& operator=(const TreeGame&) = delete;

    // Reads the text table and takes the pending language; once (later calls do nothing), so the texts
    // may be read before the rest of the set-up.
    void loadTexts();

    // Once, after the runner's window exists: parameters, texts (unless read before), renderer and
    // audio. The outcome is in `error` and `initialized`.
    void setup(FrameContext& frameContext, Graph& graph, ParameterSet& parameterSet,
               const std::vector<std::string>& files);

    // Takes the frame's view size and scales (and the runner's frame rate and wait) into the state. The
    // update does it first; the main menu, which places its camera before the update, does it before.
    void measureView(const FrameContext& frameContext);
    // The frame's update: view and scales, audio, input, the ground's growth, the target time, the
    // statistics, the due simulation steps, then the rain and snow. Nothing while `error` is set.
    void update(FrameContext& frameContext, Graph& graph, ParameterSet& parameterSet);
    // Draws the world. Nothing while `error` is set. Needs a GUI frame.
    void render(FrameContext& frameContext);
    // The in-game interface. Needs a GUI frame.
    void showGUI();

    // Adds the frame to the speed meter and logs each finished second while a world is played.
    void logEffectiveSpeed(float frameSeconds, int steps);

    // The camera and keyboard input of one frame (only while input is enabled).
    void handleInput(FrameContext& frameContext, TreeGameState& state);

    void setTouchScreen(bool touchScreen);
    // Clamps the language to 0 … 8 and returns it. Until the text tables exist it waits in
    // `pendingLanguage`.
    int setLanguage(int language);
};

} // namespace Process
