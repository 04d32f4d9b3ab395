/*
 * Opens, checks and maps a file, leaving either a mapping or an error text. The object owns its
 * mapping: moves hand it over and `release` unmaps it. The descriptor is closed on success too, as
 * a mapping outlives it.
 */
#include "base/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Process {

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        _error = std::strerror(errno);
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // The text is taken before `close`, which may change errno.
        _error = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        // Directories and pipes also open, but have no usable size.
        _error = "not a regular file";
    } else if (status.st_size == 0) {
        // mmap rejects a length of zero.
        _error = "empty file";
    } else {
        void* mapped = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            _error = std::strerror(errno);
        } else {
            _data = static_cast<const char*>(mapped);
            _size = static_cast<size_t>(status.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    release();
}

// Nulling the source leaves one object to unmap the pages.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)),
      _error(std::move(other._error)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // Self-assignment would otherwise unmap the data being kept.
    if (this != &other) {
        release();
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _error = std::move(other._error);
    }
    return *this;
}

void MappedFile::release() {
    if (_data != nullptr) ::munmap(const_cast<char*>(_data), _size);
    _data = nullptr;
    _size = 0;
}

} // namespace Process
