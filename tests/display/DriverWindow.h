#pragma once
// A hidden window of the display the environment names, drawing through the GUI's OpenGL back end
// with a coverage texture for the font atlas as the runner makes it (white through the swizzle), for
// the tests and benchmarks that hand frames to the real driver. Without a display it stays closed.
#include "app/FrameSubmission.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Process::testing {

class DriverWindow {
  public:
    DriverWindow(int width, int height) : _width(width), _height(height) {
        if (std::getenv("DISPLAY") == nullptr || !glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        _window = glfwCreateWindow(width, height, "Driver window", nullptr, nullptr);
        glfwDefaultWindowHints();
        if (_window == nullptr) return;
        glfwMakeContextCurrent(_window);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        unsigned char* pixels = nullptr;
        int atlasWidth = 0, atlasHeight = 0;
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &atlasWidth, &atlasHeight);
        glGenTextures(1, &_atlas);
        glBindTexture(GL_TEXTURE_2D, _atlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasWidth, atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        _previousAtlas = ImGui::GetIO().Fonts->TexID;
        ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_atlas)));
    }
    ~DriverWindow() {
        if (_window == nullptr) return;
        ImGui::GetIO().Fonts->SetTexID(_previousAtlas);
        glDeleteTextures(1, &_atlas);
        DeletePlainColourProgram();
        ImGui_ImplOpenGL3_Shutdown();
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(_window);
        glfwTerminate();
    }
    DriverWindow(const DriverWindow&) = delete;
    DriverWindow& operator=(const DriverWindow&) = delete;
    bool open() const { return _window != nullptr; }

    // Clears the window, draws the frame and waits until the driver is done.
    void draw(ImDrawData& frame) const {
        glViewport(0, 0, _width, _height);
        glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(&frame);
        glFinish();
    }
    // The frame drawn, as RGBA from the bottom row up.
    std::vector<unsigned char> drawAndRead(ImDrawData& frame) const {
        draw(frame);
        std::vector<unsigned char> pixels(static_cast<size_t>(_width) * _height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

  private:
    int _width;
    int _height;
    GLFWwindow* _window = nullptr;
    GLuint _atlas = 0;
    ImTextureID _previousAtlas = nullptr;
};

} // namespace Process::testing
