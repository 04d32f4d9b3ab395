#pragma once
// Our additions to the GUI library's text drawing, kept beside the library rather than inside it:
//
// - a record per font of the code points that a drawn text needed and the font could not draw
//   (no glyph, or only the fallback glyph); the font loader reads it before the next frame and adds
//   those glyphs to the atlas;
// - text drawn with coloured byte ranges whose screen rectangles are recorded, for clickable links.
//
// The library itself is never changed: its draw-list text calls are routed through a recording
// wrapper at link time, so every text it draws (labels, buttons, text fields) is recorded as well.
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Process {

// Records, for every character of the text other than a line feed or a carriage return, the code
// point when the font lacks a glyph for it or only has its fallback glyph. Repeats are recorded
// every time, as drawn.
void RecordMissingCodepoints(const ImFont* font, std::string_view text);
// The font's record (empty when it has none).
const std::vector<uint32_t>& MissingCodepoints(const ImFont* font);
// Empties and releases the font's record.
void ClearMissingCodepoints(const ImFont* font);
// Drops every record (a rebuilt atlas has new fonts).
void ClearAllMissingCodepoints();

// ImGui::TextUnformatted and ImDrawList::AddText with the current font, for a string view; what they
// lack is recorded like any text the library draws.
void TextRecorded(std::string_view text);
void AddTextRecorded(ImDrawList* drawList, ImVec2 position, ImU32 color, std::string_view text);

// ----- Line breaks
//
// Wrapped text breaks where the library's word wrap breaks it, with one rule of Chinese and Japanese
// typesetting added: no line begins with a closing mark ("。", "、", "）", "」", small kana, "ー" …); the
// character before the mark goes down to the next line with it. The library's own wrapped text (a
// wrapped TextUnformatted, CalcTextSize with a wrap width) is measured and drawn by the same rule: its
// calls to measure and draw wrapped text come here at link time.

// Whether no line may begin with the character.
bool NoLineStartsWith(unsigned c);
// Where the line from `lineStart` wrapped at `wrapWidth` ends (the next line's first character, or `end`),
// with the rule above; at least one character stays on the line.
const char* WrapLineEnd(const ImFont* font, float scale, const char* lineStart, const char* end,
                        float wrapWidth);
// The lines of a text wrapped at `wrapWidth` (0: at line feeds only), with the font at `fontSize`: each
// line's text without its line feed and without the blanks a wrap skips. An empty text is one empty line;
// a line feed at the end begins no further line, as the library counts them.
std::vector<std::string_view> WrappedLines(const ImFont* font, float fontSize, std::string_view text,
                                           float wrapWidth);

// One coloured range of a text: byte indices from the start of the text (end inclusive), the
// colour, and the rectangles its glyphs covered on its first line and on the lines after a wrap
// (min x, min y, max x, max y; unset while min x is the largest float).
struct TextColorRange {
    static constexpr float kUnset = 3.4028235e38f;
    int32_t start = 0;
    int32_t end = -1;
    ImU32 col = 0;
    ImVec4 rect1{kUnset, kUnset, kUnset, kUnset};
    ImVec4 rect2{kUnset, kUnset, kUnset, kUnset};
};

// Draws the text with the font at the size and position, wrapped at `wrapWidth` (0: no wrap), the
// characters inside each range (ranges ordered by start) in its colour, and grows each range's
// rectangles by the quads of its glyphs. Records missing code points like the functions above.
// Returns the text's size.
ImVec2 AddTextWithColorRanges(ImDrawList* drawList, ImFont* font, float fontSize, ImVec2 position,
                              ImU32 color, std::string_view text, float wrapWidth,
                              std::vector<TextColorRange>& ranges);

} // namespace Process
