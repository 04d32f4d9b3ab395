#pragma once
// A count of the times code other than a small plant kind's own moved its plants: the ground reshaped
// under them stands them on the new ground, their boxes moved along. A pass that keeps what it found of
// its plants from one step to the next compares it, as it compares its container's mark for plants
// added, removed or read afresh. Process-wide and only compared, so it needs no reset between tests.
#include "base/ChangeCounter.h"

#include <cstdint>

namespace Process {

namespace detail {
inline ChangeCounter smallPlantMoves;
} // namespace detail

inline uint64_t SmallPlantMoveCount() {
    return detail::smallPlantMoves.value();
}
inline void CountSmallPlantMoves() {
    detail::smallPlantMoves.count();
}

} // namespace Process
