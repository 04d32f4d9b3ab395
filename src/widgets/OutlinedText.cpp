#include "widgets/OutlinedText.h"

#include <algorithm>
#include <cmath>

namespace Process {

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
