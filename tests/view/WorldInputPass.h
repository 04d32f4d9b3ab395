#pragma once
// One pass of the world's input as the frame runs it: new input fed between frames, then the input
// handled inside the full-view host window the runner gives the world.
#include "view/CameraInput.h"
#include "widgets/HeadlessGui.h"

#include <functional>

namespace Process::testing {

inline ClickSound WorldInputPass(HeadlessGui& gui, TreeGameState& state,
                                 const std::function<void(ImGuiIO&)>& input = nullptr,
                                 float frameTime = 1.0f / 60.0f) {
    gui.NextFrame(input, frameTime);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
    ImGui::Begin("world", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    const ClickSound sound = HandleWorldInput(state, frameTime);
    ImGui::End();
    return sound;
}

} // namespace Process::testing
