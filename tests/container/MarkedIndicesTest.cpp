/*
 * Drives a set of marked indices and a std::set through the same random marks and removals and
 * checks after each round that both answer alike. The comparison covers size, membership and walks
 * from either end, first on untouched sets and again after clearing.
 */
#include "container/MarkedIndices.h"

#include "parameters/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Process;

TEST(MarkedIndices, HoldsWhatAStandardSetHoldsThroughMarksRemovalsAndClearing) {
    // Indices on both sides of the 64-bit words' edges, marked twice, unmarked when not marked, asked
    // for far past anything marked, walked either way, and cleared with the room kept.
    Random random(5, 13);
    MarkedIndices marks;
    std::set<int> reference;
    const auto expectSame = [&] {
        ASSERT_EQ(marks.size(), reference.size());
        ASSERT_EQ(marks.empty(), reference.empty());
        for (int index = -1; index < 300; ++index)
            ASSERT_EQ(marks.count(index), reference.count(index)) << "index " << index;
        EXPECT_EQ(marks.indices(), std::vector<int>(reference.begin(), reference.end()));
        std::vector<int> largestFirst;
        marks.forEachLargestFirst([&](int index) { largestFirst.push_back(index); });
        EXPECT_EQ(largestFirst, std::vector<int>(reference.rbegin(), reference.rend()));
    };
    expectSame();
    EXPECT_EQ(marks.erase(5), 0u) << "nothing marked yet";
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 120; ++k) {
            // One index in five is drawn at a word edge: draws of 1 and 1 give 63 + 64 + 1 = 128,
            // the first bit of a word, while 1 and 0 give 127, the last bit before it.
            const int index = k % 5 == 0 ? 63 + 64 * random.intRange(0, 3) + random.intRange(0, 1)
                                         : random.intRange(0, 255);
            if (random.intRange(0, 2) == 0) {
                ASSERT_EQ(marks.erase(index), reference.erase(index)) << "index " << index;
            } else {
                ASSERT_EQ(marks.insert(index), reference.insert(index).second) << "index " << index;
            }
        }
        expectSame();
        marks.clear();
        reference.clear();
        expectSame();
    }
}
