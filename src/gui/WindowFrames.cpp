/*
 * Builds modal windows from nested ImGui children and places them next to a menu. The container
 * copies the position and size of the window that is current when it begins, and the box then
 * opens inside it at a screen position. The menu's rectangle lives in the interface state: it is
 * emptied, grown after each entry is drawn, then read to place a box, with equal corners meaning
 * no entries.
 */
#include "gui/WindowFrames.h"

#include "gui/UIState.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

void BeginWindowContainer(const char* id, bool dim) {
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::SetCursorScreenPos(position);
    ImGui::BeginChild(id, size, false, ImGuiWindowFlags_NoScrollbar);
    if (dim)
        ImGui::GetWindowDrawList()->AddRectFilled(position, ImVec2(position.x + size.x, position.y + size.y),
                                                  kWindowDimColor);
}

bool ContainerClickedOutside() {
    // Without flags, IsWindowHovered tests the current window alone, so after another BeginChild
    // this would ask about that child instead.
    return ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

void BeginWindowBox(const char* id, ImVec2 position, ImVec2 size, ImGuiWindowFlags flags, float s,
                    ImU32 color) {
    ImGui::SetCursorScreenPos(position);
    ImGui::BeginChild(id, size, false, flags);
    const ImVec2 corner = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + size.x, corner.y + size.y), color,
                                              5.0f * s);
}

void ForgetMenuEntries(UIState& ui) {
    ui.menuEntriesMin = ui.menuEntriesMax = vec2(0.0f, 0.0f);
}

void AddLastItemToMenuEntries(UIState& ui) {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    // The first entry replaces the empty rectangle; growing it instead would stretch it to the
    // screen origin.
    if (ui.menuEntriesMin == ui.menuEntriesMax) {
        ui.menuEntriesMin = vec2(a.x, a.y);
        ui.menuEntriesMax = vec2(b.x, b.y);
        return;
    }
    ui.menuEntriesMin = glm::min(ui.menuEntriesMin, vec2(a.x, a.y));
    ui.menuEntriesMax = glm::max(ui.menuEntriesMax, vec2(b.x, b.y));
}

ImVec2 BoxBesideMenuEntries(const UIState& ui, ImVec2 size, float s) {
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 host = ImGui::GetWindowSize();
    const float margin = 10.0f * s;
    const float gap = 40.0f * s;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a box taller than the window starts at its top.
    const float top = std::clamp(origin.y + host.y * 0.5f - size.y * 0.5f, origin.y,
                                 std::max(origin.y, origin.y + host.y - size.y));
    const float centred = origin.x + host.x * 0.5f - size.x * 0.5f;
    if (ui.menuEntriesMin == ui.menuEntriesMax) return ImVec2(centred, top);
    const float right = ui.menuEntriesMax.x + gap;
    // With s = 1, a window from 0 to 1000 and a box 400 wide, entries from 100 to 300 give 340 on
    // the right; entries from 600 to 800 would end at 1240, so the box goes left to 160.
    if (right + size.x <= origin.x + host.x - margin) return ImVec2(right, top);
    const float left = ui.menuEntriesMin.x - gap - size.x;
    if (left >= origin.x + margin) return ImVec2(left, top);
    return ImVec2(centred, top);
}

void TitleWithUnderline(const char* text, float thickness, bool centred) {
    if (centred)
        TextCentered(text);
    else
        TextRecorded(text);
    const ImVec2 minCorner = ImGui::GetItemRectMin();
    const ImVec2 maxCorner = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(minCorner.x, maxCorner.y), maxCorner, 0xFFFFFFFF, thickness);
}

} // namespace Process
