// Thick anti-aliased polylines.
//
// Each point gets a cross-section of four vertices across the line: V0 outer fringe, V1 core edge
// (both on the right of the direction of travel), V2 core edge, V3 outer fringe (on the left).
// An extra section before the first point and after the last one, pushed out by the fringe width
// and fully masked, gives the ends their fading caps. Neighbouring sections are joined by 18
// indices: fringe quad, core quad, fringe quad.
#include "widgets/DrawListAdditions.h"
#include "widgets/DrawListFarView.h"
#include "widgets/DrawListThinning.h"
#include "widgets/DrawListWriting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(IMGUI_ENABLE_SSE) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Process {
namespace {

// The library's own lines use the processor's reciprocal square root estimate too; a zero vector
// stays zero, which is what collapses a section where a line turns straight back on itself.
inline ImVec2 NormalizedOrZero(ImVec2 v) {
    const float lengthSquared = v.x * v.x + v.y * v.y;
    if (lengthSquared > 0.0f) {
        const float inverse = ImRsqrt(lengthSquared);
        v.x *= inverse;
        v.y *= inverse;
    }
    return v;
}

inline ImVec2 Normal(ImVec2 direction) {
    return ImVec2(direction.y, -direction.x);
}

inline ImVec2 SegmentDirection(const ImVec2* points, int segment) {
    return NormalizedOrZero(points[segment + 1] - points[segment]);
}

struct SectionColors {
    ImU32 outer1, inner1, inner2, outer2; // V0, V1, V2, V3
};

inline void WriteSection(ImDrawVert*& out, ImVec2 uv, ImVec2 center, ImVec2 normal, float halfWidth,
                         float fringe, const SectionColors& colors) {
    WriteVertex(out, center - normal * (halfWidth + fringe), uv, colors.outer1);
    WriteVertex(out, center - normal * halfWidth, uv, colors.inner1);
    WriteVertex(out, center + normal * halfWidth, uv, colors.inner2);
    WriteVertex(out, center + normal * (halfWidth + fringe), uv, colors.outer2);
}

// Joins the section at vertices b..b+3 to the next one at b+4..b+7. The cap joins split their
// fringe quads along the other diagonal.
inline void WriteJoin(ImDrawIdx*& out, unsigned b, bool fromStartCap, bool intoEndCap) {
    if (fromStartCap) {
        WriteTriangle(out, b, b + 1, b + 5);
        WriteTriangle(out, b + 4, b, b + 5);
    } else {
        WriteTriangle(out, b, b + 1, b + 4);
        WriteTriangle(out, b + 4, b + 1, b + 5);
    }
    WriteTriangle(out, b + 1, b + 2, b + 5);
    WriteTriangle(out, b + 6, b + 5, b + 2);
    if (intoEndCap) {
        WriteTriangle(out, b + 2, b + 3, b + 7);
        WriteTriangle(out, b + 6, b + 2, b + 7);
    } else {
        WriteTriangle(out, b + 2, b + 3, b + 6);
        WriteTriangle(out, b + 6, b + 3, b + 7);
    }
}

// Joins `count` sections neither of which is a cap, the first at vertices b..b+3: every join has the
// same indices as offsets from its first vertex, written eight at a time where the processor has the
// lanes, wrapping as the cast to the 16-bit index does.
inline void WriteMiddleJoins(ImDrawIdx*& out, unsigned b, int count) {
#if defined(IMGUI_ENABLE_SSE) && defined(__SSE2__)
    if constexpr (sizeof(ImDrawIdx) == 2) {
        const __m128i first = _mm_setr_epi16(0, 1, 4, 4, 1, 5, 1, 2);
        const __m128i second = _mm_setr_epi16(5, 6, 5, 2, 2, 3, 6, 6);
        const __m128i step = _mm_set1_epi16(4);
        __m128i base = _mm_set1_epi16(static_cast<short>(static_cast<ImDrawIdx>(b)));
        for (int join = 0; join < count; ++join) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi16(first, base));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_add_epi16(second, base));
            out[16] = static_cast<ImDrawIdx>(b + 3);
            out[17] = static_cast<ImDrawIdx>(b + 7);
            out += 18;
            b += 4;
            base = _mm_add_epi16(base, step);
        }
        return;
    }
#endif
    for (int join = 0; join < count; ++join, b += 4)
        WriteJoin(out, b, false, false);
}

// The three colourings differ only in where the width and the two side colours of a point come
// from, and in the width of the end cap.
struct SolidStyle {
    ImU32 color;
    float halfWidth;
    float HalfWidth(int) const { return halfWidth; }
    ImU32 Right(int) const { return color; }
    ImU32 Left(int) const { return color; }
    float EndCapHalfWidth(int) const { return halfWidth; }
};

struct MultiColorStyle {
    const ImU32* colors;
    float halfWidth;
    float HalfWidth(int) const { return halfWidth; }
    ImU32 Right(int k) const { return colors[k]; }
    ImU32 Left(int k) const { return colors[k]; }
    float EndCapHalfWidth(int) const { return halfWidth; }
};

struct PerPointStyle {
    const float* thicknesses;
    const ImU32* colors;
    const ImU32* colors2;
    float HalfWidth(int k) const { return thicknesses[k] * 0.5f; }
    ImU32 Right(int k) const { return colors[k]; }
    ImU32 Left(int k) const { return colors2[k]; }
    float EndCapHalfWidth(int) const { return 0.0f; }
};

template <class Style> SectionColors CapColors(const Style& style, int k, ImU32 mask) {
    const ImU32 right = style.Right(k) & mask;
    const ImU32 left = style.Left(k) & mask;
    return {right, right, left, left};
}

// Writes the sections of points first..last, with the start cap when first is the first point and
// the end cap when last is the last point, and the joins between them, as one reserved primitive.
template <class Style>
void WritePolylinePiece(ImDrawList* drawList, const ImVec2* points, int count, int first, int last,
                        const Style& style, ImU32 mask) {
    const bool hasStartCap = first == 0;
    const bool hasEndCap = last == count - 1;
    const int sections = (last - first + 1) + (hasStartCap ? 1 : 0) + (hasEndCap ? 1 : 0);
    const int joins = sections - 1;
    const int vertexCount = sections * 4;
    const int indexCount = joins * 18;
    const unsigned base = ReservePrimitive(drawList, indexCount, vertexCount);

    const float fringe = drawList->_FringeScale;
    const ImVec2 uv = drawList->_Data->TexUvWhitePixel;
    ImDrawVert* vertex = drawList->_VtxWritePtr;

    if (hasStartCap) {
        const ImVec2 direction = SegmentDirection(points, 0);
        WriteSection(vertex, uv, points[0] - direction * fringe, Normal(direction), style.HalfWidth(0),
                     fringe, CapColors(style, 0, mask));
    }
    ImVec2 incoming = first > 0 ? SegmentDirection(points, first - 1) : ImVec2(0.0f, 0.0f);
    for (int k = first; k <= last; ++k) {
        const ImVec2 outgoing = k < count - 1 ? SegmentDirection(points, k) : ImVec2(0.0f, 0.0f);
        ImVec2 normal;
        float widthFactor = 1.0f;
        if (k == 0) {
            normal = Normal(outgoing);
        } else if (k == count - 1) {
            normal = Normal(incoming);
        } else {
            normal = NormalizedOrZero(Normal(incoming) + Normal(outgoing));
            // Widens the joint so the core keeps its width along both segments: 1 when straight,
            // sqrt(2) at a right angle.
            widthFactor = 1.4142135f - 0.41421357f * (incoming.x * outgoing.x + incoming.y * outgoing.y);
        }
        const ImU32 right = style.Right(k);
        const ImU32 left = style.Left(k);
        WriteSection(vertex, uv, points[k], normal, style.HalfWidth(k) * widthFactor, fringe,
                     {right & mask, right, left, left & mask});
        incoming = outgoing;
    }
    if (hasEndCap) {
        const ImVec2 direction = SegmentDirection(points, count - 2);
        WriteSection(vertex, uv, points[count - 1] + direction * fringe, Normal(direction),
                     style.EndCapHalfWidth(count - 1), fringe, CapColors(style, count - 1, mask));
    }

    // The joins out of the start cap and into the end cap split their fringe quads the other way; those
    // between points are all alike.
    ImDrawIdx* index = drawList->_IdxWritePtr;
    const int firstMiddle = std::min(hasStartCap ? 1 : 0, joins);
    const int endMiddle = std::max(firstMiddle, hasEndCap ? joins - 1 : joins);
    const auto writeJoin = [&](int join) {
        WriteJoin(index, base + 4u * static_cast<unsigned>(join), hasStartCap && join == 0,
                  hasEndCap && join == joins - 1);
    };
    for (int join = 0; join < firstMiddle; ++join)
        writeJoin(join);
    WriteMiddleJoins(index, base + 4u * static_cast<unsigned>(firstMiddle), endMiddle - firstMiddle);
    for (int join = endMiddle; join < joins; ++join)
        writeJoin(join);

    CommitPrimitive(drawList, indexCount, vertexCount);
}

// Splits a polyline too large for one primitive into pieces that share their boundary point.
template <class Style>
void WritePolylineWhole(ImDrawList* drawList, const ImVec2* points, int count, const Style& style,
                        ImU32 mask) {
    constexpr int kMaxSections = kMaxVerticesPerPrimitive / 4;
    int first = 0;
    for (;;) {
        const int startCap = first == 0 ? 1 : 0;
        if ((count - first) + startCap + 1 <= kMaxSections) {
            WritePolylinePiece(drawList, points, count, first, count - 1, style, mask);
            return;
        }
        const int last = first + kMaxSections - startCap - 1;
        WritePolylinePiece(drawList, points, count, first, last, style, mask);
        first = last;
    }
}

// ----- The far view's strokes (DrawListFarView.h)

// A point is left out where the line through the points kept on either side passes within this many
// pixels of it, with its width within as much of the width that line gives it and its colours within
// kFarViewColorSteps of the line's (a strip's one colour, the mean of its sides, alone, within
// kFarViewHairlineColorSteps), in runs of at most kFarViewLongestRun.
constexpr float kFarViewStraight = 0.25f;
// A hairline's points may leave the line by twice as much: a strip is two pixels across, fading.
constexpr float kFarViewHairlineStraight = 0.5f;
constexpr float kFarViewColorSteps = 16.0f;
// A hairline's colour, a pixel's worth across, may leave the line's by twice as much: a patch of a few
// pixels it crosses changes by a few steps.
constexpr float kFarViewHairlineColorSteps = 32.0f;
constexpr int kFarViewLongestRun = 16;
// How far a strip reaches past its first and last points, in fringes: as much colour as the fading caps
// put down there.
constexpr float kFarViewStripEnd = 0.65f;

// Scratch lists kept between strokes only for their memory.
struct FarViewStroke {
    std::vector<int> kept;
    std::vector<ImVec2> points;
};

FarViewStroke& FarViewScratch() {
    static FarViewStroke scratch;
    return scratch;
}

// The mean of two packed colours, channel by channel (rounded up).
inline ImU32 MeanColor(ImU32 a, ImU32 b) {
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + ((a | b) & 0x01010101u);
}

bool ColorNearLine(ImU32 color, ImU32 from, ImU32 to, float t, float steps = kFarViewColorSteps) {
    for (int shift = 0; shift < 32; shift += 8) {
        const auto channel = [shift](ImU32 c) { return static_cast<float>((c >> shift) & 0xFFu); };
        if (std::fabs(channel(color) - (channel(from) + (channel(to) - channel(from)) * t)) > steps)
            return false;
    }
    return true;
}

// A style read through the indices of the points a thinned stroke kept.
template <class Style> struct ThinnedStyle {
    const Style& style;
    const int* kept;
    float HalfWidth(int k) const { return style.HalfWidth(kept[k]); }
    ImU32 Right(int k) const { return style.Right(kept[k]); }
    ImU32 Left(int k) const { return style.Left(kept[k]); }
    float EndCapHalfWidth(int k) const { return style.EndCapHalfWidth(kept[k]); }
};

// The strip of a stroke thinner than a pixel through its kept points: three vertices across each, the
// stroke's colour at the line (the mean of its sides) and each side's colour, faded, as far out as the
// core and the fringe reach together, so the strip puts as much colour across the line as they do;
// the first and last points pushed out by kFarViewStripEnd, where the fading caps were. A strip shorter
// than kFarViewShortStroke is one quad over the same ground holding the same colour.
template <class Style>
void WriteFarViewStrip(ImDrawList* drawList, const ImVec2* points, const std::vector<int>& kept,
                       const Style& style, ImU32 mask, bool reachBack = true) {
    const int sections = static_cast<int>(kept.size());
    const float fringe = drawList->_FringeScale;
    const float back = reachBack ? fringe * kFarViewStripEnd : 0.0f;
    const auto reach = [&](int k) { return style.HalfWidth(k) * 2.0f + fringe; };
    const ImVec2 start = points[kept.front()];
    const ImVec2 end = points[kept.back()];
    float length = 0.0f;
    float ink = 0.0f;
    float widest = 0.0f;
    for (int i = 1; i < sections; ++i) {
        const float segment = std::sqrt(ImLengthSqr(points[kept[i]] - points[kept[i - 1]]));
        length += segment;
        ink += segment * 0.5f * (reach(kept[i]) + reach(kept[i - 1]));
        widest = std::max(widest, reach(kept[i]));
    }
    widest = std::max(widest, reach(kept.front()));
    if (length < kFarViewShortStroke) {
        const ImVec2 along = NormalizedOrZero(end - start);
        const ImVec2 across = Normal(along) * widest;
        const ImVec2 from = start - along * back;
        const ImVec2 to = end + along * (fringe * kFarViewStripEnd);
        ink += back * reach(kept.front()) + kFarViewStripEnd * fringe * reach(kept.back());
        const int middle = kept[static_cast<std::size_t>(sections / 2)];
        const ImVec2 corners[4] = {from - across, to - across, to + across, from + across};
        AddInkQuad(drawList, corners, MeanColor(style.Right(middle), style.Left(middle)), ink);
        return;
    }

    const int indexCount = (sections - 1) * 12;
    const unsigned base = ReservePrimitive(drawList, indexCount, sections * 3);
    const ImVec2 uv = drawList->_Data->TexUvWhitePixel;
    ImDrawVert* vertex = drawList->_VtxWritePtr;
    ImVec2 incoming(0.0f, 0.0f);
    for (int i = 0; i < sections; ++i) {
        const int k = kept[static_cast<std::size_t>(i)];
        const ImVec2 outgoing =
            i + 1 < sections ? NormalizedOrZero(points[kept[i + 1]] - points[k]) : ImVec2(0.0f, 0.0f);
        ImVec2 center = points[k];
        ImVec2 normal;
        float widthFactor = 1.0f;
        if (i == 0) {
            normal = Normal(outgoing);
            center = center - outgoing * back;
        } else if (i == sections - 1) {
            normal = Normal(incoming);
            center = center + incoming * (fringe * kFarViewStripEnd);
        } else {
            normal = NormalizedOrZero(Normal(incoming) + Normal(outgoing));
            widthFactor = 1.4142135f - 0.41421357f * (incoming.x * outgoing.x + incoming.y * outgoing.y);
        }
        const ImVec2 side = normal * (reach(k) * widthFactor);
        const ImU32 right = style.Right(k);
        const ImU32 left = style.Left(k);
        WriteVertex(vertex, center - side, uv, right & mask);
        WriteVertex(vertex, center, uv, MeanColor(right, left));
        WriteVertex(vertex, center + side, uv, left & mask);
        incoming = outgoing;
    }
    // Each join: the right side's two triangles, then the left side's.
    ImDrawIdx* index = drawList->_IdxWritePtr;
    for (unsigned b = base, last = base + 3u * static_cast<unsigned>(sections - 1); b < last; b += 3) {
        WriteTriangle(index, b, b + 1, b + 3);
        WriteTriangle(index, b + 1, b + 4, b + 3);
        WriteTriangle(index, b + 1, b + 2, b + 4);
        WriteTriangle(index, b + 2, b + 5, b + 4);
    }
    CommitPrimitive(drawList, indexCount, sections * 3);
}

// A style read from point `from` of another on.
template <class Style> struct OffsetStyle {
    const Style& style;
    int from;
    float HalfWidth(int k) const { return style.HalfWidth(from + k); }
    ImU32 Right(int k) const { return style.Right(from + k); }
    ImU32 Left(int k) const { return style.Left(from + k); }
    float EndCapHalfWidth(int k) const { return style.EndCapHalfWidth(from + k); }
};

// The stroke through only the points the far view keeps; a hairline (thinner than a pixel all along) as a
// strip, its start reaching back where the fading cap was unless it goes on from a part written before.
template <class Style>
void WriteFarViewThinned(ImDrawList* drawList, const ImVec2* points, int count, const Style& style,
                         ImU32 mask, bool hairline, bool reachBack) {
    FarViewStroke& scratch = FarViewScratch();
    const float straight = hairline ? kFarViewHairlineStraight : kFarViewStraight;
    Thinning::KeptPoints(
        points, count, straight,
        [&](int from, int to, int k, float t) {
            const float width = style.HalfWidth(from) + (style.HalfWidth(to) - style.HalfWidth(from)) * t;
            if (std::fabs(style.HalfWidth(k) - width) * 2.0f > straight) return false;
            if (hairline)
                return ColorNearLine(
                    MeanColor(style.Right(k), style.Left(k)), MeanColor(style.Right(from), style.Left(from)),
                    MeanColor(style.Right(to), style.Left(to)), t, kFarViewHairlineColorSteps);
            return ColorNearLine(style.Right(k), style.Right(from), style.Right(to), t) &&
                   ColorNearLine(style.Left(k), style.Left(from), style.Left(to), t);
        },
        scratch.kept, kFarViewLongestRun);
    const std::vector<int>& kept = scratch.kept;
    if (hairline && static_cast<int>(kept.size()) * 3 <= kMaxVerticesPerPrimitive) {
        WriteFarViewStrip(drawList, points, kept, style, mask, reachBack);
        return;
    }
    scratch.points.clear();
    for (const int k : kept)
        scratch.points.push_back(points[k]);
    WritePolylineWhole(drawList, scratch.points.data(), static_cast<int>(scratch.points.size()),
                       ThinnedStyle<Style>{style, kept.data()}, mask);
}

// The stroke the far view's way, when the draw list is drawn so and its fringe fades: thinned, and a
// hairline as a strip; a stroke thinner than a pixel only from some point on (a tapering branch) is
// written whole up to that point and as a strip from it, the strip going on from where the whole part
// ends. Answers false, writing nothing, otherwise.
template <class Style>
bool WriteFarViewStroke(ImDrawList* drawList, const ImVec2* points, int count, const Style& style,
                        ImU32 mask) {
    if (!DrawnAsFarView(drawList) || (mask & IM_COL32_A_MASK) != 0) return false;
    int thinFrom = count;
    while (thinFrom > 0 && style.HalfWidth(thinFrom - 1) * 2.0f < kFarViewHairline)
        --thinFrom;
    if (thinFrom == 0) {
        WriteFarViewThinned(drawList, points, count, style, mask, true, true);
    } else if (thinFrom + 2 <= count) {
        WriteFarViewThinned(drawList, points, thinFrom + 1, style, mask, false, true);
        WriteFarViewThinned(drawList, points + thinFrom, count - thinFrom,
                            OffsetStyle<Style>{style, thinFrom}, mask, true, false);
    } else {
        WriteFarViewThinned(drawList, points, count, style, mask, false, true);
    }
    return true;
}

template <class Style>
void WritePolyline(ImDrawList* drawList, const ImVec2* points, int count, const Style& style, ImU32 mask) {
    if (count < 2) return;
    if (WriteFarViewStroke(drawList, points, count, style, mask)) return;
    WritePolylineWhole(drawList, points, count, style, mask);
}

} // namespace

void AddPolylineSolid(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color, float thickness,
                      ImU32 fringeMask) {
    WritePolyline(drawList, points, count, SolidStyle{color, thickness * 0.5f}, fringeMask);
}

void AddPolylineEx(ImDrawList* drawList, const ImVec2* points, int count, const float* thicknesses,
                   const ImU32* colors, const ImU32* colors2, ImU32 fringeMask) {
    WritePolyline(drawList, points, count, PerPointStyle{thicknesses, colors, colors2}, fringeMask);
}

void AddPolylineMultiColor(ImDrawList* drawList, const ImVec2* points, int count, const ImU32* colors,
                           float thickness, ImU32 fringeMask) {
    WritePolyline(drawList, points, count, MultiColorStyle{colors, thickness * 0.5f}, fringeMask);
}

} // namespace Process
