// The one check a walk makes of a whole index list before it reads the records unchecked.
#include "entities/trees/RecordIndices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Process::testing {
namespace {

TEST(RecordIndices, AListNamesOnlyRecordsWhenEveryIndexLiesBelowTheCount) {
    struct Case {
        const char* what;
        std::vector<int32_t> list;
        std::size_t count;
        bool below;
    };
    const std::vector<Case> cases = {
        {"no index", {}, 0, true},
        {"an index of no record", {0}, 0, false},
        {"the last record", {0, 1, 2, 3, 4, 5, 6}, 7, true},
        {"one past the last, in the first four", {0, 7, 1, 2, 3, 4, 5}, 7, false},
        {"one past the last, among the trailing three", {0, 1, 2, 3, 4, 5, 7}, 7, false},
        {"negative", {0, 1, 2, 3, -1, 5, 6}, 7, false},
        {"the most negative", {std::numeric_limits<int32_t>::min(), 0}, 7, false},
        {"the largest index, below a count past it",
         {std::numeric_limits<int32_t>::max(), 0, 1, 2},
         std::size_t{1} << 33,
         true},
        {"negative, below a count past every index", {0, 1, 2, -5}, std::size_t{1} << 33, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndicesBelow(c.list, c.count), c.below) << c.what;

    // Every place of a longer list, one past the last record there and everything else in range.
    for (std::size_t length = 1; length <= 13; ++length) {
        for (std::size_t bad = 0; bad < length; ++bad) {
            std::vector<int32_t> list(length, static_cast<int32_t>(length) - 1);
            list[bad] = static_cast<int32_t>(length);
            EXPECT_FALSE(IndicesBelow(list, length)) << length << " entries, the bad one at " << bad;
            list[bad] = 0;
            EXPECT_TRUE(IndicesBelow(list, length)) << length << " entries, all in range";
        }
    }
}

} // namespace
} // namespace Process::testing
