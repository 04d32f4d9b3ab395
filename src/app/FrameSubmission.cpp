#include "app/FrameSubmission.h"

#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Process {

// ---------------------------------------------------------------------------------------------
// The split
// ---------------------------------------------------------------------------------------------

namespace {

bool OnWhite(const ImDrawVert& vertex, ImVec2 whiteUv) {
    return vertex.uv.x == whiteUv.x && vertex.uv.y == whiteUv.y;
}

// Writes one list's new commands, counting the triangles since the last flush across lists.
class CommandWriter {
  public:
    CommandWriter(const FrameSplitCallbacks& callbacks, unsigned int trianglesPerFlush)
        : _callbacks(callbacks), _indicesPerFlush(3 * std::max(trianglesPerFlush, 1u)) {}

    void begin(ImVector<ImDrawCmd>& out) {
        _out = &out;
        _out->resize(0);
    }
    void keep(const ImDrawCmd& command) { _out->push_back(command); }
    void callback(const ImDrawCmd& like, ImDrawCallback function) {
        if (function == nullptr) return;
        ImDrawCmd command = like;
        command.ElemCount = 0;
        command.UserCallback = function;
        command.UserCallbackData = nullptr;
        _out->push_back(command);
    }
    // The indices [from, to) of the command, in as many commands as the flushes cut them into.
    void indices(const ImDrawCmd& like, unsigned int from, unsigned int to) {
        while (from < to) {
            const unsigned int take = std::min(to - from, _indicesPerFlush - _sinceFlush);
            ImDrawCmd part = like;
            part.IdxOffset = from;
            part.ElemCount = take;
            _out->push_back(part);
            from += take;
            _sinceFlush += take;
            if (_sinceFlush >= _indicesPerFlush) {
                callback(like, _callbacks.flush);
                _sinceFlush = 0;
            }
        }
    }

  private:
    const FrameSplitCallbacks& _callbacks;
    const unsigned int _indicesPerFlush;
    unsigned int _sinceFlush = 0;
    ImVector<ImDrawCmd>* _out = nullptr;
};

// The lanes read a vertex's position and texture coordinates as four floats in a row.
static_assert(offsetof(ImDrawVert, uv) == offsetof(ImDrawVert, pos) + 2 * sizeof(float));

// The whole pixels a command may draw: its clip rectangle as the back end makes it a scissor box, a
// pixel wider on every side (so that how the back end rounds the box's corners does not matter), within
// the framebuffer. Columns and rows are counted from the framebuffer's top left corner: the pixels
// reached by the rectangle from x to x' are those from floor(x) to ceil(x') - 1.
struct PixelWindow {
    float firstColumn = 0.0f;
    float lastColumn = 0.0f;
    float firstRow = 0.0f;
    float lastRow = 0.0f;
};

// Where the back end's projection puts the frame's points on the framebuffer, and whether a triangle
// there may hold a pixel centre.
class PixelGrid {
  public:
    PixelGrid(ImVec2 origin, ImVec2 scale, ImVec2 clipScale, ImVec2 framebuffer)
        : _origin(origin), _scale(scale), _clipScale(clipScale), _framebuffer(framebuffer) {}

    // The back end cuts a command's drawing to its clip rectangle, moved and scaled as the frame's
    // points are (by the framebuffer scale), in whole pixels.
    PixelWindow windowOf(const ImVec4& clip) const {
        PixelWindow window;
        window.firstColumn = std::max(std::floor((clip.x - _origin.x) * _clipScale.x) - 1.0f, 0.0f);
        window.firstRow = std::max(std::floor((clip.y - _origin.y) * _clipScale.y) - 1.0f, 0.0f);
        window.lastColumn = std::min(std::ceil((clip.z - _origin.x) * _clipScale.x), _framebuffer.x - 1.0f);
        window.lastRow = std::min(std::ceil((clip.w - _origin.y) * _clipScale.y), _framebuffer.y - 1.0f);
        // A rectangle that is no numbers stands for the whole framebuffer.
        if (std::isnan(window.firstColumn + window.lastColumn + window.firstRow + window.lastRow))
            window = PixelWindow{0.0f, _framebuffer.x - 1.0f, 0.0f, _framebuffer.y - 1.0f};
        return window;
    }

    // Most triangles that come here are far under a pixel, and which of them hold a centre follows no
    // pattern: the test is short and mostly without branches, since a mispredicted branch costs more
    // than the arithmetic, and it is made only where it pays (measured on the rasteriser's own count).
    // Only the centres of the window's pixels count: the rasteriser draws no other.
    bool mayCoverACentre(ImVec2 a, ImVec2 b, ImVec2 c, const PixelWindow& window) const {
        const bool alike = TwoCornersAlike(a, b, c);
        a = toPixels(a);
        b = toPixels(b);
        c = toPixels(c);
        const float left = std::min({a.x, b.x, c.x});
        const float right = std::max({a.x, b.x, c.x});
        const float top = std::min({a.y, b.y, c.y});
        const float bottom = std::max({a.y, b.y, c.y});
        // Ones far off the screen are not worth the test (nor are corners that are no numbers).
        if (!(std::fabs(left) < kFarthest && std::fabs(top) < kFarthest)) return true;
        // Two corners in one place: the vertex work puts them in one place too, and a triangle that is
        // a line or a point draws nothing, whatever the snapping does. (Only where every corner is a
        // number near the screen: the clipper's arithmetic on others is not followed here.)
        if (alike & (std::fabs(right) < kFarthest) & (std::fabs(bottom) < kFarthest)) return false;
        // The first centre of the window (at whole numbers plus a half) at or past the box's near
        // corner, less the margin: a box that does not reach it holds none.
        const float x =
            std::max(static_cast<float>(CeilToInt(left - 0.5f - kCentreMargin)), window.firstColumn) + 0.5f;
        const float y =
            std::max(static_cast<float>(CeilToInt(top - 0.5f - kCentreMargin)), window.firstRow) + 0.5f;
        const float reachRight = std::min(right + kCentreMargin, window.lastColumn + 0.5f);
        const float reachBottom = std::min(bottom + kCentreMargin, window.lastRow + 0.5f);
        if (!(x <= reachRight) | !(y <= reachBottom)) return false;
        // The box reaches one or two centres of a row and of a column: each is tested. One that reaches
        // a third column or row is kept untested (most of those hold one), and so is a triangle with
        // next to no area (its corners in a line, or so nearly that rounding may turn its winding),
        // which the rasteriser's snapping may still open over a centre, and one whose box is large
        // (cut to a few centres by the window's edge): the edge tests' rounding grows with how far the
        // corners lie from the centre, and a corner thousands of pixels off would outgrow the margin.
        const bool twoColumns = x + 1.0f <= reachRight;
        const bool twoRows = y + 1.0f <= reachBottom;
        const bool moreColumns = x + 2.0f <= reachRight;
        const bool moreRows = y + 2.0f <= reachBottom;
        const bool large = !(right - left <= kLargestTested && bottom - top <= kLargestTested);
        const float twiceArea = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (moreColumns | moreRows | large | !(std::fabs(twiceArea) > 1e-5f)) return true;
        // Which side of an edge is inside follows the winding. The second column (row) is the first
        // again when the box reaches only one: the step to it is nothing.
        const float inwardSign = twiceArea > 0.0f ? 1.0f : -1.0f;
        const Edge ab(a, b, inwardSign), bc(b, c, inwardSign), ca(c, a, inwardSign);
        const Corners cornersAb = ab.at(x, y, twoColumns, twoRows);
        const Corners cornersBc = bc.at(x, y, twoColumns, twoRows);
        const Corners cornersCa = ca.at(x, y, twoColumns, twoRows);
        bool inside = false;
        for (int k = 0; k < 4; ++k)
            inside |= Lesser(cornersAb.inward[k], Lesser(cornersBc.inward[k], cornersCa.inward[k])) >= 0.0f;
        return inside;
    }

#if defined(__SSE2__)
    // The same test for the four triangles of the twelve indices, one a lane, operation for operation
    // as mayCoverACentre (so bit for bit the same answers): bit j of `keep` is set when triangle j may
    // hold a centre, and of `white` when its three corners all sit on `whiteUv`. Without branches, a
    // group costs about what one mispredicted triangle did.
    void testFour(const ImDrawVert* vertices, const ImDrawIdx* index, ImVec2 whiteUv,
                  const PixelWindow& window, int& keep, int& white) const {
        __m128 x[3], y[3];
        // The corners as the frame gives them, for the corners alike.
        __m128 frameX[3], frameY[3];
        __m128 onWhite = _mm_castsi128_ps(_mm_set1_epi32(-1));
        for (int k = 0; k < 3; ++k) {
            // A vertex's position and texture coordinates are four floats in a row: one load each, then
            // turned so that a register holds one of them for the four triangles.
            __m128 p0 = _mm_loadu_ps(&vertices[index[k]].pos.x);
            __m128 p1 = _mm_loadu_ps(&vertices[index[3 + k]].pos.x);
            __m128 p2 = _mm_loadu_ps(&vertices[index[6 + k]].pos.x);
            __m128 p3 = _mm_loadu_ps(&vertices[index[9 + k]].pos.x);
            _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
            frameX[k] = p0;
            frameY[k] = p1;
            x[k] = _mm_mul_ps(_mm_sub_ps(p0, _mm_set1_ps(_origin.x)), _mm_set1_ps(_scale.x));
            y[k] = _mm_mul_ps(_mm_sub_ps(p1, _mm_set1_ps(_origin.y)), _mm_set1_ps(_scale.y));
            onWhite = _mm_and_ps(onWhite, _mm_and_ps(_mm_cmpeq_ps(p2, _mm_set1_ps(whiteUv.x)),
                                                     _mm_cmpeq_ps(p3, _mm_set1_ps(whiteUv.y))));
        }
        white = _mm_movemask_ps(onWhite);
        // As std::min and std::max over a list: a later corner replaces the one so far only when it
        // compares smaller (larger), so a corner that is no number in second or third place is passed over.
        const __m128 left = _mm_min_ps(x[2], _mm_min_ps(x[1], x[0]));
        const __m128 right = _mm_max_ps(x[2], _mm_max_ps(x[1], x[0]));
        const __m128 top = _mm_min_ps(y[2], _mm_min_ps(y[1], y[0]));
        const __m128 bottom = _mm_max_ps(y[2], _mm_max_ps(y[1], y[0]));
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 farthest = _mm_set1_ps(kFarthest);
        const __m128 tested = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(left, absMask), farthest),
                                         _mm_cmplt_ps(_mm_and_ps(top, absMask), farthest));
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 margin = _mm_set1_ps(kCentreMargin);
        // The lanes not tested may hold anything from here on: their answer is to keep.
        const __m128 centreX = _mm_add_ps(
            MaxLanes(CeilLanes(_mm_sub_ps(_mm_sub_ps(left, half), margin)), _mm_set1_ps(window.firstColumn)),
            half);
        const __m128 centreY = _mm_add_ps(
            MaxLanes(CeilLanes(_mm_sub_ps(_mm_sub_ps(top, half), margin)), _mm_set1_ps(window.firstRow)),
            half);
        const __m128 reachRight =
            MinLanes(_mm_add_ps(right, margin), _mm_add_ps(_mm_set1_ps(window.lastColumn), half));
        const __m128 reachBottom =
            MinLanes(_mm_add_ps(bottom, margin), _mm_add_ps(_mm_set1_ps(window.lastRow), half));
        const __m128 reaches =
            _mm_and_ps(_mm_cmple_ps(centreX, reachRight), _mm_cmple_ps(centreY, reachBottom));
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 two = _mm_set1_ps(2.0f);
        const __m128 twiceArea = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(x[1], x[0]), _mm_sub_ps(y[2], y[0])),
                                            _mm_mul_ps(_mm_sub_ps(y[1], y[0]), _mm_sub_ps(x[2], x[0])));
        const __m128 twoColumns = _mm_cmple_ps(_mm_add_ps(centreX, one), reachRight);
        const __m128 twoRows = _mm_cmple_ps(_mm_add_ps(centreY, one), reachBottom);
        const __m128 moreColumns = _mm_cmple_ps(_mm_add_ps(centreX, two), reachRight);
        const __m128 moreRows = _mm_cmple_ps(_mm_add_ps(centreY, two), reachBottom);
        const __m128 largest = _mm_set1_ps(kLargestTested);
        const __m128 large = _mm_or_ps(_mm_cmpnle_ps(_mm_sub_ps(right, left), largest),
                                       _mm_cmpnle_ps(_mm_sub_ps(bottom, top), largest));
        const __m128 untested = _mm_or_ps(_mm_or_ps(_mm_or_ps(moreColumns, moreRows), large),
                                          _mm_cmpnlt_ps(_mm_set1_ps(1e-5f), _mm_and_ps(twiceArea, absMask)));
        const __m128 positive = _mm_cmpgt_ps(twiceArea, _mm_setzero_ps());
        const __m128 inwardSign =
            _mm_or_ps(_mm_and_ps(positive, one), _mm_andnot_ps(positive, _mm_set1_ps(-1.0f)));
        const __m128 inside = InsideLanes(x, y, inwardSign, centreX, centreY, twoColumns, twoRows);
        const __m128 same01 =
            _mm_and_ps(_mm_cmpeq_ps(frameX[0], frameX[1]), _mm_cmpeq_ps(frameY[0], frameY[1]));
        const __m128 same12 =
            _mm_and_ps(_mm_cmpeq_ps(frameX[1], frameX[2]), _mm_cmpeq_ps(frameY[1], frameY[2]));
        const __m128 same20 =
            _mm_and_ps(_mm_cmpeq_ps(frameX[2], frameX[0]), _mm_cmpeq_ps(frameY[2], frameY[0]));
        const __m128 numbers =
            _mm_and_ps(_mm_and_ps(_mm_cmpord_ps(frameX[0], frameY[0]), _mm_cmpord_ps(frameX[1], frameY[1])),
                       _mm_cmpord_ps(frameX[2], frameY[2]));
        const __m128 alike = _mm_and_ps(_mm_or_ps(_mm_or_ps(same01, same12), same20), numbers);
        const __m128 near = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(right, absMask), farthest),
                                       _mm_cmplt_ps(_mm_and_ps(bottom, absMask), farthest));
        const __m128 lineOrPoint = _mm_and_ps(_mm_and_ps(alike, near), tested);
        keep = _mm_movemask_ps(
            _mm_andnot_ps(lineOrPoint, _mm_or_ps(_mm_andnot_ps(tested, _mm_castsi128_ps(_mm_set1_epi32(-1))),
                                                 _mm_and_ps(reaches, _mm_or_ps(untested, inside)))));
    }
#endif

  private:
    // Within this many pixels of the framebuffer's corner, whole numbers of pixels fit an int.
    static constexpr float kFarthest = 1.0e8f;
    // A triangle's box wider or higher than this many pixels is kept untested: within it the edge
    // tests' rounding stays far under the margin.
    static constexpr float kLargestTested = 64.0f;

    // By truncation, as rounding the whole way is a library call where the processor has no rounding
    // instruction of its own.
    static int CeilToInt(float value) {
        const int truncated = static_cast<int>(value);
        return truncated + (value > static_cast<float>(truncated) ? 1 : 0);
    }

#if defined(__SSE2__)
    // CeilToInt in lanes, back as floats (the lanes that matter fit an int).
    static __m128 CeilLanes(__m128 value) {
        const __m128i truncated = _mm_cvttps_epi32(value);
        const __m128 up = _mm_cmpgt_ps(value, _mm_cvtepi32_ps(truncated));
        return _mm_cvtepi32_ps(_mm_sub_epi32(truncated, _mm_castps_si128(up)));
    }
    // std::max(a, b) and std::min(a, b) in lanes: b when it compares larger (smaller), else a.
    static __m128 MaxLanes(__m128 a, __m128 b) {
        const __m128 larger = _mm_cmplt_ps(a, b);
        return _mm_or_ps(_mm_and_ps(larger, b), _mm_andnot_ps(larger, a));
    }
    static __m128 MinLanes(__m128 a, __m128 b) {
        const __m128 smaller = _mm_cmplt_ps(b, a);
        return _mm_or_ps(_mm_and_ps(smaller, b), _mm_andnot_ps(smaller, a));
    }
    // Edge(from, to, inwardSign).at(x, y, twoColumns, twoRows) in lanes.
    static void EdgeLanes(__m128 fromX, __m128 fromY, __m128 toX, __m128 toY, __m128 inwardSign, __m128 x,
                          __m128 y, __m128 twoColumns, __m128 twoRows, __m128* inward) {
        const __m128 alongX = _mm_mul_ps(inwardSign, _mm_sub_ps(toX, fromX));
        const __m128 alongY = _mm_mul_ps(inwardSign, _mm_sub_ps(toY, fromY));
        const __m128 reach =
            _mm_mul_ps(_mm_set1_ps(kCentreMargin),
                       _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(alongX, alongX), _mm_mul_ps(alongY, alongY))));
        inward[0] = _mm_add_ps(
            _mm_sub_ps(_mm_mul_ps(alongX, _mm_sub_ps(y, fromY)), _mm_mul_ps(alongY, _mm_sub_ps(x, fromX))),
            reach);
        const __m128 column = _mm_and_ps(twoColumns, alongY);
        const __m128 row = _mm_and_ps(twoRows, alongX);
        inward[1] = _mm_sub_ps(inward[0], column);
        inward[2] = _mm_add_ps(inward[0], row);
        inward[3] = _mm_add_ps(inward[1], row);
    }
    // Whether one of the centres is near all three edges of the triangle x, y, in lanes.
    static __m128 InsideLanes(const __m128* x, const __m128* y, __m128 inwardSign, __m128 centreX,
                              __m128 centreY, __m128 twoColumns, __m128 twoRows) {
        __m128 ab[4], bc[4], ca[4];
        EdgeLanes(x[0], y[0], x[1], y[1], inwardSign, centreX, centreY, twoColumns, twoRows, ab);
        EdgeLanes(x[1], y[1], x[2], y[2], inwardSign, centreX, centreY, twoColumns, twoRows, bc);
        EdgeLanes(x[2], y[2], x[0], y[0], inwardSign, centreX, centreY, twoColumns, twoRows, ca);
        __m128 inside = _mm_setzero_ps();
        for (int k = 0; k < 4; ++k)
            inside = _mm_or_ps(inside,
                               _mm_cmpge_ps(_mm_min_ps(ab[k], _mm_min_ps(bc[k], ca[k])), _mm_setzero_ps()));
        return inside;
    }
#endif

    // Two of the corners in the same place, every coordinate a number.
    static bool TwoCornersAlike(ImVec2 a, ImVec2 b, ImVec2 c) {
        const auto same = [](ImVec2 p, ImVec2 q) { return (p.x == q.x) & (p.y == q.y); };
        const auto number = [](ImVec2 p) { return (p.x == p.x) & (p.y == p.y); };
        return (same(a, b) | same(b, c) | same(c, a)) & number(a) & number(b) & number(c);
    }

    // The lesser of two, as the lanes' minimum takes it: b unless a compares smaller.
    static float Lesser(float a, float b) {
        return a < b ? a : b;
    }

    // How far the four centres tested lie on the inner side of an edge (times the edge's length), the
    // margin added: the first centre, the one a column on (or the first again), the one a row on (or
    // the first again), and the one a column and a row on.
    struct Corners {
        float inward[4];
    };

    // An edge from `from` along `along`, its side toward the inside given by the sign: a point is near
    // it when it lies on the inner side or within the margin of the edge's line. Measured along the
    // edge's normal times the edge's length, the margin is `reach`; the steps to the next column and
    // row follow from the edge's direction.
    struct Edge {
        Edge(ImVec2 from, ImVec2 to, float inwardSign)
            : from(from), along(inwardSign * (to.x - from.x), inwardSign * (to.y - from.y)),
              reach(kCentreMargin * std::sqrt(along.x * along.x + along.y * along.y)) {}
        Corners at(float x, float y, bool twoColumns, bool twoRows) const {
            Corners corners;
            corners.inward[0] = along.x * (y - from.y) - along.y * (x - from.x) + reach;
            const float column = twoColumns ? along.y : 0.0f;
            const float row = twoRows ? along.x : 0.0f;
            corners.inward[1] = corners.inward[0] - column;
            corners.inward[2] = corners.inward[0] + row;
            corners.inward[3] = corners.inward[1] + row;
            return corners;
        }
        ImVec2 from;
        ImVec2 along;
        float reach;
    };

    ImVec2 toPixels(ImVec2 point) const {
        return ImVec2((point.x - _origin.x) * _scale.x, (point.y - _origin.y) * _scale.y);
    }

    ImVec2 _origin;
    ImVec2 _scale;
    // The clip rectangles' scale, and the framebuffer's size in pixels.
    ImVec2 _clipScale;
    ImVec2 _framebuffer;
};

// The back end's viewport is its display size times the framebuffer scale, cut to whole pixels, and
// its projection spreads the display over it. Without a display there is no grid to test against.
std::optional<PixelGrid> PixelGridOf(const ImDrawData& frame) {
    const float width = std::floor(frame.DisplaySize.x * frame.FramebufferScale.x);
    const float height = std::floor(frame.DisplaySize.y * frame.FramebufferScale.y);
    if (!(width > 0.0f && height > 0.0f)) return std::nullopt;
    return PixelGrid(frame.DisplayPos, ImVec2(width / frame.DisplaySize.x, height / frame.DisplaySize.y),
                     frame.FramebufferScale, ImVec2(width, height));
}

} // namespace

unsigned int SplitFrameForDriver(ImDrawData& frame, ImTextureID atlas, ImVec2 whiteUv,
                                 const FrameSplitCallbacks& callbacks, bool dropCentreless,
                                 unsigned int minPlainTriangles, unsigned int trianglesPerFlush) {
    const bool plainRuns = callbacks.beginPlainColour != nullptr && callbacks.endPlainColour != nullptr;
    const unsigned int minPlainIndices = 3 * std::max(minPlainTriangles, 1u);
    const std::optional<PixelGrid> grid = dropCentreless ? PixelGridOf(frame) : std::nullopt;
    CommandWriter writer(callbacks, trianglesPerFlush);
    ImVector<ImDrawCmd> commands;
    unsigned int dropped = 0;
    for (int n = 0; n < frame.CmdListsCount; ++n) {
        ImDrawList& list = *frame.CmdLists[n];
        // Kept triangles move down over dropped ones: `kept` never passes the triangle being read.
        ImDrawIdx* index = list.IdxBuffer.Data;
        unsigned int kept = 0;
        writer.begin(commands);
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) {
                ImDrawCmd moved = command;
                moved.IdxOffset = kept;
                writer.keep(moved);
                continue;
            }
            const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
            const unsigned int end = command.IdxOffset + command.ElemCount;
            // In the kept indices: [written, runStart) is textured or in runs too short to switch for;
            // [runStart, kept) plain.
            unsigned int written = kept;
            unsigned int runStart = written;
            const auto endRun = [&](unsigned int runEnd) {
                if (runEnd - runStart >= minPlainIndices) {
                    writer.indices(command, written, runStart);
                    writer.callback(command, callbacks.beginPlainColour);
                    writer.indices(command, runStart, runEnd);
                    writer.callback(command, callbacks.endPlainColour);
                    written = runEnd;
                }
            };
            // Only the atlas is known to hold exactly white there.
            const bool plainCandidate = plainRuns && command.TextureId == atlas;
            // The triangle at i, kept or left out.
            const auto take = [&](unsigned int i, bool keep) {
                if (!keep) {
                    ++dropped;
                    return;
                }
                const ImDrawIdx a = index[i], b = index[i + 1], c = index[i + 2];
                index[kept] = a;
                index[kept + 1] = b;
                index[kept + 2] = c;
                kept += 3;
                if (!plainCandidate) return;
                if (OnWhite(vertices[a], whiteUv) && OnWhite(vertices[b], whiteUv) &&
                    OnWhite(vertices[c], whiteUv))
                    return;
                endRun(kept - 3);
                runStart = kept;
            };
            unsigned int i = command.IdxOffset;
            const PixelWindow window = grid ? grid->windowOf(command.ClipRect) : PixelWindow();
#if defined(__SSE2__)
            // Four triangles at a time. A triangle's indices are written where the next kept one goes
            // whether it stays or not (no branch to mispredict): the next one kept writes over them, and
            // `kept` never passes the triangle being read.
            if (grid) {
                for (; i + 12 <= end; i += 12) {
                    int keep = 0, white = 0;
                    grid->testFour(vertices, index + i, whiteUv, window, keep, white);
                    for (int lane = 0; lane < 4; ++lane) {
                        const unsigned int at = i + 3 * static_cast<unsigned int>(lane);
                        const ImDrawIdx a = index[at], b = index[at + 1], c = index[at + 2];
                        index[kept] = a;
                        index[kept + 1] = b;
                        index[kept + 2] = c;
                        const unsigned int stays = static_cast<unsigned int>(keep >> lane) & 1u;
                        kept += 3 * stays;
                        dropped += 1 - stays;
                        if (plainCandidate && stays != 0 && ((white >> lane) & 1) == 0) {
                            endRun(kept - 3);
                            runStart = kept;
                        }
                    }
                }
            }
#endif
            for (; i + 3 <= end; i += 3) {
                take(i, !grid || grid->mayCoverACentre(vertices[index[i]].pos, vertices[index[i + 1]].pos,
                                                       vertices[index[i + 2]].pos, window));
            }
            if (plainCandidate) endRun(kept);
            writer.indices(command, written, kept);
        }
        list.CmdBuffer.swap(commands);
        list.IdxBuffer.resize(static_cast<int>(kept));
    }
    frame.TotalIdxCount -= static_cast<int>(3 * dropped);
    return dropped;
}

// ---------------------------------------------------------------------------------------------
// The plain-colour program
// ---------------------------------------------------------------------------------------------

namespace {

// The back end's own vertex shader without the texture coordinates: the same arithmetic gives the
// same positions and colours.
constexpr const char* kPlainVertexShader = "#version 330 core\n"
                                           "uniform mat4 ProjMtx;\n"
                                           "in vec2 Position;\n"
                                           "in vec4 Color;\n"
                                           "out vec4 Frag_Color;\n"
                                           "void main()\n"
                                           "{\n"
                                           "    Frag_Color = Color;\n"
                                           "    gl_Position = ProjMtx * vec4(Position.xy,0,1);\n"
                                           "}\n";
constexpr const char* kPlainFragmentShader = "#version 330 core\n"
                                             "in vec4 Frag_Color;\n"
                                             "out vec4 Out_Color;\n"
                                             "void main()\n"
                                             "{\n"
                                             "    Out_Color = Frag_Color;\n"
                                             "}\n";

// The render thread's: made and deleted where the context is current, read by the callbacks there.
struct PlainColour {
    GLuint program = 0;
    GLint projection = -1;
    // The back end's program the last switch came from, and where its projection is.
    GLuint backEnd = 0;
    GLint backEndProjection = -1;
};
PlainColour plain;

GLuint CompiledShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    LOG_ERROR("The plain-colour shader did not compile: {:s}", log);
    glDeleteShader(shader);
    return 0;
}

void BeginPlainColour(const ImDrawList*, const ImDrawCmd*) {
    if (plain.program == 0) return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (static_cast<GLuint>(current) != plain.backEnd) {
        plain.backEnd = static_cast<GLuint>(current);
        plain.backEndProjection = glGetUniformLocation(plain.backEnd, "ProjMtx");
    }
    float projection[16] = {};
    glGetUniformfv(plain.backEnd, plain.backEndProjection, projection);
    glUseProgram(plain.program);
    glUniformMatrix4fv(plain.projection, 1, GL_FALSE, projection);
}

void EndPlainColour(const ImDrawList*, const ImDrawCmd*) {
    if (plain.program == 0) return;
    glUseProgram(plain.backEnd);
}

void FlushToRasteriser(const ImDrawList*, const ImDrawCmd*) {
    glFlush();
}

} // namespace

void MakePlainColourProgram(const ImDrawList*, const ImDrawCmd*) {
    DeletePlainColourProgram();
    GLint backEnd = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &backEnd);
    const GLint position = glGetAttribLocation(static_cast<GLuint>(backEnd), "Position");
    const GLint color = glGetAttribLocation(static_cast<GLuint>(backEnd), "Color");
    if (position < 0 || color < 0) {
        LOG_ERROR("The GUI's program has no position or colour attribute; shapes keep its texture");
        return;
    }
    const GLuint vertex = CompiledShader(GL_VERTEX_SHADER, kPlainVertexShader);
    const GLuint fragment = CompiledShader(GL_FRAGMENT_SHADER, kPlainFragmentShader);
    if (vertex != 0 && fragment != 0) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // The back end's vertex array feeds the attributes where its own program reads them.
        glBindAttribLocation(program, static_cast<GLuint>(position), "Position");
        glBindAttribLocation(program, static_cast<GLuint>(color), "Color");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE) {
            plain.program = program;
            plain.projection = glGetUniformLocation(program, "ProjMtx");
        } else {
            LOG_ERROR("The plain-colour program did not link");
            glDeleteProgram(program);
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

void DeletePlainColourProgram() {
    if (plain.program != 0) glDeleteProgram(plain.program);
    plain = PlainColour();
}

FrameSplitCallbacks DrawnFrameCallbacks() {
    return FrameSplitCallbacks{BeginPlainColour, EndPlainColour, FlushToRasteriser};
}

} // namespace Process
