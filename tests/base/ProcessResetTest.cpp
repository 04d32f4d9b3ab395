#include "base/ProcessReset.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Process {
namespace {

int handedOut = 0;

int NextNumber() {
    static int next = 0;
    WILDMERE_PROCESS_RESET("the test's own counter", [] { next = 0; });
    return next++;
}

// A counter inside a function registers on its first use and is back at its start after a reset; the
// test program's own reset before each test already ran, so the counter starts at 0 here.
TEST(ProcessReset, AValueRegisteredInAFunctionIsPutBackToItsStart) {
    EXPECT_EQ(NextNumber(), 0);
    EXPECT_EQ(NextNumber(), 1);
    ResetProcessWideValues();
    EXPECT_EQ(NextNumber(), 0);
    const std::vector<std::string> names = ProcessResetNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "the test's own counter"), 1)
        << "registered once, however often the function runs";
    EXPECT_NE(std::find(names.begin(), names.end(), "Tree::nextUpdateBucket"), names.end());
}

WILDMERE_PROCESS_RESET("the test's own namespace value", [] { handedOut = 0; });

TEST(ProcessReset, EveryTestStartsWithTheValuesAtTheirStart) {
    EXPECT_EQ(handedOut, 0);
    handedOut = 7; // seen by no later test, whatever the order
}

TEST(ProcessReset, EveryTestStartsWithTheValuesAtTheirStartInAnyOrder) {
    EXPECT_EQ(handedOut, 0);
    handedOut = 9;
}

} // namespace
} // namespace Process
