#pragma once
// The editors' own file chooser: a popup that walks the folders the host lets them use (the asset
// folder and the user's folder, AuthoringFolders) and never leaves them: no "..", no links, no hidden
// entries. Immediate mode: open it on a press, then draw it every frame in the same ID scope.
#include <string>

namespace Process {

// Opens the popup `id` in the current ID scope, at the top of the first folder.
void OpenFileChooser(const char* id);
// Draws the popup while it is open. True on the frame a file is picked, its full path in `chosen`.
bool FileChooserPopup(const char* id, std::string& chosen);

} // namespace Process
