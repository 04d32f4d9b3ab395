#include "widgets/DrawListFarView.h"

#include "base/ProcessReset.h"
#include "widgets/DrawListWriting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Process {
namespace {

// The draw list drawn the far view's way, if any.
const ImDrawList* farViewList = nullptr;
WILDMERE_PROCESS_RESET("the draw list drawn the far view's way", [] { farViewList = nullptr; });

constexpr int kQuadCorners = 4;
// Fills of more corners (large circles) are never far-view small.
constexpr int kMostFarViewCorners = 64;
// The library's fringe is a pixel wide, half of it either side of an edge (the world view draws at a
// fringe scale of 1).
constexpr float kHalfFringe = 0.5f;

// The inner corners of the anti-aliased fill's fringe, where the library puts them: each corner moved
// half a fringe against the mean of its two edges' normals, lengthened as the corner sharpens (at most
// tenfold). The normals point out of an outline that turns clockwise on screen, into one that turns the
// other way.
void FringeInnerCorners(const ImVec2* points, int count, float halfFringe, ImVec2* inner) {
    const auto edgeNormal = [](ImVec2 a, ImVec2 b) {
        ImVec2 d = b - a;
        const float squared = d.x * d.x + d.y * d.y;
        if (squared > 0.0f) d *= ImRsqrt(squared);
        return ImVec2(d.y, -d.x);
    };
    ImVec2 incoming = edgeNormal(points[count - 1], points[0]);
    for (int i = 0; i < count; ++i) {
        const ImVec2 outgoing = edgeNormal(points[i], points[i + 1 < count ? i + 1 : 0]);
        ImVec2 miter = (incoming + outgoing) * 0.5f;
        const float squared = miter.x * miter.x + miter.y * miter.y;
        if (squared > 0.000001f) miter *= std::min(1.0f / squared, 100.0f);
        inner[i] = points[i] - miter * halfFringe;
        incoming = outgoing;
    }
}

// A triangle under a pixel or so: its fringe's inner corners, pushed in along its sharp corners' long
// mitres, cross over and make a core turned the other way, painted full; the area of that core (none
// while no corner crosses over).
float CrossedCore(const ImVec2* points, float halfFringe) {
    ImVec2 inner[3];
    FringeInnerCorners(points, 3, halfFringe, inner);
    const ImVec2 middle = (points[0] + points[1] + points[2]) * (1.0f / 3.0f);
    bool crossed = false;
    for (int i = 0; i < 3; ++i) {
        const ImVec2 own = points[i] - middle;
        const ImVec2 moved = inner[i] - middle;
        crossed = crossed || own.x * moved.x + own.y * moved.y < 0.0f;
    }
    return crossed ? OutlineArea(inner, 3) : 0.0f;
}

} // namespace

float PaintedAcross(float size) {
    return size >= 1.0f ? size : 1.0f - size + size * size;
}

FillMeasure MeasureFill(const ImVec2* points, int count) {
    FillMeasure measure;
    // Along its longest side and across it.
    float longest = -1.0f;
    for (int i = 0, before = count - 1; i < count; before = i++) {
        const ImVec2 side = points[i] - points[before];
        const float squared = side.x * side.x + side.y * side.y;
        if (squared > longest) {
            longest = squared;
            measure.along = side;
        }
    }
    if (longest > 0.0f) {
        measure.along *= 1.0f / std::sqrt(longest);
    } else {
        measure.along = ImVec2(1.0f, 0.0f);
    }
    const ImVec2 across(-measure.along.y, measure.along.x);
    float lowAlong = 0.0f;
    float highAlong = 0.0f;
    float lowAcross = 0.0f;
    float highAcross = 0.0f;
    for (int i = 1; i < count; ++i) {
        const ImVec2 d = points[i] - points[0];
        const float a = d.x * measure.along.x + d.y * measure.along.y;
        const float c = d.x * across.x + d.y * across.y;
        lowAlong = std::min(lowAlong, a);
        highAlong = std::max(highAlong, a);
        lowAcross = std::min(lowAcross, c);
        highAcross = std::max(highAcross, c);
    }
    measure.length = highAlong - lowAlong;
    measure.width = highAcross - lowAcross;
    measure.middle = points[0] + measure.along * (0.5f * (lowAlong + highAlong)) +
                     across * (0.5f * (lowAcross + highAcross));
    // An outline that turns the other way has its fringe turned inside out: the core the library
    // paints full is the outline grown by half a fringe, and the fringe fades inside it.
    float twiceSigned = 0.0f;
    for (int i = 2; i < count; ++i)
        twiceSigned += (points[i - 1].x - points[0].x) * (points[i].y - points[0].y) -
                       (points[i - 1].y - points[0].y) * (points[i].x - points[0].x);
    if (twiceSigned < 0.0f) {
        ImVec2 grown[kMostFarViewCorners];
        FringeInnerCorners(points, count, kHalfFringe, grown);
        measure.ink = OutlineArea(grown, count);
        return measure;
    }
    const float box = measure.length * measure.width;
    const float area = 0.5f * twiceSigned;
    // The colour across and along, for the share of its box the outline fills, and the fringe's corners.
    const float share = box > 0.0f ? std::min(area / box, 1.0f) : 1.0f;
    measure.ink = share * PaintedAcross(measure.length) * PaintedAcross(measure.width) + kFarViewCornerInk;
    // (Only a triangle under a pixel and a half across crosses its inner corners over.)
    if (count == 3 && measure.width < 1.5f) measure.ink += CrossedCore(points, kHalfFringe);
    return measure;
}

void AddFarViewSplat(ImDrawList* drawList, const FillMeasure& measure, ImU32 color, float leastAcross) {
    const ImVec2 across(-measure.along.y, measure.along.x);
    float length = std::max(measure.length, kFarViewSplatLeast);
    float width = std::max(measure.width, leastAcross);
    // Grown to hold its colour where that is more than it covers (a fill the library paints well beyond
    // its outline).
    if (measure.ink > length * width) {
        const float grow = std::sqrt(measure.ink / (length * width));
        length *= grow;
        width *= grow;
    }
    const ImVec2 halfAlong = measure.along * (0.5f * length);
    const ImVec2 halfAcross = across * (0.5f * width);
    const ImVec2 corners[kQuadCorners] = {
        measure.middle - halfAlong - halfAcross, measure.middle + halfAlong - halfAcross,
        measure.middle + halfAlong + halfAcross, measure.middle - halfAlong + halfAcross};
    AddInkQuad(drawList, corners, color, measure.ink);
}

bool FillConvexFarView(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color) {
    if (!DrawnAsFarView(drawList) || count < 3 || count > kMostFarViewCorners) return false;
    ImVec2 low = points[0];
    ImVec2 high = points[0];
    for (int i = 1; i < count; ++i) {
        low = ImMin(low, points[i]);
        high = ImMax(high, points[i]);
    }
    if (!(high.x - low.x <= kFarViewExtent && high.y - low.y <= kFarViewExtent)) return false;
    AddFarViewSplat(drawList, MeasureFill(points, count), color);
    return true;
}

FarViewDrawing::FarViewDrawing(const ImDrawList* drawList, bool on) : _previous(farViewList) {
    farViewList = on ? drawList : nullptr;
}

FarViewDrawing::~FarViewDrawing() {
    farViewList = _previous;
}

bool DrawnAsFarView(const ImDrawList* drawList) {
    return drawList != nullptr && drawList == farViewList;
}

void AddInkQuad(ImDrawList* drawList, const ImVec2 (&corners)[4], ImU32 color, float ink) {
    const float area = OutlineArea(corners, kQuadCorners);
    const float share = area > 0.0f ? std::min(ink / area, 1.0f) : 1.0f;
    const auto alpha =
        static_cast<ImU32>(static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFFu) * share + 0.5f);
    if (alpha == 0) return;
    ReserveInPlace(drawList, 6, kQuadCorners);
    const auto first = static_cast<ImDrawIdx>(drawList->_VtxCurrentIdx);
    const ImVec2 uv = drawList->_Data->TexUvWhitePixel;
    const ImU32 quadColor = (color & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
    ImDrawVert* vertex = drawList->_VtxWritePtr;
    for (const ImVec2& corner : corners)
        WriteVertex(vertex, corner, uv, quadColor);
    ImDrawIdx* index = drawList->_IdxWritePtr;
    WriteTriangle(index, first, first + 1u, first + 2u);
    WriteTriangle(index, first, first + 2u, first + 3u);
    drawList->_VtxWritePtr = vertex;
    drawList->_IdxWritePtr = index;
    drawList->_VtxCurrentIdx += kQuadCorners;
}

} // namespace Process
