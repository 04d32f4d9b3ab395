#pragma once
// Asking a window on an X display to close, as a window manager's close button does: the client
// message WM_DELETE_WINDOW. The virtual displays of the scripted runs have no window manager, and
// xdotool can only destroy a window, which no game ever sees as "the player closed me".
#include <string>

namespace Process::Testing {

// Sends WM_DELETE_WINDOW to every top-level window of the display whose title is `title`. Returns
// how many windows were asked (0 when the display cannot be opened or no such window exists).
int AskWindowToClose(const std::string& display, const std::string& title);

} // namespace Process::Testing
