#pragma once
// Indentation while script code is typed: on Enter, the new line keeps the indentation of the
// statement above, goes four spaces deeper per unclosed brace, and lines up one column right of an
// unclosed parenthesis. It only edits text; scripts still run only through the game's own script
// language, never here.
#include <string>
#include <string_view>

struct ImGuiInputTextCallbackData;

namespace Process {

// The spaces to insert at `cursor` (just after the newline typed) in `text`.
std::string ScriptIndentation(std::string_view text, int cursor);

// The edit callback of a multi-line field: while Enter (the main key) is pressed this frame, inserts
// ScriptIndentation at the cursor. Always 0.
int ScriptAutoIndent(ImGuiInputTextCallbackData* data);

} // namespace Process
