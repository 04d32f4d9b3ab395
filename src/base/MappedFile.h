#pragma once
// A whole file mapped read-only into memory. Reading a large file this way costs only the pages that
// are touched: a font collection of many megabytes whose tables and a few hundred glyphs are read
// costs those pages, not a copy of the file.
#include <cstddef>
#include <string>
#include <string_view>

namespace Process {

class MappedFile {
  public:
    MappedFile() = default;
    // Maps the file; on failure the object is empty and `error()` says why.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool empty() const { return _size == 0; }
    const char* data() const { return _data; }
    size_t size() const { return _size; }
    std::string_view bytes() const { return {_data, _size}; }
    const std::string& error() const { return _error; }

  private:
    const char* _data = nullptr;
    size_t _size = 0;
    std::string _error;
    void release();
};

} // namespace Process
