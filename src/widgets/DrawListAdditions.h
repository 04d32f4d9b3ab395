#pragma once
// Drawing primitives the world and the interface need beyond the GUI library's own: thick
// anti-aliased polylines with per-point width and colours, fan and strip fills, glow discs and
// dashed lines, plus a path whose points carry a width and colours.
//
// Every function writes straight into the draw list's vertex and index buffers the way the
// library's own primitives do (reserve, then write through the draw list's write pointers), so
// they mix freely with library calls in one draw list and one draw command. Every vertex takes the
// font atlas's white pixel as its texture coordinate.
//
// Colours are packed with red in the lowest byte and alpha in the highest (IM_COL32). The
// anti-aliased fringe of a polyline takes its colour ANDed with a mask; kFadeMask keeps red, green
// and blue and clears alpha, so the fringe fades to transparent.
//
// Large meshes: a primitive bigger than one 16-bit index range is split into pieces that each
// start a new vertex offset. Pieces join seamlessly (a shared point is written twice, no caps at
// the join). The draw list must then allow vertex offsets, which the OpenGL 3 back end enables.
//
// Main thread only, during the GUI frame.
#include "widgets/ImGuiCompat.h"

#include <vector>

namespace Process {

inline constexpr ImU32 kFadeMask = 0x00FFFFFF;

// ---------------------------------------------------------------------------------------------
// Thick polylines. All are drawn open; fewer than 2 points draw nothing. A polyline of n points
// writes 4 x (n + 2) vertices and 18 x (n + 1) indices (more when it has to be split). The core is
// as wide as the thickness (wider at joints, up to 2.83 times at a full reversal) with a fringe of
// the draw list's fringe width outside it on both sides and square fading caps at both ends.

// One colour.
void AddPolylineSolid(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color, float thickness,
                      ImU32 fringeMask = kFadeMask);

// A thickness and two colours per point: `colors` on the right-hand side of the direction of travel
// (screen y pointing down), `colors2` on the left, shaded across the core. The end cap tapers to a
// point over the fringe length; the start is square.
void AddPolylineEx(ImDrawList* drawList, const ImVec2* points, int count, const float* thicknesses,
                   const ImU32* colors, const ImU32* colors2, ImU32 fringeMask = kFadeMask);

// One colour per point.
void AddPolylineMultiColor(ImDrawList* drawList, const ImVec2* points, int count, const ImU32* colors,
                           float thickness, ImU32 fringeMask = kFadeMask);

// ---------------------------------------------------------------------------------------------
// Fills (no fringe).

// A fan of count - 1 triangles from the centre of the points' bounding box through consecutive
// points: count + 1 vertices. Nothing for 0 points. It does not close the outline by itself; pass
// the first point again at the end. Right for shapes that every ray from that centre crosses once.
void AddTriangleFanFilled(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color);

// Points taken as (upper, lower) pairs; each two neighbouring pairs fill a quad with the colours of
// their four points. A trailing point without a partner is ignored; fewer than 2 pairs draw nothing.
void AddQuadStripMultiColor(ImDrawList* drawList, const ImVec2* points, int count, const ImU32* colors);

// A soft round glow for the additive (premultiplied) blend: the colour at the centre fading to
// nothing (transparent black) at 16 rim points.
void AddGlowDisc(ImDrawList* drawList, ImVec2 center, float radius, ImU32 color);

// ---------------------------------------------------------------------------------------------
// Shapes far below a pixel. Zoomed far out, the world holds thousands of shapes (berries, droppings)
// that fit inside a pixel, where the fill's anti-aliased fringe makes the picture and the corners
// beyond four change nothing the eye can tell. A convex fill whose corners all fit in a box of
// `tinyExtent` pixels each way is drawn through four of them, spread evenly around it and pushed out
// from its middle so that they enclose the area the whole outline did; any other fill, and every
// fill while `tinyExtent` is 0, is drawn whole, exactly as AddConvexPolyFilled draws it.
void AddConvexPolyFilledAtSize(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color,
                               float tinyExtent);

// A one-colour polyline without the points that lie within an eighth of `tinyExtent` pixels of the
// straight line through the points kept before and after them (the first and last are always kept),
// so a long thread drawn point by point zoomed out keeps only its bends; every point while
// `tinyExtent` is 0, exactly as AddPolylineSolid.
void AddPolylineSolidAtSize(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color,
                            float thickness, float tinyExtent, ImU32 fringeMask = kFadeMask);

// The same for a polyline with a thickness and two colours per point (AddPolylineEx): a point is left
// out only where, besides its place, its thickness is within a quarter of `tinyExtent` and each of its
// colours' channels within two steps of the values the line through the kept points gives it.
void AddPolylineExAtSize(ImDrawList* drawList, const ImVec2* points, int count, const float* thicknesses,
                         const ImU32* colors, const ImU32* colors2, float tinyExtent,
                         ImU32 fringeMask = kFadeMask);

// ---------------------------------------------------------------------------------------------
// Dashed line: the line from a to b cut into `steps` equal steps; dashes of `dashSteps` steps
// alternate with gaps of max(gapSteps, 1) steps, starting with a dash at a. A dash cut short by b
// is drawn when it still spans a step. Nothing is drawn for a transparent colour, 0 steps or a dash
// length of 0. Dashes are stroked with the library's AddPolyline; the draw list's path is used as
// scratch space and left empty, so do not call this while building a path.
void AddDashedLine(ImDrawList* drawList, ImVec2 a, ImVec2 b, ImU32 color, float thickness, unsigned steps,
                   unsigned dashSteps, unsigned gapSteps);

// ---------------------------------------------------------------------------------------------
// Paths with per-point data. Points go into the draw list's own path (_Path); their widths and
// colours go into lists kept beside the draw list. A path that is stroked with per-point data must
// be built only with the matching append call (not the library's arcs or rectangles); starting a
// new path (appending to an empty _Path) discards entries a previous, unstroked path left behind.

// Appends a point with its full width and its right-hand and left-hand colours (see AddPolylineEx).
void PathLineToEx(ImDrawList* drawList, ImVec2 pos, float thickness, ImU32 color, ImU32 color2);
// Appends a point with one colour, for PathStrokeMultiColor and PathFillStripColored.
void PathLineToColored(ImDrawList* drawList, ImVec2 pos, ImU32 color);

// AddPolylineEx over the path; then empties the path and its per-point lists.
void PathStrokeEx(ImDrawList* drawList, ImU32 fringeMask = kFadeMask);
// AddPolylineMultiColor over the path and its colours; then empties both.
void PathStrokeMultiColor(ImDrawList* drawList, float thickness, ImU32 fringeMask = kFadeMask);
// AddQuadStripMultiColor over the path and its colours; then empties both.
void PathFillStripColored(ImDrawList* drawList);
// AddPolylineSolid over a plain path; then empties the path.
void PathStrokeSolid(ImDrawList* drawList, ImU32 color, float thickness, ImU32 fringeMask = kFadeMask);
// AddTriangleFanFilled over a plain path; then empties the path.
void PathFillTriangleFan(ImDrawList* drawList, ImU32 color);

// The per-point lists of one draw list: entry i belongs to point i of its path.
struct PathPointLists {
    std::vector<ImU32> colors;
    std::vector<ImU32> colors2;
    std::vector<float> thicknesses;
};
const PathPointLists& PathPointListsOf(const ImDrawList* drawList);

// Frees the per-point lists of every draw list. Call when the GUI context goes away (draw lists
// are then destroyed and their addresses may be reused) and between tests.
void ReleasePathPointLists();

} // namespace Process
