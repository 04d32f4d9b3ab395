/*
 * Pins down how PackedVector removes by index: the last element moves into the hole, so the
 * elements stay contiguous but lose their order. The tests fill _entities directly, remove through
 * deleteEntityAtIndex and compare what is left, also while a queue of callables shrinks during its
 * own pass. An index outside the elements must end the process with the assertion's text.
 */
#include "base/PackedVector.h"

#include "base/FatalExpectation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Process {
namespace {

// One pass of the overlay queue: every callable present at the start is called once; the ones
// that report done are removed on the spot and the element that takes their place runs next.
std::string RunPass(PackedVector<std::function<bool(std::string&)>>& queue, std::string& calls) {
    // The size is read anew each turn because removals shrink it.
    for (int j = 0; j < (int)queue._entities.size();) {
        if (queue[j](calls))
            queue.deleteEntityAtIndex(j);
        else
            ++j;
    }
    return calls;
}

std::function<bool(std::string&)> Overlay(char name, bool done) {
    return [name, done](std::string& calls) {
        calls += name;
        return done;
    };
}

TEST(PackedVector, RemovalMovesTheLastElementIntoTheHole) {
    PackedVector<std::function<bool(std::string&)>> queue;
    queue._entities = {Overlay('A', true), Overlay('B', false), Overlay('C', false)};
    std::string calls;
    // A runs and goes, C moves to index 0 and runs, then B runs at index 1. That leaves C before
    // B.
    EXPECT_EQ(RunPass(queue, calls), "ACB");
    ASSERT_EQ(queue._entities.size(), 2u);
    calls.clear();
    queue[0](calls);
    queue[1](calls);
    EXPECT_EQ(calls, "CB");

    PackedVector<std::function<bool(std::string&)>> allDone;
    allDone._entities = {Overlay('A', true), Overlay('B', true), Overlay('C', true)};
    calls.clear();
    // The queue goes from A, B, C to C, B, then to B, then to nothing, with j at 0 throughout.
    EXPECT_EQ(RunPass(allDone, calls), "ACB");
    EXPECT_TRUE(allDone._entities.empty());
}

TEST(PackedVector, RemovingTheLastOrOnlyElementMovesNothing) {
    PackedVector<std::string> v;
    v._entities = {"oak", "elm", "ash"};
    v.deleteEntityAtIndex(2);
    EXPECT_EQ(v._entities, (std::vector<std::string>{"oak", "elm"}));
    PackedVector<std::string> one;
    one._entities = {"pine"};
    one.deleteEntityAtIndex(0);
    EXPECT_TRUE(one._entities.empty());
}

TEST(PackedVectorDeathTest, IndexOutsideTheElementsIsFatal) {
    PackedVector<int> v;
    v._entities = {1, 2};
    testing::ReadDebugInformationOnce();
    // With two elements, -1 and 2 are the nearest indices outside the range. The expected text is
    // a regular expression, hence the escaped brackets.
    EXPECT_DEATH(v.deleteEntityAtIndex(-1),
                 "Assertion failed: deleteI >= 0 && deleteI < \\(int\\)_entities.size\\(\\)");
    EXPECT_DEATH(v.deleteEntityAtIndex(2),
                 "Assertion failed: deleteI >= 0 && deleteI < \\(int\\)_entities.size\\(\\)");
    EXPECT_DEATH(v[-1], "Assertion failed: i >= 0 && i < \\(int\\)_entities.size\\(\\)");
    EXPECT_DEATH(v[2], "\\[PackedVector\\.h:[0-9]+\\] Assertion failed: i >= 0");
}

} // namespace
} // namespace Process
