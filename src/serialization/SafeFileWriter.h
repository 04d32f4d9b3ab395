#pragma once
// Writing a file so that no moment of the write can leave the player without a complete copy.
//
// The bytes go to "<target>.tmp" beside the target, are flushed to the disk, and only then is the
// temporary file renamed over the target. The file that stood there before is kept as
// "<target>.backup". A failure or a crash at any point leaves the previous target intact.
#include <string>
#include <string_view>

namespace Process {

// Suffixes of the files that sit beside a target while and after it is written.
inline constexpr std::string_view kTemporaryFileSuffix = ".tmp";
inline constexpr std::string_view kBackupFileSuffix = ".backup";
// A file that could not be read is kept beside its target under this suffix (then "2", "3" …), where
// no later write replaces it and the player can still find it.
inline constexpr std::string_view kDamagedFileSuffix = ".corrupt";

// Makes sure the folder that is to hold `path` exists, creating every missing parent. Returns an empty
// text when the folder can be used, otherwise what is wrong (for example a file standing where a folder
// of the path should be). Both "/" and "\" separate folders; a path without a folder part needs none.
std::string EnsureParentFolderExists(const std::string& path);

// The folder part of `path`: everything before its last separator, trailing separators removed, the
// root kept ("a/b/c.json" -> "a/b", "/c.json" -> "/", "c.json" -> "").
std::string ParentFolderOf(const std::string& path);

// Writes `bytes` to `path` as described above. Returns an empty text once the new file stands at `path`;
// otherwise the reason, and the target (and its ".backup") are as they were before the call.
std::string WriteFileSafely(const std::string& path, std::string_view bytes);

// Renames a file that could not be read to "<path>.corrupt", or the first free "<path>.corrupt<N>"
// (N from 2), so that the next write of `path` neither replaces it nor keeps it as the ".backup".
// Returns the new path; empty when it could not be moved, with the reason in `error`.
std::string MoveDamagedFileAside(const std::string& path, std::string& error);

} // namespace Process
