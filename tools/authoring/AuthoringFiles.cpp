/*
 * Keeps file access for authoring tools inside chosen folders, and hands files to the desktop. A
 * save turns the typed path into a resolved one under its folder before anything is written, while
 * listing and opening test containment on resolved paths, so links and near-identical folder names
 * are judged by where they really lead. The folder list set through SetAuthoringFolders is shared
 * state that OpenWithDesktop consults, so it must be filled before anything can be opened.
 * Failures come back as text or false, with filesystem errors mostly taken through error codes.
 */
#include "AuthoringFiles.h"

#include "base/Log.h"
#include "base/ProcessReset.h"
#include "serialization/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is passed on so a started program inherits this
// process's environment.
extern char** environ;

namespace Process {

namespace fs = std::filesystem;

// Returns the resolved target, or an empty string with the reason in error. The text of the path
// is checked first, then the disk, because links can redirect a path that looks harmless. The file
// itself need not exist yet, since weakly_canonical resolves the part that exists and appends the
// rest.
std::string PathInsideFolder(const std::string& folder, const std::string& relative, std::string& error) {
    if (folder.empty()) {
        error = "no folder chosen";
        return {};
    }
    if (relative.empty()) {
        error = "no file name";
        return {};
    }
    const fs::path typed(relative);
    // Joining an absolute path with operator/ would discard the folder on the left altogether.
    if (typed.is_absolute() || typed.has_root_name() || typed.has_root_directory()) {
        error = "the path must be relative to the chosen folder";
        return {};
    }
    // Whole components are compared, so "a..b/c" passes, while "a/../b" is refused even though it
    // would end up inside.
    for (const fs::path& part : typed) {
        if (part == "..") {
            error = "the path may not climb out of the chosen folder (\"..\")";
            return {};
        }
    }
    if (relative.back() == '/' || typed.filename().empty() || typed.filename() == ".") {
        error = "the path names a folder, not a file";
        return {};
    }
    std::error_code failed;
    // A link standing where the file goes is refused whatever it points at: the write would go
    // wherever it leads, and a link to a file not yet made cannot be resolved to check.
    if (fs::is_symlink(fs::symlink_status(fs::path(folder) / typed, failed))) {
        error = "the path is a link";
        return {};
    }
    const fs::path root = fs::weakly_canonical(fs::path(folder), failed);
    if (failed) {
        error = "the folder cannot be used: " + failed.message();
        return {};
    }
    // Resolves every link that exists on the way, the file itself included.
    const fs::path target = fs::weakly_canonical(root / typed, failed);
    if (failed) {
        error = "the path cannot be used: " + failed.message();
        return {};
    }
    // Comparing by component keeps sibling names apart: with root /data/maps, the target
    // /data/maps2/x stops matching at "maps", whereas a plain string prefix would accept it. A
    // target used up together with the root is the folder itself, which is no place for a file.
    const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end() || targetAt == target.end()) {
        error = "the path leads out of the chosen folder";
        return {};
    }
    return target.string();
}

// Returns the error text of the first step that refuses, otherwise whatever WriteFileSafely
// returns. fileExisted is set before the overwrite refusal, so a caller can tell that case from
// the others; it stays false when the path itself is refused.
std::string SaveInsideFolder(const std::string& folder, const std::string& relative, const std::string& bytes,
                             bool overwrite, bool& fileExisted) {
    fileExisted = false;
    std::string error;
    const std::string path = PathInsideFolder(folder, relative, error);
    if (path.empty()) return error;
    std::error_code ignored;
    fileExisted = fs::exists(path, ignored);
    if (fileExisted && !overwrite) return "the file exists";
    // Reached with overwrite on as well, so that permission covers regular files but not, say, a
    // directory.
    if (fs::exists(path, ignored) && !fs::is_regular_file(path, ignored)) return "something other than a file stands there";
    // Parent folders are made only after every check above, so a refused path leaves no new
    // folders behind.
    if (std::string made = EnsureParentFolderExists(path); !made.empty()) return made;
    return WriteFileSafely(path, bytes);
}

// The folder counts as lying inside itself, unlike in PathInsideFolder. Both sides are resolved
// through links first, and an empty argument or a failed resolution gives false.
bool PathLiesInside(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.empty()) return false;
    std::error_code failed;
    const fs::path root = fs::weakly_canonical(fs::path(folder), failed);
    if (failed) return false;
    const fs::path target = fs::weakly_canonical(fs::path(path), failed);
    if (failed) return false;
    auto r = root.begin();
    auto t = target.begin();
    for (; r != root.end(); ++r, ++t) {
        if (r->empty()) continue; // a trailing separator
        if (t == target.end() || *t != *r) return false;
    }
    return true;
}

namespace {

std::vector<AuthoringFolder>& AuthoringFolderList() {
    static std::vector<AuthoringFolder> folders;
    // The lambda needs no capture because the list is static.
    WILDMERE_PROCESS_RESET("the authoring host's folders", [] { folders.clear(); });
    return folders;
}

} // namespace

void SetAuthoringFolders(std::vector<AuthoringFolder> folders) {
    AuthoringFolderList() = std::move(folders);
}

// The reference is to the shared list itself, so references to its elements do not survive a later
// SetAuthoringFolders.
const std::vector<AuthoringFolder>& AuthoringFolders() {
    return AuthoringFolderList();
}

// An empty relative lists the root. On refusal the result is empty and error is set, which tells
// it apart from an empty folder, where error stays clear.
std::vector<ChooserEntry> ListChooserFolder(const std::string& root, const std::string& relative,
                                            std::string& error) {
    error.clear();
    std::vector<ChooserEntry> entries;
    const fs::path folder = fs::path(root) / relative;
    for (const fs::path& part : fs::path(relative)) {
        if (part == "..") {
            error = "the chooser stays inside its folders";
            return entries;
        }
    }
    std::error_code failed;
    // This also covers an absolute relative, which replaces root in the join, and links along the
    // way.
    if (root.empty() || !PathLiesInside(folder.string(), root) || !fs::is_directory(folder, failed)) {
        error = "not a folder of the editors: " + folder.string();
        return entries;
    }
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, failed);
    if (failed) {
        error = "the folder cannot be read: " + failed.message();
        return entries;
    }
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code ignored;
        if (entry.is_symlink(ignored)) continue; // a link could lead anywhere
        if (entry.is_directory(ignored))
            entries.push_back({name, true});
        else if (entry.is_regular_file(ignored))
            entries.push_back({name, false});
    }
    std::sort(entries.begin(), entries.end(), [](const ChooserEntry& a, const ChooserEntry& b) {
        // Folders come first, then names by byte value, so "Zed" sorts before "apple".
        return a.isFolder != b.isFolder ? a.isFolder : a.name < b.name;
    });
    return entries;
}

// Leaves relative untouched on failure. For the document /w/maps/a.json and the chosen
// /w/art/b.png, the base is /w/maps and the result is "../art/b.png", with forward slashes.
bool PathRelativeToDocument(const std::string& documentPath, const std::string& chosen, std::string& relative,
                            std::string& error) {
    const fs::path folder = fs::path(documentPath).parent_path();
    std::error_code failed;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, failed), failed);
    if (!failed) {
        const fs::path target = fs::weakly_canonical(fs::absolute(fs::path(chosen), failed), failed);
        if (!failed) {
            const fs::path result = target.lexically_relative(base);
            if (result.empty()) {
                error = "no path leads from " + base.string() + " to " + target.string();
                return false;
            }
            relative = result.generic_string();
            return true;
        }
    }
    error = failed.message();
    return false;
}

std::string FindDesktopOpener() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The bound includes the size so the last entry ends the loop: in "/a:/b" the second entry
    // ends at 5, start becomes 6 and the loop stops. Empty entries are skipped.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/xdg-open";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// An empty result means the program was started, not that it succeeded. No shell is involved, so
// spaces in the argument need no quoting, and program must be a path because posix_spawn does not
// search PATH.
std::string StartProgramWith(const std::string& program, const std::string& argument) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                               nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself, so strerror takes that value and not errno.
    if (failed != 0) return std::string("could not start ") + program + ": " + std::strerror(failed);
    // The opener hands the file to the desktop and ends; its end is collected so no zombie stays.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; other errors end it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

// The returned message is meant for display in every case, success included, and is logged too.
// With no authoring folders set, every path is refused.
std::string OpenWithDesktop(const std::string& path, bool showFolder, const std::string& opener) {
    std::error_code failed;
    const fs::path file = fs::absolute(fs::path(path), failed).lexically_normal();
    bool inside = false;
    for (const AuthoringFolder& folder : AuthoringFolders())
        inside = inside || PathLiesInside(file.string(), folder.path);
    std::string message;
    if (!inside) {
        message = "Not opened: " + file.string() + " is outside the editors' folders";
    } else if (!fs::exists(file, failed)) {
        message = "Not opened: " + file.string() + " does not exist";
    } else if (opener.empty()) {
        message = "No desktop opener (xdg-open) is installed: open " + file.string() + " yourself";
    } else {
        // An absolute path never begins with '-', so the opener cannot take it for an option.
        const std::string target = showFolder ? file.parent_path().string() : file.string();
        const std::string error = StartProgramWith(opener, target);
        message = error.empty() ? (showFolder ? "Showing " : "Opening ") + target : "Not opened: " + error;
    }
    LOG_INFO("Authoring: {:s}", message);
    return message;
}

} // namespace Process
