/*
 * Finds the per-user data folder: an override wins, then XDG_DATA_HOME, then HOME, and the result
 * always ends in a slash. The mutex guards the override, which a process reset clears.
 */
#include "platform/UserFolder.h"

#include "base/ProcessReset.h"

#include <cstdlib>
#include <mutex>

namespace Process {

namespace {
std::mutex overrideMutex;
std::string folderOverride;
WILDMERE_PROCESS_RESET("the application data folder override", [] {
    std::lock_guard lock(overrideMutex);
    folderOverride.clear();
});

std::string WithSlash(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}
} // namespace

std::string ApplicationDataFolder() {
    {
        std::lock_guard lock(overrideMutex);
        if (!folderOverride.empty()) return WithSlash(folderOverride);
    }
    // A relative XDG_DATA_HOME is passed over, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return WithSlash(xdg);
    if (const char* home = std::getenv("HOME"); home && *home)
        return WithSlash(std::string(home) + "/.local/share");
    // Being relative, this makes UserGameFolder return an error.
    return "./";
}

std::string GameUserFolder() {
    return ApplicationDataFolder() + "Oakhaven/Wildmere/";
}

void SetApplicationDataFolderOverride(const std::string& folder) {
    std::lock_guard lock(overrideMutex);
    folderOverride = folder;
}

} // namespace Process
