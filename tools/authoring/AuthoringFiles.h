#pragma once
// Where the editors may write: a path typed into a text field, relative to a chosen folder (the asset
// folder or the user's folder). A path that would land outside that folder is refused: an absolute
// path, a ".." part, or a symbolic link (of the folders on the way or of the file) that leads out.
#include <string>

namespace Process {

// The full path of `relative` inside `folder`, or empty with the reason in `error`.
std::string PathInsideFolder(const std::string& folder, const std::string& relative, std::string& error);

// Writes `bytes` to the checked path; an existing file is only replaced with `overwrite` (the editor
// asks first). Empty on success, else why not; `fileExisted` tells the caller to ask.
std::string SaveInsideFolder(const std::string& folder, const std::string& relative, const std::string& bytes,
                             bool overwrite, bool& fileExisted);

} // namespace Process
