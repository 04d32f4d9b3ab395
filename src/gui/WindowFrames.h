#pragma once
// The frames the modal windows share: a container child over the whole current window that catches the
// pointer (optionally dimmed), a box child inside it with the dark rounded background, and a title with
// a white line under it. Every caller ends both children itself.
#include "widgets/ImGuiCompat.h"

namespace Process {

struct UIState;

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
// The menu entries' rectangle in `ui`: emptied before a menu draws its entries, grown by each entry.
void ForgetMenuEntries(UIState& ui);
void AddLastItemToMenuEntries(UIState& ui);
// Where a window box of `size` stands (screen pixels) so that it leaves the menu's entries readable:
// beside them on the right, else on the left, else (no room on a narrow view) centred in the current
// window; vertically centred in it. Centred as well while no menu entries are known.
ImVec2 BoxBesideMenuEntries(const UIState& ui, ImVec2 size, float s);

// The text at the cursor (centred over the window's width when asked) with a white line under it.
void TitleWithUnderline(const char* text, float thickness, bool centred);

} // namespace Process
