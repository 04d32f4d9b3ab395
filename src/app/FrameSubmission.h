#pragma once
// How a finished GUI frame is handed to the driver. Two changes to its commands leave every pixel as
// the GUI library's OpenGL back end would draw it, and make a software rasteriser's frame cheaper:
// - Long runs of triangles that read only the font atlas's white texel (every shape the world view
//   draws) go through a program that outputs the vertex colour without the texture: the texture there
//   is exactly 1, so the colour is the same, and the rasteriser neither samples a texture for each
//   pixel nor sets up the texture coordinates of each triangle.
// - Triangles that hold no centre of a pixel they may draw are left out. Without multisampling a
//   pixel is drawn only when its centre lies in a triangle, and only within the command's scissor box
//   and the framebuffer, so such a triangle draws nothing; zoomed out, the world view's strokes and
//   fills are made of many triangles under a pixel or two, and about two fifths of the frame's hold
//   none, while the driver shades the corners of every triangle it is given and sets it up. So are
//   those with two corners in one place (strokes' tapered tips), which draw nothing wherever they lie.
// - The frame is cut into parts of a bounded number of triangles with a flush after each, so the
//   rasteriser's threads fill the pixels of one part while the drawing thread sets up the next,
//   instead of waiting for the whole frame to be set up first.
#include <imgui.h>

namespace Process {

// A run of untextured triangles shorter than this stays with the back end's program: a program
// switch costs more than it saves on a few triangles.
constexpr unsigned int kPlainColourMinTriangles = 256;
// About how many triangles the rasteriser is given at a time.
constexpr unsigned int kTrianglesPerFlush = 30000;

// The callbacks the split puts among the commands; the game's are DrawnFrameCallbacks().
struct FrameSplitCallbacks {
    ImDrawCallback beginPlainColour = nullptr;
    ImDrawCallback endPlainColour = nullptr;
    ImDrawCallback flush = nullptr;
};

// How far (in pixels) a pixel centre may lie outside a triangle and still count as in it: the
// rasteriser snaps corners to a grid of a 256th of a pixel, which may move an edge over a centre.
constexpr float kCentreMargin = 1.0f / 32.0f;

// Rewrites the frame's command lists (vertices stay): in the commands that draw from the font atlas,
// the runs of at least `minPlainTriangles` triangles whose three vertices all sit on its white texel
// `whiteUv` go between begin and end callbacks, and a flush callback follows each `trianglesPerFlush`
// triangles (splitting a command where one falls). With `dropCentreless` (a framebuffer of one sample
// a pixel), triangles with no pixel centre within kCentreMargin of them are taken out of the indices
// first, where the frame's display size and framebuffer scale place them on the framebuffer (a frame
// without them keeps every triangle). Only the centres of pixels the back end may draw for the command
// count: within its clip rectangle, taken a pixel wider on every side, and within the framebuffer.
// Those triangles go whose box reaches no such centre, and those whose box, at most 64 pixels wide and
// high, reaches at most two columns and two rows of them, none of which the triangle holds, and those
// with two corners in the same place (a line or a point), all their corners numbers near the screen.
// Any other triangle stays. Commands keep
// their order, clip rectangles, textures and vertex offsets. Returns the number of triangles taken out.
unsigned int SplitFrameForDriver(ImDrawData& frame, ImTextureID atlas, ImVec2 whiteUv,
                                 const FrameSplitCallbacks& callbacks, bool dropCentreless,
                                 unsigned int minPlainTriangles = kPlainColourMinTriangles,
                                 unsigned int trianglesPerFlush = kTrianglesPerFlush);

// A callback of a frame the back end draws (its program is current then): makes the plain-colour
// program, with its attributes where the back end's program reads them.
void MakePlainColourProgram(const ImDrawList*, const ImDrawCmd*);
// Where the context is current; before the back end shuts down.
void DeletePlainColourProgram();
// The callbacks that switch to the plain-colour program and back and flush; without the program they
// leave the back end's program in place.
FrameSplitCallbacks DrawnFrameCallbacks();

} // namespace Process
