#pragma once
#include <string>

namespace Process {

// The per-user application-data folder: $XDG_DATA_HOME (or ~/.local/share). Always ends in '/'.
// This stands where the game's files live under "Oakhaven/Wildmere/".
std::string ApplicationDataFolder();

// ApplicationDataFolder() + "Oakhaven/Wildmere/": logs, user settings, the runner's ini, saves.
std::string GameUserFolder();

// Tests point the per-user folder at a temporary folder; an empty text restores the default.
void SetApplicationDataFolderOverride(const std::string& folder);

} // namespace Process
