/*
 * Lays out and draws text and buttons by measuring a label with the current font, moving the
 * window's cursor and then submitting the item, so font and window must be set up before a call.
 * Text that is too wide is shrunk through the window's font scale, which is put back to 1
 * afterwards whatever it was before. Drag scrolling keeps its state between frames in one
 * file-wide value, while the checkerboard and the pastel colours hold no state.
 */
#include "widgets/TextHelpers.h"

#include "base/ProcessReset.h"
#include "widgets/TextAdditions.h"

#include <cmath>

namespace Process {

namespace {

struct DragScroll {
    float startScroll = 0.0f;
    float accumulated = 0.0f;
    ImVec2 velocity{0.0f, 0.0f};
};
DragScroll dragScroll;
WILDMERE_PROCESS_RESET("the drag scroll", [] { dragScroll = DragScroll{}; });

ImVec2 NaturalButtonSize(const char* label) {
    return ImGui::CalcTextSize(label) + ImGui::GetStyle().FramePadding * 2.0f;
}

void Text(const char* text) {
    TextRecorded(text);
}

unsigned Channel(float value) {
    if (!(value > 0.0f)) return 0;
    return static_cast<unsigned>(std::fmin(value, 1.0f) * 255.0f + 0.5f);
}

} // namespace

ImU32 ColorToU32(const vec4& c) {
    return Channel(c.r) | (Channel(c.g) << 8) | (Channel(c.b) << 16) | (Channel(c.a) << 24);
}

void PushFontIndex(int slot) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImGui::PushFont(slot >= 0 && slot < atlas->Fonts.Size ? atlas->Fonts[slot] : nullptr);
}

void UnderlineLastItem(const ImVec4& color, float thickness) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, ImGui::ColorConvertFloat4ToU32(color),
                                        thickness);
}

namespace {

// The invisible button takes the clicks, then the cursor goes back so the label is drawn over it.
// Hover is read before the text is submitted, because the text then becomes the last item, the one
// the underline measures. Even with alwaysUnderline the line shows only on hover; the flag just
// drops the need for a positive thickness.
bool LinkButtonAt(const char* label, float thickness, bool alwaysUnderline) {
    const ImVec2 size = NaturalButtonSize(label);
    const ImVec2 start = ImGui::GetCursorPos();
    const bool pressed = ImGui::InvisibleButton(label, size);
    const ImVec2 text = ImGui::CalcTextSize(label);
    ImGui::SetCursorPos(ImVec2(start.x + size.x / 2 - text.x / 2, start.y + size.y / 2 - text.y / 2));
    const bool hovered = ImGui::IsItemHovered();
    Text(label);
    if (hovered && (alwaysUnderline || thickness > 0.0f))
        UnderlineLastItem(ImGui::GetStyle().Colors[ImGuiCol_Text], thickness);
    return pressed;
}

} // namespace

bool LinkButton(const char* label, float thickness) {
    return LinkButtonAt(label, thickness, false);
}

bool CenteredLinkButton(const char* label, float thickness) {
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() / 2 - NaturalButtonSize(label).x / 2);
    return LinkButtonAt(label, thickness, true);
}

bool CenteredButton(const char* label) {
    const ImVec2 size = NaturalButtonSize(label);
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() / 2 - size.x / 2);
    RecordMissingCodepoints(ImGui::GetFont(), label);
    return ImGui::Button(label, size);
}

// A width no larger than the label's natural one discards the whole size, height included, and the
// library fits the button itself.
bool SizedButton(const char* label, ImVec2 size) {
    RecordMissingCodepoints(ImGui::GetFont(), label);
    return ImGui::Button(label, size.x > NaturalButtonSize(label).x ? size : ImVec2(0, 0));
}

bool FittedButton(const char* label, ImVec2 size) {
    const float width = ImGui::CalcTextSize(label).x;
    const float available = size.x - 2 * ImGui::GetStyle().FramePadding.x;
    RecordMissingCodepoints(ImGui::GetFont(), label);
    // A label 200 wide with 150 available is drawn at scale 0.75. When padding leaves no room the
    // ratio is not positive, and the label keeps its size.
    if (width > available && available / width > 0) {
        ImGui::SetWindowFontScale(available / width);
        const bool pressed = ImGui::Button(label, size);
        ImGui::SetWindowFontScale(1.0f);
        return pressed;
    }
    const bool pressed = ImGui::Button(label, size);
    if (width > available) ImGui::SetWindowFontScale(1.0f);
    return pressed;
}

void TextCentered(const char* text, float width, float offset) {
    if (width == 0.0f) width = ImGui::GetWindowWidth();
    ImGui::SetCursorPosX(width / 2 + offset - ImGui::CalcTextSize(text).x / 2);
    Text(text);
}

void FittedText(const char* text, float width) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 start = ImGui::GetCursorPos();
    if (size.x <= width) {
        Text(text);
        return;
    }
    if (width / size.x > 0) {
        const float k = width / size.x;
        ImGui::SetWindowFontScale(k);
        // Keeps the smaller text on the middle of the unscaled line: height 20 at scale 0.75 moves
        // down by 10 - 7.5 = 2.5.
        ImGui::SetCursorPosY(start.y + size.y / 2 - size.y * k / 2);
    }
    Text(text);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::SetCursorPos(start);
    // Reserves the unscaled height, so what follows sits the same whether or not the text shrank.
    ImGui::Dummy(ImVec2(width, size.y));
}

void CenteredFittedText(const char* text, float width) {
    const float windowWidth = ImGui::GetWindowWidth();
    ImGui::PushTextWrapPos(windowWidth);
    // Zero or a negative width counts back from the window's width: -40 in a window of 400 gives
    // 360.
    if (width <= 0.0f) width += windowWidth;
    ImGui::SetCursorPosX(windowWidth / 2 - ImMin(ImGui::CalcTextSize(text).x, width) / 2);
    FittedText(text, width);
    ImGui::PopTextWrapPos();
}

bool ScrollWithMouseDrag(bool enabled, float scale) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    DragScroll& d = dragScroll;
    bool dragged = false;
    if (ImGui::IsMouseReleased(0)) d.startScroll = ImGui::GetScrollY();
    // Each held frame clears the glide, so a press stops it; the velocity set by the last dragged
    // frame survives into the release.
    if (ImGui::IsMouseDown(0)) d = DragScroll{0.0f, 0.0f, ImVec2(0, 0)};
    const float threshold = scale * g.IO.MouseDragThreshold;
    if (ImGui::IsMouseDown(0) && enabled && g.IO.MouseDragMaxDistanceSqr[0] >= threshold * threshold) {
        d.velocity = ImGui::GetMouseDragDelta(0);
        // Restarting the delta makes the next reading that frame's movement alone.
        ImGui::ResetMouseDragDelta(0);
        ImGui::SetScrollY(ImGui::GetScrollY() - d.velocity.y);
        dragged = true;
    } else if (d.velocity.y != 0.0f) {
        // Summing apart from the window's scroll position lets steps below a pixel add up even if
        // that position is rounded.
        d.accumulated -= d.velocity.y;
        ImGui::SetScrollY(d.startScroll + d.accumulated);
        // The decay follows elapsed time: about 0.93 per frame at 60 frames a second, 0.93 squared
        // at 30.
        d.velocity.y *= std::pow(0.93f, g.IO.DeltaTime * 59.999996f);
        if (std::fabs(d.velocity.y) < scale * 0.05f) d.velocity.y = 0.0f;
    }
    if (enabled && (g.IO.MouseWheel != 0.0f ||
                    g.ActiveId == ImGui::GetWindowScrollbarID(ImGui::GetCurrentWindow(), ImGuiAxis_Y)))
        d.velocity.y = 0.0f;
    return dragged;
}

void ResetScrollWithMouseDrag() {
    dragScroll = DragScroll{};
}

void DrawLightCheckerboard(ImDrawList* drawList, ImVec2 min, ImVec2 max, float cell) {
    drawList->AddRectFilled(min, max, 0xFFCCCCCC);
    // A cell of zero, below zero or NaN would keep the loops from advancing.
    if (min.y >= max.y || !(cell > 0.0f)) return;
    int row = 0;
    for (float y = min.y; y < max.y; y += cell, ++row) {
        const float y2 = ImMin(y + cell, max.y);
        for (float x = min.x + ((row & 1) ? cell : 0.0f); x < max.x; x += 2 * cell) {
            const float x2 = ImMin(x + cell, max.x);
            if (x2 > x && y2 > y) drawList->AddRectFilled(ImVec2(x, y), ImVec2(x2, y2), 0xFFFFFFFF);
        }
    }
}

// Packed like ColorToU32, red lowest: index 1 is red 180, green 200, blue 255.
ImU32 PastelColorByIndex(int index) {
    switch (index) {
    case 1:
        return 0xFFFFC8B4;
    case 2:
        return 0xFFF0F0C3;
    case 3:
        return 0xFFAAF0C8;
    case 4:
        return 0xFFBEDCFF;
    default:
        return 0xFFFFFFFF;
    }
}

} // namespace Process

namespace ImGui {

// Moves only the click position's x, so the horizontal drag then reads as -offset.
void ResetMouseDragDeltaX(int button, float offset) {
    ImGuiContext& g = *GetCurrentContext();
    if (button < 0 || button >= IM_ARRAYSIZE(g.IO.MouseDown)) return;
    g.IO.MouseClickedPos[button].x = g.IO.MousePos.x + offset;
}

void ResetMouseDragDeltaY(int button, float offset) {
    ImGuiContext& g = *GetCurrentContext();
    if (button < 0 || button >= IM_ARRAYSIZE(g.IO.MouseDown)) return;
    g.IO.MouseClickedPos[button].y = g.IO.MousePos.y + offset;
}

} // namespace ImGui
