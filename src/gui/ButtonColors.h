#pragma once
// Coloured buttons and the check mark of the in-game interface. Every push is popped right after the
// button it styles (PopButtonColors pops the four colours one push made).
#include "widgets/ImGuiCompat.h"

namespace Process {

// Pushes Button, ButtonHovered (the button colour on a touch screen, which has no hover), ButtonActive
// and Text, in this order.
void PushButtonColors(ImU32 button, ImU32 text, ImU32 active, ImU32 hovered);
// The same with no hover colour at all: an inverted button that stays as it is under the pointer.
void PushButtonColors3(ImU32 button, ImU32 text, ImU32 active);
void PopButtonColors();

// A tick whose bounding square has its top-left corner at `pos` and the side `size`, stroked with a
// thickness of a fifth of the size (at least one pixel), the shape of the GUI library's own check mark.
void DrawCheckMark(ImDrawList* drawList, ImVec2 pos, ImU32 color, float size);

} // namespace Process
