#include "widgets/OutlinedText.h"

#include "widgets/StampSheet.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// From the stamp sheet the whole line with its outline is one quad (a long one a quad a glyph), where
// the usual way draws nine a glyph.
bool AddOutlinedTextFromSheet(ImDrawList* drawList, ImVec2 position, ImU32 color, std::string_view text,
                              int outline) {
    StampSheet* sheet = ActiveStampSheet();
    const ImFont* font = ImGui::GetFont();
    if (sheet == nullptr || font == nullptr || ImGui::GetFontSize() != font->FontSize) return false;
    StampText laidOut;
    if (const StampCell* line = sheet->text(*font, text, outline)) {
        laidOut.quads[0] = StampText::Quad{
            line, ImVec2(std::floor(position.x) + line->offset.x, std::floor(position.y) + line->offset.y)};
        laidOut.count = 1;
        AddStampText(drawList, *sheet, laidOut, color);
        return true;
    }
    if (!LayOutStampText(*sheet, *font, position, text, outline, laidOut)) return false;
    AddStampText(drawList, *sheet, laidOut, color);
    return true;
}

} // namespace

ImU32 OutlineColorFor(ImU32 textColor) {
    const ImU32 alpha = (textColor >> IM_COL32_A_SHIFT) & 0xFF;
    // A little lighter than the text's alpha, so the edge never shows harder than the letters.
    const ImU32 outlineAlpha = alpha * 200 / 255;
    return IM_COL32(12, 12, 12, outlineAlpha);
}

void AddOutlinedText(ImDrawList* drawList, ImVec2 position, ImU32 color, std::string_view text,
                     float thickness, float wrapWidth) {
    if (text.empty()) return;
    const float d = std::max(1.0f, std::round(thickness));
    if ((color & IM_COL32_A_MASK) == 0) return;
    if (wrapWidth <= 0.0f && d <= 8.0f &&
        AddOutlinedTextFromSheet(drawList, position, color, text, static_cast<int>(d)))
        return;
    const ImU32 outline = OutlineColorFor(color);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (((outline >> IM_COL32_A_SHIFT) & 0xFF) != 0) {
        static constexpr float kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        for (const auto& offset : kAround)
            drawList->AddText(font, size, ImVec2(position.x + offset[0] * d, position.y + offset[1] * d),
                              outline, begin, end, wrapWidth);
    }
    drawList->AddText(font, size, position, color, begin, end, wrapWidth);
}

} // namespace Process
