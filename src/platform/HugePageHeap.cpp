#include "platform/HugePageHeap.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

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

bool ModeIsOnRequest(std::string_view hugePageMode) {
    return hugePageMode.find("[madvise]") != std::string_view::npos;
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The address space kept at the heap's top for the world to grow into: a few times what a large
// forest holds. It is backed only where touched, and the C library takes it as one size in an int.
constexpr int kHeapReserve = 1 << 30;
// The C library's largest threshold for mapping an allocation apart from the heap.
constexpr int kLargestFromHeap = 32 << 20;

// What the C library does itself when its check of the mode succeeds, done once for its main heap.
void LayHeapInHugePages() {
    const std::optional<HeapMapping> heap = HeapMappingOf(ReadWholeFile("/proc/self/smaps"));
    if (!heap || heap->advisedHuge) return;
    // Large blocks from the heap too, where the advice reaches them; and the top never given back,
    // which would hand the advised reserve back with it.
    if (mallopt(M_MMAP_THRESHOLD, kLargestFromHeap) == 0) return;
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_TOP_PAD, kHeapReserve);
    // A block larger than anything free yet makes the heap grow by it and the reserve. Kept in a
    // volatile so that the compiler does not drop the pair as unused.
    void* volatile grown = malloc(kLargestFromHeap / 2);
    free(grown);
    // Later growth, should the world outgrow the reserve, in steps of a moderate size.
    mallopt(M_TOP_PAD, kLargestFromHeap);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (top > heap->start) madvise(reinterpret_cast<void*>(heap->start), top - heap->start, MADV_HUGEPAGE);
}
#endif

} // namespace

std::optional<HeapMapping> HeapMappingOf(std::string_view smaps) {
    std::optional<HeapMapping> heap;
    bool inHeap = false;
    while (!smaps.empty()) {
        const std::size_t lineEnd = smaps.find('\n');
        const std::string_view line = smaps.substr(0, lineEnd);
        smaps = lineEnd == std::string_view::npos ? std::string_view() : smaps.substr(lineEnd + 1);
        const std::string_view first = line.substr(0, line.find(' '));
        if (first == "VmFlags:") {
            if (!inHeap) continue;
            // Two-letter flags, each after a blank.
            for (std::size_t at = line.find(" hg"); at != std::string_view::npos;
                 at = line.find(" hg", at + 1))
                if (at + 3 == line.size() || line[at + 3] == ' ') heap->advisedHuge = true;
            continue;
        }
        // A mapping's first line starts with its address range; every other line with a key and a colon.
        const std::size_t dash = first.find('-');
        if (dash == std::string_view::npos || first.back() == ':') continue;
        const std::size_t last = line.find_last_not_of(' ');
        inHeap = last != std::string_view::npos && line.substr(0, last + 1).ends_with("[heap]");
        if (!inHeap || heap) continue;
        std::uintptr_t start = 0;
        const auto [end, error] = std::from_chars(first.data(), first.data() + dash, start, 16);
        if (error != std::errc() || end != first.data() + dash) {
            inHeap = false;
            continue;
        }
        heap = HeapMapping{start, false};
    }
    return heap;
}

std::optional<std::string> TunablesForHugePageHeap(const char* tunables, std::string_view hugePageMode) {
    if (!ModeIsOnRequest(hugePageMode)) return std::nullopt;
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
    const std::string mode = ReadWholeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::optional<std::string> wanted = TunablesForHugePageHeap(before, mode);
    if (!wanted) {
        // The run started again (or a player's own request): see that the heap took it.
        if (ModeIsOnRequest(mode) && HeapAsksForHugePages()) LayHeapInHugePages();
        return;
    }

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
