/*
 * Runs the game on made-up frames instead of a display's. The constructor fills the parameter
 * graph, installs the hooks, sets the game up and starts a free-play world; after that runFrame
 * advances it through one shared frame context, and runSteps repeats runFrame until enough
 * simulation steps are counted.
 */
#include "HeadlessDriver.h"

#include "app/FrameCallback.h"
#include "TreeGameState.h"
#include "parameters/GraphJson.h"
#include "registry/RegisterEntityTypes.h"

namespace Process {

namespace {

// A made-up display the size of a small laptop screen.
constexpr float kViewWidth = 1280.0f;
constexpr float kViewHeight = 800.0f;

} // namespace

HeadlessGame::HeadlessGame(HeadlessOptions options) {
    if (!options.parameterDocumentPath.empty())
        documentError = LoadParameterDocument(options.parameterDocumentPath, frameContext.nodeIdCounter,
                                              frameContext.graph);
    if (options.parameterDocumentPath.empty() || !documentError.empty()) {
        // Drops whatever a failed load left in the graph, so the game starts from a single default
        // node.
        frameContext.graph = Graph();
        frameContext.graph.nodes.emplace_back();
    }
    frameContext.windowSize = frameContext.displaySize = vec2(kViewWidth, kViewHeight);
    game.measureRunner = [this] { return RunnerMeasures{1.0f, _frameRate.framesPerSecond()}; };
    // Must be in place before a world is set up: GameWorld::setup calls this hook, and an empty
    // one throws.
    state()._registerEntityTypes = [bindMore = std::move(options.bindMore)](TreeGameState& s,
                                                                            GameWorld& world) {
        RegisterAllEntityTypes(s, world);
        if (bindMore) bindMore(s, world);
    };
    game.audioManager->output = options.audioOutput;
    // Silent: the set-up only puts the load off to a later frame, and the load put off is dropped.
    game.audioManager->loadInBackground = options.silent;
    game.setup(frameContext, frameContext.graph, GameParameterSet(frameContext), {});
    if (options.silent) game.audioManager->endLoading();
    StartFreePlayWorld(state());
}

TreeGameState& HeadlessGame::state() {
    return *game.state;
}

int HeadlessGame::runFrame(float deltaTime) {
    const uint64_t stepsBefore = state().world.frameNumber;
    frameContext.deltaTime = deltaTime;
    game.update(frameContext, frameContext.graph, GameParameterSet(frameContext));
    frameContext.time += deltaTime;
    // Added after the update, so a frame's length affects the measured rate only from the next
    // frame on.
    _frameRate.addFrame(deltaTime);
    return static_cast<int>(state().world.frameNumber - stepsBefore);
}

int HeadlessGame::runSteps(int steps) {
    // A paused game never steps.
    if (!state().running) return 0;
    const float frameTime = state().stepLength;
    // A frame may run several steps, so the total can overshoot: asked for 10 at 4 per frame, it
    // returns 12.
    int done = 0;
    while (done < steps)
        done += runFrame(frameTime);
    return done;
}

} // namespace Process
