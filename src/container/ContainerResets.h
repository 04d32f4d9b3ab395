#pragma once
// A count of the times a container's entities were replaced wholesale: read afresh from a record, or
// the container destroyed. Between such resets a container's entities come and go only one at a
// time, which its size and next id tell: whoever keeps what it found in a container compares the count
// as well. Process-wide and only compared, so it needs no reset between tests.
#include "base/ChangeCounter.h"

#include <cstdint>

namespace Process {

namespace detail {
inline ChangeCounter containerResets;
} // namespace detail

// Inline: kept results compare it on every read.
inline uint64_t ContainerResetCount() {
    return detail::containerResets.value();
}
inline void CountContainerReset() {
    detail::containerResets.count();
}

} // namespace Process
