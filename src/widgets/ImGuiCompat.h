#pragma once
// The one include for the GUI library in game code.
//
// The game is written against a newer release of the library than the 1.86 build the platform
// ships. This header bridges the differences our drawing and input code runs into, so the rest of
// the code can be written once. Add to it only when a call is actually needed.
//
// Include it before any other header of the library: the vector operators below are only
// declared by the internal header when the switch is set at its first inclusion.

#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

// In 1.86 the arithmetic operators live in the internal header; newer releases also offer unary
// minus, which normals and mirrored offsets use all the time.
#if IMGUI_VERSION_NUM < 18900
static inline ImVec2 operator-(const ImVec2& v) {
    return ImVec2(-v.x, -v.y);
}
#endif

namespace Process {

// 1.86 draws with 16-bit indices. The OpenGL 3 back end honours per-command vertex offsets
// (ImGuiBackendFlags_RendererHasVtxOffset), so one draw list may hold any number of vertices, but
// a single reserved primitive must address all of its vertices from one offset: at most this many.
inline constexpr int kMaxVerticesPerPrimitive =
    sizeof(ImDrawIdx) == 2 ? 65535 : 0x7FFFFFFF / static_cast<int>(sizeof(ImDrawVert));

} // namespace Process

// Keyboard: in 1.86 ImGui::IsKeyPressed/IsKeyDown take an index into io.KeysDown, which the GLFW
// back end fills by GLFW key code; the ImGuiKey_ names are only indices into io.KeyMap. Passing
// ImGuiKey_Escape there compiles and silently tests the wrong key. Use the helpers of
// view/Keys.h instead of calling those functions directly.
