// Shapes and strokes drawn with fewer corners and points where the ones left out cannot show
// (DrawListAdditions.h).
#include "widgets/DrawListAdditions.h"
#include "widgets/DrawListThinning.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {
namespace {

using Thinning::ColorOnLine;
using Thinning::KeptPoints;

constexpr int kTinyCorners = 4;
// A stroke's point is left out where it lies within this share of the tiny extent of the line
// through the points kept on either side.
constexpr float kStraightShare = 0.125f;

// Twice the signed area of the outline (a repeated closing point adds nothing). The points are taken
// from the first: products of whole screen coordinates, hundreds of pixels, would leave too few bits
// for the area of a shape under a pixel.
float TwiceArea(const ImVec2* points, int count) {
    const ImVec2 origin = points[0];
    float sum = 0.0f;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const ImVec2 a = points[j] - origin;
        const ImVec2 b = points[i] - origin;
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

bool FitsWithin(const ImVec2* points, int count, float extent) {
    ImVec2 low = points[0];
    ImVec2 high = points[0];
    for (int i = 1; i < count; ++i) {
        low = ImMin(low, points[i]);
        high = ImMax(high, points[i]);
    }
    return high.x - low.x <= extent && high.y - low.y <= extent;
}

// Scratch lists kept between calls only for their memory.
struct ThinnedStroke {
    std::vector<int> kept;
    std::vector<ImVec2> points;
    std::vector<float> thicknesses;
    std::vector<ImU32> colors;
    std::vector<ImU32> colors2;
};

ThinnedStroke& Scratch() {
    static ThinnedStroke scratch;
    return scratch;
}

} // namespace

void AddConvexPolyFilledAtSize(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color,
                               float tinyExtent) {
    if (count <= kTinyCorners || !(tinyExtent > 0.0f) || !FitsWithin(points, count, tinyExtent)) {
        drawList->AddConvexPolyFilled(points, count, color);
        return;
    }
    ImVec2 corners[kTinyCorners];
    ImVec2 middle(0.0f, 0.0f);
    for (int i = 0; i < kTinyCorners; ++i) {
        corners[i] = points[i * count / kTinyCorners];
        middle += corners[i];
    }
    middle *= 1.0f / static_cast<float>(kTinyCorners);
    const float whole = std::fabs(TwiceArea(points, count));
    const float kept = std::fabs(TwiceArea(corners, kTinyCorners));
    // Corners nearly in a line would have to grow far out of the shape: such a shape is drawn whole.
    if (!(whole <= 2.0f * kept)) {
        drawList->AddConvexPolyFilled(points, count, color);
        return;
    }
    if (whole > kept) {
        const float grow = std::sqrt(whole / kept);
        for (ImVec2& corner : corners)
            corner = middle + (corner - middle) * grow;
    }
    drawList->AddConvexPolyFilled(corners, kTinyCorners, color);
}

void AddPolylineSolidAtSize(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color,
                            float thickness, float tinyExtent, ImU32 fringeMask) {
    if (count <= 2 || !(tinyExtent > 0.0f)) {
        AddPolylineSolid(drawList, points, count, color, thickness, fringeMask);
        return;
    }
    ThinnedStroke& stroke = Scratch();
    KeptPoints(
        points, count, tinyExtent * kStraightShare, [](int, int, int, float) { return true; }, stroke.kept);
    stroke.points.clear();
    for (const int k : stroke.kept)
        stroke.points.push_back(points[k]);
    AddPolylineSolid(drawList, stroke.points.data(), static_cast<int>(stroke.points.size()), color, thickness,
                     fringeMask);
}

void AddPolylineExAtSize(ImDrawList* drawList, const ImVec2* points, int count, const float* thicknesses,
                         const ImU32* colors, const ImU32* colors2, float tinyExtent, ImU32 fringeMask) {
    if (count <= 2 || !(tinyExtent > 0.0f)) {
        AddPolylineEx(drawList, points, count, thicknesses, colors, colors2, fringeMask);
        return;
    }
    ThinnedStroke& stroke = Scratch();
    // The thickness is a full width: half its miss moves each edge.
    const float tolerance = tinyExtent * kStraightShare;
    const auto keeps = [&](int from, int to, int k, float t) {
        const float thickness = thicknesses[from] + (thicknesses[to] - thicknesses[from]) * t;
        return std::fabs(thicknesses[k] - thickness) <= 2.0f * tolerance &&
               ColorOnLine(colors[k], colors[from], colors[to], t) &&
               ColorOnLine(colors2[k], colors2[from], colors2[to], t);
    };
    KeptPoints(points, count, tolerance, keeps, stroke.kept);
    stroke.points.clear();
    stroke.thicknesses.clear();
    stroke.colors.clear();
    stroke.colors2.clear();
    for (const int k : stroke.kept) {
        stroke.points.push_back(points[k]);
        stroke.thicknesses.push_back(thicknesses[k]);
        stroke.colors.push_back(colors[k]);
        stroke.colors2.push_back(colors2[k]);
    }
    AddPolylineEx(drawList, stroke.points.data(), static_cast<int>(stroke.points.size()),
                  stroke.thicknesses.data(), stroke.colors.data(), stroke.colors2.data(), fringeMask);
}

} // namespace Process
