#pragma once
// Text that reads on any background: the floating messages over the world rise over sky, olive autumn
// slopes and dark water alike, so each is drawn over a thin dark outline of itself.
#include "widgets/ImGuiCompat.h"

#include <string_view>

namespace Process {

// The outline's colour for a text colour: near-black, its alpha following the text's (a fading text
// fades its outline with it).
ImU32 OutlineColorFor(ImU32 textColor);

// Draws the text with the current font at `position`, first eight copies in the outline colour shifted
// by `thickness` pixels (at least one) around it, then the text itself; wrapped at `wrapWidth` when it
// is above 0. An unwrapped line is drawn from the stamp sheet (StampSheet.h) when there is one, a quad a
// glyph with the same pixels.
void AddOutlinedText(ImDrawList* drawList, ImVec2 position, ImU32 color, std::string_view text,
                     float thickness, float wrapWidth = 0.0f);

} // namespace Process
