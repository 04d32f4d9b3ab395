// Texts with their outlines and marker discs drawn from the stamp sheet must look as they look drawn
// the usual way, through the real driver, with a quad a glyph; and the sheet must start afresh when it
// fills or the fonts are replaced, never handing out a cell it has given to another picture.
#include "widgets/StampSheet.h"

#include "TestPaths.h"
#include "display/DriverWindow.h"
#include "widgets/DrawListDisc.h"
#include "widgets/HeadlessGui.h"
#include "widgets/OutlinedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::HeadlessGui;

// A sheet whose texture is made and written at once, in the context current in the test.
class DirectSheet {
  public:
    explicit DirectSheet(int width = 512, int height = 256)
        : sheet(
              width, height,
              [this](int w, int h) {
                  const std::vector<unsigned char> clear(static_cast<size_t>(w) * h * 4, 0);
                  glGenTextures(1, &_texture);
                  glBindTexture(GL_TEXTURE_2D, _texture);
                  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
                  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_texture));
              },
              [](ImTextureID texture, int x, int y, int w, int h, std::vector<unsigned char> rgba) {
                  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(texture)));
                  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
              }) {
        SetActiveStampSheet(&sheet);
    }
    ~DirectSheet() {
        SetActiveStampSheet(nullptr);
        if (_texture != 0) glDeleteTextures(1, &_texture);
    }
    DirectSheet(const DirectSheet&) = delete;
    DirectSheet& operator=(const DirectSheet&) = delete;

  private:
    GLuint _texture = 0; // before the sheet: its texture maker writes it

  public:
    StampSheet sheet;
};

// The game's text font as the game loads it (two samples a pixel across, a little space between
// glyphs, so pens land between pixels), or the library's own when the font is not installed.
ImFont* AddGameLikeFont(ImFontAtlas& atlas, float size) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.GlyphExtraSpacing.x = 0.6f;
    const std::string path = std::string(WILDMERE_ASSET_DIR) + "/fonts/ui_text.ttf";
    ImFont* font =
        std::filesystem::exists(path) ? atlas.AddFontFromFileTTF(path.c_str(), size, &config) : nullptr;
    if (font == nullptr) font = atlas.AddFontDefault();
    atlas.Build();
    return font;
}

int Triangles(const ImDrawData& frame) {
    int indices = 0;
    for (int i = 0; i < frame.CmdListsCount; ++i)
        indices += frame.CmdLists[i]->IdxBuffer.Size;
    return indices / 3;
}

TEST(StampSheet, OutlinedTextsAndMarkersLookAsDrawnTheUsualWayWithAQuadAGlyph) {
    constexpr int kWidth = 360;
    constexpr int kHeight = 220;
    HeadlessGui gui;
    ImFont* text = nullptr;
    ImFont* label = nullptr;
    gui.NextFrame([&](ImGuiIO& io) {
        text = AddGameLikeFont(*io.Fonts, 17.0f);
        label = AddGameLikeFont(*io.Fonts, 15.0f);
    });
    const testing::DriverWindow window(kWidth, kHeight);
    if (!window.open()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
    DirectSheet direct;

    struct Text {
        const char* text;
        ImVec2 at;
        ImU32 color;
        float thickness;
    };
    // Gains, spendings and refusals over sky, a pale slope and dark water; pens between pixels; a text
    // half faded; a thicker outline; a line running off the frame's right edge; a line too long to keep
    // whole, drawn a quad a glyph.
    const Text texts[] = {
        {"+12 bp", {10.3f, 14.6f}, 0xFF50EE50, 1.0f},
        {"+3 bp", {120.77f, 20.2f}, 0xFF00FFFF, 1.0f},
        {"You need 250 bp", {30.5f, 70.5f}, 0xFF3333F2, 1.0f},
        {"+48 bp", {200.12f, 74.9f}, 0xFF50EE50, 2.0f},
        {"-7 bp", {16.9f, 150.0f}, 0xFF00FFFF, 1.0f},
        {"Too high", {150.25f, 156.4f}, 0xFF3333F2, 1.0f},
        {"+1 bp", {330.4f, 190.0f}, 0xFF50EE50, 1.0f},
        {"+5 bp", {290.6f, 100.3f}, 0x7850EE50, 1.0f},
        {"Must be placed on a tree, well below the crown of another tree", {4.4f, 196.0f}, 0xFF3333F2, 1.0f},
    };
    struct Marker {
        ImVec2 centre;
        ImU32 color;
        const char* label;
    };
    const Marker markers[] = {{{60.0f, 112.0f}, 0xFF212121, "!"},
                              {{250.0f, 30.0f}, 0xFF424242, "i"},
                              {{290.0f, 180.0f}, 0xFF212121, "!"}};

    const auto drawn = [&](bool fromSheet, int& triangles) {
        SetActiveStampSheet(fromSheet ? &direct.sheet : nullptr);
        gui.NextFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        list.AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, 60), IM_COL32(150, 200, 235, 255));
        list.AddRectFilled(ImVec2(0, 60), ImVec2(kWidth, 130), IM_COL32(170, 160, 90, 255));
        list.AddRectFilled(ImVec2(0, 130), ImVec2(kWidth, kHeight), IM_COL32(20, 40, 60, 255));
        ImGui::PushFont(text);
        for (const Text& one : texts)
            AddOutlinedText(&list, one.at, one.color, one.text, one.thickness);
        ImGui::PopFont();
        ImGui::PushFont(label);
        for (const Marker& one : markers) {
            const ImVec2 size = ImGui::CalcTextSize(one.label);
            const ImVec2 labelAt(one.centre.x - size.x * 0.5f + 0.5f, one.centre.y - size.y * 0.5f - 1.0f);
            if (!fromSheet ||
                !AddStampMarker(&list, direct.sheet, one.centre, 20.0f, 24, one.color, labelAt, one.label)) {
                EXPECT_FALSE(fromSheet) << "the sheet gave no marker";
                AddDiscFilled(&list, one.centre, 20.0f, one.color, 24);
                list.AddText(labelAt, 0xFFFFFFFF, one.label);
            }
        }
        ImGui::PopFont();
        ImGui::Render();
        triangles = Triangles(*ImGui::GetDrawData());
        return window.drawAndRead(*ImGui::GetDrawData());
    };
    int usualTriangles = 0, sheetTriangles = 0;
    const std::vector<unsigned char> usual = drawn(false, usualTriangles);
    const std::vector<unsigned char> sheet = drawn(true, sheetTriangles);
    ASSERT_EQ(usual.size(), sheet.size());

    // Everywhere but one place the pictures agree within the outline's own colour (12 of 255, which a
    // tinted cell leaves black). The half-faded text (x 285 on, y 95 to 125): there the outline under the
    // letters no longer hides wholly behind them, and the sheet, whose letters cover their outline at any
    // alpha, shows them a little lighter.
    struct Tally {
        int largest = 0;
        long sum = 0;
        size_t inked = 0; // pixels the texts and markers drew (against the bare background)
    };
    Tally elsewhere, faded;
    for (size_t i = 0; i < usual.size(); i += 4) {
        int difference = 0;
        for (size_t c = 0; c < 3; ++c)
            difference = std::max(difference,
                                  std::abs(static_cast<int>(usual[i + c]) - static_cast<int>(sheet[i + c])));
        const int x = static_cast<int>(i / 4 % kWidth);
        const int y = kHeight - 1 - static_cast<int>(i / 4 / kWidth);
        const unsigned char bare = y < 60 ? 150 : y < 130 ? 170 : 20;
        Tally& tally = x >= 285 && y >= 95 && y < 125 ? faded : elsewhere;
        tally.largest = std::max(tally.largest, difference);
        tally.sum += difference;
        tally.inked += usual[i] != bare;
    }
    EXPECT_GT(elsewhere.inked, 2000u) << "the texts and markers drew something";
    EXPECT_GT(faded.inked, 50u);
    EXPECT_LE(elsewhere.largest, 16);
    EXPECT_LT(faded.sum, 32 * static_cast<long>(faded.inked));
    // The backgrounds' six triangles aside, a line of text or a disc is a quad (the long line a quad a
    // glyph) where a glyph was nine quads and a disc seventy triangles.
    EXPECT_LT(sheetTriangles - 6, (usualTriangles - 6) / 7);
}

TEST(StampSheet, StartsAfreshWhenFullOrWhenTheFontsAreReplacedAndNeverSharesACell) {
    HeadlessGui gui;
    int made = 0;
    std::vector<std::vector<int>> written; // x, y, width, height of every write
    StampSheet sheet(
        64, 40,
        [&made](int, int) {
            ++made;
            return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(7));
        },
        [&written](ImTextureID, int x, int y, int w, int h, std::vector<unsigned char>) {
            written.push_back({x, y, w, h});
        });
    ImFont& font = *ImGui::GetFont();
    const auto overlaps = [&] {
        for (size_t a = 0; a < written.size(); ++a)
            for (size_t b = a + 1; b < written.size(); ++b) {
                const std::vector<int>& p = written[a];
                const std::vector<int>& q = written[b];
                if (p[0] < q[0] + q[2] && q[0] < p[0] + p[2] && p[1] < q[1] + q[3] && q[1] < p[1] + p[3])
                    return true;
            }
        return false;
    };
    // The same picture twice is one cell; an invisible glyph or a disc too large for the sheet is none.
    const StampCell* a = sheet.glyph(font, 'A', 0, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sheet.glyph(font, 'A', 0, 1), a);
    EXPECT_NE(sheet.glyph(font, 'A', 2, 1), a);
    EXPECT_EQ(sheet.glyph(font, ' ', 0, 1), nullptr);
    EXPECT_EQ(sheet.disc(40.0f, 24), nullptr);
    EXPECT_EQ(made, 1);
    // Filled within a frame, the sheet gives nothing more in that frame ...
    int given = sheet.cellCount();
    for (ImWchar c = 'B'; c <= 'Z'; ++c)
        if (sheet.glyph(font, c, 0, 2) != nullptr) ++given;
    EXPECT_LT(given, 26) << "a 64 x 40 sheet holds fewer than 26 outlined glyphs";
    EXPECT_EQ(sheet.glyph(font, 'Z', 0, 2), nullptr);
    EXPECT_FALSE(overlaps());
    // ... and starts afresh in the next, its cells written from the corner again.
    gui.NextFrame();
    written.clear();
    const StampCell* again = sheet.glyph(font, 'Z', 0, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sheet.cellCount(), 1);
    EXPECT_FLOAT_EQ(again->uv0.x, 1.0f / 64.0f);
    // New fonts (the atlas's texture replaced) start it afresh too.
    sheet.glyph(font, 'Y', 0, 2);
    EXPECT_EQ(sheet.cellCount(), 2);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const ImTextureID before = atlas.TexID;
    written.clear();
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(12345)));
    EXPECT_NE(sheet.glyph(font, 'Y', 0, 2), nullptr);
    EXPECT_EQ(sheet.cellCount(), 1);
    atlas.SetTexID(before);
    EXPECT_FALSE(overlaps());
    EXPECT_EQ(made, 1) << "one texture all along";
}

} // namespace
} // namespace Process
