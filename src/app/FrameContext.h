#pragma once
// The record the main module hands to the game every frame.
#include "base/MathTypes.h"
#include "parameters/Graph.h"

#include <cstdint>

namespace Process {

struct FrameContext {
    vec2 displaySize{0.0f, 0.0f}; // copied every frame from the GUI's display size, in pixels
    float deltaTime = 0.0f;       // this frame's time in seconds
    float time = 0.0f;            // the sum of every earlier frame's deltaTime
    // The parameter document "tree_game.json"; the game's tunables are its last node's parameters.
    Graph graph;
    // While set, the game update reloads its parameters from the document. Only the start-up
    // clears it; nothing sets it.
    bool definitionChanged = false;
    uint64_t nodeIdCounter = 1;      // the process-wide node id counter of the parameter document
    vec2 windowPosition{0.0f, 0.0f}; // the runner's full-screen host window
    vec2 windowSize{0.0f, 0.0f};
};

} // namespace Process

namespace Process {

// Copies this frame's display size and frame time from the GUI library, and the position and
// size of the current GUI window (the runner's host window while the frame callback runs).
// Does not touch `time`, which the frame callback advances after the game has updated.
void FillFrameContext(FrameContext& context);

} // namespace Process
