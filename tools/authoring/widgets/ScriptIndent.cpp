/*
 * Works out how far a new script line is indented and inserts that many spaces at the text field's
 * cursor. The callback acts on Enter and hands the buffer to a backward scan, which expects the
 * new line break just before the cursor.
 */
#include "ScriptIndent.h"

#include "widgets/ImGuiCompat.h"

#include "view/Keys.h"

namespace Process {

std::string ScriptIndentation(std::string_view text, int cursor) {
    const int size = static_cast<int>(text.size());
    if (cursor < 2 || cursor > size) return {};
    int depth = 0, braces = 0, open = -1;
    int n = cursor - 2;
    // Line breaks inside closed parentheses are passed over, so a call spread over several lines
    // takes the indentation of its first line.
    for (; n >= 0; --n) {
        const char c = text[static_cast<size_t>(n)];
        if (c == '\n') {
            if (depth <= 0) break;
        } else if (c == ')') {
            ++depth;
        } else if (c == '(') {
            --depth;
            // Only the first unmatched parenthesis met, the innermost one, is kept.
            if (depth == -1 && open < 0) open = n;
        } else if (c == '{') {
            ++braces;
        } else if (c == '}') {
            --braces;
        }
    }
    // n is the newline before the statement's first line, or -1.
    if (open >= 0) {
        // The column right of the parenthesis, counted on its own line.
        int lineStart = open;
        while (lineStart > 0 && text[static_cast<size_t>(lineStart - 1)] != '\n') --lineStart;
        // After "foo(a," this gives 4 spaces, which puts the next argument under the "a".
        return std::string(static_cast<size_t>(open - lineStart + 1), ' ');
    }
    int spaces = 0;
    for (int i = n + 1; i < cursor && text[static_cast<size_t>(i)] == ' '; ++i) ++spaces;
    // A line "  if (x) {" gives 2 + 4 = 6 spaces; surplus closing braces take nothing away.
    return std::string(static_cast<size_t>(spaces + (braces > 0 ? 4 * braces : 0)), ' ');
}

int ScriptAutoIndent(ImGuiInputTextCallbackData* data) {
    if (!KeyPressedOrRepeated(Key::Enter)) return 0;
    const std::string indentation =
        ScriptIndentation(std::string_view(data->Buf, static_cast<size_t>(data->BufTextLen)), data->CursorPos);
    if (!indentation.empty()) data->InsertChars(data->CursorPos, indentation.c_str());
    return 0;
}

} // namespace Process
