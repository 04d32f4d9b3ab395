/*
 * Allocates, hands over and frees the aligned bytes of a container, and raises one process-wide
 * counter when a size is set or storage is moved or released. Two equal readings of that counter
 * tell a holder of pointers that no buffer went through any of these in between.
 */
#include "container/EntityBuffer.h"

#include "base/Assert.h"
#include "container/EntityClassOperations.h"
#include "container/EntityStorageChanges.h"

#include <atomic>
#include <new>
#include <utility>

namespace Process {

namespace {
std::atomic<uint64_t> storageChanges{0};

void CountStorageChange() {
    storageChanges.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

uint64_t EntityStorageChangeCount() {
    return storageChanges.load(std::memory_order_relaxed);
}

EntityBuffer::~EntityBuffer() {
    release();
}

void EntityBuffer::setSize(std::size_t bytes) {
    GAME_ASSERT(bytes <= _capacity);
    _size = bytes;
    CountStorageChange();
}

EntityBuffer::EntityBuffer(EntityBuffer&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)),
      _capacity(std::exchange(other._capacity, 0)) {
    CountStorageChange();
}

EntityBuffer& EntityBuffer::operator=(EntityBuffer&& other) noexcept {
    if (&other == this) return *this;
    // Frees the old bytes without running destructors; its count also stands for the whole
    // assignment.
    release();
    _data = std::exchange(other._data, nullptr);
    _size = std::exchange(other._size, 0);
    _capacity = std::exchange(other._capacity, 0);
    return *this;
}

EntityBuffer EntityBuffer::withCapacity(std::size_t bytes) {
    EntityBuffer buffer;
    if (bytes > 0) {
        buffer._data =
            static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kEntityStorageAlignment}));
        buffer._capacity = bytes;
    }
    return buffer;
}

void EntityBuffer::release() {
    // Counts even when the buffer holds nothing, so a higher count does not prove that entities
    // moved.
    CountStorageChange();
    // Memory from the aligned new must go back through the delete with the same alignment.
    if (_data) ::operator delete (_data, std::align_val_t{kEntityStorageAlignment});
    _data = nullptr;
    _size = 0;
    _capacity = 0;
}

} // namespace Process
