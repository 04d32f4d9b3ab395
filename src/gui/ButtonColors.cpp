/*
 * Pushes and pops the four style colours of a button and strokes a check mark. Each push here adds
 * exactly four colours, which PopButtonColors removes together, so pushes and pops must pair up,
 * also when nested.
 */
#include "gui/ButtonColors.h"

#include <algorithm>

namespace Process {

void PushButtonColors(ImU32 button, ImU32 text, ImU32 active, ImU32 hovered) {
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    ImGui::PushStyleColor(ImGuiCol_Button, button);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? button : hovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, active);
    ImGui::PushStyleColor(ImGuiCol_Text, text);
}

void PushButtonColors3(ImU32 button, ImU32 text, ImU32 active) {
    PushButtonColors(button, text, active, button);
}

void PopButtonColors() {
    ImGui::PopStyleColor(4);
}

// Half the stroke's thickness is taken off the size so that the line stays inside the square. With
// size 20 at (0, 0), thickness is 4, the remaining size 18 and a third 6, giving the points (1,
// 10), (7, 16) and (19, 4).
void DrawCheckMark(ImDrawList* drawList, ImVec2 pos, ImU32 color, float size) {
    const float thickness = std::max(size * 0.2f, 1.0f);
    size -= thickness * 0.5f;
    pos.x += thickness * 0.25f;
    pos.y += thickness * 0.25f;
    const float third = size / 3.0f;
    const float bx = pos.x + third;
    const float by = pos.y + size - third * 0.5f;
    drawList->PathLineTo(ImVec2(bx - third, by - third));
    drawList->PathLineTo(ImVec2(bx, by));
    drawList->PathLineTo(ImVec2(bx + third * 2.0f, by - third * 2.0f));
    drawList->PathStroke(color, 0, thickness);
}

} // namespace Process
