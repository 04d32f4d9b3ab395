#include "widgets/TextHelpers.h"

#include "widgets/HeadlessGui.h"
#include "widgets/TextAdditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Process {
namespace {

TEST(TextHelpers, PacksColoursWithClampedChannels) {
    EXPECT_EQ(ColorToU32(vec4(1.0f, 0.5f, 0.0f, 1.0f)), 0xFF0080FFu);
    EXPECT_EQ(ColorToU32(vec4(-1.0f, 2.0f, std::nanf(""), 0.5f)), 0x8000FF00u);
    EXPECT_EQ(PastelColorByIndex(1), 0xFFFFC8B4u);
    EXPECT_EQ(PastelColorByIndex(7), 0xFFFFFFFFu);
}

TEST(TextHelpers, CheckerboardClipsItsLastRowAndColumn) {
    testing::HeadlessGui gui;
    ImDrawList* list = gui.DrawList();
    const int before = list->VtxBuffer.Size;
    DrawLightCheckerboard(list, ImVec2(0, 0), ImVec2(25, 15), 10);
    // The grey base, then white cells (0,0), (20,0) clipped to 25, and (10,10) clipped to 15 high.
    ASSERT_EQ(list->VtxBuffer.Size - before, 4 * 4);
    const ImDrawVert* last = &list->VtxBuffer[list->VtxBuffer.Size - 4];
    EXPECT_EQ(last[0].pos.x, 10.0f);
    EXPECT_EQ(last[2].pos.y, 15.0f);
    EXPECT_EQ(list->VtxBuffer[before + 8 + 2].pos.x, 25.0f);
}

TEST(TextHelpers, FittedTextReservesItsLineAndLeavesTheScaleAtOne) {
    testing::HeadlessGui gui;
    ImGui::Begin("fit");
    const ImVec2 start = ImGui::GetCursorPos();
    FittedText("A rather long line of text", 40.0f);
    EXPECT_EQ(ImGui::GetCurrentWindow()->FontWindowScale, 1.0f);
    EXPECT_NEAR(ImGui::GetCursorPos().y - start.y,
                ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y, 1e-3);
    FittedText("Zero", 0.0f);
    EXPECT_EQ(ImGui::GetCurrentWindow()->FontWindowScale, 1.0f);
    ImGui::End();
}

TEST(TextColorRanges, ColourTheirGlyphsAndRecordWhereTheyWereDrawn) {
    testing::HeadlessGui gui;
    ImFont* font = ImGui::GetFont();
    ImDrawList* list = gui.DrawList();
    // "ab cd é": a range over "b c" (blank inside), one over the two-byte "é" by its first byte, one
    // made only of a blank, and one wrapped onto the second line.
    std::vector<TextColorRange> ranges{{1, 3, 0xFF0000FF}, {6, 6, 0xFF00FF00}, {5, 5, 0xFFFF0000}};
    std::sort(ranges.begin(), ranges.end(), [](auto& a, auto& b) { return a.start < b.start; });
    const int before = list->VtxBuffer.Size;
    AddTextWithColorRanges(list, font, font->FontSize, ImVec2(10, 10), 0xFFFFFFFF, "ab cd \xC3\xA9", 0.0f,
                           ranges);
    const int quads = (list->VtxBuffer.Size - before) / 4;
    EXPECT_EQ(quads, 5) << "blanks make no quad";
    EXPECT_EQ(list->VtxBuffer[before + 4].col, 0xFF0000FFu) << "b";
    EXPECT_EQ(list->VtxBuffer[before + 8].col, 0xFF0000FFu) << "c";
    EXPECT_EQ(list->VtxBuffer[before + 12].col, 0xFFFFFFFFu) << "d";
    EXPECT_EQ(list->VtxBuffer[before + 16].col, 0xFF00FF00u) << "é";
    EXPECT_NE(ranges[0].rect1.x, TextColorRange::kUnset);
    EXPECT_EQ(ranges[0].rect2.x, TextColorRange::kUnset);
    EXPECT_EQ(ranges[1].rect1.x, TextColorRange::kUnset) << "a range of blanks stays unset";

    // Wrapped: the range's second line goes into rect2.
    std::vector<TextColorRange> wrapped{{0, 10, 0xFF0000FF}};
    const float wrapWidth = ImGui::CalcTextSize("aaaa ").x;
    AddTextWithColorRanges(list, font, font->FontSize, ImVec2(0, 0), 0xFFFFFFFF, "aaaa bbbb", wrapWidth,
                           wrapped);
    EXPECT_NE(wrapped[0].rect2.x, TextColorRange::kUnset);
    EXPECT_GT(wrapped[0].rect2.y, wrapped[0].rect1.y);
    EXPECT_EQ(wrapped[0].rect2.x, 0.0f + font->FindGlyph('b')->X0);
}

TEST(TextColorRanges, RecordCodePointsTheFontLacks) {
    testing::HeadlessGui gui;
    ImFont* font = ImGui::GetFont();
    ClearMissingCodepoints(font);
    RecordMissingCodepoints(font, "a\n\xE6\xA3\xAE\r\t\xE6\xA3\xAE");
    std::vector<uint32_t> expected{0x68EE, 0x68EE};
    if (!font->FindGlyphNoFallback('\t')) expected.insert(expected.begin() + 1, '\t');
    EXPECT_EQ(MissingCodepoints(font), expected);
    ClearMissingCodepoints(font);
    EXPECT_TRUE(MissingCodepoints(font).empty());
}

// The code points of `text` that the font has no glyph for, in order (spaces are drawn with the fallback
// glyph of our fonts, not of this one).
std::vector<uint32_t> Lacking(const ImFont* font, const std::string& text) {
    std::vector<uint32_t> out;
    for (const char* s = text.c_str(); *s;) {
        unsigned c = 0;
        s += ImTextCharFromUtf8(&c, s, nullptr);
        if (c != '\n' && !font->FindGlyphNoFallback(static_cast<ImWchar>(c))) out.push_back(c);
    }
    return out;
}

// Text the library draws by itself, not through our helpers, tells the font loader what it lacks too:
// a name typed into a field, a button's label, plain text and a draw list's text. Lines the clip
// rectangle hides are not looked up, nor is text in a transparent colour.
TEST(MissingGlyphs, EveryTextTheLibraryDrawsRecordsWhatItsFontLacks) {
    testing::HeadlessGui gui;
    ImFont* font = ImGui::GetFont();
    ClearAllMissingCodepoints();
    const std::string typed = "\xE6\x96\xB0\xE7\x9A\x84\xE6\xA3\xAE\xE6\x9E\x97"; // a new forest's name
    const std::string label = "\xE5\xBC\x80\xE5\xA7\x8B";                             // start
    const std::string plain = "\xE6\x97\xA5\xE6\x9C\xAC";                              // Japan
    const std::string listed = "\xD0\xBB\xD0\xB5\xD1\x81";                             // forest
    const std::string hidden = "\xE3\x81\x82\n\xE3\x81\x84";                          // two lines of kana
    const std::string faded = "\xD0\x96";
    ASSERT_FALSE(Lacking(font, typed + label + plain + listed + hidden + faded).empty());

    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(600.0f, 400.0f));
    ImGui::Begin("fields");
    char field[64] = {};
    std::memcpy(field, typed.c_str(), typed.size());
    ImGui::InputText("##name", field, sizeof(field));
    ImGui::Button(label.c_str());
    ImGui::TextUnformatted(plain.c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddText(ImVec2(10.0f, 200.0f), IM_COL32_WHITE, listed.c_str());
    list->AddText(ImVec2(10.0f, 220.0f), IM_COL32(255, 255, 255, 0), faded.c_str());
    // Only the second line of two lies inside the clip rectangle.
    list->PushClipRect(ImVec2(0.0f, 300.0f + font->FontSize + 1.0f), ImVec2(600.0f, 400.0f));
    list->AddText(ImVec2(10.0f, 300.0f), IM_COL32_WHITE, hidden.c_str());
    list->PopClipRect();
    ImGui::End();

    std::vector<uint32_t> expected;
    for (const std::string* text : {&typed, &label, &plain, &listed})
        for (uint32_t c : Lacking(font, *text))
            expected.push_back(c);
    expected.push_back(0x3044); // the visible kana only
    std::vector<uint32_t> recorded = MissingCodepoints(font);
    recorded.erase(std::remove(recorded.begin(), recorded.end(), uint32_t(' ')), recorded.end());
    EXPECT_EQ(recorded, expected);
    ClearAllMissingCodepoints();
}

} // namespace
// A Japanese line once began with "。": the library wraps ideographs anywhere. Wrapped text keeps the rule
// of Chinese and Japanese setting, no line begins with a closing mark, in our own wrapping and in the
// library's wrapped text alike, measured and drawn the same.
TEST(LineBreaks, NoWrappedLineBeginsWithAClosingMark) {
    testing::HeadlessGui gui;
    const ImFont* font = ImGui::GetFont();
    const float size = font->FontSize;
    // Ten kana, a full stop, three more: this font draws each with its fallback, all one width.
    const std::string ten = "\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053";
    const std::string text = ten + "\u3002\u3055\u3057\u3059";
    const float glyph = font->CalcTextSizeA(size, FLT_MAX, 0.0f, "\u3042").x;
    const float width = glyph * 10.5f; // the library would break right before the stop
    const std::vector<std::string_view> lines = WrappedLines(font, size, text, width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ten.substr(0, 27)) << "nine kana stay";
    EXPECT_EQ(lines[1], "\u3053\u3002\u3055\u3057\u3059") << "the tenth goes down with the stop";
    for (const unsigned mark : {0x3002u, 0x3001u, 0xFF09u, 0x300Du, 0x30FCu, 0x3063u, 0x30C3u})
        EXPECT_TRUE(NoLineStartsWith(mark)) << mark;
    for (const unsigned other : {0x3042u, 0x3053u, 0x300Cu, static_cast<unsigned>('a')})
        EXPECT_FALSE(NoLineStartsWith(other)) << other;
    // Latin text breaks as the library breaks it; a line feed at the end begins no line.
    const std::vector<std::string_view> latin =
        WrappedLines(font, size, "aaaa bbbb\n", font->CalcTextSizeA(size, FLT_MAX, 0.0f, "aaaa ").x);
    ASSERT_EQ(latin.size(), 2u);
    EXPECT_EQ(latin[0], "aaaa");
    EXPECT_EQ(latin[1], "bbbb");
    EXPECT_EQ(WrappedLines(font, size, "", 100.0f).size(), 1u);

    // The library's own wrapped text: measured two lines high, and its second line drawn with five glyphs.
    EXPECT_EQ(ImGui::CalcTextSize(text.c_str(), nullptr, false, width).y, 2.0f * size);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(600.0f, 400.0f));
    ImGui::Begin("wrapped");
    ImGui::SetCursorPos(ImVec2(0.0f, 100.0f));
    ImDrawList* list = ImGui::GetWindowDrawList();
    const int before = list->VtxBuffer.Size;
    ImGui::PushTextWrapPos(width);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
    float firstTop = FLT_MAX;
    for (int i = before; i < list->VtxBuffer.Size; ++i)
        firstTop = std::min(firstTop, list->VtxBuffer[i].pos.y);
    int secondLine = 0;
    for (int i = before; i < list->VtxBuffer.Size; i += 4)
        secondLine += list->VtxBuffer[i].pos.y >= firstTop + size * 0.5f;
    EXPECT_EQ(secondLine, 5);
}

} // namespace Process
