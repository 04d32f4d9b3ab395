// The far view's shapes and strokes (DrawListFarView.h): written as before everywhere else, with few
// triangles where the far view draws them, and, painted, holding about the colour of the whole ones
// where the whole ones held it.
#include "widgets/DrawListFarView.h"

#include "widgets/DrawListAdditions.h"
#include "widgets/DrawListCapture.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace Process {
namespace {

using testing::HeadlessGui;

using testing::SameWritten;
using testing::Written;

Written Write(ImDrawList* drawList, const std::function<void()>& draw) {
    return testing::CaptureCopy(drawList, draw);
}

// A quad `length` by `width` pixels at `at`, turned by `angle`.
std::vector<ImVec2> Quad(ImVec2 at, float length, float width, float angle) {
    const ImVec2 along(std::cos(angle) * length * 0.5f, std::sin(angle) * length * 0.5f);
    const ImVec2 across(-std::sin(angle) * width * 0.5f, std::cos(angle) * width * 0.5f);
    return {at - along - across, at + along - across, at + along + across, at - along + across};
}

// The drawings the cases below make, each as it would come from a kind's drawing.
struct Drawing {
    const char* what;
    std::function<void(ImDrawList*)> draw;
};

std::vector<Drawing> Drawings() {
    static const std::vector<ImVec2> tiny = Quad(ImVec2(50.3f, 40.7f), 1.2f, 0.6f, 0.4f);
    static const std::vector<ImVec2> leaf = Quad(ImVec2(80.2f, 40.1f), 3.5f, 1.0f, 1.1f);
    static const std::vector<ImVec2> large = Quad(ImVec2(120.0f, 40.0f), 9.0f, 3.0f, 0.2f);
    static const ImVec2 twig[] = {
        {20.0f, 80.0f}, {23.0f, 79.6f}, {26.0f, 79.3f}, {29.0f, 78.7f}, {32.0f, 78.2f}};
    static const float twigWidths[] = {0.6f, 0.5f, 0.4f, 0.3f, 0.0f};
    static const ImU32 twigColors[] = {0xFF203040, 0xFF213141, 0xFF223242, 0xFF233343, 0xFF243444};
    // Lit and shaded by turns along it, a pixel's worth of colour a few steps either way.
    static const ImU32 dappledColors[] = {0xFF203040, 0xFF304050, 0xFF203040, 0xFF304050, 0xFF203040};
    static const ImVec2 trunk[] = {{60.0f, 90.0f}, {60.1f, 85.0f}, {60.2f, 80.0f}, {60.3f, 75.0f}};
    static const ImVec2 drop[] = {{90.0f, 90.0f}, {90.6f, 91.3f}};
    return {
        {"a fill of a pixel", [](ImDrawList* l) { l->AddConvexPolyFilled(tiny.data(), 4, 0xFF3060A0); }},
        {"a leaf along a twig",
         [](ImDrawList* l) { l->AddQuadFilled(leaf[0], leaf[1], leaf[2], leaf[3], 0xFF30A060); }},
        {"a fill of many pixels", [](ImDrawList* l) { l->AddConvexPolyFilled(large.data(), 4, 0xFF3060A0); }},
        {"a twig", [](ImDrawList* l) { AddPolylineEx(l, twig, 5, twigWidths, twigColors, twigColors); }},
        {"a twig in dappled light",
         [](ImDrawList* l) { AddPolylineEx(l, twig, 5, twigWidths, dappledColors, dappledColors); }},
        {"a trunk", [](ImDrawList* l) { AddPolylineSolid(l, trunk, 4, 0xFF102030, 2.5f); }},
        {"a raindrop", [](ImDrawList* l) { AddPolylineSolid(l, drop, 2, 0x80C0C0C0, 0.0f); }},
    };
}

TEST(FarViewDrawing, OtherDrawListsAndOtherTimesAreWrittenAsBefore) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    ImDrawList* other = ImGui::GetForegroundDrawList();
    for (const Drawing& drawing : Drawings()) {
        SCOPED_TRACE(drawing.what);
        const Written before = Write(drawList, [&] { drawing.draw(drawList); });
        {
            const FarViewDrawing farView(other, true);
            EXPECT_FALSE(DrawnAsFarView(drawList));
            EXPECT_TRUE(SameWritten(before, Write(drawList, [&] { drawing.draw(drawList); })));
            {
                // Off within the scope of another list, and the other list's back once it ends.
                const FarViewDrawing off(drawList, false);
                EXPECT_FALSE(DrawnAsFarView(other));
            }
            EXPECT_TRUE(DrawnAsFarView(other));
        }
        EXPECT_FALSE(DrawnAsFarView(other));
        EXPECT_TRUE(SameWritten(before, Write(drawList, [&] { drawing.draw(drawList); })));
    }
}

TEST(FarViewDrawing, SmallShapesAndThinStrokesTakeFewTriangles) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    const std::vector<Drawing> drawings = Drawings();
    struct Case {
        const char* what;
        int triangles; // -1: as whole
    } cases[] = {
        {"a fill of a pixel", 2},
        {"a leaf along a twig", 2},
        {"a fill of many pixels", -1},
        // Its five points within half a pixel of the line from the first to the last: one strip's join.
        {"a twig", 4},
        {"a twig in dappled light", 4},
        // Straight: its first and last points, one join with a fringe on either side and the caps.
        {"a trunk", 18},
        {"a raindrop", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto drawing = std::find_if(drawings.begin(), drawings.end(),
                                          [&](const Drawing& d) { return std::string(d.what) == c.what; });
        ASSERT_NE(drawing, drawings.end());
        const Written whole = Write(drawList, [&] { drawing->draw(drawList); });
        const FarViewDrawing farView(drawList, true);
        const Written far = Write(drawList, [&] { drawing->draw(drawList); });
        if (c.triangles < 0) {
            EXPECT_TRUE(SameWritten(whole, far));
        } else {
            EXPECT_EQ(far.triangles(), c.triangles);
            EXPECT_LT(far.triangles(), whole.triangles());
        }
    }
}

// Small fills of about one colour written one after another a pixel or two apart grow one quad over
// both, holding the colour of both (its alpha over its box, its colour theirs mixed); fills farther
// apart, of another colour, or with anything written between them, are quads of their own.
TEST(FarViewDrawing, NeighbouringSmallFillsShareOneQuad) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    const std::vector<ImVec2> first = Quad(ImVec2(40.2f, 40.3f), 1.2f, 0.8f, 0.3f);
    const ImVec2 line[] = {ImVec2(10.0f, 10.0f), ImVec2(14.0f, 10.0f)};
    const auto stroke = [&] { AddPolylineSolid(drawList, line, 2, 0xFF000000, 0.5f); };
    // The colour a quad puts down, in square pixels of full colour.
    const auto coverage = [](const Written& w, int quad) {
        const ImDrawVert* v = w.vertices.data() + 4 * quad;
        const ImVec2 corners[4] = {v[0].pos, v[1].pos, v[2].pos, v[3].pos};
        return OutlineArea(corners, 4) * static_cast<float>(v[0].col >> IM_COL32_A_SHIFT) / 255.0f;
    };
    struct Case {
        const char* what;
        ImVec2 second;
        ImU32 color;
        bool strokeBetween;
        bool shared;
    } cases[] = {
        {"a pixel apart", ImVec2(41.8f, 40.9f), 0xFF3048B0, false, true},
        {"beyond the far view's extent", ImVec2(46.0f, 40.3f), 0xFF3048B0, false, false},
        {"of another colour", ImVec2(41.8f, 40.9f), 0xFFA04020, false, false},
        {"a stroke between them", ImVec2(41.8f, 40.9f), 0xFF3048B0, true, false},
    };
    const FarViewDrawing farView(drawList, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ImVec2> second = Quad(c.second, 1.0f, 0.9f, 1.2f);
        const auto fill = [&](const std::vector<ImVec2>& quad, ImU32 color) {
            return [&drawList, &quad, color] { drawList->AddConvexPolyFilled(quad.data(), 4, color); };
        };
        // Each alone (after a stroke, so neither grows what came before), then both.
        stroke();
        const Written firstAlone = Write(drawList, fill(first, 0xFF2040A0));
        stroke();
        const Written secondAlone = Write(drawList, fill(second, c.color));
        const Written between = Write(drawList, stroke);
        const Written both = Write(drawList, [&] {
            fill(first, 0xFF2040A0)();
            if (c.strokeBetween) stroke();
            fill(second, c.color)();
        });
        ASSERT_EQ(firstAlone.triangles(), 2);
        ASSERT_EQ(secondAlone.triangles(), 2);
        if (!c.shared) {
            EXPECT_EQ(both.triangles(), 4 + (c.strokeBetween ? between.triangles() : 0));
            continue;
        }
        ASSERT_EQ(both.triangles(), 2);
        const ImU32 red = both.vertices[0].col & 0xFFu;
        EXPECT_GT(red, 0xA0u);
        EXPECT_LT(red, 0xB0u);
        EXPECT_NEAR(coverage(both, 0), coverage(firstAlone, 0) + coverage(secondAlone, 0), 0.1f);
    }
}

// ----- Painting

// How dark a draw list's triangles from index `from` on paint a white ground, a pixel's darkness being
// one less its brightness: a pixel is painted by each triangle that holds its centre, its colour
// (by the triangle's corners, as the rasteriser takes it) blended over the pixel by its alpha.
class Canvas {
  public:
    Canvas(int width, int height) : _width(width), _height(height), _light(width * height, 1.0f) {}

    // Each command's indices count from its own vertex offset.
    void paint(const ImDrawList& list, int from) {
        for (const ImDrawCmd& command : list.CmdBuffer) {
            const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
            const int end = static_cast<int>(command.IdxOffset + command.ElemCount);
            for (int i = std::max(from, static_cast<int>(command.IdxOffset)); i + 2 < end; i += 3)
                triangle(vertices[list.IdxBuffer[i]], vertices[list.IdxBuffer[i + 1]],
                         vertices[list.IdxBuffer[i + 2]]);
        }
    }
    double darkness() const {
        double sum = 0.0;
        for (const float light : _light)
            sum += 1.0 - light;
        return sum;
    }
    // The darkness of each block of `size` x `size` pixels, as the eye takes in a patch of the view.
    std::vector<double> blocks(int size) const {
        std::vector<double> out;
        for (int by = 0; by + size <= _height; by += size)
            for (int bx = 0; bx + size <= _width; bx += size) {
                double sum = 0.0;
                for (int y = by; y < by + size; ++y)
                    for (int x = bx; x < bx + size; ++x)
                        sum += 1.0 - _light[static_cast<std::size_t>(y * _width + x)];
                out.push_back(sum / (size * size));
            }
        return out;
    }

  private:
    static float Alpha(const ImDrawVert& v) { return static_cast<float>(v.col >> IM_COL32_A_SHIFT) / 255.0f; }
    // The colour's brightness: every test colour is grey or dark.
    static float Light(const ImDrawVert& v) { return static_cast<float>(v.col & 0xFFu) / 255.0f; }

    void triangle(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
        const float area =
            (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
        if (area == 0.0f) return;
        const int left = std::max(0, static_cast<int>(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x}))));
        const int right =
            std::min(_width - 1, static_cast<int>(std::ceil(std::max({a.pos.x, b.pos.x, c.pos.x}))));
        const int top = std::max(0, static_cast<int>(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y}))));
        const int bottom =
            std::min(_height - 1, static_cast<int>(std::ceil(std::max({a.pos.y, b.pos.y, c.pos.y}))));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float wa = ((b.pos.x - px) * (c.pos.y - py) - (b.pos.y - py) * (c.pos.x - px)) / area;
                const float wb = ((c.pos.x - px) * (a.pos.y - py) - (c.pos.y - py) * (a.pos.x - px)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const float alpha = wa * Alpha(a) + wb * Alpha(b) + wc * Alpha(c);
                const float light = wa * Light(a) + wb * Light(b) + wc * Light(c);
                float& pixel = _light[static_cast<std::size_t>(y * _width + x)];
                pixel = pixel * (1.0f - alpha) + light * alpha;
            }
    }

    int _width;
    int _height;
    std::vector<float> _light;
};

// A far view's worth of small things a few pixels apart: leaves, berries and droppings of every size up
// to four pixels, turning either way, and twigs, threads and drops thinner than a pixel, straight or
// bending, and twigs tapering from over a pixel to under one, in greys.
void DrawSmallThings(ImDrawList* drawList, unsigned seed) {
    std::mt19937 random(seed);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto grey = [&](float alpha) {
        const auto level = static_cast<ImU32>(uniform(0.0f, 90.0f));
        const auto a = static_cast<ImU32>(alpha * 255.0f);
        return IM_COL32(level, level, level, a);
    };
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 12; ++column) {
            const ImVec2 at(8.0f + 16.0f * static_cast<float>(column) + uniform(-1.0f, 1.0f),
                            8.0f + 16.0f * static_cast<float>(row) + uniform(-1.0f, 1.0f));
            if ((row + column) % 2 == 0) {
                const float length = uniform(0.3f, 4.0f);
                std::vector<ImVec2> quad =
                    Quad(at, length, length * uniform(0.2f, 1.0f), uniform(0.0f, 3.2f));
                // Half of them turning the other way, which the library's fringe paints grown.
                if (row % 4 < 2) std::reverse(quad.begin(), quad.end());
                if (column % 3 == 0) {
                    drawList->AddTriangleFilled(quad[0], quad[1], quad[2], grey(1.0f));
                } else {
                    drawList->AddConvexPolyFilled(quad.data(), 4, grey(column % 3 == 1 ? 1.0f : 0.6f));
                }
            } else {
                std::vector<ImVec2> points;
                std::vector<float> widths;
                std::vector<ImU32> colors;
                const int count = 2 + static_cast<int>(uniform(0.0f, 6.0f));
                const float step = uniform(0.6f, 2.5f);
                float angle = uniform(0.0f, 3.2f);
                const float bend = uniform(-0.3f, 0.3f);
                ImVec2 p =
                    at - ImVec2(std::cos(angle), std::sin(angle)) * (0.5f * step * static_cast<float>(count));
                // A third of them tapering from over a pixel to under one, as a branch does.
                const float width = uniform(0.0f, row % 3 == 0 ? 2.4f : 0.9f);
                const ImU32 color = grey(1.0f);
                for (int k = 0; k < count; ++k) {
                    points.push_back(p);
                    widths.push_back(width * (1.0f - static_cast<float>(k) / static_cast<float>(count)));
                    colors.push_back(color);
                    p = p + ImVec2(std::cos(angle), std::sin(angle)) * step;
                    angle += bend;
                }
                AddPolylineEx(drawList, points.data(), count, widths.data(), colors.data(), colors.data());
            }
        }
}

TEST(FarViewDrawing, APictureHoldsTheWholeThingsColourWhereTheyHeldIt) {
    HeadlessGui gui;
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Canvas whole(200, 200);
        Canvas far(200, 200);
        const int wholeFrom = drawList->IdxBuffer.Size;
        DrawSmallThings(drawList, seed);
        whole.paint(*drawList, wholeFrom);
        const int wholeTriangles = (drawList->IdxBuffer.Size - wholeFrom) / 3;
        const int farFrom = drawList->IdxBuffer.Size;
        {
            const FarViewDrawing farView(drawList, true);
            DrawSmallThings(drawList, seed);
        }
        far.paint(*drawList, farFrom);
        const int farTriangles = (drawList->IdxBuffer.Size - farFrom) / 3;

        EXPECT_LT(farTriangles, wholeTriangles / 2);
        // As much colour in all...
        EXPECT_NEAR(far.darkness(), whole.darkness(), 0.04 * whole.darkness());
        // ... and in every patch of 8 x 8 pixels (half a thing's spacing) about as much as there was.
        const std::vector<double> wholeBlocks = whole.blocks(8);
        const std::vector<double> farBlocks = far.blocks(8);
        double largest = 0.0;
        for (std::size_t i = 0; i < wholeBlocks.size(); ++i)
            largest = std::max(largest, std::fabs(farBlocks[i] - wholeBlocks[i]));
        EXPECT_LT(largest, 0.05);
    }
}

} // namespace
} // namespace Process
