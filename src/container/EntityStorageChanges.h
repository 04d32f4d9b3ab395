#pragma once
// A count of the changes to any container's storage: every entity added or removed, every move of the
// storage, every storage released. While it and the count of resets (ContainerResets.h) stand still,
// every container has the entities it had, where it had them. Process-wide and only compared, so it
// needs no reset between tests.
#include <cstdint>

namespace Process {

uint64_t EntityStorageChangeCount();

} // namespace Process
