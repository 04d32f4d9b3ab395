#pragma once
// A count of the times a container's entities were replaced wholesale: read afresh from a record, or
// the container destroyed. Between such resets a container's entities come and go only one at a
// time, which its size and next id tell: whoever keeps what it found in a container compares the count
// as well. Process-wide and only compared, so it needs no reset between tests.
#include <cstdint>

namespace Process {

uint64_t ContainerResetCount();
void CountContainerReset();

} // namespace Process
