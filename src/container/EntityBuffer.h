#pragma once
// Aligned raw storage for the entities of one container. It knows bytes only: constructing,
// relocating and destroying entities is the container's job, done through their class.
#include <cstddef>

namespace Process {

class EntityBuffer {
  public:
    EntityBuffer() = default;
    EntityBuffer(const EntityBuffer&) = delete;
    EntityBuffer& operator=(const EntityBuffer&) = delete;
    EntityBuffer(EntityBuffer&& other) noexcept;
    // Takes the storage of `other`, whose contents the caller has already relocated or destroyed,
    // and releases this buffer's previous storage. `other` is left empty.
    EntityBuffer& operator=(EntityBuffer&& other) noexcept;
    ~EntityBuffer();

    std::byte* data() { return _data; }
    const std::byte* data() const { return _data; }
    // Bytes in use and bytes available.
    std::size_t size() const { return _size; }
    std::size_t capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }

    // Marks `bytes` (at most the capacity) as in use; does not touch their contents.
    void setSize(std::size_t bytes);

    // Fresh, empty storage of exactly `bytes`.
    static EntityBuffer withCapacity(std::size_t bytes);

    // Releases the storage; the caller has destroyed whatever lived in it.
    void release();

  private:
    std::byte* _data = nullptr;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

} // namespace Process
