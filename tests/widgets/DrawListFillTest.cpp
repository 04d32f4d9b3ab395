/*
 * Checks the vertices and indices that filled fans, quad strips, glow discs and dashed lines
 * append to an ImGui draw list. Each test creates a HeadlessGui and measures from the buffer sizes
 * read just before the drawing call, so geometry already in the list does not disturb the result.
 * Where index values are compared, the running vertex index read before the call is subtracted
 * first. Dashed lines are instead compared with a second draw list that receives the expected
 * dashes directly.
 */
#include "widgets/DrawListAdditions.h"

#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Process {
namespace {

using testing::HeadlessGui;

// Growth of the two buffers, not their totals; the defaulted equality is what lets EXPECT_EQ
// compare both numbers at once.
struct Counts {
    int vertices;
    int indices;
    bool operator==(const Counts&) const = default;
};

// Reads both sizes, runs the callable and returns the differences. The callable has to draw into
// the same list that is passed here, otherwise the result is zero.
template <class Draw> Counts CountAppended(ImDrawList* drawList, Draw&& draw) {
    const int vertices = drawList->VtxBuffer.Size;
    const int indices = drawList->IdxBuffer.Size;
    draw();
    return {drawList->VtxBuffer.Size - vertices, drawList->IdxBuffer.Size - indices};
}

TEST(TriangleFan, FansFromTheBoundingBoxCentreThroughConsecutivePoints) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    // The centroid would be (3, 1); the bounding-box centre is (5, 5).
    const ImVec2 points[] = {{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    const ImU32 color = IM_COL32(30, 160, 40, 0); // transparent still draws
    const int firstVertex = drawList->VtxBuffer.Size;
    const int firstIndex = drawList->IdxBuffer.Size;
    // Stored indices count from the current command's vertex offset, not from the start of
    // VtxBuffer, so this value and not firstVertex turns them into fan-local numbers.
    const unsigned base = drawList->_VtxCurrentIdx;
    AddTriangleFanFilled(drawList, points, 4, color);

    // Fatal on a mismatch, because the checks below read five vertices through a raw pointer.
    ASSERT_EQ(drawList->VtxBuffer.Size - firstVertex, 5);
    const ImDrawVert* v = drawList->VtxBuffer.Data + firstVertex;
    EXPECT_FLOAT_EQ(v[0].pos.x, 5.0f);
    EXPECT_FLOAT_EQ(v[0].pos.y, 5.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(v[i].col, color);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(v[i + 1].pos.x, points[i].x);

    // Vertex 0 is the centre and the points are 1 to 4, giving three triangles for four points.
    // The fan does not close itself: no triangle joins 4 back to 1, so the outline has to repeat
    // its first point, as it does here.
    const std::vector<unsigned> expected = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    std::vector<unsigned> indices;
    for (int i = firstIndex; i < drawList->IdxBuffer.Size; ++i)
        indices.push_back(drawList->IdxBuffer[i] - base);
    EXPECT_EQ(indices, expected);
}

TEST(TriangleFan, CountsForTinyFans) {
    HeadlessGui gui;
    const ImVec2 points[] = {{1, 1}, {2, 3}, {4, 1}};
    struct Case {
        int count;
        Counts expected;
    };
    // One point: centre and point, no triangle. Two points: one degenerate triangle.
    const Case cases[] = {{0, {0, 0}}, {1, {2, 0}}, {2, {3, 3}}, {3, {4, 6}}};
    // From one point upwards, n points give n + 1 vertices and 3 * (n - 1) indices. Zero points
    // are the exception and must not leave a lone centre behind.
    for (const Case& c : cases) {
        const Counts counts = CountAppended(
            gui.DrawList(), [&] { AddTriangleFanFilled(gui.DrawList(), points, c.count, IM_COL32_WHITE); });
        EXPECT_EQ(counts, c.expected) << c.count << " points";
    }
}

TEST(TriangleFan, FanTooLargeForOneIndexRangeLosesNoTriangle) {
    HeadlessGui gui;
    // More points than the 65536 vertices a 16-bit index can address, so one piece cannot hold the
    // fan.
    constexpr int kCount = 70000;
    std::vector<ImVec2> points;
    for (int i = 0; i < kCount; ++i) {
        // Dividing by kCount - 1 puts the last point at a full turn, back on the first one, which
        // closes the ring.
        const float angle = float(i) * 6.2831853f / float(kCount - 1);
        points.emplace_back(400 + 300 * std::cos(angle), 400 + 300 * std::sin(angle));
    }
    const Counts counts = CountAppended(
        gui.DrawList(), [&] { AddTriangleFanFilled(gui.DrawList(), points.data(), kCount, IM_COL32_WHITE); });
    // The second piece repeats the centre and the boundary point.
    EXPECT_EQ(counts, (Counts{kCount + 1 + 2, 3 * (kCount - 1)}));
    // A vertex offset above zero shows that the rest of the fan went into a new draw command
    // instead of wrapping its indices.
    EXPECT_GT(gui.DrawList()->CmdBuffer.back().VtxOffset, 0u);
}

TEST(QuadStrip, FillsBetweenNeighbouringPairsWithPerPointColours) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    // Points come in pairs, one from each side of the strip: 0 and 1, 2 and 3, 4 and 5.
    const ImVec2 points[] = {{0, 0}, {0, 10}, {5, 0}, {5, 10}, {10, 0}, {10, 10}, {99, 99}};
    const ImU32 colors[] = {IM_COL32(255, 0, 0, 255),
                            IM_COL32(255, 0, 0, 0),
                            IM_COL32(0, 255, 0, 255),
                            IM_COL32(0, 255, 0, 0),
                            IM_COL32(0, 0, 255, 255),
                            IM_COL32(0, 0, 255, 0),
                            IM_COL32_WHITE};
    const int firstVertex = drawList->VtxBuffer.Size;
    const int firstIndex = drawList->IdxBuffer.Size;
    const unsigned base = drawList->_VtxCurrentIdx;
    // The seventh point has no partner and is left out.
    AddQuadStripMultiColor(drawList, points, 7, colors);

    ASSERT_EQ(drawList->VtxBuffer.Size - firstVertex, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(drawList->VtxBuffer[firstVertex + i].col, colors[i]);
    // Two triangles fill the quad between neighbouring pairs and share its diagonal: 0,1,2 and
    // 2,1,3 for the first quad, then the same pattern two vertices further on.
    const std::vector<unsigned> expected = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    std::vector<unsigned> indices;
    for (int i = firstIndex; i < drawList->IdxBuffer.Size; ++i)
        indices.push_back(drawList->IdxBuffer[i] - base);
    EXPECT_EQ(indices, expected);

    EXPECT_EQ(CountAppended(drawList, [&] { AddQuadStripMultiColor(drawList, points, 3, colors); }),
              (Counts{0, 0}))
        << "one pair spans no quad";
}

TEST(GlowDisc, FadesFromTheColourAtTheCentreToTransparentAtSixteenRimPoints) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    const ImU32 color = IM_COL32(250, 200, 90, 180);
    const int firstVertex = drawList->VtxBuffer.Size;
    const Counts counts = CountAppended(drawList, [&] { AddGlowDisc(drawList, ImVec2(100, 50), 20, color); });
    // The centre and 16 rim points make 17 vertices, and 16 triangles make 48 indices. Unlike the
    // triangle fan, the disc closes itself, since an open fan of 16 points would have 15
    // triangles.
    EXPECT_EQ(counts, (Counts{17, 48}));
    const ImDrawVert* v = drawList->VtxBuffer.Data + firstVertex;
    EXPECT_EQ(v[0].col, color);
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(v[i].col, 0u) << "added light fades to nothing, colour and alpha alike";
        EXPECT_NEAR(std::hypot(v[i].pos.x - 100, v[i].pos.y - 50), 20.0f, 0.001f);
    }
}

// The dashes are plain library polylines; the reference draws the expected ones directly.
TEST(DashedLine, AlternatesDashesAndGapsCountedInSteps) {
    HeadlessGui gui;
    const ImVec2 a(100, 100);
    const ImVec2 b(200, 150);
    const ImU32 color = IM_COL32(255, 255, 255, 200);
    // The line from a to b is cut into equal steps, and points are numbered from 0 at a to steps
    // at b. With 10 steps, dash 2 and gap 1, dashes start at 0, 3, 6 and 9, and the last one is
    // cut off at 10.
    struct Case {
        unsigned steps, dash, gap;
        std::vector<std::pair<int, int>> dashes; // first and last point of each drawn dash
    };
    const Case cases[] = {
        {10, 2, 1, {{0, 2}, {3, 5}, {6, 8}, {9, 10}}},
        {10, 2, 0, {{0, 2}, {3, 5}, {6, 8}, {9, 10}}}, // a gap is never shorter than one step
        {10, 2, 3, {{0, 2}, {5, 7}}},                  // the lone last point draws nothing
        {7, 10, 1, {{0, 7}}},                          // a dash cut short by b
        {10, 0, 1, {}},
        {0, 2, 1, {}},
    };
    ImDrawList* drawList = gui.DrawList();
    for (const Case& c : cases) {
        // A standalone list on the same shared data. It needs the reset and a clip rectangle
        // before it can take primitives, and the same flags, because anti-aliasing settings change
        // how many vertices a polyline writes.
        ImDrawList reference(ImGui::GetDrawListSharedData());
        reference._ResetForNewFrame();
        reference.Flags = drawList->Flags;
        reference.PushClipRectFullScreen();
        // The case with zero steps expects no dashes, so its step is never used; the 1 merely
        // avoids a division by zero.
        const ImVec2 step = (b - a) / float(c.steps == 0 ? 1 : c.steps);
        for (const auto& [first, last] : c.dashes) {
            std::vector<ImVec2> dash;
            for (int j = first; j <= last; ++j)
                dash.push_back(a + step * float(j));
            reference.AddPolyline(dash.data(), int(dash.size()), color, ImDrawFlags_None, 2.0f);
        }

        // The list keeps the dashes of earlier cases, so every case compares from its own starting
        // vertex, while the reference list starts empty.
        const int firstVertex = drawList->VtxBuffer.Size;
        AddDashedLine(drawList, a, b, color, 2.0f, c.steps, c.dash, c.gap);
        SCOPED_TRACE(::testing::Message() << c.steps << " steps, dash " << c.dash << ", gap " << c.gap);
        ASSERT_EQ(drawList->VtxBuffer.Size - firstVertex, reference.VtxBuffer.Size);
        for (int i = 0; i < reference.VtxBuffer.Size; ++i) {
            EXPECT_NEAR(drawList->VtxBuffer[firstVertex + i].pos.x, reference.VtxBuffer[i].pos.x, 0.001f);
            EXPECT_NEAR(drawList->VtxBuffer[firstVertex + i].pos.y, reference.VtxBuffer[i].pos.y, 0.001f);
        }
        // Points left in the path would become part of whatever path is built next on this list.
        EXPECT_EQ(drawList->_Path.Size, 0);
    }
    // Alpha 0 writes nothing here, in contrast to the triangle fan above, which keeps its geometry
    // for a transparent colour.
    EXPECT_EQ(
        CountAppended(drawList, [&] { AddDashedLine(drawList, a, b, IM_COL32(255, 0, 0, 0), 2, 10, 2, 1); }),
        (Counts{0, 0}))
        << "transparent dashes are skipped";
}

} // namespace
} // namespace Process
