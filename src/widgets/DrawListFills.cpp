// Filled shapes and dashed lines.
#include "widgets/DrawListAdditions.h"
#include "widgets/DrawListWriting.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Process {

// ---------------------------------------------------------------------------------------------
// Triangle fan

void AddTriangleFanFilled(ImDrawList* drawList, const ImVec2* points, int count, ImU32 color) {
    // An empty outline has no first point to start the box from, so it must leave before the read
    // below.
    if (count <= 0) return;
    ImVec2 lo = points[0];
    ImVec2 hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = ImMin(lo, points[i]);
        hi = ImMax(hi, points[i]);
    }
    // The middle of the bounding box, not the mean of the points, so points crowded on one side
    // don't pull it over. The outline has to be visible in full from here, or triangles overlap or
    // spill outside it.
    const ImVec2 center((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    // The font texture's white texel leaves the vertex colours unchanged when they are multiplied
    // by the texture.
    const ImVec2 uv = drawList->_Data->TexUvWhitePixel;

    // A fan too large for one primitive continues in a new piece with its own copy of the centre,
    // starting at the last point of the previous piece.
    constexpr int kMaxPointsPerPiece = kMaxVerticesPerPrimitive - 1;
    int first = 0;
    for (;;) {
        // With room for 4 points a piece, 7 points would go out as 0 to 3 and then 3 to 6; sharing
        // point 3 keeps the triangle between the pieces from going missing.
        const int last = ImMin(count - 1, first + kMaxPointsPerPiece - 1);
        const int pointCount = last - first + 1;
        const int vertexCount = pointCount + 1;
        // One triangle per neighbouring pair of points, so the fan stays open: 5 points give 4
        // triangles, 12 indices. A closed outline needs its first point repeated at the end.
        const int indexCount = 3 * (pointCount - 1);
        const unsigned base = ReservePrimitive(drawList, indexCount, vertexCount);

        ImDrawVert* vertex = drawList->_VtxWritePtr;
        // The centre must go first, since the triangles below take it as vertex `base` and the
        // points from `base + 1` on.
        WriteVertex(vertex, center, uv, color);
        for (int i = first; i <= last; ++i)
            WriteVertex(vertex, points[i], uv, color);
        ImDrawIdx* index = drawList->_IdxWritePtr;
        for (unsigned i = 0; i + 1 < static_cast<unsigned>(pointCount); ++i)
            WriteTriangle(index, base, base + 1 + i, base + 2 + i);
        CommitPrimitive(drawList, indexCount, vertexCount);

        if (last == count - 1) return;
        first = last;
    }
}

// ---------------------------------------------------------------------------------------------
// Quad strip

void AddQuadStripMultiColor(ImDrawList* drawList, const ImVec2* points, int count, const ImU32* colors) {
    // Points come as pairs across the strip; an odd last point is dropped, and a single pair spans
    // no area.
    const int pairs = count / 2;
    if (pairs < 2) return;
    const ImVec2 uv = drawList->_Data->TexUvWhitePixel;

    // Pieces of a long strip share their boundary pair.
    constexpr int kMaxPairsPerPiece = kMaxVerticesPerPrimitive / 2;
    int first = 0;
    for (;;) {
        const int last = ImMin(pairs - 1, first + kMaxPairsPerPiece - 1);
        const int pieceCount = last - first + 1;
        const int vertexCount = 2 * pieceCount;
        // Two triangles per gap between pairs: 3 pairs take 6 vertices and 12 indices.
        const int indexCount = 6 * (pieceCount - 1);
        const unsigned base = ReservePrimitive(drawList, indexCount, vertexCount);

        ImDrawVert* vertex = drawList->_VtxWritePtr;
        for (int i = 2 * first; i <= 2 * last + 1; ++i)
            WriteVertex(vertex, points[i], uv, colors[i]);
        ImDrawIdx* index = drawList->_IdxWritePtr;
        for (unsigned pair = 0; pair + 1 < static_cast<unsigned>(pieceCount); ++pair) {
            const unsigned upper = base + 2 * pair;
            const unsigned lower = upper + 1;
            // Both triangles share the diagonal from `lower` to the next pair's upper vertex: the
            // first quad is 0, 1, 2 and 2, 1, 3.
            WriteTriangle(index, upper, lower, upper + 2);
            WriteTriangle(index, upper + 2, lower, lower + 2);
        }
        CommitPrimitive(drawList, indexCount, vertexCount);

        if (last == pairs - 1) return;
        first = last;
    }
}

// ---------------------------------------------------------------------------------------------
// Glow disc

namespace {
constexpr int kGlowRimPoints = 16;

const std::array<ImVec2, kGlowRimPoints>& GlowRimDirections() {
    // Computed on the first call and reused, so later discs cost no trigonometry.
    static const std::array<ImVec2, kGlowRimPoints> directions = [] {
        std::array<ImVec2, kGlowRimPoints> result;
        for (int i = 0; i < kGlowRimPoints; ++i) {
            const float angle = static_cast<float>(i) * (IM_PI * 2.0f / kGlowRimPoints);
            result[i] = ImVec2(std::cos(angle), std::sin(angle));
        }
        return result;
    }();
    return directions;
}
} // namespace

void AddGlowDisc(ImDrawList* drawList, ImVec2 center, float radius, ImU32 color) {
    const auto& directions = GlowRimDirections();
    const ImVec2 uv = drawList->_Data->TexUvWhitePixel;
    // The glow is drawn with premultiplied colours (added light): a rim that kept its colour with no
    // alpha would still add that colour in full, a hard disc. Nothing at all is added at the rim.
    constexpr ImU32 rimColor = 0;
    constexpr int kVertexCount = kGlowRimPoints + 1;
    constexpr int kIndexCount = kGlowRimPoints * 3;
    const unsigned base = ReservePrimitive(drawList, kIndexCount, kVertexCount);

    ImDrawVert* vertex = drawList->_VtxWritePtr;
    WriteVertex(vertex, center, uv, color);
    for (const ImVec2& direction : directions)
        WriteVertex(vertex, center + direction * radius, uv, rimColor);
    ImDrawIdx* index = drawList->_IdxWritePtr;
    for (unsigned i = 0; i < kGlowRimPoints; ++i)
        WriteTriangle(index, base, base + 1 + i, base + 1 + (i + 1) % kGlowRimPoints);
    CommitPrimitive(drawList, kIndexCount, kVertexCount);
}

// ---------------------------------------------------------------------------------------------
// Dashed line

void AddDashedLine(ImDrawList* drawList, ImVec2 a, ImVec2 b, ImU32 color, float thickness, unsigned steps,
                   unsigned dashSteps, unsigned gapSteps) {
    // Zero steps would divide by zero below.
    if ((color & IM_COL32_A_MASK) == 0 || steps == 0 || dashSteps == 0) return;
    const ImVec2 step = (b - a) / static_cast<float>(steps);
    // Borrows the draw list's own path as scratch, so a path the caller has begun but not stroked
    // is lost.
    ImVector<ImVec2>& path = drawList->_Path;
    const auto strokeDash = [&] {
        drawList->AddPolyline(path.Data, path.Size, color, ImDrawFlags_None, thickness);
        path.resize(0);
    };

    path.resize(0);
    unsigned pointsInDash = 0;
    unsigned gapCounter = 0;
    // 64-bit so that a step count at the top of the unsigned range still ends the walk.
    for (std::uint64_t j = 0; j <= steps; ++j) {
        // Measured from `a` each time rather than added up, so rounding errors don't accumulate
        // along the line.
        const ImVec2 q = a + step * static_cast<float>(j);
        if (pointsInDash < dashSteps) {
            path.push_back(q);
            ++pointsInDash;
        } else if (gapCounter == 0) {
            // This point closes the dash, making it `dashSteps` steps long. With 2 dash steps and
            // 2 gap steps, points 0, 1 and 2 form a dash, 3 is skipped and 4 starts the next.
            path.push_back(q);
            strokeDash();
            gapCounter = 1;
        } else if (gapCounter < gapSteps) {
            ++gapCounter;
        } else {
            path.resize(0);
            path.push_back(q);
            pointsInDash = 1;
            gapCounter = 0;
        }
    }
    // Draws a dash cut short by the end of the line. If the walk ended inside a gap the path is
    // empty, and the library draws nothing for fewer than two points.
    strokeDash();
}

} // namespace Process
