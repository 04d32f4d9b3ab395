// Shapes far below a pixel: drawn with fewer corners only when they fit in the tiny extent.
#include "widgets/DrawListAdditions.h"

#include "widgets/DrawListCapture.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Process {
namespace {

using testing::HeadlessGui;

using testing::CaptureCopy;
using testing::SameWritten;
using testing::Written;

// A ring of `corners` points of the radius around `centre`, its first point repeated at the end as
// the droppings close theirs.
std::vector<ImVec2> TinyRing(int corners, float radius, ImVec2 centre = ImVec2(100.0f, 100.0f)) {
    std::vector<ImVec2> ring;
    for (int i = 0; i <= corners; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i % corners) / static_cast<float>(corners);
        ring.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    return ring;
}

// In doubles, so that the expected area holds its bits wherever on the screen the shape sits.
double OutlineArea(const ImVec2* points, int count) {
    double sum = 0.0;
    for (int i = 0, j = count - 1; i < count; j = i++)
        sum +=
            static_cast<double>(points[j].x) * points[i].y - static_cast<double>(points[i].x) * points[j].y;
    return std::fabs(sum) * 0.5;
}

TEST(TinyShapes, AFillDropsCornersOnlyWhenItFitsTheTinyExtent) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    drawList->Flags &= ~ImDrawListFlags_AntiAliasedFill; // plain fills: corners are the vertices
    struct Case {
        const char* what;
        float radius;
        float tinyExtent;
        int corners; // drawn
        ImVec2 centre = ImVec2(100.0f, 100.0f);
    } cases[] = {
        {"tiny ring", 0.8f, 2.0f, 4},
        // Far across the view, where products of whole coordinates would lose the area's bits.
        {"tiny ring far from the corner", 0.3f, 2.0f, 4, ImVec2(1013.7f, 702.3f)},
        {"ring wider than the extent", 1.2f, 2.0f, 11},
        {"no tiny extent", 0.8f, 0.0f, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ImVec2> ring = TinyRing(10, c.radius, c.centre);
        const int count = static_cast<int>(ring.size());
        const Written drawn = CaptureCopy(drawList, [&] {
            AddConvexPolyFilledAtSize(drawList, ring.data(), count, IM_COL32_WHITE, c.tinyExtent);
        });
        EXPECT_EQ(static_cast<int>(drawn.vertices.size()), c.corners);
        if (c.corners == count) {
            EXPECT_TRUE(SameWritten(drawn, CaptureCopy(drawList, [&] {
                                     drawList->AddConvexPolyFilled(ring.data(), count, IM_COL32_WHITE);
                                 })));
        } else {
            std::vector<ImVec2> corners;
            for (const ImDrawVert& vertex : drawn.vertices)
                corners.push_back(vertex.pos);
            const double whole = OutlineArea(ring.data(), count);
            EXPECT_NEAR(OutlineArea(corners.data(), c.corners), whole, 0.005 * whole);
        }
    }
}

TEST(TinyShapes, AThreadKeepsOnlyTheBendsThatShowWhenZoomedOut) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    // Nine points along a line with a sideways wobble of a twentieth of a pixel, bent by two pixels at
    // the fifth.
    std::vector<ImVec2> thread;
    for (int i = 0; i < 9; ++i)
        thread.emplace_back(10.0f + 3.0f * static_cast<float>(i),
                            10.0f + (i % 2 == 0 ? 0.0f : 0.05f) + (i == 4 ? 2.0f : 0.0f));
    const int count = static_cast<int>(thread.size());
    const auto sections = [](const Written& written) {
        return static_cast<int>(written.vertices.size()) / 4 - 2;
    };

    const Written whole = CaptureCopy(drawList, [&] {
        AddPolylineSolidAtSize(drawList, thread.data(), count, IM_COL32_WHITE, 0.5f, 0.0f);
    });
    EXPECT_TRUE(SameWritten(whole, CaptureCopy(drawList, [&] {
                             AddPolylineSolid(drawList, thread.data(), count, IM_COL32_WHITE, 0.5f);
                         })));
    EXPECT_EQ(sections(whole), count);

    // The ends, the bend and the two points beside it (each off the line from the bend to the end).
    const Written thinned = CaptureCopy(drawList, [&] {
        AddPolylineSolidAtSize(drawList, thread.data(), count, IM_COL32_WHITE, 0.5f, 2.0f);
    });
    EXPECT_EQ(sections(thinned), 5);
    const ImVec2 kept[] = {thread[0], thread[3], thread[4], thread[5], thread[8]};
    EXPECT_TRUE(SameWritten(
        thinned, CaptureCopy(drawList, [&] { AddPolylineSolid(drawList, kept, 5, IM_COL32_WHITE, 0.5f); })));
}

TEST(TinyShapes, AShadedStrokeKeepsAPointWhoseWidthOrColourTheLineWouldNotGive) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    // Five points on a straight line, tapering evenly, one colour.
    const ImVec2 points[] = {{10, 10}, {12, 10}, {14, 10}, {16, 10}, {18, 10}};
    struct Case {
        const char* what;
        float middleWidth;
        ImU32 middleColor;
        int sections;
    } cases[] = {
        {"even taper and one colour", 0.6f, IM_COL32(60, 40, 20, 255), 2},
        {"a bulge", 1.4f, IM_COL32(60, 40, 20, 255), 3},
        {"a lighter point and its neighbours", 0.6f, IM_COL32(70, 40, 20, 255), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float widths[] = {1.0f, 0.8f, c.middleWidth, 0.4f, 0.2f};
        ImU32 colors[] = {IM_COL32(60, 40, 20, 255), IM_COL32(60, 40, 20, 255), c.middleColor,
                          IM_COL32(60, 40, 20, 255), IM_COL32(60, 40, 20, 255)};
        const Written thinned = CaptureCopy(
            drawList, [&] { AddPolylineExAtSize(drawList, points, 5, widths, colors, colors, 2.0f); });
        EXPECT_EQ(static_cast<int>(thinned.vertices.size()) / 4 - 2, c.sections);
        const Written whole = CaptureCopy(
            drawList, [&] { AddPolylineExAtSize(drawList, points, 5, widths, colors, colors, 0.0f); });
        EXPECT_TRUE(SameWritten(whole, CaptureCopy(drawList, [&] {
                                 AddPolylineEx(drawList, points, 5, widths, colors, colors);
                             })));
    }
}

} // namespace
} // namespace Process
