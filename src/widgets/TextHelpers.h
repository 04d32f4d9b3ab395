#pragma once
// Small immediate-mode helpers every screen uses: packing colours, picking an atlas font by slot,
// centred and shrink-to-fit texts and buttons, link-styled text buttons, an underline for the last
// item, drag-to-scroll with inertia and a checkerboard background. Sizes are in pixels of the
// current window. Texts drawn here record the glyphs the font lacks (widgets/TextAdditions.h).
#include "base/MathTypes.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

// Each channel clamped to [0, 1] (negative or NaN gives 0), times 255, rounded; red in the lowest byte.
ImU32 ColorToU32(const vec4& color);
// Pushes the atlas font of the slot (see text/FontLoader.h); the caller pops it. A slot outside the
// atlas pushes the default font rather than reading past the list.
void PushFontIndex(int slot);
void UnderlineLastItem(const ImVec4& color, float thickness);
bool LinkButton(const char* label, float thickness);
bool CenteredLinkButton(const char* label, float thickness);
bool CenteredButton(const char* label);
bool SizedButton(const char* label, ImVec2 size);
bool FittedButton(const char* label, ImVec2 size);
// Width 0: the window's full width.
void TextCentered(const char* text, float width = 0.0f, float offset = 0.0f);
void FittedText(const char* text, float width);
void CenteredFittedText(const char* text, float width);
// Drag-to-scroll with inertia for the current window; true while dragged this frame. The values
// are shared by every window that calls it.
bool ScrollWithMouseDrag(bool enabled, float scale);
// Resets the shared drag-scroll values (tests).
void ResetScrollWithMouseDrag();
void DrawLightCheckerboard(ImDrawList* drawList, ImVec2 minCorner, ImVec2 maxCorner, float cell);
ImU32 PastelColorByIndex(int index);

} // namespace Process

namespace ImGui {
void ResetMouseDragDeltaX(int button, float offset);
void ResetMouseDragDeltaY(int button, float offset);
} // namespace ImGui
