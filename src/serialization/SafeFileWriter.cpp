#include "serialization/SafeFileWriter.h"

#include "base/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>
#include <unistd.h>

namespace Process {

namespace fs = std::filesystem;

namespace {

std::string SystemError(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Closing can report a late write error (for example on network file systems).
    int release() {
        int result = ::close(fd);
        fd = -1;
        return result;
    }
};

// Creates or truncates `path`, writes all of `bytes` and flushes them to the disk.
std::string WriteAndSync(const std::string& path, std::string_view bytes) {
    FileDescriptor file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0) return fmt::format("Cannot open '{}' for writing: {}", path, SystemError(errno));

    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fmt::format("Cannot write '{}' after {} of {} bytes: {}", path, written, bytes.size(),
                               SystemError(errno));
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(file.fd) != 0) return fmt::format("Cannot flush '{}' to disk: {}", path, SystemError(errno));
    if (file.release() != 0) return fmt::format("Cannot close '{}': {}", path, SystemError(errno));
    return {};
}

// Flushes a file that was written by someone else (here: the copy library) to the disk.
std::string SyncFile(const std::string& path) {
    FileDescriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0 || ::fsync(file.fd) != 0)
        return fmt::format("Cannot flush '{}' to disk: {}", path, SystemError(errno));
    return {};
}

// Makes the renames in a folder durable. A failure here loses nothing that is already written, so it is
// only logged.
void SyncFolder(const std::string& folder) {
    FileDescriptor dir;
    dir.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
        LOG_WARN("Cannot flush folder '{}' to disk: {}", folder, SystemError(errno));
}

// Keeps the current target as "<target>.backup" through its own temporary name, so the backup is
// never half written either. The target is only ever replaced by a rename, never written in place, so a
// second name for its bytes is as good as a copy and costs neither a copy nor a flush of the whole file;
// a file system without hard links gets a copy.
std::string KeepBackup(const std::string& path) {
    const std::string backup = path + std::string(kBackupFileSuffix);
    const std::string backupTemporary = backup + std::string(kTemporaryFileSuffix);
    ::unlink(backupTemporary.c_str()); // left by an interrupted save
    std::string problem;
    if (::link(path.c_str(), backupTemporary.c_str()) != 0) {
        std::error_code error;
        fs::copy_file(path, backupTemporary, fs::copy_options::overwrite_existing, error);
        problem = error ? fmt::format("Cannot copy '{}' to '{}': {}", path, backupTemporary, error.message())
                        : SyncFile(backupTemporary);
    }
    if (problem.empty() && ::rename(backupTemporary.c_str(), backup.c_str()) != 0)
        problem = fmt::format("Cannot rename '{}' to '{}': {}", backupTemporary, backup, SystemError(errno));
    // Gone after the rename, unless the backup already was this very file (a rename between two names of
    // one file leaves both) or the backup failed.
    ::unlink(backupTemporary.c_str());
    return problem;
}

} // namespace

std::string ParentFolderOf(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return {};
    size_t end = separator;
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    if (end == 0) return path.substr(0, 1); // the root
    return path.substr(0, end);
}

std::string EnsureParentFolderExists(const std::string& path) {
    const std::string folder = ParentFolderOf(path);
    if (folder.empty()) return {};

    std::error_code error;
    fs::file_status status = fs::status(folder, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        return fmt::format("Cannot look at folder '{}': {}", folder, error.message());
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return {};
        return fmt::format("Cannot use folder '{}': something that is not a folder stands there", folder);
    }
    fs::create_directories(folder, error);
    if (error) return fmt::format("Cannot create folder '{}': {}", folder, error.message());
    if (!fs::is_directory(folder, error))
        return fmt::format("Cannot create folder '{}': it is not a folder after creating it", folder);
    return {};
}

std::string WriteFileSafely(const std::string& path, std::string_view bytes) {
    if (path.empty()) return "Cannot write a file without a name";
    if (std::string error = EnsureParentFolderExists(path); !error.empty()) return error;

    std::error_code statusError;
    fs::file_status targetStatus = fs::status(path, statusError);
    const bool targetExists = fs::exists(targetStatus);
    if (targetExists && !fs::is_regular_file(targetStatus))
        return fmt::format("Cannot write '{}': something that is not a file stands there", path);

    const std::string temporary = path + std::string(kTemporaryFileSuffix);
    if (std::string error = WriteAndSync(temporary, bytes); !error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }

    // The new file is complete on disk before the old one is touched. Without a backup the new file
    // still replaces the old one: refusing would leave the player unable to save at all.
    if (targetExists) {
        if (std::string error = KeepBackup(path); !error.empty())
            LOG_WARN("Could not keep the previous '{}' as a backup: {}", path, error);
    }

    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string error =
            fmt::format("Cannot rename '{}' to '{}': {}", temporary, path, SystemError(errno));
        ::unlink(temporary.c_str());
        return error;
    }
    SyncFolder(ParentFolderOf(path));
    return {};
}

std::string MoveDamagedFileAside(const std::string& path, std::string& error) {
    std::error_code code;
    std::string target = path + std::string(kDamagedFileSuffix);
    // An earlier damaged copy is kept too: each gets its own name.
    for (int number = 2; fs::exists(target, code) && number < 1000; ++number)
        target = path + std::string(kDamagedFileSuffix) + std::to_string(number);
    if (fs::exists(target, code)) {
        error = fmt::format("every name for keeping '{}' aside is taken", path);
        return {};
    }
    fs::rename(path, target, code);
    if (code) {
        error = code.message();
        return {};
    }
    return target;
}

} // namespace Process
