#pragma once
// A GUI context without a window: enough to build draw lists and feed keyboard state, for tests.
#include "widgets/DrawListAdditions.h"

#include <functional>

namespace Process::testing {

class HeadlessGui {
  public:
    explicit HeadlessGui(bool vertexOffsets = true) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 800.0f);
        io.DeltaTime = 1.0f / 60.0f;
        // What the OpenGL 3 back end declares on GL 3.2 and later.
        if (vertexOffsets) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
    }
    ~HeadlessGui() {
        // Rendering runs the library's own checks on every draw list (write pointers, index range).
        ImGui::Render();
        ImGui::DestroyContext(context_);
        ReleasePathPointLists();
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // Ends the frame, then feeds input the way a back end does between frames.
    void NextFrame(const std::function<void(ImGuiIO&)>& input = nullptr, float deltaTime = 1.0f / 60.0f) {
        ImGui::Render();
        ImGuiIO& io = ImGui::GetIO();
        if (input) input(io);
        io.DeltaTime = deltaTime;
        ImGui::NewFrame();
    }
    ImDrawList* DrawList() const { return ImGui::GetBackgroundDrawList(); }

    // A frame whose input is the key pressed with Ctrl held, or Super, and Shift when asked: an editor's
    // command key.
    void PressCommand(int key, bool super, bool shift = false) {
        NextFrame([&](ImGuiIO& io) {
            io.KeyCtrl = !super;
            io.KeySuper = super;
            io.KeyShift = shift;
            io.KeysDown[key] = true;
        });
    }
    // A frame whose input is the key and every modifier let go.
    void Release(int key) {
        NextFrame([&](ImGuiIO& io) {
            io.KeyCtrl = io.KeySuper = io.KeyShift = false;
            io.KeysDown[key] = false;
        });
    }

  private:
    ImGuiContext* context_ = nullptr;
};

} // namespace Process::testing
