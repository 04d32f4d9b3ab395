/*
 * Snapshots the GUI library's frame and window values into the game's record.
 */
#include "app/FrameContext.h"

#include <imgui.h>

namespace Process {

void FillFrameContext(FrameContext& context) {
    const ImGuiIO& io = ImGui::GetIO();
    context.deltaTime = io.DeltaTime;
    context.displaySize = vec2(io.DisplaySize.x, io.DisplaySize.y);
    // Must run between the host window's Begin and End, or another window is measured.
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 position = ImGui::GetWindowPos();
    context.windowSize = vec2(size.x, size.y);
    context.windowPosition = vec2(position.x, position.y);
}

} // namespace Process
