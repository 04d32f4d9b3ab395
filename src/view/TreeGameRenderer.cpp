#include "view/TreeGameRenderer.h"

#include "TreeGameState.h"

#include <imgui.h>

namespace Process {

void TreeGameRenderer::render(TreeGameState& state) {
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    const vec4& sky = state.parameters.game.colors.sky;
    drawList->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(state.viewSize.x, state.viewSize.y),
                            ImGui::ColorConvertFloat4ToU32(ImVec4(sky.r, sky.g, sky.b, sky.a)));
    RunOverlayQueue(state);
}

void RunOverlayQueue(TreeGameState& state) {
    auto& queue = state.overlayCallbacks;
    for (int j = 0; j < static_cast<int>(queue._entities.size());) {
        // An entry may queue further overlays, which can move the queue's storage: the running entry
        // is held outside the queue while it runs.
        auto overlay = std::move(queue[j]);
        const bool done = overlay(state);
        if (done) {
            queue.deleteEntityAtIndex(j);
        } else {
            queue[j] = std::move(overlay);
            ++j;
        }
    }
}

} // namespace Process
