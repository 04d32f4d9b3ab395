#pragma once
// A count of the pending work queued in any container: every new deletion mark, every addition queued,
// and every container copied with what it had queued. While it stands still no container has been
// given pending work it did not have. Process-wide and only compared, so it needs no reset between tests.
#include "base/ChangeCounter.h"

#include <cstdint>

namespace Process {

namespace detail {
inline ChangeCounter pendingWorkQueued;
} // namespace detail

// Inline: the step asks for it for every kind.
inline uint64_t PendingWorkQueuedCount() {
    return detail::pendingWorkQueued.value();
}
inline void CountPendingWorkQueued() {
    detail::pendingWorkQueued.count();
}

} // namespace Process
