// A disc (DrawListDisc.h) must be the library's circle to the pixel: the same vertices and fringe, its
// inside a whole triangulation of the same rim, and through the real driver the same picture.
#include "widgets/DrawListDisc.h"

#include "display/DriverWindow.h"
#include "widgets/DrawListCapture.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern "C" {
void __real__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(ImDrawList* self, const ImVec2& center,
                                                          float radius, ImU32 color, int segments);
}

namespace Process {
namespace {

using testing::HeadlessGui;
using testing::StartFreshList;

// Twice the signed area of a triangle of the list's vertices.
float TwiceArea(const ImDrawList& list, const unsigned* corners) {
    const ImVec2 a = list.VtxBuffer[corners[0]].pos;
    const ImVec2 b = list.VtxBuffer[corners[1]].pos;
    const ImVec2 c = list.VtxBuffer[corners[2]].pos;
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(DiscFill, IsTheLibrarysCircleWithItsInsideCutIntoAWholeTriangulationOfTheSameRim) {
    HeadlessGui gui;
    const ImDrawList& frame = *ImGui::GetBackgroundDrawList();
    const ImU32 color = IM_COL32(33, 33, 33, 255);
    struct Case {
        int segments;
        float radius;
        int filler; // vertices already in the list: 65,530 takes the disc past a vertex offset
    };
    // The library's own segment count (0), the fewest, odd and even counts, the most written our way and
    // more; a tiny radius, no radius, and a disc written across a new vertex offset.
    const Case cases[] = {{24, 20.0f, 0},   {3, 5.0f, 0},   {4, 5.0f, 0},      {5, 7.5f, 0},
                          {7, 12.25f, 0},   {12, 3.0f, 0},  {31, 40.0f, 0},    {64, 90.0f, 0},
                          {100, 200.0f, 0}, {0, 20.0f, 0},  {0, 150.0f, 0},    {24, 0.3f, 0},
                          {24, 0.0f, 0},    {24, -1.0f, 0}, {24, 20.0f, 65530}};
    for (const bool antiAliased : {true, false}) {
        for (const Case& one : cases) {
            SCOPED_TRACE(std::to_string(one.segments) + " segments, radius " + std::to_string(one.radius) +
                         (antiAliased ? ", anti-aliased" : ", plain") + ", " + std::to_string(one.filler) +
                         " vertices before");
            const ImVec2 center(301.37f, 187.81f);
            ImDrawList library(nullptr);
            ImDrawList disc(nullptr);
            StartFreshList(library, frame, antiAliased, one.filler);
            StartFreshList(disc, frame, antiAliased, one.filler);
            const int before = library.IdxBuffer.Size;
            __real__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(&library, center, one.radius, color,
                                                                 one.segments);
            AddDiscFilled(&disc, center, one.radius, color, one.segments);

            ASSERT_EQ(disc.VtxBuffer.Size, library.VtxBuffer.Size);
            // An empty list has no buffer at all, and memcmp must not be handed a null one even for no bytes.
            if (library.VtxBuffer.Size > 0)
                ASSERT_EQ(0, std::memcmp(disc.VtxBuffer.Data, library.VtxBuffer.Data,
                                         sizeof(ImDrawVert) * static_cast<size_t>(library.VtxBuffer.Size)));
            ASSERT_EQ(disc.IdxBuffer.Size, library.IdxBuffer.Size);
            ASSERT_EQ(disc.CmdBuffer.Size, library.CmdBuffer.Size);
            for (int i = 0; i < library.CmdBuffer.Size; ++i) {
                EXPECT_EQ(disc.CmdBuffer[i].ElemCount, library.CmdBuffer[i].ElemCount);
                EXPECT_EQ(disc.CmdBuffer[i].VtxOffset, library.CmdBuffer[i].VtxOffset);
            }
            const int written = library.IdxBuffer.Size - before;
            if (one.radius <= 0.0f) {
                EXPECT_EQ(written, 0);
                continue;
            }
            // The library's fan: its corners, in rim order, and where its indices end.
            const int corners = antiAliased ? (written + 6) / 9 : written / 3 + 2;
            const int fanEnd = before + 3 * (corners - 2);
            std::map<ImDrawIdx, int> cornerOf;
            cornerOf[library.IdxBuffer[before]] = 0;
            for (int i = before; i < fanEnd; i += 3) {
                cornerOf[library.IdxBuffer[i + 1]] = (i - before) / 3 + 1;
                cornerOf[library.IdxBuffer[i + 2]] = (i - before) / 3 + 2;
            }
            ASSERT_EQ(static_cast<int>(cornerOf.size()), corners);
            // The fringe's indices are the library's, one for one.
            for (int i = fanEnd; i < library.IdxBuffer.Size; ++i)
                ASSERT_EQ(disc.IdxBuffer[i], library.IdxBuffer[i]) << "index " << i;
            // The inside: triangles over the rim's corners, each turning as the rim does, with every
            // rim edge once in the rim's direction and every other edge once each way (shared by two
            // triangles), their areas adding up to the fan's. So they cover the same shape once over.
            const ImDrawList& vertices = library;
            const auto vertexAt = [&](ImDrawIdx index) { return index + library.CmdBuffer.back().VtxOffset; };
            float fanArea = 0.0f;
            for (int i = before; i < fanEnd; i += 3) {
                const unsigned at[3] = {vertexAt(library.IdxBuffer[i]), vertexAt(library.IdxBuffer[i + 1]),
                                        vertexAt(library.IdxBuffer[i + 2])};
                fanArea += TwiceArea(vertices, at);
            }
            std::map<std::pair<int, int>, int> edges;
            float area = 0.0f;
            for (int i = before; i < fanEnd; i += 3) {
                int corner[3];
                unsigned at[3];
                for (int k = 0; k < 3; ++k) {
                    ASSERT_EQ(cornerOf.count(disc.IdxBuffer[i + k]), 1u) << "index " << i + k;
                    corner[k] = cornerOf[disc.IdxBuffer[i + k]];
                    at[k] = vertexAt(disc.IdxBuffer[i + k]);
                }
                for (int k = 0; k < 3; ++k)
                    ++edges[{corner[k], corner[(k + 1) % 3]}];
                const float twice = TwiceArea(vertices, at);
                EXPECT_GT(twice * fanArea, 0.0f) << "triangle " << (i - before) / 3 << " turns the other way";
                area += twice;
            }
            EXPECT_NEAR(area, fanArea, 1e-4f * std::fabs(fanArea));
            for (const auto& [edge, times] : edges) {
                const auto [from, to] = edge;
                EXPECT_EQ(times, 1) << "edge " << from << " to " << to;
                if (to != (from + 1) % corners)
                    EXPECT_EQ(edges.count({to, from}), 1u) << "edge " << from << " to " << to << " alone";
            }
            for (int k = 0; k < corners; ++k) {
                EXPECT_EQ(edges.count({k, (k + 1) % corners}), 1u) << "rim edge " << k;
                EXPECT_EQ(edges.count({(k + 1) % corners, k}), 0u) << "rim edge " << k << " backwards";
            }
        }
    }
}

// Discs of many sizes and counts of segments, opaque and see-through, overlapping each other and the
// frame's edges, drawn through the real driver the library's way and as discs: not a pixel differs.
TEST(DiscFill, ThroughTheDriverTheDiscsAreTheLibrarysPicturePixelForPixel) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 200;
    HeadlessGui gui;
    const testing::DriverWindow window(kWidth, kHeight);
    if (!window.open()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
    const auto drawn = [&](bool asDiscs) {
        gui.NextFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        list.AddRectFilled(ImVec2(0.0f, 120.0f), ImVec2(kWidth, kHeight), IM_COL32(60, 110, 40, 255));
        const int segmentCounts[] = {24, 12, 7, 0, 64, 24, 5, 24};
        const float radii[] = {20.0f, 19.6f, 1.3f, 6.55f, 47.25f, 3.0f, 12.8f, 0.7f};
        for (int i = 0; i < 40; ++i) {
            const ImVec2 center(-10.0f + static_cast<float>(i) * 8.73f,
                                10.0f + static_cast<float>((i * 37) % 180));
            const float radius = radii[i % 8];
            const ImU32 color = i % 3 == 0 ? IM_COL32(33, 33, 33, 255)
                                           : IM_COL32(200, 40 + 5 * i, 30, i % 3 == 1 ? 255 : 120);
            if (asDiscs) {
                AddDiscFilled(&list, center, radius, color, segmentCounts[i % 8]);
            } else {
                list.AddCircleFilled(center, radius, color, segmentCounts[i % 8]);
            }
        }
        ImGui::Render();
        return window.drawAndRead(*ImGui::GetDrawData());
    };
    const std::vector<unsigned char> library = drawn(false);
    const std::vector<unsigned char> discs = drawn(true);
    size_t differing = 0;
    size_t background = 0;
    for (size_t i = 0; i < library.size(); i += 4) {
        differing +=
            library[i] != discs[i] || library[i + 1] != discs[i + 1] || library[i + 2] != discs[i + 2];
        background += library[i + 2] == 178; // the driver window's clear colour, 0.7 blue
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_LT(background, library.size() / 4) << "the discs drew something";
}

} // namespace
} // namespace Process
