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
// Quads grow to hold the next only where its colour is within this many steps of theirs in each channel.
constexpr float kFarViewMergedSteps = 24.0f;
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

namespace {

// The quad AddInkQuad wrote last, and the colour its box holds: while it is still the last thing its
// draw list holds, the next one near it grows it to hold both (a plant's leaves and flowers, a run of
// small shapes a pixel or two apart) instead of writing two.
struct LastInkQuad {
    const ImDrawList* drawList = nullptr;
    int vertexEnd = 0;
    int indexEnd = 0;
    int commands = 0;
    ImDrawVert corners[kQuadCorners] = {};
    ImVec2 low{0.0f, 0.0f};
    ImVec2 high{0.0f, 0.0f};
    // The colour it puts down, as square pixels of full colour, and the channels of the quads it holds
    // weighted by what each put down alone, with the sum of those weights.
    float covered = 0.0f;
    float weighted[3] = {0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
};
LastInkQuad lastInkQuad;
WILDMERE_PROCESS_RESET("the far view's last ink quad", [] { lastInkQuad = LastInkQuad{}; });

// Whether the quad `last` keeps is still the last thing in its draw list, in its last command.
bool StillLast(const LastInkQuad& last, const ImDrawList* drawList) {
    if (last.drawList != drawList || drawList->VtxBuffer.Size != last.vertexEnd ||
        drawList->IdxBuffer.Size != last.indexEnd || drawList->CmdBuffer.Size != last.commands ||
        last.vertexEnd < kQuadCorners || last.indexEnd < 6)
        return false;
    const ImDrawCmd& command = drawList->CmdBuffer.Data[drawList->CmdBuffer.Size - 1];
    if (command.UserCallback != nullptr || command.ElemCount < 6 ||
        command.IdxOffset + command.ElemCount != static_cast<unsigned>(last.indexEnd))
        return false;
    const ImDrawVert* written = drawList->VtxBuffer.Data + last.vertexEnd - kQuadCorners;
    for (int i = 0; i < kQuadCorners; ++i)
        if (written[i].pos.x != last.corners[i].pos.x || written[i].pos.y != last.corners[i].pos.y ||
            written[i].col != last.corners[i].col)
            return false;
    const ImDrawIdx* indices = drawList->IdxBuffer.Data + last.indexEnd - 6;
    const ImDrawIdx first = indices[0];
    return indices[1] == first + 1 && indices[2] == first + 2 && indices[3] == first &&
           indices[4] == first + 2 && indices[5] == first + 3;
}

ImU32 MixedColor(const float (&weighted)[3], float weight, float alpha) {
    ImU32 color = static_cast<ImU32>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << IM_COL32_A_SHIFT;
    for (int channel = 0; channel < 3; ++channel)
        color |= static_cast<ImU32>(std::clamp(weighted[channel] / weight, 0.0f, 255.0f) + 0.5f)
                 << (8 * channel);
    return color;
}

// Grows the last quad over its box and `corners` to hold both colours, when the box stays within
// kFarViewExtent each way and can hold them; answers whether it did.
bool GrowLastInkQuad(ImDrawList* drawList, const ImVec2 (&corners)[4], ImU32 color, float alpha, float area) {
    LastInkQuad& last = lastInkQuad;
    if (!StillLast(last, drawList)) return false;
    ImVec2 ownLow = corners[0];
    ImVec2 ownHigh = corners[0];
    for (const ImVec2& corner : corners) {
        ownLow = ImMin(ownLow, corner);
        ownHigh = ImMax(ownHigh, corner);
    }
    const ImVec2 low = ImMin(last.low, ownLow);
    const ImVec2 high = ImMax(last.high, ownHigh);
    const ImVec2 size = high - low;
    if (!(size.x <= kFarViewExtent && size.y <= kFarViewExtent)) return false;
    for (int channel = 0; channel < 3; ++channel) {
        const float mean = last.weighted[channel] / last.weight;
        if (std::fabs(mean - static_cast<float>((color >> (8 * channel)) & 0xFFu)) > kFarViewMergedSteps)
            return false;
    }
    // Where the two overlap the second was blended over the first, putting down less than both.
    const ImVec2 lastSize = last.high - last.low;
    const ImVec2 ownSize = ownHigh - ownLow;
    const ImVec2 overlap = ImMax(ImMin(last.high, ownHigh) - ImMax(last.low, ownLow), ImVec2(0.0f, 0.0f));
    const float lastAlpha = lastSize.x * lastSize.y > 0.0f ? last.covered / (lastSize.x * lastSize.y) : 0.0f;
    const float ownBox = ownSize.x * ownSize.y;
    const float overlapArea = ownBox > 0.0f ? overlap.x * overlap.y * area / ownBox : 0.0f;
    const float covered = alpha * area;
    const float total = last.covered + covered - std::min(lastAlpha, 1.0f) * alpha * overlapArea;
    if (!(total <= size.x * size.y)) return false;
    float weighted[3];
    for (int channel = 0; channel < 3; ++channel)
        weighted[channel] =
            last.weighted[channel] + covered * static_cast<float>((color >> (8 * channel)) & 0xFFu);
    const ImU32 mixed = MixedColor(weighted, last.weight + covered, total / (size.x * size.y));
    if ((mixed >> IM_COL32_A_SHIFT) == 0) return false;
    const ImVec2 box[kQuadCorners] = {low, ImVec2(high.x, low.y), high, ImVec2(low.x, high.y)};
    ImDrawVert* vertex = drawList->VtxBuffer.Data + last.vertexEnd - kQuadCorners;
    for (int i = 0; i < kQuadCorners; ++i) {
        vertex[i].pos = box[i];
        vertex[i].col = mixed;
        last.corners[i] = vertex[i];
    }
    last.low = low;
    last.high = high;
    last.covered = total;
    last.weight += covered;
    for (int channel = 0; channel < 3; ++channel)
        last.weighted[channel] = weighted[channel];
    return true;
}

} // namespace

void AddInkQuad(ImDrawList* drawList, const ImVec2 (&corners)[4], ImU32 color, float ink) {
    const float area = OutlineArea(corners, kQuadCorners);
    const float share = area > 0.0f ? std::min(ink / area, 1.0f) : 1.0f;
    const auto alpha =
        static_cast<ImU32>(static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFFu) * share + 0.5f);
    if (alpha == 0) return;
    const float covered = static_cast<float>(alpha) / 255.0f * area;
    if (GrowLastInkQuad(drawList, corners, color, static_cast<float>(alpha) / 255.0f, area)) return;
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

    LastInkQuad& last = lastInkQuad;
    last.drawList = drawList;
    last.vertexEnd = drawList->VtxBuffer.Size;
    last.indexEnd = drawList->IdxBuffer.Size;
    last.commands = drawList->CmdBuffer.Size;
    last.low = last.high = corners[0];
    for (int i = 0; i < kQuadCorners; ++i) {
        last.corners[i] = drawList->VtxBuffer.Data[last.vertexEnd - kQuadCorners + i];
        last.low = ImMin(last.low, corners[i]);
        last.high = ImMax(last.high, corners[i]);
    }
    last.covered = covered;
    last.weight = covered;
    for (int channel = 0; channel < 3; ++channel)
        last.weighted[channel] = covered * static_cast<float>((color >> (8 * channel)) & 0xFFu);
}

} // namespace Process
