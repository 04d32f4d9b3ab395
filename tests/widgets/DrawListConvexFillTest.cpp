// Our calls of the library's filled shapes are routed to our own writer (DrawListConvexFills.cpp); the
// picture must stay the library's to the bit. Each case draws one shape both ways into two fresh lists
// and compares every vertex, index and command.
#include "widgets/DrawListCapture.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern "C" {
// The linker's wrap option sends calls of a symbol to a replacement and keeps the original
// reachable under the __real_ prefix. The rest of each name is the mangled member function, so
// extern "C" must keep it from being mangled again. The object comes first as an ordinary pointer,
// as the calling convention passes "this". Parameter types must match the mangled name, since the
// linker does not check them.
void __real__ZN10ImDrawList19AddConvexPolyFilledEPK6ImVec2ij(ImDrawList* self, const ImVec2* points,
                                                             int count, ImU32 color);
void __real__ZN10ImDrawList17AddTriangleFilledERK6ImVec2S2_S2_j(ImDrawList* self, const ImVec2& a,
                                                                const ImVec2& b, const ImVec2& c,
                                                                ImU32 color);
void __real__ZN10ImDrawList13AddQuadFilledERK6ImVec2S2_S2_S2_j(ImDrawList* self, const ImVec2& a,
                                                               const ImVec2& b, const ImVec2& c,
                                                               const ImVec2& d, ImU32 color);
// The order is radius, colour, segment count, as the letters f, j and i at the end of the name
// say.
void __real__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(ImDrawList* self, const ImVec2& center,
                                                          float radius, ImU32 color, int segments);
}

namespace Process {
namespace {

using testing::HeadlessGui;
using testing::StartFreshList;

// Draws the same shape through the library and through our writer and expects the same lists.
void ExpectSameAsLibrary(const ImDrawList& frame, const std::string& name, bool antiAliased, int filler,
                         bool roomy, const std::function<void(ImDrawList&)>& library,
                         const std::function<void(ImDrawList&)>& ours) {
    // A failed ASSERT below leaves only this function, and the test goes on with the next shape.
    // The trace therefore has to say which case a message belongs to.
    SCOPED_TRACE(name + (antiAliased ? ", anti-aliased" : ", plain") + ", " + std::to_string(filler) +
                 " vertices before" + (roomy ? ", roomy" : ""));
    // The lists start without shared data and get the frame's in StartFreshList, so both use the
    // same tessellation settings and the same white pixel.
    ImDrawList expected(nullptr);
    ImDrawList actual(nullptr);
    StartFreshList(expected, frame, antiAliased, filler, roomy);
    StartFreshList(actual, frame, antiAliased, filler, roomy);
    library(expected);
    ours(actual);
    // The sizes must match before the loops, which index both lists by the expected size.
    ASSERT_EQ(actual.VtxBuffer.Size, expected.VtxBuffer.Size);
    ASSERT_EQ(actual.IdxBuffer.Size, expected.IdxBuffer.Size);
    // This is the index the next shape starts from. A wrong value would leave this shape looking
    // right and break the one drawn after it.
    ASSERT_EQ(actual._VtxCurrentIdx, expected._VtxCurrentIdx);
    // Points left in the path would join whatever is drawn next, so a writer that uses it has to
    // empty it again.
    EXPECT_EQ(actual._Path.Size, 0);
    for (int i = 0; i < expected.VtxBuffer.Size; ++i) {
        const ImDrawVert& a = actual.VtxBuffer[i];
        const ImDrawVert& e = expected.VtxBuffer[i];
        // Comparing bytes covers position, texture coordinate and colour together. It also lets a
        // NaN match the same NaN, which == would refuse, and tells 0 from -0, which == would not.
        ASSERT_TRUE(std::memcmp(&a, &e, sizeof(ImDrawVert)) == 0)
            << "vertex " << i << ": (" << a.pos.x << ", " << a.pos.y << ") " << a.col << " instead of ("
            << e.pos.x << ", " << e.pos.y << ") " << e.col;
    }
    for (int i = 0; i < expected.IdxBuffer.Size; ++i)
        ASSERT_EQ(actual.IdxBuffer[i], expected.IdxBuffer[i]) << "index " << i;
    ASSERT_EQ(actual.CmdBuffer.Size, expected.CmdBuffer.Size);
    // A shape that goes past the 16-bit index range starts a new command with its own vertex
    // offset. Equal vertices and indices are therefore not enough: the commands must split them at
    // the same place.
    for (int i = 0; i < expected.CmdBuffer.Size; ++i) {
        EXPECT_EQ(actual.CmdBuffer[i].ElemCount, expected.CmdBuffer[i].ElemCount) << "command " << i;
        EXPECT_EQ(actual.CmdBuffer[i].VtxOffset, expected.CmdBuffer[i].VtxOffset) << "command " << i;
        EXPECT_EQ(actual.CmdBuffer[i].IdxOffset, expected.CmdBuffer[i].IdxOffset) << "command " << i;
    }
}

// A convex polygon around `center`: corners at rising angles, some pushed together, some collapsed onto
// their neighbour (a zero edge), at sizes from a tenth of a pixel (leaves zoomed out) to a screen.
std::vector<ImVec2> ConvexCorners(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const ImVec2 center(unit(random) * 1280.0f, unit(random) * 800.0f);
    // The exponent runs from -1 to 3, which gives radii from 0.1 to 1000 pixels with each power of
    // ten equally likely.
    const float radius = std::pow(10.0f, unit(random) * 4.0f - 1.0f);
    std::vector<ImVec2> corners;
    float angle = unit(random);
    for (int i = 0; i < count; ++i) {
        // Each step is below 6 / count, so all steps together stay below 6 radians, short of a
        // full turn of about 6.28, and the corners never lap the first one. For four corners a
        // usual step is at most 1.5 radians, and one step in five is a thousand times smaller.
        angle += (unit(random) < 0.2f ? 0.001f : 1.0f) * 6.0f / static_cast<float>(count) * unit(random);
        if (!corners.empty() && unit(random) < 0.1f) {
            // Repeating the corner instead of leaving it out keeps the number of corners at count,
            // which the callers pass on or index by. The first corner has nothing to repeat.
            corners.push_back(corners.back());
            continue;
        }
        corners.emplace_back(center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius);
    }
    return corners;
}

// The cases cross fill mode, vertices already in the list and spare buffer room with the shapes.
// In each pair the first function calls the library directly by its __real_ name, and the second
// makes the ordinary call that the linker routes to our writer.
TEST(ConvexFill, WritesWhatTheLibraryWritesForEveryShape) {
    HeadlessGui gui;
    const ImDrawList& frame = *gui.DrawList();
    // A fixed seed gives the same shapes in every run, so a failure can be repeated. All shapes
    // draw from this one generator, so adding or moving a call changes those that follow.
    std::mt19937 random(71);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The last colour has alpha 0, so an invisible fill must match as well.
    const ImU32 colors[] = {IM_COL32(40, 120, 30, 255), IM_COL32(200, 10, 90, 128), IM_COL32(1, 2, 3, 0)};
    for (const bool antiAliased : {true, false}) {
        // 65,530 vertices stand just below the limit. A plain triangle ends at 65,533 and still
        // fits, while an anti-aliased one writes two vertices per corner, reaches 65,536 and needs
        // a new vertex offset.
        for (const int filler : {0, 65530}) {
            // Past 65,535 vertices only a few: the filler is the slow part.
            const int rounds = filler > 0 ? 3 : 40;
            for (int round = 0; round < rounds; ++round) {
                const ImU32 color = colors[round % 3];
                // Room alternates every round and the colour repeats every third, so six rounds
                // meet each combination of the two.
                const bool roomy = round % 2 == 1;
                // The counts go from 1 to 12, starting below the three corners a polygon needs.
                // The last round adds 60: round 39 gives 1 + 3 + 60 = 64 corners, and with the
                // filler round 2 gives 63.
                const int count = 1 + round % 12 + (round == rounds - 1 ? 60 : 0);
                const std::vector<ImVec2> p = ConvexCorners(random, count);
                ExpectSameAsLibrary(
                    frame, "polygon of " + std::to_string(count), antiAliased, filler, roomy,
                    [&](ImDrawList& l) {
                        __real__ZN10ImDrawList19AddConvexPolyFilledEPK6ImVec2ij(&l, p.data(), count, color);
                    },
                    [&](ImDrawList& l) { l.AddConvexPolyFilled(p.data(), count, color); });
                const std::vector<ImVec2> t = ConvexCorners(random, 3);
                ExpectSameAsLibrary(
                    frame, "triangle", antiAliased, filler, roomy,
                    [&](ImDrawList& l) {
                        __real__ZN10ImDrawList17AddTriangleFilledERK6ImVec2S2_S2_j(&l, t[0], t[1], t[2],
                                                                                   color);
                    },
                    [&](ImDrawList& l) { l.AddTriangleFilled(t[0], t[1], t[2], color); });
                const std::vector<ImVec2> q = ConvexCorners(random, 4);
                ExpectSameAsLibrary(
                    frame, "quad", antiAliased, filler, roomy,
                    [&](ImDrawList& l) {
                        __real__ZN10ImDrawList13AddQuadFilledERK6ImVec2S2_S2_S2_j(&l, q[0], q[1], q[2], q[3],
                                                                                  color);
                    },
                    [&](ImDrawList& l) { l.AddQuadFilled(q[0], q[1], q[2], q[3], color); });
            }
            // Triangles and quads whose corners take the rarer turns: no edge with a length, an edge
            // too short for its square, a needle (the fringe's lengthening clamped), either winding,
            // edges whose square overflows, and a corner that is not a number.
            const float nan = std::nanf("");
            // In "huge" the first edge is 6e19 long and its square of 3.6e39 is above the largest
            // float, about 3.4e38, so it becomes infinite. In "needle" the first three corners
            // meet at the origin in an angle of about 0.000025 radians.
            const std::vector<std::pair<const char*, std::vector<ImVec2>>> rare = {
                {"one point", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
                {"edge below a square", {{5, 5}, {5.0f + 1e-30f, 5}, {9, 8}, {4, 9}}},
                {"needle", {{0, 0}, {400, 0.01f}, {400, 0.02f}, {0, 0.001f}}},
                {"clockwise", {{10, 10}, {10, 30}, {30, 30}, {30, 10}}},
                {"huge", {{-3e19f, 0}, {3e19f, 1}, {3e19f, 2e19f}, {0, 3e19f}}},
                {"not a number", {{1, 1}, {nan, 4}, {7, 2}, {3, 8}}},
            };
            for (const auto& shape : rare) {
                const char* const name = shape.first;
                // Each entry has four corners: the triangle takes the first three and the quad all
                // of them, so a rare corner must be among the first three to reach both.
                const std::vector<ImVec2>& p = shape.second;
                ExpectSameAsLibrary(
                    frame, std::string("triangle, ") + name, antiAliased, filler, true,
                    [&](ImDrawList& l) {
                        __real__ZN10ImDrawList17AddTriangleFilledERK6ImVec2S2_S2_j(&l, p[0], p[1], p[2],
                                                                                   colors[0]);
                    },
                    [&](ImDrawList& l) { l.AddTriangleFilled(p[0], p[1], p[2], colors[0]); });
                // The triangles above write into a roomy list and the quads into one that may have
                // to grow, so the rare shapes meet both.
                ExpectSameAsLibrary(
                    frame, std::string("quad, ") + name, antiAliased, filler, false,
                    [&](ImDrawList& l) {
                        __real__ZN10ImDrawList13AddQuadFilledERK6ImVec2S2_S2_S2_j(&l, p[0], p[1], p[2], p[3],
                                                                                  colors[1]);
                    },
                    [&](ImDrawList& l) { l.AddQuadFilled(p[0], p[1], p[2], p[3], colors[1]); });
            }
            // Circles: every kept segment count, the library's own count (0), more than kept, and no radius.
            for (const int segments : {0, 1, 3, 5, 12, 24, 31, 64, 65, 200}) {
                // Radii of 0 and below are included because both ways must agree on what they add,
                // even if that is nothing.
                for (const float radius : {0.0f, -2.0f, 0.3f, 1.25f, 20.0f, 333.3f}) {
                    // After the filler one radius is enough: 10 circles instead of 60 for each
                    // fill mode, as every case writes the filler twice.
                    if (filler > 0 && radius != 20.0f) continue;
                    const ImVec2 center(unit(random) * 1280.0f, unit(random) * 800.0f);
                    // Even counts take the opaque colour and odd ones the half-transparent colour,
                    // and the same parity decides the spare room, so a circle is never drawn with
                    // alpha 0 here.
                    const ImU32 color = colors[segments % 2];
                    ExpectSameAsLibrary(
                        frame,
                        "circle of " + std::to_string(segments) + " segments, radius " +
                            std::to_string(radius),
                        antiAliased, filler, segments % 2 == 1,
                        [&](ImDrawList& l) {
                            __real__ZN10ImDrawList15AddCircleFilledERK6ImVec2fji(&l, center, radius, color,
                                                                                 segments);
                        },
                        [&](ImDrawList& l) { l.AddCircleFilled(center, radius, color, segments); });
                }
            }
        }
    }
}

} // namespace
} // namespace Process
