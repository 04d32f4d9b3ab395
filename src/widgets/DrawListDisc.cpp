// The disc of DrawListDisc.h: the library's circle, its inside's fan then laid out again as nested
// triangles over the same corners.
#include "widgets/DrawListDisc.h"

namespace Process {
namespace {

// The corners of the circle just written, in rim order: corner k is vertex `first` + `stride` x k
// (with the 16-bit index's wrap, as the library writes it).
struct RimCorners {
    unsigned first;
    unsigned stride;
    int count;
    ImDrawIdx operator[](int corner) const {
        return static_cast<ImDrawIdx>(first + stride * static_cast<unsigned>(corner % count));
    }
};

// The triangle from corner `from` to the middle corner of the rim between it and `to`, and so on
// down each half; `to` may be `count`, the first corner again. Each triangle keeps the rim's turn.
void WriteNestedArc(ImDrawIdx*& out, const RimCorners& rim, int from, int to) {
    if (to - from < 2) return;
    const int middle = (from + to) / 2;
    out[0] = rim[from];
    out[1] = rim[middle];
    out[2] = rim[to];
    out += 3;
    WriteNestedArc(out, rim, from, middle);
    WriteNestedArc(out, rim, middle, to);
}

} // namespace

void AddDiscFilled(ImDrawList* drawList, ImVec2 center, float radius, ImU32 color, int segments) {
    const int before = drawList->IdxBuffer.Size;
    drawList->AddCircleFilled(center, radius, color, segments);
    const int written = drawList->IdxBuffer.Size - before;
    if (written <= 0) return;
    // The library's fill writes its fan first: (count - 2) triangles from corner 0, then, when
    // anti-aliased, six indices of fringe a corner, the fill's corners being every other vertex.
    const bool antiAliased = (drawList->Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    const int count = antiAliased ? (written + 6) / 9 : written / 3 + 2;
    ImDrawIdx* out = drawList->IdxBuffer.Data + before;
    const RimCorners rim{out[0], antiAliased ? 2u : 1u, count};
    // The triangle across the disc between three corners a third of the rim apart, then each third.
    const int second = count / 3;
    const int third = 2 * count / 3;
    out[0] = rim[0];
    out[1] = rim[second];
    out[2] = rim[third];
    out += 3;
    WriteNestedArc(out, rim, 0, second);
    WriteNestedArc(out, rim, second, third);
    WriteNestedArc(out, rim, third, count);
}

} // namespace Process
