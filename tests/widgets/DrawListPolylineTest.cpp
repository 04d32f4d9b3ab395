/*
 * Checks the geometry of thick anti-aliased polylines in their three forms: one colour, per-point
 * widths with two side colours, and per-point colours. The expected layout is a row of sections
 * with four vertices each, running from right fringe over right and left core edge to left fringe,
 * with one section per point and a cap section at either end. Drawing goes through Capture, which
 * hands back the added vertices and indices for comparison. The last tests cover lines too long
 * for one index range, which are split into pieces or end the process.
 */
#include "widgets/DrawListAdditions.h"

#include "base/FatalExpectation.h"
#include "widgets/DrawListCapture.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process {
namespace {

using testing::Appended;
using testing::Capture;
using testing::HeadlessGui;

// Wide enough for rounding in the joint calculation and for expected values written with four
// decimals, such as 1.4142.
constexpr float kTolerance = 0.01f;

void ExpectNear(ImVec2 actual, ImVec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

enum class Kind { Solid, PerPoint, MultiColor };

// Draws the same line in whichever form is asked for, with one colour and a width of 3 throughout,
// so that the forms can share one table of expected counts.
void DrawPolyline(ImDrawList* drawList, Kind kind, const ImVec2* points, int count, ImU32 color) {
    // The spare element keeps the vectors from being empty when count is 0, so data() still points
    // at real storage.
    const std::vector<ImU32> colors(static_cast<size_t>(count) + 1, color);
    const std::vector<float> thicknesses(static_cast<size_t>(count) + 1, 3.0f);
    switch (kind) {
    case Kind::Solid:
        AddPolylineSolid(drawList, points, count, color, 3.0f);
        break;
    case Kind::PerPoint:
        AddPolylineEx(drawList, points, count, thicknesses.data(), colors.data(), colors.data());
        break;
    case Kind::MultiColor:
        AddPolylineMultiColor(drawList, points, count, colors.data(), 3.0f);
        break;
    }
}

TEST(ThickPolyline, WritesFourVerticesPerPointPlusCapsAndNothingBelowTwoPoints) {
    HeadlessGui gui;
    const ImVec2 points[] = {{10, 10}, {40, 12}, {70, 30}, {90, 80}, {60, 120}};
    // From two points upwards, n points give 4 * (n + 2) vertices, the 2 being the caps, and 18 *
    // (n + 1) indices. Five points therefore give 28 and 108. Fewer than two points give nothing.
    struct Case {
        Kind kind;
        int count;
        ImU32 color;
        int vertices;
        int indices;
    };
    const Case cases[] = {
        {Kind::Solid, 2, IM_COL32(255, 0, 0, 255), 16, 54},
        {Kind::Solid, 5, IM_COL32(255, 0, 0, 255), 28, 108},
        {Kind::PerPoint, 2, IM_COL32(0, 255, 0, 255), 16, 54},
        {Kind::PerPoint, 5, IM_COL32(0, 255, 0, 255), 28, 108},
        {Kind::MultiColor, 3, IM_COL32(0, 0, 255, 255), 20, 72},
        // A transparent line still writes its geometry.
        {Kind::Solid, 2, IM_COL32(255, 255, 255, 0), 16, 54},
        {Kind::MultiColor, 2, IM_COL32(255, 255, 255, 0), 16, 54},
        {Kind::Solid, 1, IM_COL32(255, 0, 0, 255), 0, 0},
        {Kind::PerPoint, 1, IM_COL32(255, 0, 0, 255), 0, 0},
        {Kind::MultiColor, 0, IM_COL32(255, 0, 0, 255), 0, 0},
    };
    for (const Case& c : cases) {
        const Appended added =
            Capture(gui.DrawList(), [&] { DrawPolyline(gui.DrawList(), c.kind, points, c.count, c.color); });
        // A scoped enum has no stream output of its own, hence the cast to int.
        EXPECT_EQ(added.vertexCount, c.vertices) << "kind " << int(c.kind) << ", " << c.count << " points";
        EXPECT_EQ(int(added.indices.size()), c.indices)
            << "kind " << int(c.kind) << ", " << c.count << " points";
    }
}

TEST(ThickPolyline, TwoPointSolidLineHasSquareFadingCapsAndAnOpaqueCoreOfItsThickness) {
    HeadlessGui gui;
    const ImVec2 points[] = {{10, 20}, {30, 20}};
    const ImU32 color = IM_COL32(200, 100, 50, 255);
    // Clears the alpha byte and keeps red, green and blue, so the edge fades out without shifting
    // towards black.
    const ImU32 faded = color & 0x00FFFFFF;
    const Appended added =
        Capture(gui.DrawList(), [&] { AddPolylineSolid(gui.DrawList(), points, 2, color, 4.0f); });
    ASSERT_EQ(added.vertexCount, 16);

    // Travelling right on a screen whose y points down, the right-hand side is +y. Half width 2,
    // fringe 1; the caps sit one fringe width beyond the end points.
    const float sectionX[] = {9, 10, 30, 31};
    // Around y 20, the half width of 2 gives core edges at 22 and 18, and the fringe of 1 adds 23
    // and 17.
    const float vertexY[] = {23, 22, 18, 17};
    for (int section = 0; section < 4; ++section) {
        const bool cap = section == 0 || section == 3;
        for (int v = 0; v < 4; ++v) {
            const ImDrawVert& vertex = added.vertices[section * 4 + v];
            ExpectNear(vertex.pos, ImVec2(sectionX[section], vertexY[v]), "vertex position");
            // Cap sections are faded across their whole width; at the points themselves just the
            // two outer vertices are.
            const bool fringe = cap || v == 0 || v == 3;
            EXPECT_EQ(vertex.col, fringe ? faded : color) << "section " << section << " vertex " << v;
            // Sampling the white pixel of the font texture leaves the vertex colour unchanged.
            ExpectNear(vertex.uv, gui.DrawList()->_Data->TexUvWhitePixel, "white pixel");
        }
    }
    // A join between two sections has three bands, right fringe, core and left fringe, with two
    // triangles each, hence 18 indices. The bands are not all cut along the same diagonal: the
    // start cap's right fringe is split along 0-5 and the end cap's left fringe along 10-15, while
    // the middle join uses 5-8 and 7-10. Changing a diagonal changes how the fade is interpolated
    // across that corner.
    const std::vector<unsigned> expectedIndices = {
        0, 1, 5,  4,  0, 5,  1, 2,  5,  6,  5,  2,  2,  3,  6,  6,  3,  7,  // start cap to first point
        4, 5, 8,  8,  5, 9,  5, 6,  9,  10, 9,  6,  6,  7,  10, 10, 7,  11, // first to last point
        8, 9, 12, 12, 9, 13, 9, 10, 13, 14, 13, 10, 10, 11, 15, 14, 10, 15, // last point to end cap
    };
    EXPECT_EQ(added.indices, expectedIndices);

    // With a point between, the joins between points are alike, each four vertices on from the last.
    const ImVec2 three[] = {{10, 20}, {30, 20}, {50, 20}};
    const Appended longer =
        Capture(gui.DrawList(), [&] { AddPolylineSolid(gui.DrawList(), three, 3, color, 4.0f); });
    // The start cap join and the first join between points are the same as in the two-point line.
    std::vector<unsigned> expectedLonger(expectedIndices.begin(), expectedIndices.begin() + 36);
    // Repeats the middle join one section further on, so 4,5,8 becomes 8,9,12.
    for (int i = 18; i < 36; ++i)
        expectedLonger.push_back(expectedIndices[static_cast<size_t>(i)] + 4);
    // The end cap join moves by the same four vertices, because the extra point adds one section
    // before it.
    for (int i = 36; i < 54; ++i)
        expectedLonger.push_back(expectedIndices[static_cast<size_t>(i)] + 4);
    EXPECT_EQ(longer.indices, expectedLonger);
}

TEST(ThickPolyline, PerPointLineTakesEachPointsWidthAndSideColoursAndTapersAtItsEnd) {
    HeadlessGui gui;
    const ImVec2 points[] = {{0, 0}, {10, 0}, {20, 0}};
    // Neighbouring widths and the colours of the two sides all differ, so a width taken from the
    // wrong point or swapped sides cannot go unnoticed.
    const float thicknesses[] = {2, 6, 4};
    const ImU32 right[] = {IM_COL32(255, 0, 0, 255), IM_COL32(200, 0, 0, 255), IM_COL32(150, 0, 0, 128)};
    const ImU32 left[] = {IM_COL32(0, 0, 255, 255), IM_COL32(0, 0, 200, 255), IM_COL32(0, 0, 150, 128)};
    const Appended added = Capture(gui.DrawList(), [&] {
        AddPolylineEx(gui.DrawList(), points, 3, thicknesses, right, left, kFadeMask);
    });
    // Three points and two caps make five sections, numbered 0 to 4; the checks below read up to
    // vertex 19.
    ASSERT_EQ(added.vertexCount, 20);
    const ImDrawVert* v = added.vertices;

    // Start cap: square, the first point's half width, all faded.
    ExpectNear(v[1].pos, ImVec2(-1, 1), "start cap core, right side");
    ExpectNear(v[2].pos, ImVec2(-1, -1), "start cap core, left side");
    EXPECT_EQ(v[0].col, right[0] & kFadeMask);
    EXPECT_EQ(v[1].col, right[0] & kFadeMask);
    EXPECT_EQ(v[2].col, left[0] & kFadeMask);
    EXPECT_EQ(v[3].col, left[0] & kFadeMask);

    for (int k = 0; k < 3; ++k) {
        // Section 0 is the start cap, so point k is found in section k + 1.
        const ImDrawVert* section = v + 4 * (k + 1);
        // Half widths are 1, 3 and 2. For the middle point that puts the core edges at y 3 and -3
        // and the fringe at 4 and -4.
        const float half = thicknesses[k] / 2;
        ExpectNear(section[0].pos, ImVec2(points[k].x, half + 1), "right fringe");
        ExpectNear(section[1].pos, ImVec2(points[k].x, half), "right core edge");
        ExpectNear(section[2].pos, ImVec2(points[k].x, -half), "left core edge");
        ExpectNear(section[3].pos, ImVec2(points[k].x, -half - 1), "left fringe");
        EXPECT_EQ(section[0].col, right[k] & kFadeMask);
        EXPECT_EQ(section[1].col, right[k]);
        EXPECT_EQ(section[2].col, left[k]);
        EXPECT_EQ(section[3].col, left[k] & kFadeMask);
    }

    // End cap: the core closes to a point one fringe width past the last point.
    ExpectNear(v[17].pos, ImVec2(21, 0), "end cap tip");
    ExpectNear(v[18].pos, ImVec2(21, 0), "end cap tip");
    ExpectNear(v[16].pos, ImVec2(21, 1), "end cap fringe");
    ExpectNear(v[19].pos, ImVec2(21, -1), "end cap fringe");
    // The two tip vertices share a position but keep the faded colour of their own side.
    EXPECT_EQ(v[17].col, right[2] & kFadeMask);
    EXPECT_EQ(v[18].col, left[2] & kFadeMask);
}

TEST(ThickPolyline, MultiColorLineColoursEachSectionByItsPoint) {
    HeadlessGui gui;
    const ImVec2 points[] = {{0, 0}, {10, 0}, {20, 0}};
    const ImU32 colors[] = {IM_COL32(10, 20, 30, 255), IM_COL32(40, 50, 60, 200), IM_COL32(70, 80, 90, 100)};
    const Appended added =
        Capture(gui.DrawList(), [&] { AddPolylineMultiColor(gui.DrawList(), points, 3, colors, 2.0f); });
    ASSERT_EQ(added.vertexCount, 20);
    // This form has one colour per point, so both core edges carry it and both fringe vertices its
    // faded version.
    for (int k = 0; k < 3; ++k) {
        const ImDrawVert* section = added.vertices + 4 * (k + 1);
        EXPECT_EQ(section[0].col, colors[k] & kFadeMask);
        EXPECT_EQ(section[1].col, colors[k]);
        EXPECT_EQ(section[2].col, colors[k]);
        EXPECT_EQ(section[3].col, colors[k] & kFadeMask);
    }
    // A cap has no colour of its own and takes the faded colour of the point next to it.
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(added.vertices[v].col, colors[0] & kFadeMask);
        EXPECT_EQ(added.vertices[16 + v].col, colors[2] & kFadeMask);
    }
    // Unlike the per-point line, both ends are square.
    ExpectNear(added.vertices[17].pos, ImVec2(21, 1), "end cap core");
    ExpectNear(added.vertices[18].pos, ImVec2(21, -1), "end cap core");
}

TEST(ThickPolyline, JointsWidenAtCornersAndCollapseWhereTheDirectionVanishes) {
    HeadlessGui gui;
    // The joint's position is checked through its two core vertices. At the right angle the line
    // runs right and then down, so the right side is the inside of the bend: from the corner (10,
    // 0) it moves by (-1, 1) to (9, 1), and the left side moves the opposite way to (11, -1).
    struct Case {
        const char* name;
        std::vector<ImVec2> points;
        int point; // whose section is checked
        ImVec2 rightCore;
        ImVec2 leftCore;
    };
    const Case cases[] = {
        // The core's corners meet the edges of both segments (a miter): half width 1 times sqrt(2).
        {"right angle", {{0, 0}, {10, 0}, {10, 10}}, 1, {9, 1}, {11, -1}},
        {"straight", {{0, 0}, {10, 0}, {20, 0}}, 1, {10, 1}, {10, -1}},
        {"full reversal", {{0, 0}, {10, 0}, {0, 0}}, 1, {10, 0}, {10, 0}},
        // The zero-length segment has no direction; the joint uses the other one, still widened.
        {"zero-length segment after", {{0, 0}, {10, 0}, {10, 0}}, 1, {10, 1.4142f}, {10, -1.4142f}},
        {"zero-length last segment", {{0, 0}, {10, 0}, {10, 0}}, 2, {10, 0}, {10, 0}},
        {"between two zero-length segments", {{0, 0}, {10, 0}, {10, 0}, {10, 0}}, 2, {10, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        const Appended added = Capture(gui.DrawList(), [&] {
            AddPolylineSolid(gui.DrawList(), c.points.data(), int(c.points.size()), IM_COL32_WHITE, 2.0f);
        });
        const ImDrawVert* section = added.vertices + 4 * (c.point + 1);
        SCOPED_TRACE(c.name);
        ExpectNear(section[1].pos, c.rightCore, "right core edge");
        ExpectNear(section[2].pos, c.leftCore, "left core edge");
        // Equal core positions mark the cases where the joint has collapsed. The fringe must then
        // fall on the same point, as there is no direction left to push it outwards.
        if (c.rightCore.x == c.leftCore.x && c.rightCore.y == c.leftCore.y) {
            ExpectNear(section[0].pos, c.rightCore, "collapsed fringe");
            ExpectNear(section[3].pos, c.rightCore, "collapsed fringe");
        }
    }
}

// Checks that every index of every draw command of the list lands on a vertex of the list.
void ExpectIndicesAddressTheirCommandsVertices(const ImDrawList* drawList) {
    for (const ImDrawCmd& command : drawList->CmdBuffer) {
        for (unsigned i = 0; i < command.ElemCount; ++i) {
            // A stored index is relative to its command, so the command's vertex offset has to be
            // added before it can be compared with the size of the whole buffer.
            const unsigned vertex = command.VtxOffset + drawList->IdxBuffer[int(command.IdxOffset + i)];
            // Being fatal, this stops at the first bad index instead of reporting thousands of
            // them.
            ASSERT_LT(vertex, unsigned(drawList->VtxBuffer.Size));
        }
    }
}

TEST(ThickPolyline, LineTooLargeForOneIndexRangeContinuesSeamlesslyUnderANewVertexOffset) {
    HeadlessGui gui;
    // Unsplit, this line would need 4 * 20002 = 80008 vertices, more than the 65536 a 16-bit index
    // can address.
    constexpr int kCount = 20000;
    std::vector<ImVec2> points;
    // Rows of 1000 points with a small zigzag, so that neighbouring points never coincide and
    // every segment has a direction.
    for (int i = 0; i < kCount; ++i)
        points.emplace_back(float(i % 1000), float(i / 1000) * 10.0f + (i % 2));
    ImDrawList* drawList = gui.DrawList();
    const Appended added =
        Capture(drawList, [&] { AddPolylineSolid(drawList, points.data(), kCount, IM_COL32_WHITE, 2.0f); });

    // Two pieces: the boundary point's section is written in both, with no caps between them.
    EXPECT_EQ(added.vertexCount, 4 * (kCount + 2) + 4);
    // The split repeats a section but adds no join, so the index count is that of an unsplit line:
    // 18 * 20001 = 360018.
    EXPECT_EQ(int(added.indices.size()), 18 * (kCount + 1));
    EXPECT_GE(drawList->CmdBuffer.Size, 2);
    EXPECT_GT(drawList->CmdBuffer.back().VtxOffset, 0u);
    ExpectIndicesAddressTheirCommandsVertices(drawList);

    // The first piece holds the start cap and points 0..16381; the second starts again at 16381.
    const ImDrawVert* endOfFirst = added.vertices + 4 * 16382;
    const ImDrawVert* startOfSecond = added.vertices + 4 * 16383;
    for (int v = 0; v < 4; ++v) {
        ExpectNear(endOfFirst[v].pos, startOfSecond[v].pos, "seam vertex");
        EXPECT_EQ(endOfFirst[v].col, startOfSecond[v].col);
    }
    // A cap would be faded in its core vertices too, so a full white core vertex shows that the
    // second piece starts with a plain point section.
    EXPECT_EQ(startOfSecond[1].col, IM_COL32_WHITE) << "no fading cap at the seam";
}

TEST(ThickPolylineDeathTest, OverflowingADrawListWithoutVertexOffsetsIsCaught) {
    // The child names its frames from the debug information the test process has already read.
    ::Process::testing::ReadDebugInformationOnce();
    // All the points coincide, since the number of vertices is what matters here and not the
    // shape. The empty pattern accepts any message, so what is checked is that the process ends.
    EXPECT_DEATH(
        {
            HeadlessGui gui(false);
            std::vector<ImVec2> points(20000, ImVec2(5, 5));
            AddPolylineSolid(gui.DrawList(), points.data(), int(points.size()), IM_COL32_WHITE, 1.0f);
        },
        "");
}

} // namespace
} // namespace Process
