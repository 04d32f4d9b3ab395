#include "gui/WindowFrames.h"

#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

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
