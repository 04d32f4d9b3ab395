/*
 * Owns one block of bytes, taken from a populated mapping or else from the heap, and remembers
 * which, since each must be given back its own way.
 */
#include "serialization/PrefaultedMemory.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace Process {

PrefaultedMemory::PrefaultedMemory(std::size_t bytes) {
    // mmap refuses a length of 0, so an empty block stays null.
    if (bytes == 0) return;
    void* mapped =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped != MAP_FAILED) {
        _data = static_cast<char*>(mapped);
        _mapped = true;
    } else {
        // Unlike an anonymous mapping, this block does not start zeroed.
        _data = new char[bytes];
    }
    _size = bytes;
}

PrefaultedMemory::~PrefaultedMemory() {
    release();
}

PrefaultedMemory::PrefaultedMemory(PrefaultedMemory&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)),
      _mapped(std::exchange(other._mapped, false)) {}

PrefaultedMemory& PrefaultedMemory::operator=(PrefaultedMemory&& other) noexcept {
    // Without this test, self-assignment would free the block and end up empty.
    if (this != &other) {
        release();
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _mapped = std::exchange(other._mapped, false);
    }
    return *this;
}

void PrefaultedMemory::release() {
    if (_data == nullptr) return;
    if (_mapped)
        ::munmap(_data, _size);
    else
        delete[] _data;
    _data = nullptr;
    _size = 0;
    _mapped = false;
}

} // namespace Process
