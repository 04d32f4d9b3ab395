/*
 * Defines the one set of life counters all counting entities share.
 */
#include "container/TestEntities.h"

namespace Process::testing {
LifeCounts CountingEntity::counts;
} // namespace Process::testing
