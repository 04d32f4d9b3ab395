#include "AuthoringFiles.h"

#include "serialization/SafeFileWriter.h"

#include <filesystem>

namespace Process {

namespace fs = std::filesystem;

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
    if (typed.is_absolute() || typed.has_root_name() || typed.has_root_directory()) {
        error = "the path must be relative to the chosen folder";
        return {};
    }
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
    const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end() || targetAt == target.end()) {
        error = "the path leads out of the chosen folder";
        return {};
    }
    return target.string();
}

std::string SaveInsideFolder(const std::string& folder, const std::string& relative, const std::string& bytes,
                             bool overwrite, bool& fileExisted) {
    fileExisted = false;
    std::string error;
    const std::string path = PathInsideFolder(folder, relative, error);
    if (path.empty()) return error;
    std::error_code ignored;
    fileExisted = fs::exists(path, ignored);
    if (fileExisted && !overwrite) return "the file exists";
    if (fs::exists(path, ignored) && !fs::is_regular_file(path, ignored)) return "something other than a file stands there";
    if (std::string made = EnsureParentFolderExists(path); !made.empty()) return made;
    return WriteFileSafely(path, bytes);
}

} // namespace Process
