#pragma once
// Zoomed far out, the world view is tens of thousands of shapes and strokes a pixel or two across: a
// leaf, a berry, a twig or a raindrop is ten or twenty triangles that each hold a pixel centre or two and
// together give the eye a faint smudge, and the rasteriser sets every one of them up. While a draw list
// is drawn the far view's way (FarViewDrawing), such a shape or stroke is written with a few triangles
// that put about as much of its colour over about the same pixels:
// - an anti-aliased convex fill within kFarViewExtent pixels becomes one plain quad over its box (along
//   its longest side), at least kFarViewSplatLeast each way, its colour's alpha the share of the quad
//   that the library's fill paints (MeasureFill: as the library's fringe paints it, a side under a pixel
//   paints about a pixel, a tiny triangle's crossed-over core and a fill turning the other way, which the
//   fringe grows, paint more);
// - a polyline thinner than a pixel all along becomes a strip across its line, full at the line and
//   fading to nothing at either side as far out as its core and fringe reach together, through only the
//   points that do not lie on the line through their neighbours (within half a pixel, with the widths and
//   the colour that line gives them), its ends reaching past its first and last points as the fading caps
//   did; one shorter than kFarViewShortStroke as a whole becomes one plain quad holding the same colour;
// - any other polyline keeps only the points within a quarter of a pixel of that line.
// Everything else, and every draw list at other times, is written exactly as before. Against the whole
// shapes, a picture keeps the colour of every patch of a few pixels (DrawListFarViewTest,
// TinyShapesScreenshot), not each pixel's.
//
// Main thread only, during the GUI frame.
#include "widgets/ImGuiCompat.h"

namespace Process {

// The far view draws fills that fit in this many pixels each way as one quad,
inline constexpr float kFarViewExtent = 4.0f;
// over its box, or a square this many pixels wide for the sides shorter than that (wide enough to hold
// a pixel's centre however it lies), its colour spread over it,
inline constexpr float kFarViewSplatLeast = 1.5f;
// and taking the colour the fringe's corners add to that across and along its sides;
inline constexpr float kFarViewCornerInk = 1.0f / 3.0f;
// strokes thinner than this many pixels all along as strips,
inline constexpr float kFarViewHairline = 1.0f;
// and such a stroke shorter than this many pixels as one quad.
inline constexpr float kFarViewShortStroke = 2.0f;

// While alive, `drawList` is drawn the far view's way (when `on`). Scopes nest: the one before is in
// force again when this one ends.
class FarViewDrawing {
  public:
    FarViewDrawing(const ImDrawList* drawList, bool on);
    ~FarViewDrawing();
    FarViewDrawing(const FarViewDrawing&) = delete;
    FarViewDrawing& operator=(const FarViewDrawing&) = delete;

  private:
    const ImDrawList* _previous;
};

// Whether the draw list is drawn the far view's way now.
bool DrawnAsFarView(const ImDrawList* drawList);

// Writes the anti-aliased convex fill of `count` corners the far view's way when the draw list is
// drawn so and the fill fits in kFarViewExtent; otherwise writes nothing and answers false.
bool FillConvexFarView(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color);

// The area of a convex outline, from its first point (products of whole screen coordinates would leave
// too few bits for the area of a shape under a pixel).
inline float OutlineArea(const ImVec2* points, int count) {
    float twice = 0.0f;
    for (int i = 2; i < count; ++i)
        twice += (points[i - 1].x - points[0].x) * (points[i].y - points[0].y) -
                 (points[i - 1].y - points[0].y) * (points[i].x - points[0].x);
    return 0.5f * (twice < 0.0f ? -twice : twice);
}

// A small convex fill as the far view takes it: its middle, the direction of its longest side, its
// length along that and its width across it, and the colour its anti-aliased fill puts down, as square
// pixels of full colour (as the library's fringe paints it: a side under a pixel paints about a pixel).
struct FillMeasure {
    ImVec2 middle{0.0f, 0.0f};
    ImVec2 along{1.0f, 0.0f};
    float length = 0.0f;
    float width = 0.0f;
    float ink = 0.0f;
};
FillMeasure MeasureFill(const ImVec2* points, int count);
// How much colour the anti-aliased fill puts down across one of its sides `size` pixels long, per pixel
// along it: its fringe runs half a pixel inside and outside its edges, so a side of a pixel or more
// keeps its size, and a thinner one (the inner corners crossed over, everything between them full)
// about a pixel, least at half a pixel.
float PaintedAcross(float size);

// The far view's quad for a fill so measured: over its box, at least `leastAcross` across it and
// kFarViewSplatLeast along it, holding its colour.
void AddFarViewSplat(ImDrawList* drawList, const FillMeasure& measure, ImU32 color,
                     float leastAcross = kFarViewSplatLeast);

// One plain quad over `corners` (convex, in order) in `color`, its alpha scaled to put down `ink`
// square pixels of full colour over the quad's area (at most the colour's own alpha).
void AddInkQuad(ImDrawList* drawList, const ImVec2 (&corners)[4], ImU32 color, float ink);

} // namespace Process
