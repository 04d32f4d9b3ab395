/*
 * Checks SplitFrameForDriver in two ways: on draw lists built by hand, and on a real OpenGL
 * context. For the first, ListBuilder fills a list from a string of triangle kinds, Split runs the
 * function over it in place, and Written turns the resulting commands back into text to compare.
 * For the second, DriverWindow draws a recorded scene, the same frame is split and drawn again,
 * and the two pictures read back must agree. That part needs the ImGui context to exist before the
 * window, and is skipped where no window opens.
 */
#include "FrameSubmission.h"

#include "view/TreeGameRenderer.h"
#include "widgets/HeadlessGui.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Process {
namespace {

// Marks for the callbacks the split puts in; the test reads them back by address.
void BeginMark(const ImDrawList*, const ImDrawCmd*) {}
void EndMark(const ImDrawList*, const ImDrawCmd*) {}
void FlushMark(const ImDrawList*, const ImDrawCmd*) {}
// Stands for a callback that was in the list before the split; Written shows it as C because its
// address matches none of the three marks.
void OwnCallback(const ImDrawList*, const ImDrawCmd*) {}
const FrameSplitCallbacks kMarks{BeginMark, EndMark, FlushMark};

// Both coordinates are exact in binary, so Written can compare with ==. Textured corners have the
// same y, which leaves x alone to tell the two kinds apart.
const ImVec2 kWhite(0.25f, 0.5f);
ImTextureID Texture(intptr_t id) {
    return reinterpret_cast<ImTextureID>(id);
}
const ImTextureID kAtlas = Texture(7);

// A list built triangle by triangle: each is plain (all three corners on the white texel) or textured.
struct ListBuilder {
    // Built without shared data, which ImGui's own shape functions need, so the buffers are filled
    // directly.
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
        // Taken from how far the index buffer grew: "tppt" after a command of three triangles
        // starts at index 9 and ends at 21, giving 12 elements.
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
    // Carries over from one command to the next, so the parts of a plain run cut by a flush still
    // read as P.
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
            // The slash marks a new drawing command where no switch or flush already shows the
            // cut: "[PPP]/t" gets one after the closing bracket, "tt|t" gets none.
            if (!text.empty() && text.back() != '[' && text.back() != '|') text += '/';
            for (unsigned int i = command.IdxOffset; i < command.IdxOffset + command.ElemCount; i += 3) {
                // The first corner speaks for the whole triangle, since ListBuilder gives all
                // three the same texture coordinate.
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
    SplitFrameForDriver(frame, kAtlas, kWhite, kMarks, minPlain, perFlush);
    return Written(list);
}

TEST(FrameSplit, LongPlainRunsOfTheAtlasSwitchProgramAndFlushesFallEveryFewTriangles) {
    struct Case {
        const char* name;
        std::vector<std::pair<ImTextureID, std::string>> commands;
        unsigned int minPlain;
        // Counted in triangles over the whole list: with 2, two commands of "ttt" are flushed
        // after the second, fourth and sixth triangle, the last one at the very end. The rows with
        // 100 have too few triangles to reach a flush.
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
    // Differs from the rectangle ListBuilder gives each command, so a part that lost its command's
    // state would show.
    builder.list.CmdBuffer[0].ClipRect = ImVec4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(Split(builder.list, 3, 100), "[PPP]/tC[PPP]");
    for (const ImDrawCmd& command : builder.list.CmdBuffer) {
        // The first command's four triangles hold indices 0 to 11, so an offset of 12 or more
        // belongs to the second command, which has the builder's clip rectangle. Callback entries
        // draw nothing and are passed over.
        if (command.UserCallback != nullptr || command.IdxOffset >= 12) continue;
        EXPECT_EQ(command.ClipRect.x, 1.0f) << "every part keeps its command's clip rectangle";
        EXPECT_EQ(command.TextureId, kAtlas);
    }
}

// ---------------------------------------------------------------------------------------------
// On the driver: the split frame is the same picture, pixel for pixel
// ---------------------------------------------------------------------------------------------

class DriverWindow {
  public:
    // Any early return leaves _window null, which open() reports and the destructor takes as
    // nothing to release.
    DriverWindow() {
        if (std::getenv("DISPLAY") == nullptr || !glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        _window = glfwCreateWindow(kWidth, kHeight, "Frame split test", nullptr, nullptr);
        // The hints are global to GLFW; without this, a window made later in the process would
        // also be hidden.
        glfwDefaultWindowHints();
        if (_window == nullptr) return;
        glfwMakeContextCurrent(_window);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        // The font atlas as the runner makes it: coverage only, white through the swizzle.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        glGenTextures(1, &_atlas);
        glBindTexture(GL_TEXTURE_2D, _atlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The atlas rows are packed one byte a pixel, while OpenGL by default expects each row to
        // start at a multiple of four bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        _previousAtlas = ImGui::GetIO().Fonts->TexID;
        // Has to happen before the scene is recorded: draw commands take the texture id then, and
        // the split is told this same id as the atlas.
        ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_atlas)));
    }
    // The OpenGL objects go while the context is still current, and the window after them. The
    // atlas id is put back through ImGui's context, so that must outlive this object.
    ~DriverWindow() {
        if (_window == nullptr) return;
        ImGui::GetIO().Fonts->SetTexID(_previousAtlas);
        glDeleteTextures(1, &_atlas);
        DeletePlainColourProgram();
        ImGui_ImplOpenGL3_Shutdown();
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(_window);
        glfwTerminate();
    }
    DriverWindow(const DriverWindow&) = delete;
    DriverWindow& operator=(const DriverWindow&) = delete;
    bool open() const { return _window != nullptr; }

    // Clears first, because the half-transparent shapes mix with what lies beneath and both
    // pictures must start from the same background. The pixels are read from the back buffer
    // without a swap, four bytes each, 256000 in all.
    std::vector<unsigned char> draw(ImDrawData& frame) const {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(&frame);
        std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

  private:
    GLFWwindow* _window = nullptr;
    GLuint _atlas = 0;
    ImTextureID _previousAtlas = nullptr;
};

// Anti-aliased shapes from a pixel to most of the window, half-transparent ones over them, text among
// them, and the world view's blend switch for its glow.
void DrawScene(ImDrawList& draw) {
    // The back end runs this when the frame is drawn, not when it is recorded, so the context is
    // current by then; being first, it comes ahead of every shape.
    draw.AddCallback(MakePlainColourProgram, nullptr);
    draw.AddRectFilled(ImVec2(0.0f, 120.0f), ImVec2(320.0f, 200.0f), IM_COL32(70, 120, 40, 255));
    // Derives everything from the index, so each run draws the same scene. For 13: x is 481 % 317
    // = 164, y is 689 % 197 = 98, the size is 0.4 and the alpha is 90 + 91 = 181.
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
        // The fractions keep the centres off whole pixels, so the edges fall between pixels and
        // their blending is tested too.
        draw.AddCircleFilled(ImVec2(x + 0.3f, y + 0.6f), size, color, 7);
    }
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
    // A special value the back end recognises rather than a function it calls: it sets its own
    // render state again, so the text after the glow is blended the ordinary way.
    draw.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    draw.AddText(ImVec2(40.0f, 150.0f), IM_COL32(20, 20, 20, 200), "Speed 18");
}

TEST(FrameSplit, TheSplitFrameIsTheBackEndsPicturePixelForPixel) {
    testing::HeadlessGui gui;
    const DriverWindow window;
    if (!window.open()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    ImGui::GetIO().DisplaySize = ImVec2(DriverWindow::kWidth, DriverWindow::kHeight);
    gui.NextFrame();
    DrawScene(*ImGui::GetBackgroundDrawList());
    ImGui::Render();
    ImDrawData& frame = *ImGui::GetDrawData();
    // Drawn before the split, which changes the command lists in place; afterwards the unsplit
    // frame is gone.
    const std::vector<unsigned char> asDrawn = window.draw(frame);

    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Runs under 64 plain triangles stay with the back end's program. The glow is well above that:
    // the inside of a nine-sided circle alone takes 7 triangles, so 120 circles give at least 840.
    SplitFrameForDriver(frame, atlas.TexID, atlas.TexUvWhitePixel, DrawnFrameCallbacks(), 64, 500);
    int switches = 0;
    for (int n = 0; n < frame.CmdListsCount; ++n)
        for (const ImDrawCmd& command : frame.CmdLists[n]->CmdBuffer)
            switches += command.UserCallback == DrawnFrameCallbacks().beginPlainColour;
    EXPECT_EQ(switches, 2)
        << "the shapes before the lines and text, and the glow after them, draw in plain colour";
    const std::vector<unsigned char> split = window.draw(frame);

    // Counts pixels, not channels: a pixel adds one however many of its red, green and blue values
    // differ, and alpha is not compared.
    size_t differing = 0;
    for (size_t i = 0; i < asDrawn.size(); i += 4)
        differing +=
            asDrawn[i] != split[i] || asDrawn[i + 1] != split[i + 1] || asDrawn[i + 2] != split[i + 2];
    EXPECT_EQ(differing, 0u);
    gui.NextFrame();
}

} // namespace
} // namespace Process
