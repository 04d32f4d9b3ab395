#include "platform/HugePageHeap.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace Process {

namespace {

constexpr std::string_view kHeapTunable = "glibc.malloc.hugetlb";
constexpr std::string_view kHeapRequest = "glibc.malloc.hugetlb=1";

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A memory checker runs the program under its own loader, with its preload named in LD_PRELOAD:
// started again by exec, the program would leave the checker.
bool UnderMemoryChecker() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string_view(preload).find("vgpreload") != std::string_view::npos;
}

} // namespace

std::optional<std::string> TunablesForHugePageHeap(const char* tunables, std::string_view hugePageMode) {
    if (hugePageMode.find("[madvise]") == std::string_view::npos) return std::nullopt;
    const std::string_view current = tunables != nullptr ? tunables : "";
    if (current.find(kHeapTunable) != std::string_view::npos) return std::nullopt;
    std::string wanted(current);
    if (!wanted.empty()) wanted += ':';
    wanted += kHeapRequest;
    return wanted;
}

void PreferHugePageHeap() {
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    if (UnderMemoryChecker()) return;
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> wanted =
        TunablesForHugePageHeap(before, ReadWholeFile("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!wanted) return;

    // The arguments as the kernel holds them: each ends with a zero byte.
    std::string line = ReadWholeFile("/proc/self/cmdline");
    if (line.empty() || line.back() != '\0') return;
    std::vector<char*> arguments;
    for (std::size_t at = 0; at < line.size(); at = line.find('\0', at) + 1)
        arguments.push_back(line.data() + at);
    arguments.push_back(nullptr);

    // The program's own path, not /proc/self/exe: the process takes its name from the path it runs,
    // and tools and players find the game by its name.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';

    const std::string kept = before != nullptr ? before : "";
    if (setenv("GLIBC_TUNABLES", wanted->c_str(), 1) != 0) return;
    execv(path, arguments.data());
    // Still here: the program could not be started again, so it goes on as it is, as it was asked.
    if (before != nullptr)
        setenv("GLIBC_TUNABLES", kept.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#endif
}

bool HeapAsksForHugePages() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::string_view(tunables).find(kHeapRequest) != std::string_view::npos;
}

} // namespace Process
