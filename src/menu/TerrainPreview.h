#pragma once
// The terrain preview of the create-forest window: a cross-section of the terrain the new forest will
// get (sky, background, water, ground with its cliffs, stones, groundwater, the highest peak and the
// deepest valley, the start area), and the drags that shape it: sideways moves the start location
// (gliding on after release), up and down on the water line moves the water, on the ground stretches
// its height, on the background moves the background. Its two verdicts decide whether the forest can
// start there.
//
// The sampling and the drags are plain functions over plain values, so they can be checked without
// drawing; the window calls DrawTerrainPreview, which uses both.
#include "GameWorldSettings.h"
#include "base/MathTypes.h"
#include "widgets/ImGuiCompat.h"

#include <utility>
#include <vector>

namespace Process {

struct TreeGameState;
struct UserSettings;

// Screen rectangle of the preview and the interface scale; H = y1 − y0.
struct PreviewFrame {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float s = 1.0f;
    float height() const { return y1 - y0; }
    float centerX() const { return x0 + (x1 - x0) * 0.5f; }
};

// One frame's sampling of the terrain. The lists keep their storage between frames.
struct TerrainSampling {
    static constexpr float kNone = 3.4028235e38f;

    std::vector<ImVec2> outline;
    std::vector<float> heights;
    std::vector<ImVec2> surfaceStones, undergroundStones, groundwater;
    std::vector<std::pair<ImVec2, ImVec2>> cliffs;
    float peakHeight = kNone; // kNone: no sample
    ImVec2 peak{0.0f, 0.0f};
    float valleyHeight = kNone;
    ImVec2 valley{0.0f, 0.0f};
    float topY = kNone, bottomY = -kNone, startTopY = kNone;
    float waterY = 0.0f;
    // Verdicts: no playable ground in the start area; the water stands over the start area's ground.
    bool startHasNoGround = true;
    bool waterTooHigh = false;
    // Screen y near which the background can be grabbed; kNone when there is no background.
    float backgroundTop = kNone;
};

// Samples the terrain of `settings` for a preview in `frame` drawn in a window `windowWidth` wide.
// `startHalfWidth` is the start area's half width in world units (a chunk's width). A terrain that
// cannot be drawn (a world height that is not positive, a horizontal scale of 0) has no ground.
void SampleTerrainPreview(const GameWorldSettings& settings, float startHalfWidth, const PreviewFrame& frame,
                          float windowWidth, TerrainSampling& out);

// The drags of the preview; kept for the whole run.
struct PreviewDrag {
    bool dragging = false;
    bool draggingWaterLine = false;
    bool draggingGround = false;
    bool draggingBackground = false;
    bool draggingStartLocation = false;
    float inertiaBaseOffset = 0.0f;
    float inertiaTravel = 0.0f;
    vec2 lastDragDelta{0.0f, 0.0f};
    float groundDragReference = 0.0f;
    float groundDragScale = 1.0f;

    void clearFlags() {
        dragging = draggingWaterLine = draggingGround = draggingBackground = draggingStartLocation = false;
    }
};

// What the drags read of the pointer this frame (left button only).
struct PreviewPointer {
    bool released = false; // the button went up this frame
    bool down = false;
    bool windowFocused = true;
    vec2 position{0.0f, 0.0f};
    // The button has moved farther than the drag threshold since it went down.
    bool pastThreshold = false;
    // Movement since the last reset of the drag delta.
    vec2 dragDelta{0.0f, 0.0f};
    float deltaTime = 1.0f / 60.0f;
};

// The user's first-time hints of the preview.
struct PreviewHints {
    bool& map;
    bool& water;
    bool& ground;
};

// One frame of drag handling. Returns true when the drag delta is to be reset.
bool ApplyPreviewDrag(PreviewDrag& drag, GameWorldSettings& settings, const TerrainSampling& sampling,
                      const PreviewFrame& frame, const PreviewPointer& pointer, PreviewHints hints);

// Draws the preview at the cursor of the current window, handles its drags, and reserves its space.
// Returns the sampling of this frame (its verdicts decide the start button).
const TerrainSampling& DrawTerrainPreview(TreeGameState& state, GameWorldSettings& settings);

// The drag state of the one preview (tests reset it).
PreviewDrag& TerrainPreviewDrag();

} // namespace Process
