// The GUI library's filled convex shapes (polygons, triangles, quads and circles of a given number of
// segments), written straight into the draw list. The world's drawing fills tens of thousands of them a
// frame (leaves zoomed out, meshes, small plants, markers), and the library's own way goes through its
// path buffer, a stack copy of the edge normals and, for a circle, a sine and a cosine per rim point.
// These write the very same vertices and indices, number for number (a test compares them with the
// library's), so the picture does not change; only in the far view a small one is written its own way
// (DrawListFarView.h). The link step routes every call to those four from outside the library's own
// drawing unit here (--wrap, see CMakeLists.txt).
#include "widgets/DrawListFarView.h"
#include "widgets/DrawListWriting.h"
#include "widgets/ImGuiCompat.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <vector>

#if defined(IMGUI_ENABLE_SSE) && defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
void __real__ZN10ImDrawList19AddConvexPolyFilledEPK6ImVec2ij(ImDrawList* self, const ImVec2* points,
                                                             int count, ImU32 color);
void __real__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(ImDrawList* self, const ImVec2& center,
                                                          float radius, ImU32 color, int segments);
}

namespace Process {
namespace {

// Polygons with more corners (large circles) take the library's own way.
constexpr int kMostConvexCorners = 64;

// The library's normalisation: the processor's reciprocal square root estimate, a zero vector kept.
inline void ConvexFillNormalize(float& x, float& y) {
    const float lengthSquared = x * x + y * y;
    if (lengthSquared > 0.0f) {
        const float inverse = ImRsqrt(lengthSquared);
        x *= inverse;
        y *= inverse;
    }
}

// The outward normal of the edge from `a` to `b`, as the library works it out.
inline ImVec2 ConvexFillEdgeNormal(const ImVec2& a, const ImVec2& b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    ConvexFillNormalize(dx, dy);
    return ImVec2(dy, -dx);
}

// The two triangles of the fringe between a corner and the one before it (offsets of their inner
// vertices from the shape's first).
constexpr void WriteFringeIndices(ImDrawIdx*& index, unsigned inner, unsigned outer, unsigned corner,
                                  unsigned before) {
    index[0] = static_cast<ImDrawIdx>(inner + corner);
    index[1] = static_cast<ImDrawIdx>(inner + before);
    index[2] = static_cast<ImDrawIdx>(outer + before);
    index[3] = static_cast<ImDrawIdx>(outer + before);
    index[4] = static_cast<ImDrawIdx>(outer + corner);
    index[5] = static_cast<ImDrawIdx>(inner + corner);
    index += 6;
}

// The inner fan of a shape of `count` corners whose first inner vertex is `inner`.
constexpr void WriteFanIndices(ImDrawIdx*& index, unsigned inner, int count) {
    for (int i = 2; i < count; ++i) {
        index[0] = static_cast<ImDrawIdx>(inner);
        index[1] = static_cast<ImDrawIdx>(inner + ((i - 1) << 1));
        index[2] = static_cast<ImDrawIdx>(inner + (i << 1));
        index += 3;
    }
}

// Every index of an anti-aliased shape of `count` corners, fan first, then each corner's fringe.
constexpr void WriteAntiAliasedIndices(ImDrawIdx*& index, unsigned inner, int count) {
    WriteFanIndices(index, inner, count);
    for (int i1 = 0, i0 = count - 1; i1 < count; i0 = i1++)
        WriteFringeIndices(index, inner, inner + 1, static_cast<unsigned>(i1 << 1),
                           static_cast<unsigned>(i0 << 1));
}

#if defined(IMGUI_ENABLE_SSE) && defined(__SSE2__)
// Where lanes are true, `then`, else `otherwise`.
inline __m128 ConvexFillSelect(__m128 mask, __m128 then, __m128 otherwise) {
    return _mm_or_ps(_mm_and_ps(mask, then), _mm_andnot_ps(mask, otherwise));
}

// The fringe's inner and outer points of a triangle's or a quad's corners at once, lane i for corner i:
// the very operations of ConvexFillEdgeNormal and the corner loop below, in the same order and on the
// same values (the library's square root estimate is one lane of this one; a step taken only under a
// condition is taken in every lane and kept only where it holds), so every lane has the one-corner
// way's bits.
template <int Corners>
inline void ConvexFillCornerFringes(const ImVec2* points, float halfFringe, float (&innerX)[4],
                                    float (&innerY)[4], float (&outerX)[4], float (&outerY)[4]) {
    static_assert(Corners == 3 || Corners == 4);
    // x and y of each corner, and of the corner its outgoing edge ends at.
    __m128 x;
    __m128 y;
    __m128 nextX;
    __m128 nextY;
    if constexpr (Corners == 4) {
        const __m128 first = _mm_loadu_ps(&points[0].x);
        const __m128 second = _mm_loadu_ps(&points[2].x);
        x = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
        y = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
        nextX = _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 3, 2, 1));
        nextY = _mm_shuffle_ps(y, y, _MM_SHUFFLE(0, 3, 2, 1));
    } else {
        // The fourth lane repeats the first corner and is never written out.
        x = _mm_setr_ps(points[0].x, points[1].x, points[2].x, points[0].x);
        y = _mm_setr_ps(points[0].y, points[1].y, points[2].y, points[0].y);
        nextX = _mm_setr_ps(points[1].x, points[2].x, points[0].x, points[1].x);
        nextY = _mm_setr_ps(points[1].y, points[2].y, points[0].y, points[1].y);
    }
    // Each corner's outgoing edge normalised over a zero length, then turned outward.
    __m128 dx = _mm_sub_ps(nextX, x);
    __m128 dy = _mm_sub_ps(nextY, y);
    const __m128 edgeSquared = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
    const __m128 edgeHasLength = _mm_cmpgt_ps(edgeSquared, _mm_setzero_ps());
    const __m128 inverseLength = _mm_rsqrt_ps(edgeSquared);
    dx = ConvexFillSelect(edgeHasLength, _mm_mul_ps(dx, inverseLength), dx);
    dy = ConvexFillSelect(edgeHasLength, _mm_mul_ps(dy, inverseLength), dy);
    const __m128 outgoingX = dy;
    const __m128 outgoingY = _mm_xor_ps(dx, _mm_set1_ps(-0.0f));
    // The incoming edge's normal is the corner before's outgoing one.
    __m128 incomingX;
    __m128 incomingY;
    if constexpr (Corners == 4) {
        incomingX = _mm_shuffle_ps(outgoingX, outgoingX, _MM_SHUFFLE(2, 1, 0, 3));
        incomingY = _mm_shuffle_ps(outgoingY, outgoingY, _MM_SHUFFLE(2, 1, 0, 3));
    } else {
        incomingX = _mm_shuffle_ps(outgoingX, outgoingX, _MM_SHUFFLE(3, 1, 0, 2));
        incomingY = _mm_shuffle_ps(outgoingY, outgoingY, _MM_SHUFFLE(3, 1, 0, 2));
    }
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 mx = _mm_mul_ps(_mm_add_ps(incomingX, outgoingX), half);
    __m128 my = _mm_mul_ps(_mm_add_ps(incomingY, outgoingY), half);
    const __m128 lengthSquared = _mm_add_ps(_mm_mul_ps(mx, mx), _mm_mul_ps(my, my));
    const __m128 meanHasLength = _mm_cmpgt_ps(lengthSquared, _mm_set1_ps(0.000001f));
    // Where the mean has a length the inverse is a number, so the lesser of it and a hundred is the clamp's.
    const __m128 inverse = _mm_min_ps(_mm_set1_ps(100.0f), _mm_div_ps(_mm_set1_ps(1.0f), lengthSquared));
    mx = _mm_mul_ps(ConvexFillSelect(meanHasLength, _mm_mul_ps(mx, inverse), mx), _mm_set1_ps(halfFringe));
    my = _mm_mul_ps(ConvexFillSelect(meanHasLength, _mm_mul_ps(my, inverse), my), _mm_set1_ps(halfFringe));
    _mm_storeu_ps(innerX, _mm_sub_ps(x, mx));
    _mm_storeu_ps(innerY, _mm_sub_ps(y, my));
    _mm_storeu_ps(outerX, _mm_add_ps(x, mx));
    _mm_storeu_ps(outerY, _mm_add_ps(y, my));
}

// The indices of an anti-aliased shape of `Corners` corners whose first vertex is 0.
template <int Corners>
constexpr std::array<ImDrawIdx, (Corners - 2) * 3 + Corners * 6> AntiAliasedIndexOffsets() {
    std::array<ImDrawIdx, (Corners - 2) * 3 + Corners * 6> offsets{};
    ImDrawIdx* index = offsets.data();
    WriteAntiAliasedIndices(index, 0, Corners);
    return offsets;
}

// The shape's indices as those offsets from its first vertex, eight at a time (the last eight overlap
// the ones before), wrapping as the cast to the 16-bit index does.
template <std::size_t Count>
inline void WriteIndexOffsets(ImDrawIdx* index, const std::array<ImDrawIdx, Count>& offsets, unsigned first) {
    static_assert(sizeof(ImDrawIdx) == 2 && Count >= 8);
    const __m128i base = _mm_set1_epi16(static_cast<short>(static_cast<ImDrawIdx>(first)));
    const auto write = [&](std::size_t at) {
        const __m128i offset = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets.data() + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index + at), _mm_add_epi16(offset, base));
    };
    for (std::size_t at = 0; at + 8 <= Count; at += 8)
        write(at);
    if (Count % 8 != 0) write(Count - 8);
}
#endif

// `Corners` is the corner count when it is known as the code is compiled (triangles and quads, most of
// what is filled), 0 when `count` gives it: the same steps either way, unrolled for the known ones.
template <int Corners>
void FillConvexAntiAliased(ImDrawList* list, const ImVec2* points, int runtimeCount, ImU32 color) {
    const int count = Corners != 0 ? Corners : runtimeCount;
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const float halfFringe = list->_FringeScale * 0.5f;
    const ImU32 transparent = color & ~IM_COL32_A_MASK;
    const int indexCount = (count - 2) * 3 + count * 6;
    const int vertexCount = count * 2;
    ReserveInPlace(list, indexCount, vertexCount);
    const unsigned inner = list->_VtxCurrentIdx;
    const unsigned outer = inner + 1;

    ImDrawIdx* index = list->_IdxWritePtr;
    ImDrawVert* vertex = list->_VtxWritePtr;
#if defined(IMGUI_ENABLE_SSE) && defined(__SSE2__)
    if constexpr (Corners == 3 || Corners == 4) {
        float innerX[4];
        float innerY[4];
        float outerX[4];
        float outerY[4];
        ConvexFillCornerFringes<Corners>(points, halfFringe, innerX, innerY, outerX, outerY);
        for (int i1 = 0; i1 < Corners; ++i1) {
            vertex[0].pos = ImVec2(innerX[i1], innerY[i1]);
            vertex[0].uv = uv;
            vertex[0].col = color;
            vertex[1].pos = ImVec2(outerX[i1], outerY[i1]);
            vertex[1].uv = uv;
            vertex[1].col = transparent;
            vertex += 2;
        }
        static constexpr auto kIndexOffsets = AntiAliasedIndexOffsets<Corners>();
        WriteIndexOffsets(index, kIndexOffsets, inner);
        list->_VtxWritePtr = vertex;
        list->_IdxWritePtr = index + kIndexOffsets.size();
        list->_VtxCurrentIdx += static_cast<ImDrawIdx>(vertexCount);
        return;
    }
#endif
    WriteFanIndices(index, inner, count);
    // Each corner's fringe runs along the mean of its two edges' normals, lengthened as the corner
    // sharpens (at most tenfold). The normal of the edge into corner 0 is the last edge's.
    ImVec2 incoming = ConvexFillEdgeNormal(points[count - 1], points[0]);
    for (int i1 = 0, i0 = count - 1; i1 < count; i0 = i1++) {
        const ImVec2 outgoing = ConvexFillEdgeNormal(points[i1], points[i1 + 1 < count ? i1 + 1 : 0]);
        float mx = (incoming.x + outgoing.x) * 0.5f;
        float my = (incoming.y + outgoing.y) * 0.5f;
        const float lengthSquared = mx * mx + my * my;
        if (lengthSquared > 0.000001f) {
            float inverse = 1.0f / lengthSquared;
            if (inverse > 100.0f) inverse = 100.0f;
            mx *= inverse;
            my *= inverse;
        }
        mx *= halfFringe;
        my *= halfFringe;
        const ImVec2 p = points[i1];
        vertex[0].pos = ImVec2(p.x - mx, p.y - my);
        vertex[0].uv = uv;
        vertex[0].col = color;
        vertex[1].pos = ImVec2(p.x + mx, p.y + my);
        vertex[1].uv = uv;
        vertex[1].col = transparent;
        vertex += 2;

        WriteFringeIndices(index, inner, outer, static_cast<unsigned>(i1 << 1),
                           static_cast<unsigned>(i0 << 1));
        incoming = outgoing;
    }
    list->_VtxWritePtr = vertex;
    list->_IdxWritePtr = index;
    list->_VtxCurrentIdx += static_cast<ImDrawIdx>(vertexCount);
}

void FillConvexPlain(ImDrawList* list, const ImVec2* points, int count, ImU32 color) {
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const int indexCount = (count - 2) * 3;
    ReserveInPlace(list, indexCount, count);
    ImDrawVert* vertex = list->_VtxWritePtr;
    for (int i = 0; i < count; ++i) {
        vertex[i].pos = points[i];
        vertex[i].uv = uv;
        vertex[i].col = color;
    }
    const unsigned first = list->_VtxCurrentIdx;
    ImDrawIdx* index = list->_IdxWritePtr;
    for (int i = 2; i < count; ++i) {
        index[0] = static_cast<ImDrawIdx>(first);
        index[1] = static_cast<ImDrawIdx>(first + i - 1);
        index[2] = static_cast<ImDrawIdx>(first + i);
        index += 3;
    }
    list->_VtxWritePtr = vertex + count;
    list->_IdxWritePtr = index;
    list->_VtxCurrentIdx += static_cast<ImDrawIdx>(count);
}

void FillConvex(ImDrawList* list, const ImVec2* points, int count, ImU32 color) {
    if (count < 3) return;
    if (count > kMostConvexCorners) {
        __real__ZN10ImDrawList19AddConvexPolyFilledEPK6ImVec2ij(list, points, count, color);
    } else if (list->Flags & ImDrawListFlags_AntiAliasedFill) {
        if (FillConvexFarView(list, points, count, color)) return;
        if (count == 3) {
            FillConvexAntiAliased<3>(list, points, count, color);
        } else if (count == 4) {
            FillConvexAntiAliased<4>(list, points, count, color);
        } else {
            FillConvexAntiAliased<0>(list, points, count, color);
        }
    } else {
        FillConvexPlain(list, points, count, color);
    }
}

// A circle's rim directions for a segment count, from the same angles and the same sine and cosine the
// library takes: the last point of a closed rim is left out.
const std::vector<ImVec2>& CircleRimDirections(int segments) {
    static std::vector<ImVec2> tables[kMostConvexCorners + 1];
    static std::once_flag made[kMostConvexCorners + 1];
    std::call_once(made[segments], [segments] {
        const float last = static_cast<float>(segments - 1);
        const float end =
            (IM_PI * 2.0f) * (static_cast<float>(segments) - 1.0f) / static_cast<float>(segments);
        std::vector<ImVec2>& table = tables[segments];
        table.resize(static_cast<std::size_t>(segments));
        for (int i = 0; i < segments; ++i) {
            const float angle = 0.0f + (static_cast<float>(i) / last) * (end - 0.0f);
            float sine = 0.0f;
            float cosine = 0.0f;
            ::sincosf(angle, &sine, &cosine);
            table[static_cast<std::size_t>(i)] = ImVec2(cosine, sine);
        }
    });
    return tables[segments];
}

} // namespace
} // namespace Process

extern "C" {

void __wrap__ZN10ImDrawList19AddConvexPolyFilledEPK6ImVec2ij(ImDrawList* self, const ImVec2* points,
                                                             int count, ImU32 color) {
    Process::FillConvex(self, points, count, color);
}

void __wrap__ZN10ImDrawList17AddTriangleFilledERK6ImVec2S2_S2_j(ImDrawList* self, const ImVec2& a,
                                                                const ImVec2& b, const ImVec2& c,
                                                                ImU32 color) {
    if ((color & IM_COL32_A_MASK) == 0) return;
    const ImVec2 corners[3] = {a, b, c};
    Process::FillConvex(self, corners, 3, color);
}

void __wrap__ZN10ImDrawList13AddQuadFilledERK6ImVec2S2_S2_S2_j(ImDrawList* self, const ImVec2& a,
                                                               const ImVec2& b, const ImVec2& c,
                                                               const ImVec2& d, ImU32 color) {
    if ((color & IM_COL32_A_MASK) == 0) return;
    const ImVec2 corners[4] = {a, b, c, d};
    Process::FillConvex(self, corners, 4, color);
}

void __wrap__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(ImDrawList* self, const ImVec2& center,
                                                          float radius, ImU32 color, int segments) {
    // A circle of the library's own segment count, or of more corners than kept, takes its way.
    if (segments <= 0 || segments > Process::kMostConvexCorners) {
        __real__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(self, center, radius, color, segments);
        return;
    }
    if ((color & IM_COL32_A_MASK) == 0 || radius <= 0.0f) return;
    if (segments < 3) segments = 3;
    const std::vector<ImVec2>& directions = Process::CircleRimDirections(segments);
    ImVec2 rim[Process::kMostConvexCorners];
    for (int i = 0; i < segments; ++i)
        rim[i] = ImVec2(center.x + directions[static_cast<std::size_t>(i)].x * radius,
                        center.y + directions[static_cast<std::size_t>(i)].y * radius);
    Process::FillConvex(self, rim, segments, color);
}

} // extern "C"
