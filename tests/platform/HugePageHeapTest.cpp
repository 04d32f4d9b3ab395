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
