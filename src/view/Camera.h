#pragma once
// The camera's arithmetic: zoom around a point, keyboard and drag panning, the glide after a drag and
// the bounds the view may not leave. The camera input (view/CameraInput.h) decides when each applies;
// these functions only move the camera the world keeps (its centre and raw scale) and keep the derived
// scales in step, so they can be checked without a window.
#include "base/MathTypes.h"
#include "model/InterfaceModes.h"

#include <cstdint>

namespace Process {

struct TreeGameState;
class Path;

// cameraScale = rawCameraScale × the total interface scale; perceivedCameraScale removes the display's
// DPI factor again, so detail thresholds compare the same at every DPI.
void RefreshCameraScale(TreeGameState& state);

// The zoom range of rawCameraScale for the user's interface scale setting.
float MinRawCameraScale(const TreeGameState& state);
float MaxRawCameraScale(const TreeGameState& state);

// One wheel step of `wheel` notches (negative zooms out) around the world point `anchor`: the point
// keeps its place on screen unless the zoom is clamped.
void ZoomCameraAround(TreeGameState& state, vec2 anchor, float wheel);

// How far one frame of keyboard panning moves the camera, in world units: 1080 interface pixels per
// second at the measured frame rate, three times that when `fast`.
float KeyboardPanDistance(const TreeGameState& state, bool fast);

// One frame of dragging the view with the pointer at `pointer` (screen): the pan velocity follows the
// pointer's movement this frame and the camera covers half the way to where the drag puts it.
void DragCamera(TreeGameState& state, vec2 pointer);

// The glide after a drag: the velocity decays by 0.935 per sixtieth of a second, whatever the frame
// time, and moves the camera.
void GlideCamera(TreeGameState& state, float frameTime);

// Keeps the centre within one chunk beyond the unlocked world in x, and in y within 3000 units of
// the ground profile's bounds, widened to every tree. Does nothing for a profile without segments.
// Answers -1 when the centre was held back at the western end, 1 at the eastern end, 0 otherwise.
int ClampCamera(TreeGameState& state, const Path& groundPath);

} // namespace Process
