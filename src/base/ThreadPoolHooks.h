#pragma once
// For tests: a hook that runs on a stopping pool's thread once its stop request is set, before its
// workers are joined, so a test can let a running job end exactly then. Empty (the default) for none.
#include <functional>
#include <string>

namespace Process {

void SetThreadPoolStopRequestedHook(std::function<void(const std::string& poolName)> hook);

} // namespace Process
