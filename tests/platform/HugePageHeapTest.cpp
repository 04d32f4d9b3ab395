// The heap's request for huge pages: asked for only where the system gives them on request, added to
// whatever the tunables already say, and never over a choice already made (which also ends the start
// again after one round).
#include "platform/HugePageHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Process {
namespace {

TEST(HugePageHeap, TheRequestIsAddedOnlyWhereItIsWantedAndKeepsWhatIsThere) {
    struct Case {
        const char* tunables;
        const char* mode;
        std::optional<std::string> wanted;
    };
    const Case cases[] = {
        {nullptr, "always [madvise] never\n", "glibc.malloc.hugetlb=1"},
        {"", "always [madvise] never\n", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.trim_threshold=1000", "always [madvise] never\n",
         "glibc.malloc.trim_threshold=1000:glibc.malloc.hugetlb=1"},
        // The system lays every region in huge pages already, or none: nothing to ask.
        {nullptr, "[always] madvise never\n", std::nullopt},
        {nullptr, "always madvise [never]\n", std::nullopt},
        // No such file (an older or other system), or text it does not know.
        {nullptr, "", std::nullopt},
        {nullptr, "madvise", std::nullopt},
        // A choice already made, the player's or the first start's, holds.
        {"glibc.malloc.hugetlb=0", "always [madvise] never\n", std::nullopt},
        {"glibc.malloc.hugetlb=1", "always [madvise] never\n", std::nullopt},
        {"glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=2", "always [madvise] never\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tunables ? c.tunables : "(unset)") + " / " + c.mode);
        EXPECT_EQ(TunablesForHugePageHeap(c.tunables, c.mode), c.wanted);
    }
}

// Whether the C library took the request is read from the heap's mapping: only its own entries count,
// any of them advised is enough, and the start is the first entry's.
TEST(HugePageHeap, TheHeapsAdviceAndStartAreReadFromItsOwnMappings) {
    const std::string code = "555555554000-555555556000 r-xp 00000000 08:01 42   /usr/games/wildmere\n"
                             "Size:                  8 kB\n"
                             "VmFlags: rd ex mr mw me hg \n";
    const auto heapEntry = [](const char* range, const char* flags) {
        return std::string(range) + " rw-p 00000000 00:00 0                          [heap]\n" +
               "Size:                384 kB\nAnonHugePages:         0 kB\nTHPeligible:    0\n" +
               "VmFlags: " + flags + "\n";
    };
    const std::string stack =
        "7ffd1000-7ffd2000 rw-p 00000000 00:00 0    [stack]\nVmFlags: rd wr mr mw me gd ac hg \n";
    struct Case {
        const char* name;
        std::string smaps;
        std::optional<HeapMapping> heap;
    };
    const Case cases[] = {
        {"no heap", code + stack, std::nullopt},
        {"a heap in small pages beside advised mappings",
         code + heapEntry("55d60e977000-55d60eb77000", "rd wr mr mw me ac sd ") + stack,
         HeapMapping{0x55d60e977000, false}},
        {"an advised heap", heapEntry("55d60e977000-55d60eb77000", "rd wr mr mw me ac sd hg"),
         HeapMapping{0x55d60e977000, true}},
        {"a flag that only starts like the advice", heapEntry("1000-2000", "rd wr hgx "),
         HeapMapping{0x1000, false}},
        {"a heap split by advice over its later part",
         heapEntry("55d60e977000-55d60e979000", "rd wr mr mw me ac sd ") +
             heapEntry("55d60e979000-55d60eb77000", "rd wr mr mw me ac sd hg ") + stack,
         HeapMapping{0x55d60e977000, true}},
        {"an unreadable range", "zz-2000 rw-p 00000000 00:00 0 [heap]\nVmFlags: rd hg\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HeapMapping> heap = HeapMappingOf(c.smaps);
        ASSERT_EQ(heap.has_value(), c.heap.has_value());
        if (!heap) continue;
        EXPECT_EQ(heap->start, c.heap->start);
        EXPECT_EQ(heap->advisedHuge, c.heap->advisedHuge);
    }
}

TEST(HugePageHeap, TheLogReadsTheRequestFromThisRunsTunables) {
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::string kept = before ? before : "";
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=1000:glibc.malloc.hugetlb=1", 1);
    EXPECT_TRUE(HeapAsksForHugePages());
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0", 1);
    EXPECT_FALSE(HeapAsksForHugePages());
    unsetenv("GLIBC_TUNABLES");
    EXPECT_FALSE(HeapAsksForHugePages());
    if (before) setenv("GLIBC_TUNABLES", kept.c_str(), 1);
}

} // namespace
} // namespace Process
