/*
 * Holds the one shared list that recorded prunes go into.
 */
#include "registry/RegistryTestClasses.h"

namespace Process::testing {
std::vector<std::string> PruneLog::calls;
} // namespace Process::testing
