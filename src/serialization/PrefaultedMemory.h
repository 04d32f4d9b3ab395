#pragma once
// One block of memory for a large file or document, handed over with its pages already in place.
// Touching fresh memory page by page costs far more than the work done in it on some systems (a
// virtual machine's page faults: half a second for 64 MB), and a loaded forest's text and document
// are that large; mapping the block populated costs a few milliseconds instead. When the system
// refuses the mapping the block comes from the ordinary heap.
#include <cstddef>

namespace Process {

class PrefaultedMemory {
  public:
    PrefaultedMemory() = default;
    explicit PrefaultedMemory(std::size_t bytes);
    ~PrefaultedMemory();
    PrefaultedMemory(PrefaultedMemory&& other) noexcept;
    PrefaultedMemory& operator=(PrefaultedMemory&& other) noexcept;
    PrefaultedMemory(const PrefaultedMemory&) = delete;
    PrefaultedMemory& operator=(const PrefaultedMemory&) = delete;

    char* data() const { return _data; }
    std::size_t size() const { return _size; }

  private:
    void release();

    char* _data = nullptr;
    std::size_t _size = 0;
    bool _mapped = false;
};

} // namespace Process
