#include "app/FrameSubmission.h"

#include "../../bench/ForestStamp.h"
#include "app/RenderThread.h"
#include "TreeGameState.h"
#include "display/DriverWindow.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeTestWorld.h"
#include "serialization/WorldFile.h"
#include "view/Camera.h"
#include "view/TreeGameRenderer.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/HeadlessGui.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Process {
namespace {

// Marks for the callbacks the split puts in; the test reads them back by address.
void BeginMark(const ImDrawList*, const ImDrawCmd*) {}
void EndMark(const ImDrawList*, const ImDrawCmd*) {}
void FlushMark(const ImDrawList*, const ImDrawCmd*) {}
void OwnCallback(const ImDrawList*, const ImDrawCmd*) {}
const FrameSplitCallbacks kMarks{BeginMark, EndMark, FlushMark};

const ImVec2 kWhite(0.25f, 0.5f);
ImTextureID Texture(intptr_t id) {
    return reinterpret_cast<ImTextureID>(id);
}
const ImTextureID kAtlas = Texture(7);

// A list built triangle by triangle: each is plain (all three corners on the white texel) or textured.
struct ListBuilder {
    ImDrawList list{nullptr};
    void command(ImTextureID texture, const std::string& triangles) {
        ImDrawCmd command;
        command.ClipRect = ImVec4(0.0f, 0.0f, 100.0f, 100.0f);
        command.TextureId = texture;
        command.IdxOffset = static_cast<unsigned int>(list.IdxBuffer.Size);
        for (const char kind : triangles) {
            for (int corner = 0; corner < 3; ++corner) {
                ImDrawVert vertex;
                vertex.pos = ImVec2(static_cast<float>(corner), 0.0f);
                vertex.uv = kind == 'p' ? kWhite : ImVec2(0.75f, 0.5f);
                vertex.col = IM_COL32_WHITE;
                list.IdxBuffer.push_back(static_cast<ImDrawIdx>(list.VtxBuffer.Size));
                list.VtxBuffer.push_back(vertex);
            }
        }
        command.ElemCount = static_cast<unsigned int>(list.IdxBuffer.Size) - command.IdxOffset;
        list.CmdBuffer.push_back(command);
    }
    void callback(ImDrawCallback function) {
        ImDrawCmd command;
        command.UserCallback = function;
        command.IdxOffset = static_cast<unsigned int>(list.IdxBuffer.Size);
        list.CmdBuffer.push_back(command);
    }
};

// The commands as text, one letter a triangle: P plain, p a plain triangle left to the back end's
// program, t textured; [ and ] the switches, | a flush, C the list's own callback, / a new command.
std::string Written(const ImDrawList& list) {
    std::string text;
    bool inPlain = false;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback == BeginMark) {
            text += '[';
            inPlain = true;
        } else if (command.UserCallback == EndMark) {
            text += ']';
            inPlain = false;
        } else if (command.UserCallback == FlushMark) {
            text += '|';
        } else if (command.UserCallback != nullptr) {
            text += 'C';
        } else {
            if (!text.empty() && text.back() != '[' && text.back() != '|') text += '/';
            for (unsigned int i = command.IdxOffset; i < command.IdxOffset + command.ElemCount; i += 3) {
                const bool plain = list.VtxBuffer[list.IdxBuffer[i]].uv.x == kWhite.x;
                text += plain ? (inPlain ? 'P' : 'p') : 't';
            }
        }
    }
    return text;
}

std::string Split(ImDrawList& list, unsigned int minPlain, unsigned int perFlush) {
    ImDrawList* lists[] = {&list};
    ImDrawData frame;
    frame.CmdLists = lists;
    frame.CmdListsCount = 1;
    SplitFrameForDriver(frame, kAtlas, kWhite, kMarks, false, minPlain, perFlush);
    return Written(list);
}

TEST(FrameSplit, LongPlainRunsOfTheAtlasSwitchProgramAndFlushesFallEveryFewTriangles) {
    struct Case {
        const char* name;
        std::vector<std::pair<ImTextureID, std::string>> commands;
        unsigned int minPlain;
        unsigned int perFlush;
        std::string expected;
    };
    const Case cases[] = {
        {"a run as long as the minimum switches", {{kAtlas, "tpppt"}}, 3, 100, "t[PPP]/t"},
        {"a shorter run stays", {{kAtlas, "tppt"}}, 3, 100, "tppt"},
        {"runs at both ends", {{kAtlas, "ppptppp"}}, 3, 100, "[PPP]/t[PPP]"},
        {"a whole plain command", {{kAtlas, "pppp"}}, 2, 100, "[PPPP]"},
        {"another texture keeps its program", {{Texture(3), "pppp"}}, 2, 100, "pppp"},
        {"flushes cut commands", {{kAtlas, "ttttt"}}, 3, 2, "tt|tt|t"},
        {"flushes count across commands", {{kAtlas, "ttt"}, {Texture(3), "ttt"}}, 3, 2, "tt|t/t|tt|"},
        {"a flush inside a plain run", {{kAtlas, "tpppp"}}, 3, 3, "t[PP|PP]"},
    };
    for (const Case& c : cases) {
        ListBuilder builder;
        for (const auto& [texture, triangles] : c.commands)
            builder.command(texture, triangles);
        EXPECT_EQ(Split(builder.list, c.minPlain, c.perFlush), c.expected) << c.name;
    }
}

TEST(FrameSplit, KeepsTheListsOwnCallbacksAndCommandStateInPlace) {
    ListBuilder builder;
    builder.command(kAtlas, "pppt");
    builder.callback(OwnCallback);
    builder.command(kAtlas, "ppp");
    builder.list.CmdBuffer[0].ClipRect = ImVec4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(Split(builder.list, 3, 100), "[PPP]/tC[PPP]");
    for (const ImDrawCmd& command : builder.list.CmdBuffer) {
        if (command.UserCallback != nullptr || command.IdxOffset >= 12) continue;
        EXPECT_EQ(command.ClipRect.x, 1.0f) << "every part keeps its command's clip rectangle";
        EXPECT_EQ(command.TextureId, kAtlas);
    }
}

// A frame of one list on a display of 100 × 100 at the framebuffer scale.
struct OneListFrame {
    explicit OneListFrame(ImDrawList& list, ImVec2 framebufferScale = ImVec2(1.0f, 1.0f)) : lists{&list} {
        frame.CmdLists = lists;
        frame.CmdListsCount = 1;
        frame.TotalIdxCount = list.IdxBuffer.Size;
        frame.DisplaySize = ImVec2(100.0f, 100.0f);
        frame.FramebufferScale = framebufferScale;
    }
    ImDrawList* lists[1];
    ImDrawData frame;
};

const ImVec4 kWholeDisplay(0.0f, 0.0f, 100.0f, 100.0f);

// One plain white triangle's vertices and indices, appended to the list.
void AppendPlainTriangle(ImDrawList& list, const ImVec2 (&corners)[3]) {
    for (const ImVec2 corner : corners) {
        ImDrawVert vertex;
        vertex.pos = corner;
        vertex.uv = kWhite;
        vertex.col = IM_COL32_WHITE;
        list.IdxBuffer.push_back(static_cast<ImDrawIdx>(list.VtxBuffer.Size));
        list.VtxBuffer.push_back(vertex);
    }
}

// `copies` of one plain triangle in a single command of the given clip rectangle.
void FillWithTriangle(ImDrawList& list, const ImVec2 (&corners)[3], int copies, ImVec4 clip) {
    for (int copy = 0; copy < copies; ++copy)
        AppendPlainTriangle(list, corners);
    ImDrawCmd command;
    command.ClipRect = clip;
    command.TextureId = kAtlas;
    command.ElemCount = static_cast<unsigned int>(3 * copies);
    list.CmdBuffer.push_back(command);
}

// One triangle on a framebuffer of the given scale, in a command of the given clip rectangle, through
// the split with centreless triangles left out: whether it stays.
bool TriangleStays(ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 framebufferScale = ImVec2(1.0f, 1.0f),
                   ImVec4 clip = kWholeDisplay) {
    ImDrawList list(nullptr);
    const ImVec2 corners[3] = {a, b, c};
    FillWithTriangle(list, corners, 1, clip);
    OneListFrame one(list, framebufferScale);
    const unsigned int dropped = SplitFrameForDriver(one.frame, kAtlas, kWhite, kMarks, true, 1, 100);
    EXPECT_EQ(static_cast<unsigned int>(list.IdxBuffer.Size), 3 * (1 - dropped));
    EXPECT_EQ(one.frame.TotalIdxCount, list.IdxBuffer.Size);
    return dropped == 0;
}

TEST(FrameSplit, OnlyTrianglesThatHoldNoPixelCentreAreLeftOut) {
    // Pixel centres lie at whole numbers plus a half.
    struct Case {
        const char* name;
        ImVec2 a, b, c;
        ImVec2 scale;
        bool stays;
        ImVec4 clip = kWholeDisplay;
    };
    const ImVec2 one(1.0f, 1.0f);
    // The clip rectangle of the commands below that have one of their own.
    const ImVec4 clip(20.0f, 20.0f, 40.0f, 40.0f);
    const Case cases[] = {
        {"around a centre", {10.2f, 10.2f}, {10.9f, 10.3f}, {10.4f, 10.9f}, one, true},
        {"between the centres of a row", {10.6f, 10.2f}, {11.4f, 10.3f}, {11.0f, 10.9f}, one, false},
        {"between the rows", {10.2f, 10.6f}, {11.4f, 10.7f}, {11.0f, 11.4f}, one, false},
        {"its box holds a centre, the triangle not",
         {10.0f, 10.0f},
         {10.9f, 10.0f},
         {10.0f, 10.9f},
         one,
         false},
        {"its box holds two centres of a row, the triangle neither",
         {10.4f, 10.7f},
         {11.6f, 10.7f},
         {11.0f, 10.45f},
         one,
         false},
        {"its box holds two centres of a row, the triangle the second",
         {10.4f, 10.7f},
         {11.6f, 10.7f},
         {11.5f, 10.3f},
         one,
         true},
        {"its box holds two centres of a row, the triangle the first",
         {10.4f, 10.7f},
         {11.6f, 10.7f},
         {10.5f, 10.3f},
         one,
         true},
        {"its box holds two centres of a column, the triangle the second",
         {10.7f, 10.4f},
         {10.7f, 11.6f},
         {10.3f, 11.5f},
         one,
         true},
        {"its box holds two centres of a column, the triangle neither",
         {10.7f, 10.4f},
         {10.7f, 11.6f},
         {10.45f, 11.0f},
         one,
         false},
        {"a centre just outside an edge, within the margin",
         {10.0f, 10.0f},
         {11.0f, 10.0f},
         {10.0f, 10.99f},
         one,
         true},
        {"wound the other way", {10.4f, 10.9f}, {10.9f, 10.3f}, {10.2f, 10.2f}, one, true},
        {"a line through a centre", {10.0f, 10.5f}, {10.4f, 10.5f}, {10.8f, 10.5f}, one, true},
        {"a line between centres", {10.0f, 10.2f}, {10.4f, 10.2f}, {10.8f, 10.2f}, one, false},
        {"corners on one point", {10.5f, 10.5f}, {10.5f, 10.5f}, {10.5f, 10.5f}, one, false},
        // Two corners in one place make a line, which draws nothing even over centres.
        {"two corners alike, over a centre", {10.0f, 10.5f}, {12.0f, 10.5f}, {10.0f, 10.5f}, one, false},
        {"two corners alike, over two rows of centres",
         {10.5f, 10.0f},
         {10.5f, 10.0f},
         {11.5f, 12.0f},
         one,
         false},
        {"two corners alike, the third no number",
         {10.5f, 10.5f},
         {10.5f, 10.5f},
         {std::nanf(""), 11.0f},
         one,
         true},
        {"two corners alike, the third far off", {10.5f, 10.5f}, {10.5f, 10.5f}, {3e9f, 11.0f}, one, true},
        {"corners a hair apart over a centre",
         {10.0f, 10.5f},
         {12.0f, 10.5f},
         {10.0f, 10.500001f},
         one,
         true},
        {"large", {0.0f, 0.0f}, {90.0f, 5.0f}, {3.0f, 80.0f}, one, true},
        {"off the centres of a plain framebuffer",
         {10.1f, 10.1f},
         {10.5f, 10.1f},
         {10.1f, 10.5f},
         one,
         false},
        {"on a centre of one twice as dense",
         {10.1f, 10.1f},
         {10.5f, 10.1f},
         {10.1f, 10.5f},
         ImVec2(2.0f, 2.0f),
         true},
        {"between them", {10.3f, 10.3f}, {10.45f, 10.3f}, {10.3f, 10.45f}, ImVec2(2.0f, 2.0f), false},
        {"its box holds two centres of a row and two of a column, the triangle none",
         {10.3f, 10.0f},
         {11.9f, 11.9f},
         {11.95f, 11.9f},
         one,
         false},
        {"its box holds two centres of a row and two of a column, the triangle the last",
         {10.3f, 10.0f},
         {11.9f, 11.9f},
         {11.3f, 11.9f},
         one,
         true},
        {"a stroke longer than a pixel and a half, between the rows",
         {10.1f, 10.9f},
         {12.6f, 10.95f},
         {12.6f, 11.05f},
         one,
         false},
        {"a stroke over three rows is kept untested",
         {10.45f, 10.0f},
         {10.6f, 13.0f},
         {10.47f, 10.0f},
         one,
         true},
        {"off the framebuffer", {-50.0f, -50.0f}, {-10.0f, -40.0f}, {-30.0f, -10.0f}, one, false},
        {"past its far edge", {101.0f, 20.0f}, {140.0f, 30.0f}, {120.0f, 60.0f}, one, false},
        {"large, on the framebuffer but outside its clip rectangle",
         {50.0f, 50.0f},
         {90.0f, 55.0f},
         {60.0f, 90.0f},
         one,
         false,
         clip},
        {"large, over its clip rectangle's corner",
         {35.0f, 35.0f},
         {60.0f, 38.0f},
         {38.0f, 60.0f},
         one,
         true,
         clip},
        // The back end's scissor box is taken a pixel wider on every side, whatever its rounding.
        {"on the centre of the first pixel past its clip rectangle",
         {40.2f, 30.2f},
         {40.9f, 30.3f},
         {40.4f, 30.9f},
         one,
         true,
         clip},
        {"on the centre of the second pixel past its clip rectangle",
         {41.2f, 30.2f},
         {41.9f, 30.3f},
         {41.4f, 30.9f},
         one,
         false,
         clip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriangleStays(c.a, c.b, c.c, c.scale, c.clip), c.stays) << c.name;
}

// A long sliver reaching in over the framebuffer's corner from a corner far off: cut by the corner to
// a few centres it may draw, its box is small enough to be tested there, but its edges run from a point
// so far away that the edge tests' rounding outgrows the margin. Each one holds the centre of the
// framebuffer's last pixel (99.5, 99.5), so the back end draws it; tested alone and four at a time, it
// stays.
TEST(FrameSplit, ASliverFromACornerFarOffOverTheFramebuffersCornerStays) {
    const ImVec2 slivers[][3] = {
        {{98.1838837f, 98.2249298f}, {99.4982758f, 98.5638351f}, {1.0e7f, 10000001.0f}},
        {{98.2280502f, 98.4126434f}, {99.2431946f, 98.5274506f}, {1.0e7f, 10000001.0f}},
        {{98.8839645f, 98.8539047f}, {98.3600235f, 99.044693f}, {1.0e7f, 10000001.0f}},
    };
    for (const auto& corners : slivers) {
        EXPECT_TRUE(TriangleStays(corners[0], corners[1], corners[2]))
            << corners[0].x << ", " << corners[0].y;
        ImDrawList list(nullptr);
        FillWithTriangle(list, corners, 4, kWholeDisplay);
        OneListFrame one(list);
        EXPECT_EQ(SplitFrameForDriver(one.frame, kAtlas, kWhite, kMarks, true, 1, 100), 0u)
            << "four together, " << corners[0].x << ", " << corners[0].y;
    }
}

// Triangles are tested four at a time within a command, and one at a time in a command's last few: the
// two must answer alike, including for corners that are no numbers or lie far off.
TEST(FrameSplit, TrianglesTestedTogetherOrAloneAreLeftOutAlike) {
    ImDrawList together(nullptr), alone(nullptr);
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const float nan = std::nanf("");
    constexpr int kTriangles = 4000;
    for (int triangle = 0; triangle < kTriangles; ++triangle) {
        const float x = 10.0f + 20.0f * next(), y = 10.0f + 20.0f * next();
        // Mostly under a pixel and a half, as zoomed out, many up to three; a few larger, a few with odd
        // corners.
        const float size = triangle % 17 == 0 ? 4.0f : triangle % 3 == 0 ? 3.0f * next() : 1.6f * next();
        for (int corner = 0; corner < 3; ++corner) {
            ImDrawVert vertex;
            vertex.pos = ImVec2(x + size * next(), y + size * next());
            if (triangle % 97 == corner) vertex.pos.x = nan;
            if (triangle % 89 == corner) vertex.pos.y = nan;
            if (triangle % 101 == corner) vertex.pos.x = 3e8f;
            if (triangle % 103 == 0) vertex.pos = ImVec2(x + 0.25f * corner, y + 0.25f * corner);
            // Some with two corners in one place (a line), a few of them with odd corners too.
            if (triangle % 11 == 0 && corner == 2) vertex.pos = together.VtxBuffer.back().pos;
            // Some corners off the white texel, so that a few triangles are not plain.
            vertex.uv = triangle % 7 == corner ? ImVec2(0.75f, 0.5f) : kWhite;
            vertex.col = IM_COL32_WHITE;
            for (ImDrawList* list : {&together, &alone}) {
                list->IdxBuffer.push_back(static_cast<ImDrawIdx>(list->VtxBuffer.Size));
                list->VtxBuffer.push_back(vertex);
            }
        }
        ImDrawCmd one;
        // A clip rectangle that cuts through the triangles' square on three sides.
        one.ClipRect = ImVec4(14.5f, 12.25f, 37.75f, 27.5f);
        one.TextureId = kAtlas;
        one.IdxOffset = static_cast<unsigned int>(3 * triangle);
        one.ElemCount = 3;
        alone.CmdBuffer.push_back(one);
    }
    ImDrawCmd all = alone.CmdBuffer[0];
    all.ElemCount = 3 * kTriangles;
    together.CmdBuffer.push_back(all);
    // A display offset and a framebuffer scale that differ in x and y, so that a lane mixing them up
    // leaves out other triangles.
    const ImVec2 scale(1.5f, 0.75f);
    OneListFrame frameTogether(together, scale), frameAlone(alone, scale);
    for (ImDrawData* frame : {&frameTogether.frame, &frameAlone.frame})
        frame->DisplayPos = ImVec2(0.3f, -0.7f);
    const unsigned int dropped =
        SplitFrameForDriver(frameTogether.frame, kAtlas, kWhite, kMarks, true, 1, 100000);
    EXPECT_EQ(SplitFrameForDriver(frameAlone.frame, kAtlas, kWhite, kMarks, true, 1, 100000), dropped);
    // Both ways leave out some and keep some.
    EXPECT_GT(dropped, 500u);
    EXPECT_LT(dropped, static_cast<unsigned int>(kTriangles - 500));
    ASSERT_EQ(together.IdxBuffer.Size, alone.IdxBuffer.Size);
    EXPECT_TRUE(std::equal(together.IdxBuffer.begin(), together.IdxBuffer.end(), alone.IdxBuffer.begin()));
    // And both ways find the same triangles plain: with the commands' own ends and the switches
    // between neighbouring plain runs taken away, the two read alike.
    const auto runs = [](std::string text) {
        std::erase(text, '/');
        for (std::size_t at = text.find("]["); at != std::string::npos; at = text.find("]["))
            text.erase(at, 2);
        return text;
    };
    const std::string written = runs(Written(together));
    EXPECT_EQ(written, runs(Written(alone)));
    EXPECT_NE(written.find('t'), std::string::npos);
    EXPECT_NE(written.find('P'), std::string::npos);
}

// The pixels the back end lets a command draw, as its scissor box and viewport make them: columns and
// rows from the framebuffer's top left corner, each range [first, last).
struct ScissoredPixels {
    int firstColumn, lastColumn, firstRow, lastRow;
};
ScissoredPixels BackEndPixels(const ImDrawData& frame, const ImVec4& clip) {
    const int width = static_cast<int>(frame.DisplaySize.x * frame.FramebufferScale.x);
    const int height = static_cast<int>(frame.DisplaySize.y * frame.FramebufferScale.y);
    const ImVec2 clipMin((clip.x - frame.DisplayPos.x) * frame.FramebufferScale.x,
                         (clip.y - frame.DisplayPos.y) * frame.FramebufferScale.y);
    const ImVec2 clipMax((clip.z - frame.DisplayPos.x) * frame.FramebufferScale.x,
                         (clip.w - frame.DisplayPos.y) * frame.FramebufferScale.y);
    if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) return {0, 0, 0, 0};
    // The back end's glScissor, whose rows count from the bottom.
    const int x = static_cast<int>(clipMin.x), y = static_cast<int>(static_cast<float>(height) - clipMax.y);
    const int w = static_cast<int>(clipMax.x - clipMin.x), h = static_cast<int>(clipMax.y - clipMin.y);
    return {std::max(x, 0), std::min(x + w, width), std::max(height - (y + h), 0),
            std::min(height - y, height)};
}

// The distance from the point to the triangle, zero inside it.
double DistanceToTriangle(double px, double py, const double (&x)[3], const double (&y)[3]) {
    const auto cross = [&](int i) {
        const int j = (i + 1) % 3;
        return (x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i]);
    };
    const double c0 = cross(0), c1 = cross(1), c2 = cross(2);
    if ((c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0)) return 0.0;
    double nearest = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double dx = x[j] - x[i], dy = y[j] - y[i], length = dx * dx + dy * dy;
        const double t =
            length > 0.0 ? std::clamp(((px - x[i]) * dx + (py - y[i]) * dy) / length, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(px - x[i] - t * dx, py - y[i] - t * dy));
    }
    return nearest;
}

// The full computation the split's shortcut stands for: a triangle may be left out only when no centre
// of a pixel the back end lets it draw lies near it (the rasteriser moves a corner by at most a 512th of
// a pixel). Triangles of every size up to a few pixels, from thin strokes to fans' wedges, on a
// framebuffer that is offset and scaled, and cut by their clip rectangle and by the framebuffer's edge.
TEST(FrameSplit, ATriangleIsLeftOutOnlyWhenNoCentreItMayDrawLiesNearIt) {
    ImDrawList list(nullptr);
    uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    constexpr int kTriangles = 6000;
    const ImVec4 clips[2] = {ImVec4(14.5f, 12.25f, 37.75f, 27.5f), ImVec4(0.0f, 0.0f, 100.0f, 100.0f)};
    for (int triangle = 0; triangle < kTriangles; ++triangle) {
        // Half of them over the edges of a clip rectangle, half over the framebuffer's top right corner.
        const bool clipped = triangle % 2 == 0;
        const float along = next(), across = 3.0f * next() - 1.5f;
        const int side = triangle / 2 % 4;
        float x = 0.0f, y = 0.0f;
        if (clipped) {
            x = side == 0 ? 14.5f + across : side == 1 ? 37.75f + across : 14.0f + 24.0f * along;
            y = side == 2 ? 12.25f + across : side == 3 ? 27.5f + across : 11.0f + 18.0f * along;
        } else {
            x = side < 2 ? 99.7f + across : 95.0f + 6.0f * along;
            y = side < 2 ? -2.0f + 4.0f * along : 0.0f + across;
        }
        const float size = 0.3f + 2.0f * next() * next();
        ImVec2 corners[3];
        for (ImVec2& corner : corners)
            corner = ImVec2(x + size * next(), y + size * next());
        // Every third a stroke: its last corner near the line through the other two.
        if (triangle % 3 == 0) {
            const float along = next(), across = 0.1f * (next() - 0.5f);
            corners[2] = ImVec2(corners[0].x + along * (corners[1].x - corners[0].x) + across,
                                corners[0].y + along * (corners[1].y - corners[0].y) - across);
        }
        AppendPlainTriangle(list, corners);
        ImDrawCmd command;
        command.ClipRect = clips[clipped ? 0 : 1];
        command.TextureId = kAtlas;
        command.IdxOffset = static_cast<unsigned int>(3 * triangle);
        command.ElemCount = 3;
        list.CmdBuffer.push_back(command);
    }
    OneListFrame one(list, ImVec2(1.5f, 0.75f));
    one.frame.DisplayPos = ImVec2(0.3f, -0.7f);
    const std::vector<ImDrawVert> vertices(list.VtxBuffer.begin(), list.VtxBuffer.end());
    const unsigned int dropped = SplitFrameForDriver(one.frame, kAtlas, kWhite, kMarks, true, 1, 100000);
    std::vector<bool> kept(kTriangles, false);
    for (int i = 0; i < list.IdxBuffer.Size; i += 3)
        kept[list.IdxBuffer[i] / 3] = true;

    const ImDrawData& frame = one.frame;
    const double scaleX = std::floor(frame.DisplaySize.x * frame.FramebufferScale.x) / frame.DisplaySize.x;
    const double scaleY = std::floor(frame.DisplaySize.y * frame.FramebufferScale.y) / frame.DisplaySize.y;
    int withoutNearCentre = 0;
    for (int triangle = 0; triangle < kTriangles; ++triangle) {
        double x[3], y[3];
        for (int corner = 0; corner < 3; ++corner) {
            const ImVec2 p = vertices[static_cast<size_t>(3 * triangle + corner)].pos;
            x[corner] = (p.x - frame.DisplayPos.x) * scaleX;
            y[corner] = (p.y - frame.DisplayPos.y) * scaleY;
        }
        const ScissoredPixels pixels = BackEndPixels(frame, clips[triangle % 2 == 0 ? 0 : 1]);
        double nearest = INFINITY;
        for (int row = pixels.firstRow; row < pixels.lastRow; ++row)
            for (int column = pixels.firstColumn; column < pixels.lastColumn; ++column)
                nearest = std::min(nearest, DistanceToTriangle(column + 0.5, row + 0.5, x, y));
        if (!kept[static_cast<size_t>(triangle)])
            EXPECT_GT(nearest, 0.9 * kCentreMargin) << "triangle " << triangle << " was left out";
        withoutNearCentre += nearest > 1.1 * kCentreMargin ? 1 : 0;
    }
    // And the shortcut leaves out most of those it may.
    EXPECT_GT(dropped, static_cast<unsigned int>(withoutNearCentre * 8 / 10));
}

TEST(FrameSplit, TheKeptTrianglesMoveUpWithTheirCommandsAndSwitches) {
    ListBuilder builder;
    builder.command(kAtlas, "pppt");
    builder.callback(OwnCallback);
    builder.command(kAtlas, "ppp");
    // The second and fourth triangles of the first command, and the second of the last, hold the
    // centre of the first pixel; the others lie in its corner, off it.
    for (int triangle = 0; triangle < 7; ++triangle) {
        const bool holds = triangle == 1 || triangle == 3 || triangle == 5;
        const float far = holds ? 0.9f : 0.4f;
        const ImVec2 corners[3] = {ImVec2(0.1f, 0.1f), ImVec2(far, 0.1f), ImVec2(0.1f, far)};
        for (int corner = 0; corner < 3; ++corner)
            builder.list.VtxBuffer[3 * triangle + corner].pos = corners[corner];
    }
    OneListFrame one(builder.list);
    EXPECT_EQ(SplitFrameForDriver(one.frame, kAtlas, kWhite, kMarks, true, 1, 100), 4u);
    EXPECT_EQ(Written(builder.list), "[P]/tC[P]");
    EXPECT_EQ(one.frame.TotalIdxCount, 9);
    // The kept triangles are the ones that held a centre, in order.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(builder.list.IdxBuffer[3 * k], 3 * (k == 0 ? 1 : k == 1 ? 3 : 5)) << k;
}

// ---------------------------------------------------------------------------------------------
// On the driver: the split frame is the same picture, pixel for pixel
// ---------------------------------------------------------------------------------------------

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Anti-aliased shapes from a pixel to most of the window, half-transparent ones over them, text among
// them, and the world view's blend switch for its glow.
void DrawScene(ImDrawList& draw) {
    draw.AddCallback(MakePlainColourProgram, nullptr);
    draw.AddRectFilled(ImVec2(0.0f, 120.0f), ImVec2(320.0f, 200.0f), IM_COL32(70, 120, 40, 255));
    const auto shape = [](int i, float& x, float& y, float& size, ImU32& color) {
        x = static_cast<float>((i * 37) % 317);
        y = static_cast<float>((i * 53) % 197);
        size = 0.4f + static_cast<float>(i % 13) * 0.7f;
        color = IM_COL32((i * 41) % 256, (i * 97) % 256, (i * 13) % 256, 90 + (i * 7) % 166);
    };
    float x = 0.0f, y = 0.0f, size = 0.0f;
    ImU32 color = 0;
    for (int i = 0; i < 400; ++i) {
        shape(i, x, y, size, color);
        draw.AddCircleFilled(ImVec2(x + 0.3f, y + 0.6f), size, color, 7);
    }
    // Strokes far under a pixel wide, as a forest's twigs zoomed out: most of their triangles fall
    // between the pixel centres.
    for (int i = 0; i < 200; ++i) {
        shape(i, x, y, size, color);
        const ImVec2 points[4] = {ImVec2(x + 0.17f, y + 0.31f), ImVec2(x + 0.9f * size, y - 0.6f * size),
                                  ImVec2(x + 1.3f * size, y - 1.7f), ImVec2(x + 2.1f * size, y - 0.2f)};
        const float widths[4] = {0.05f * size, 0.04f * size, 0.02f * size, 0.0f};
        const ImU32 right[4] = {color, color, color, color};
        const ImU32 left[4] = {color ^ 0x00303030u, color, color, color};
        AddPolylineEx(&draw, points, 4, widths, right, left);
    }
    // Shapes and strokes cut by a clip rectangle of their own: only their part within it is drawn.
    draw.PushClipRect(ImVec2(60.3f, 30.6f), ImVec2(140.7f, 90.2f));
    for (int i = 0; i < 150; ++i) {
        shape(i, x, y, size, color);
        const ImVec2 at(40.0f + 0.4f * x, 15.0f + 0.5f * y);
        draw.AddCircleFilled(at, 0.5f * size, color, 9);
        draw.AddLine(at, ImVec2(at.x + 3.0f, at.y + 2.5f), color, 0.3f);
    }
    draw.PopClipRect();
    // Lines of a whole number of pixels come from the atlas's baked lines: textured triangles.
    for (int i = 0; i < 100; ++i) {
        shape(i, x, y, size, color);
        draw.AddLine(ImVec2(x, y), ImVec2(x + size * 3.0f, y - size), color, static_cast<float>(1 + i % 3));
    }
    draw.AddText(ImVec2(20.0f, 20.0f), IM_COL32(250, 250, 240, 255), "A young birch by the pond");
    draw.AddCallback(SetOverlayBlendMode, nullptr);
    for (int i = 0; i < 120; ++i)
        draw.AddCircleFilled(ImVec2(static_cast<float>(i * 3 % 300), 60.0f + static_cast<float>(i % 40)),
                             2.5f, IM_COL32(120, 60, 10, 60), 9);
    draw.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    draw.AddText(ImVec2(40.0f, 150.0f), IM_COL32(20, 20, 20, 200), "Speed 18");
}

TEST(FrameSplit, TheSplitFrameIsTheBackEndsPicturePixelForPixel) {
    testing::HeadlessGui gui;
    const testing::DriverWindow window(kWidth, kHeight);
    if (!window.open()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
    gui.NextFrame();
    DrawScene(*ImGui::GetBackgroundDrawList());
    ImGui::Render();
    // Taken over as the runner does: the split rewrites the lists, which the GUI's next frame then
    // does not see.
    DrawDataSnapshot drawn;
    drawn.takeFrom(*ImGui::GetDrawData());
    ImDrawData& frame = *drawn.data();
    const std::vector<unsigned char> asDrawn = window.drawAndRead(frame);

    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const int triangles = frame.TotalIdxCount / 3;
    const unsigned int dropped =
        SplitFrameForDriver(frame, atlas.TexID, atlas.TexUvWhitePixel, DrawnFrameCallbacks(), true, 64, 500);
    EXPECT_GT(dropped, static_cast<unsigned int>(triangles / 10))
        << "the small shapes' triangles between centres";
    int switches = 0;
    for (int n = 0; n < frame.CmdListsCount; ++n)
        for (const ImDrawCmd& command : frame.CmdLists[n]->CmdBuffer)
            switches += command.UserCallback == DrawnFrameCallbacks().beginPlainColour;
    EXPECT_EQ(switches, 2)
        << "the shapes before the lines and text, and the glow after them, draw in plain colour";
    const std::vector<unsigned char> split = window.drawAndRead(frame);

    size_t differing = 0;
    for (size_t i = 0; i < asDrawn.size(); i += 4)
        differing +=
            asDrawn[i] != split[i] || asDrawn[i + 1] != split[i + 1] || asDrawn[i + 2] != split[i + 2];
    EXPECT_EQ(differing, 0u);
    gui.NextFrame();
}

// The forests saved by the forest benchmarks, one year and thirty years grown (WILDMERE_FOREST_FOLDER
// names their folder, skipped without it), their middle zoomed out as far as the wheel goes, where most
// of their triangles are far under a pixel, and at the usual play zoom: the frame with its centreless
// triangles left out is the same picture, pixel for pixel.
TEST(FrameSplit, AKeptForestIsTheSamePictureWithoutItsCentrelessTriangles) {
    const char* folder = std::getenv("WILDMERE_FOREST_FOLDER");
    std::vector<std::string> paths;
    for (const int year : {1, 30}) {
        const std::string path = bench::KeptForestFile(folder != nullptr ? folder : "", "living300", year);
        if (folder != nullptr && std::filesystem::exists(path)) paths.push_back(path);
    }
    if (paths.empty()) GTEST_SKIP() << "no kept forest in WILDMERE_FOREST_FOLDER";
    constexpr int kForestWidth = 1280;
    constexpr int kForestHeight = 800;
    testing::HeadlessGui gui;
    const testing::DriverWindow window(kForestWidth, kForestHeight);
    if (!window.open()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        testing::TreeTestWorld forest;
        ASSERT_EQ(LoadWorldFromFile(path, forest.game()), "");
        TreeGameState& state = forest.game();
        state.showMainMenu = false;
        state.inputDisabled = false;
        forest.setView(vec2(kForestWidth, kForestHeight));
        // The view is centred on the trees' mean place.
        float middle = 0.0f;
        int trees = 0;
        for (const Tree& tree : AllTrees(state.world)) {
            middle += tree.position.x;
            ++trees;
        }
        middle /= static_cast<float>(std::max(trees, 1));
        TreeGameRenderer renderer;
        for (const float zoom : {MinRawCameraScale(state), 0.5f}) {
            forest.lookAt(vec2(middle, -0.3f * kForestHeight / zoom), zoom);
            gui.NextFrame();
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(kForestWidth, kForestHeight));
            ImGui::Begin("##Forest", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
            renderer.render(state);
            ImGui::End();
            ImGui::Render();
            // A snapshot of its own each time leaves the GUI's lists empty, as the runner's hand-over does.
            DrawDataSnapshot drawn;
            drawn.takeFrom(*ImGui::GetDrawData());
            ImDrawData& frame = *drawn.data();
            const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
            // Both frames are split for the driver alike but for the triangles left out.
            std::vector<ImVector<ImDrawCmd>> commands;
            std::vector<ImVector<ImDrawIdx>> indices;
            for (int n = 0; n < frame.CmdListsCount; ++n) {
                commands.push_back(frame.CmdLists[n]->CmdBuffer);
                indices.push_back(frame.CmdLists[n]->IdxBuffer);
            }
            const int total = frame.TotalIdxCount;
            SplitFrameForDriver(frame, atlas.TexID, atlas.TexUvWhitePixel, DrawnFrameCallbacks(), false);
            const std::vector<unsigned char> whole = window.drawAndRead(frame);
            for (int n = 0; n < frame.CmdListsCount; ++n) {
                frame.CmdLists[n]->CmdBuffer = commands[static_cast<size_t>(n)];
                frame.CmdLists[n]->IdxBuffer = indices[static_cast<size_t>(n)];
            }
            frame.TotalIdxCount = total;
            const unsigned int dropped =
                SplitFrameForDriver(frame, atlas.TexID, atlas.TexUvWhitePixel, DrawnFrameCallbacks(), true);
            const std::vector<unsigned char> left = window.drawAndRead(frame);
            // Zoomed out far, a good share holds no centre (a sixth and more: the far view already writes
            // its smallest shapes and strokes in few triangles, and grows one small quad over the next).
            if (zoom < 0.1f) EXPECT_GT(dropped, static_cast<unsigned int>(total / 3 / 6)) << "zoomed out far";
            size_t differing = 0;
            for (size_t i = 0; i < whole.size(); i += 4)
                differing +=
                    whole[i] != left[i] || whole[i + 1] != left[i + 1] || whole[i + 2] != left[i + 2];
            EXPECT_EQ(differing, 0u) << "zoom " << zoom << ", " << dropped << " of " << total / 3
                                     << " left out";
        }
    }
    gui.NextFrame();
}

} // namespace
} // namespace Process
