#include "base/ProcessReset.h"

#include <mutex>

namespace Process {

namespace {

struct Registered {
    std::string name;
    void (*reset)();
};

// Built on first use, so values registered while static objects are built find it ready.
struct Registry {
    std::mutex mutex;
    std::vector<Registered> entries;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

bool RegisterProcessReset(const char* name, void (*reset)()) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const Registered& entry : registry.entries)
        if (entry.reset == reset) return true;
    registry.entries.push_back({name, reset});
    return true;
}

void ResetProcessWideValues() {
    // Copied first: a reset may call code that registers another value.
    std::vector<Registered> entries;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        entries = registry.entries;
    }
    for (const Registered& entry : entries)
        entry.reset();
}

std::vector<std::string> ProcessResetNames() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const Registered& entry : registry.entries)
        names.push_back(entry.name);
    return names;
}

} // namespace Process
