#pragma once
// A process-wide count of one kind of change. Whoever keeps what it found compares the count it was
// found at with the count now, and takes it anew when they differ. Only compared, never read for its
// value, so it needs no reset between tests. Inline: kept results compare it on every read.
#include <atomic>
#include <cstdint>

namespace Process {

class ChangeCounter {
  public:
    uint64_t value() const { return _count.load(std::memory_order_relaxed); }
    void count() { _count.fetch_add(1, std::memory_order_relaxed); }

  private:
    std::atomic<uint64_t> _count{0};
};

} // namespace Process
