/*
 * Checks that paths built point by point draw the same vertices as the direct calls that take
 * whole arrays. The usual pattern is to draw directly, copy the vertices, build the same shape as
 * a path, stroke or fill it, and compare the two copies. Widths and colours are kept in lists
 * beside the library's own path, so the tests also cover when those lists are emptied, that they
 * belong to one draw list, and that they must match the path's points.
 */
#include "widgets/DrawListAdditions.h"

#include "widgets/HeadlessGui.h"
#include "base/FatalExpectation.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process {
namespace {

using testing::HeadlessGui;

// Returns a copy rather than a pointer, because later drawing can grow VtxBuffer and move its
// storage.
std::vector<ImDrawVert> Vertices(const ImDrawList* drawList, int from) {
    return std::vector<ImDrawVert>(drawList->VtxBuffer.Data + from,
                                   drawList->VtxBuffer.Data + drawList->VtxBuffer.Size);
}

// Compares positions and colours, not texture coordinates or indices. The fatal size check leaves
// this helper but not the calling test.
void ExpectSameVertices(const std::vector<ImDrawVert>& actual, const std::vector<ImDrawVert>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].pos.x, expected[i].pos.x) << i;
        EXPECT_FLOAT_EQ(actual[i].pos.y, expected[i].pos.y) << i;
        EXPECT_EQ(actual[i].col, expected[i].col) << i;
    }
}

// The library's path and the three lists beside it are emptied separately, so checking _Path alone
// would miss leftover widths or colours.
void ExpectPathEmpty(const ImDrawList* drawList) {
    EXPECT_EQ(drawList->_Path.Size, 0);
    const PathPointLists& lists = PathPointListsOf(drawList);
    EXPECT_TRUE(lists.colors.empty());
    EXPECT_TRUE(lists.colors2.empty());
    EXPECT_TRUE(lists.thicknesses.empty());
}

const ImVec2 kPoints[] = {{10, 10}, {30, 14}, {50, 40}};
const float kThicknesses[] = {6, 4, 2};
// Colours and widths differ from point to point, so an entry assigned to the wrong point shows up
// in the comparison.
const ImU32 kColors[] = {IM_COL32(90, 60, 30, 255), IM_COL32(100, 70, 40, 255), IM_COL32(110, 80, 50, 255)};
const ImU32 kColors2[] = {IM_COL32(60, 40, 20, 255), IM_COL32(70, 50, 30, 255), IM_COL32(80, 60, 40, 255)};

TEST(PerPointPath, StrokingDrawsThePerPointLineAndEmptiesThePathAndItsLists) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    int from = drawList->VtxBuffer.Size;
    // The direct call comes first and serves as the reference for the path version.
    AddPolylineEx(drawList, kPoints, 3, kThicknesses, kColors, kColors2);
    const std::vector<ImDrawVert> expected = Vertices(drawList, from);

    from = drawList->VtxBuffer.Size;
    for (int i = 0; i < 3; ++i)
        PathLineToEx(drawList, kPoints[i], kThicknesses[i], kColors[i], kColors2[i]);
    PathStrokeEx(drawList);
    ExpectSameVertices(Vertices(drawList, from), expected);
    ExpectPathEmpty(drawList);

    // A single point draws nothing and still leaves everything empty.
    from = drawList->VtxBuffer.Size;
    PathLineToEx(drawList, kPoints[0], 3, kColors[0], kColors2[0]);
    PathStrokeEx(drawList);
    // One point makes no segment, but its entries must still go, or the next path would start with
    // them.
    EXPECT_EQ(drawList->VtxBuffer.Size, from);
    ExpectPathEmpty(drawList);
}

TEST(PerPointPath, ColouredPathStrokesAndFillsLikeTheDirectCalls) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();

    int from = drawList->VtxBuffer.Size;
    AddPolylineMultiColor(drawList, kPoints, 3, kColors, 3.0f);
    const std::vector<ImDrawVert> expectedStroke = Vertices(drawList, from);
    from = drawList->VtxBuffer.Size;
    for (int i = 0; i < 3; ++i)
        PathLineToColored(drawList, kPoints[i], kColors[i]);
    PathStrokeMultiColor(drawList, 3.0f);
    ExpectSameVertices(Vertices(drawList, from), expectedStroke);
    ExpectPathEmpty(drawList);

    const ImVec2 band[] = {{0, 0}, {0, 60}, {30, 5}, {30, 65}};
    // The second point of each pair takes its partner's colour through kFadeMask, so the strip
    // blends across its width as well as along it.
    const ImU32 bandColors[] = {kColors[0], kColors[0] & kFadeMask, kColors[1], kColors[1] & kFadeMask};
    from = drawList->VtxBuffer.Size;
    AddQuadStripMultiColor(drawList, band, 4, bandColors);
    const std::vector<ImDrawVert> expectedBand = Vertices(drawList, from);
    from = drawList->VtxBuffer.Size;
    for (int i = 0; i < 4; ++i)
        PathLineToColored(drawList, band[i], bandColors[i]);
    PathFillStripColored(drawList);
    ExpectSameVertices(Vertices(drawList, from), expectedBand);
    ExpectPathEmpty(drawList);
}

TEST(PerPointPath, PlainPathFillsAndStrokesLikeTheDirectCalls) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    const ImU32 color = IM_COL32(20, 90, 30, 255);

    // The reference holds a fill followed by a stroke in one run of vertices, so the path version
    // below has to draw in the same order.
    int from = drawList->VtxBuffer.Size;
    AddTriangleFanFilled(drawList, kPoints, 3, color);
    AddPolylineSolid(drawList, kPoints, 3, color, 2.0f);
    const std::vector<ImDrawVert> expected = Vertices(drawList, from);

    from = drawList->VtxBuffer.Size;
    for (const ImVec2& p : kPoints)
        drawList->PathLineTo(p);
    PathFillTriangleFan(drawList, color);
    // Filling uses up the path, which is why the points are added again before the stroke.
    EXPECT_EQ(drawList->_Path.Size, 0);
    for (const ImVec2& p : kPoints)
        drawList->PathLineTo(p);
    PathStrokeSolid(drawList, color, 2.0f);
    EXPECT_EQ(drawList->_Path.Size, 0);
    ExpectSameVertices(Vertices(drawList, from), expected);
}

TEST(PerPointPath, EntriesOfAnAbandonedPathDoNotLeakIntoTheNextOne) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    // Built but never stroked; the frame reset drops the points, not our entries.
    PathLineToEx(drawList, ImVec2(1, 1), 50, IM_COL32(255, 0, 0, 255), IM_COL32(255, 0, 0, 255));
    gui.NextFrame();
    // The list is fetched again after the frame change instead of relying on the earlier pointer.
    drawList = gui.DrawList();

    const int from = drawList->VtxBuffer.Size;
    AddPolylineEx(drawList, kPoints, 3, kThicknesses, kColors, kColors2);
    const std::vector<ImDrawVert> expected = Vertices(drawList, from);
    const int pathFrom = drawList->VtxBuffer.Size;
    // If the abandoned entry had survived, there would be four entries for three points, and the
    // first point would be drawn red and 50 wide.
    for (int i = 0; i < 3; ++i)
        PathLineToEx(drawList, kPoints[i], kThicknesses[i], kColors[i], kColors2[i]);
    PathStrokeEx(drawList);
    ExpectSameVertices(Vertices(drawList, pathFrom), expected);
}

TEST(PerPointPath, EachDrawListKeepsItsOwnEntries) {
    HeadlessGui gui;
    ImDrawList* background = ImGui::GetBackgroundDrawList();
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    // The calls alternate between the two lists, so storage shared by both would mix the colours
    // to three entries in one place.
    PathLineToColored(background, ImVec2(0, 0), IM_COL32(1, 2, 3, 255));
    PathLineToColored(foreground, ImVec2(5, 5), IM_COL32(9, 9, 9, 255));
    PathLineToColored(background, ImVec2(10, 0), IM_COL32(4, 5, 6, 255));
    EXPECT_EQ(PathPointListsOf(background).colors,
              (std::vector<ImU32>{IM_COL32(1, 2, 3, 255), IM_COL32(4, 5, 6, 255)}));
    EXPECT_EQ(PathPointListsOf(foreground).colors, (std::vector<ImU32>{IM_COL32(9, 9, 9, 255)}));
    // Stroking both paths leaves neither list with pending points when the test ends.
    PathStrokeMultiColor(background, 1.0f);
    PathStrokeMultiColor(foreground, 1.0f);
}

TEST(PerPointPathDeathTest, StrokingAPathWithPointsThatHaveNoEntriesIsCaught) {
    // The child names its frames from the debug information the test process has already read.
    ::Process::testing::ReadDebugInformationOnce();
    // The path reaches PathStrokeEx with two points but one entry, and the process has to stop
    // there. The empty pattern accepts whatever message is printed, so the test checks the stop
    // and not its wording.
    EXPECT_DEATH(
        {
            HeadlessGui gui;
            ImDrawList* drawList = gui.DrawList();
            PathLineToEx(drawList, ImVec2(0, 0), 2, IM_COL32_WHITE, IM_COL32_WHITE);
            drawList->PathLineTo(ImVec2(10, 10)); // a library point without width or colours
            PathStrokeEx(drawList);
        },
        "");
}

} // namespace
} // namespace Process
