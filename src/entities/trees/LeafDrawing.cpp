// One leaf in the shape of its species. Foliage draws each species' leaf once per tree through here
// and copies it for every leaf; falling leaves and the interface's tree pictures draw their leaves
// one by one.
#include "base/Angles.h"
#include "entities/trees/Branch.h"
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/Path.h"
#include "parameters/TreeParameters.h"
#include "widgets/DrawListAdditions.h"

#include <array>
#include <cmath>
#include <span>

namespace Process {

using namespace TreeDrawing;

namespace {

// Leaf outlines as (along the leaf, across it) in units of its length and of its width unit
// (0.3 of the length). Each is closed by repeating its first point.
constexpr std::array<vec2, 9> kOval{{{0.0f, 0.0f},
                                     {0.2f, 0.7f},
                                     {0.5f, 1.0f},
                                     {0.8f, 0.7f},
                                     {1.0f, 0.0f},
                                     {0.8f, -0.7f},
                                     {0.5f, -1.0f},
                                     {0.2f, -0.7f},
                                     {0.0f, 0.0f}}};
// A tapering strip of four corners; the fill joins the last one back to the first. A leaf of
// length 10 has a width unit of 3, so it is 3 wide at the stalk (0.5 to each side) and 1.2 wide at
// the tip.
constexpr std::array<vec2, 4> kNeedle{{{0.0f, 0.5f}, {1.0f, 0.2f}, {1.0f, -0.2f}, {0.0f, -0.5f}}};
// The widest of the outlines: 1.5 width units to each side at mid-length, so 0.9 of the leaf's
// length across.
constexpr std::array<vec2, 9> kBroad{{{0.0f, 0.0f},
                                      {0.25f, 1.3f},
                                      {0.5f, 1.5f},
                                      {0.8f, 0.9f},
                                      {1.0f, 0.0f},
                                      {0.8f, -0.9f},
                                      {0.5f, -1.5f},
                                      {0.25f, -1.3f},
                                      {0.0f, 0.0f}}};
// The edge swings in and out between stalk and tip. Its 17 points are the most that FillOutline is
// given and set the size of its buffer.
constexpr std::array<vec2, 17> kLobed{{{0.0f, 0.0f},
                                       {0.1f, 0.7f},
                                       {0.2f, 0.4f},
                                       {0.3f, 1.2f},
                                       {0.4f, 0.5f},
                                       {0.55f, 1.4f},
                                       {0.7f, 0.7f},
                                       {0.8f, 1.0f},
                                       {1.0f, 0.0f},
                                       {0.8f, -1.0f},
                                       {0.7f, -0.7f},
                                       {0.55f, -1.4f},
                                       {0.4f, -0.5f},
                                       {0.3f, -1.2f},
                                       {0.2f, -0.4f},
                                       {0.1f, -0.7f},
                                       {0.0f, 0.0f}}};
constexpr std::array<vec2, 9> kNarrow{{{0.0f, 0.0f},
                                       {0.2f, 0.5f},
                                       {0.5f, 0.7f},
                                       {0.8f, 0.5f},
                                       {1.0f, 0.0f},
                                       {0.8f, -0.5f},
                                       {0.5f, -0.7f},
                                       {0.2f, -0.5f},
                                       {0.0f, 0.0f}}};

// The toothed, lobed leaf: a wavy outline round its midrib, small below the stalk and large above.
// (x across, y along), both in units of the leaf's length.
constexpr int kToothedPointCount = 50;
// The points are worked out on the first call and shared by every toothed leaf afterwards. Point 0
// has angle 0, radius 0.8 - 0.05 = 0.75, and so lies at x = 0.375, y = 0.
const std::array<vec2, kToothedPointCount>& ToothedOutline() {
    static const std::array<vec2, kToothedPointCount> outline = [] {
        std::array<vec2, kToothedPointCount> points{};
        for (int k = 0; k < kToothedPointCount; ++k) {
            const float theta =
                2.0f * kPi * static_cast<float>(k) / static_cast<float>(kToothedPointCount - 1);
            // The sine makes five broad lobes per turn and the cosine cuts finer notches between
            // them; the radius stays between 0.6 and 0.95.
            float r = 0.15f * std::sin(5.0f * theta) + 0.8f - std::abs(0.05f * std::cos(11.0f * theta));
            // The second half turn lies below y = 0, towards the stalk. At a quarter of the radius
            // it reaches down less than 0.24, which DrawToothedLeaf relies on when it shifts the
            // outline forward by 0.25.
            if (theta > kPi) r *= 0.25f;
            const float y = r * std::sin(theta);
            // Narrows the leaf towards the stalk: the factor is 0.5 at y = 0 and nearly 1 at the
            // tip.
            const float x = r * std::cos(theta) * (y + 1.0f) / 2.0f;
            points[static_cast<std::size_t>(k)] = vec2(x, y);
        }
        return points;
    }();
    return outline;
}

// Below these zooms a leaf is a plain triangle.
float TriangleBelow(RenderQuality quality) {
    // The limit falls as quality rises. At a zoom of 0.3, low and medium quality give the triangle
    // and the remaining levels the full shape.
    switch (quality) {
    case RenderQuality::QualityLow:
        return 0.6f;
    case RenderQuality::QualityMedium:
        return 1.0f / 3.0f;
    default:
        return 0.25f;
    }
}

// Brightness and alpha are scaled apart, so the edge of a leaf can be darker yet as opaque as its
// fill, and the veins both darker and fainter.
ImU32 Scaled(vec4 color, float rgbFactor, float alphaFactor) {
    return PackColor(vec4(vec3(color) * rgbFactor, color.a * alphaFactor));
}

// Maps outline points to the screen. The axes already carry the leaf's size: with base (100, 50),
// forward (10, 0) and right (0, 3), the outline point (0.5, 1) lands on (105, 53).
struct LeafFrame {
    vec2 base;
    vec2 forward; // times the leaf's length
    vec2 right;   // times its width unit
    ImVec2 at(vec2 p) const { return ToImVec2(base + forward * p.x + right * p.y); }
};

// Both ways fill the same points. The path way appends to the draw list's current path, which must
// be empty beforehand; the fill empties it again.
void FillOutline(ImDrawList* drawList, const LeafFrame& frame, std::span<const vec2> outline, ImU32 color,
                 bool throughPath) {
    // Holds the longest outline, kLobed; a longer one needs a larger array here.
    std::array<ImVec2, 17> points;
    const int count = static_cast<int>(outline.size());
    for (int i = 0; i < count; ++i)
        points[static_cast<std::size_t>(i)] = frame.at(outline[static_cast<std::size_t>(i)]);
    if (throughPath) {
        for (int i = 0; i < count; ++i)
            drawList->PathLineTo(points[static_cast<std::size_t>(i)]);
        drawList->PathFillConvex(color);
    } else {
        drawList->AddConvexPolyFilled(points.data(), count, color);
    }
}

// Takes forward and right as plain directions, not scaled as in LeafFrame, because this outline
// measures both axes in leaf lengths.
void DrawToothedLeaf(ImDrawList* drawList, vec2 base, vec2 forward, vec2 right, float length, vec4 color) {
    const auto& outline = ToothedOutline();
    std::array<ImVec2, kToothedPointCount> points;
    for (int k = 0; k < kToothedPointCount; ++k) {
        const vec2 p = outline[static_cast<std::size_t>(k)];
        // The shift of 0.25 puts the lowest part of the outline just ahead of the stalk's base,
        // and the tip, at y = 0.95, 1.2 lengths away from it.
        points[static_cast<std::size_t>(k)] =
            ToImVec2(base + forward * ((0.25f + p.y) * length) + right * (p.x * length));
    }
    AddTriangleFanFilled(drawList, points.data(), kToothedPointCount, PackColor(color));
    drawList->AddPolyline(points.data(), kToothedPointCount, Scaled(color, 0.85f, 1.0f), ImDrawFlags_None,
                          1.0f);

    const ImU32 vein = Scaled(color, 0.85f, 0.4f);
    const vec2 midrib = base + forward * (0.45f * length);
    // The midrib ends just past the tip at 1.2 lengths; the two side veins leave it at 0.45.
    drawList->AddLine(ToImVec2(base), ToImVec2(base + forward * (1.23f * length)), vein, 1.0f);
    drawList->AddLine(ToImVec2(midrib), ToImVec2(base + (forward + right) * (0.6f * length)), vein, 1.0f);
    drawList->AddLine(ToImVec2(midrib), ToImVec2(base + (forward - right) * (0.6f * length)), vein, 1.0f);
}

} // namespace

// Sway and the offset from the branch are applied in world units, size and shape in screen units
// after the conversion.
void TreeRenderer::drawLeaf(const TreeLeaf& leaf, float swayShare, float branchWidth, ImDrawList* drawList,
                            const TreeDrawContext& context, const TreeLeafParameters& values,
                            const std::vector<ColorStop>& colors, float opacity) {
    const float perceived = context.perceivedScale;
    vec2 displacement(0.0f);
    // Still leaves and distant views skip the noise lookup altogether.
    if (swayShare != 0.0f && perceived >= SwayThreshold(context))
        displacement = WindDisplacement(context, WindNoise(context, leaf.position), swayShare);

    // Half the branch's width along `out` moves the leaf from the centre line to the branch's
    // edge.
    const vec2 base =
        WorldToScreen(context.view, leaf.position + leaf.out * (branchWidth * 0.5f) + displacement);
    const float length = leaf.size * context.view.scale;
    const float widthUnit = length * 0.3f;

    vec4 color = EvaluateGradient(colors, leaf.colorMixFactor);
    const float shade = ShadeFactor(1.0f - values.darkenAmount, leaf.sunshine);
    // The gradient's own alpha is dropped; `opacity` alone decides how transparent the leaf is.
    color = vec4(vec3(color) * shade, opacity);
    const ImU32 packed = PackColor(color);

    if (perceived < TriangleBelow(context.quality)) {
        // Anti-aliasing would add fringe geometry round every tiny triangle. The draw list is
        // shared with other drawing, so its flags are put back before returning.
        const ImDrawListFlags flags = drawList->Flags;
        drawList->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        // Slightly larger than the leaf: at length 10 it is 12 long and 3 + 3.6 wide at the base.
        drawList->AddTriangleFilled(ToImVec2(base + leaf.right * widthUnit),
                                    ToImVec2(base + leaf.forward * (1.2f * length)),
                                    ToImVec2(base - leaf.right * (1.2f * widthUnit)), packed);
        drawList->Flags = flags;
        return;
    }

    const LeafFrame frame{base, leaf.forward * length, leaf.right * widthUnit};
    // An index outside 0 to 5 draws nothing at full detail, though the triangle above is drawn for
    // any index.
    switch (static_cast<int>(values.shapeIndex)) {
    case 0:
        FillOutline(drawList, frame, kOval, packed, false);
        break;
    case 1:
        DrawToothedLeaf(drawList, base, leaf.forward, leaf.right, length, color);
        break;
    case 2:
        FillOutline(drawList, frame, kNeedle, packed, false);
        break;
    case 3:
        FillOutline(drawList, frame, kBroad, packed, false);
        break;
    case 4:
        FillOutline(drawList, frame, kLobed, packed, true);
        break;
    case 5:
        FillOutline(drawList, frame, kNarrow, packed, true);
        break;
    default:
        break;
    }
}

} // namespace Process
