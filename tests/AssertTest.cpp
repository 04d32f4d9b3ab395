/*
 * Checks that QualifiedFunctionName reduces a pretty-printed signature to its qualified name,
 * including one with a space inside the return type's template arguments, and that a failed
 * GAME_ASSERT ends the process.
 */
#include "Assert.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(QualifiedFunctionName, StripsReturnTypeAndParameters) {
    struct Case {
        const char* pretty;
        const char* expected;
    };
    const Case cases[] = {
        {"size_t Process::EntityVectorV2::size() const", "Process::EntityVectorV2::size"},
        {"int main()", "main"},
        {"T& Process::EntityVectorV2::at(size_t) [with T = Process::Tree; size_t = long unsigned int]",
         "Process::EntityVectorV2::at"},
        {"std::map<int, float> Process::f(int)", "Process::f"},
    };
    for (const Case& c : cases) {
        char buffer[256];
        EXPECT_STREQ(QualifiedFunctionName(c.pretty, buffer, sizeof(buffer)), c.expected) << c.pretty;
    }
}

TEST(GameAssertDeathTest, FailedConditionLogsAndAborts) {
    // The empty pattern matches any output, so the death is checked but not the logged text.
    EXPECT_DEATH({ GAME_ASSERT(1 + 1 == 3); }, "");
}

} // namespace
} // namespace Process
