#pragma once
// The frames the modal windows share: a container child over the whole current window that catches the
// pointer (optionally dimmed), a box child inside it with the dark rounded background, and a title with
// a white line under it. Every caller ends both children itself.
#include "widgets/ImGuiCompat.h"

namespace Process {

// Colours of every window box.
inline constexpr ImU32 kWindowBoxColor = 0xFF212121;
inline constexpr ImU32 kWindowInsetColor = 0xFF323232;
inline constexpr ImU32 kWindowDimColor = 0x5A000000;

// Child `id` at the current window's position with its size, no scroll bar, dimmed when asked.
void BeginWindowContainer(const char* id, bool dim);
// Whether the left button was clicked this frame over the container itself, not over a child of it.
// Call between BeginWindowContainer and the first child.
bool ContainerClickedOutside();
// Child `id` at `position` (screen pixels) of `size` over a rounded rectangle in `color`.
void BeginWindowBox(const char* id, ImVec2 position, ImVec2 size, ImGuiWindowFlags flags, float s,
                    ImU32 color = kWindowBoxColor);
// The text at the cursor (centred over the window's width when asked) with a white line under it.
void TitleWithUnderline(const char* text, float thickness, bool centred);

} // namespace Process
