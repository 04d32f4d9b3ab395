#include "container/EntityIdMaps.h"

#include "parameters/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

using namespace Process;

namespace {

// Every id of the reference is found with its index, and the table holds nothing else.
void ExpectSameIds(const EntityIdToIndexMap& table, const std::unordered_map<uint64_t, int>& reference) {
    ASSERT_EQ(table.size(), reference.size());
    for (const auto& [id, index] : reference) {
        const EntityIdToIndexMap::Entry* found = table.find(id);
        ASSERT_NE(found, table.end()) << "id " << id;
        EXPECT_EQ(found->first, id);
        EXPECT_EQ(found->second, index) << "id " << id;
    }
}

} // namespace

TEST(EntityIdToIndexMap, FindsWhatAStandardMapFindsThroughAdditionsRemovalsAndGrowth) {
    // Ids handed out in a row and some far apart, removed in runs and at random (a removal inside a
    // run of neighbours, across the table's wrap, of the last one of a run), as containers do.
    Random random(3, 5);
    EntityIdToIndexMap table;
    std::unordered_map<uint64_t, int> reference;
    EXPECT_EQ(table.find(1), table.end()) << "an empty table finds nothing";
    EXPECT_EQ(table.erase(1), 0u);
    uint64_t next = 1;
    for (int round = 0; round < 40; ++round) {
        const int added = random.intRange(1, 60);
        for (int k = 0; k < added; ++k) {
            const uint64_t id = k % 9 == 8 ? (uint64_t{1} << 40) + next * 977 : next;
            ++next;
            const auto [entry, isNew] = table.emplace(id, static_cast<int>(next));
            ASSERT_TRUE(isNew);
            ASSERT_EQ(entry->second, static_cast<int>(next));
            reference.emplace(id, static_cast<int>(next));
        }
        const int removed = random.intRange(0, static_cast<int32_t>(reference.size()));
        for (int k = 0; k < removed; ++k) {
            const uint64_t id = round % 3 == 0
                                    ? next - 1 - static_cast<uint64_t>(k)
                                    : static_cast<uint64_t>(random.intRange(1, static_cast<int32_t>(next)));
            ASSERT_EQ(table.erase(id), reference.erase(id)) << "id " << id;
        }
        ExpectSameIds(table, reference);
        for (uint64_t gone = 1; gone < next; ++gone)
            if (!reference.count(gone)) ASSERT_EQ(table.find(gone), table.end()) << "id " << gone;
    }
    // A small table kept nearly half full by many additions and removals of ids spread widely: runs
    // of neighbours that wrap past the table's end, removed from at every place.
    EntityIdToIndexMap small;
    std::unordered_map<uint64_t, int> smallReference;
    std::vector<uint64_t> present;
    for (int k = 0; k < 20000; ++k) {
        if (present.size() < 7 && random.unit() < 0.6f) {
            const auto id = static_cast<uint64_t>(random.intRange(1, 5000));
            const bool isNew = smallReference.emplace(id, k).second;
            ASSERT_EQ(small.emplace(id, k).second, isNew);
            if (isNew) present.push_back(id);
        } else if (!present.empty()) {
            const auto at =
                static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(present.size()) - 1));
            const uint64_t id = present[at];
            ASSERT_EQ(small.erase(id), 1u);
            smallReference.erase(id);
            present.erase(present.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_EQ(small.find(id), small.end()) << "id " << id;
        }
        ExpectSameIds(small, smallReference);
    }
    EXPECT_EQ(small.bucket_count(), 16u) << "the churn stayed within the smallest table";
    // An id already there keeps its index; operator[] adds or overwrites as the standard map's does.
    const auto [kept, added] = table.emplace(reference.begin()->first, -5);
    EXPECT_FALSE(added);
    EXPECT_EQ(kept->second, reference.begin()->second);
    table[next] = 42;
    reference[next] = 42;
    table[next] = 43;
    reference[next] = 43;
    ExpectSameIds(table, reference);
    // Room made ahead keeps every entry; a cleared table is empty and fills again.
    table.reserve(5000);
    EXPECT_GE(table.bucket_count(), 10000u);
    ExpectSameIds(table, reference);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(next), table.end());
    table[7] = 1;
    EXPECT_EQ(table.count(7), 1u);
    EXPECT_EQ(table.count(8), 0u);
}

TEST(IndexToEntityIdMap, HoldsWhatAStandardMapHoldsThroughAdditionsRemovalsAndHoles) {
    // Removals as containers make them: the last index, and a hole filled from the last one; and, at
    // random, holes left open and indices far past the end written at once.
    Random random(7, 11);
    IndexToEntityIdMap map;
    std::unordered_map<int, uint64_t> reference;
    const auto expectSame = [&] {
        ASSERT_EQ(map.size(), reference.size());
        ASSERT_EQ(map.empty(), reference.empty());
        for (int index = -1; index < 200; ++index) {
            const uint64_t* found = map.find(index);
            ASSERT_EQ(found != map.end(), reference.count(index) == 1) << "index " << index;
            ASSERT_EQ(map.count(index), reference.count(index)) << "index " << index;
            if (found == map.end()) {
                EXPECT_EQ(map.idOrZero(index), 0u) << "index " << index;
                continue;
            }
            EXPECT_EQ(*found, reference.at(index)) << "index " << index;
            EXPECT_EQ(map.idOrZero(index), reference.at(index)) << "index " << index;
            EXPECT_EQ(map.at(index), reference.at(index)) << "index " << index;
        }
    };
    EXPECT_EQ(map.erase(0), 0u) << "an empty map removes nothing";
    uint64_t next = 1;
    int size = 0;
    for (int round = 0; round < 60; ++round) {
        for (int k = random.intRange(0, 8); k > 0; --k, ++size, ++next) {
            map.set(size, next);
            reference[size] = next;
        }
        for (int k = random.intRange(0, 6); k > 0 && size > 0; --k) {
            const int hole = random.intRange(0, size - 1);
            const int last = size - 1;
            if (hole != last) {
                *map.find(hole) = map.at(last);
                reference[hole] = reference[last];
            }
            ASSERT_EQ(map.erase(last), reference.erase(last));
            --size;
        }
        expectSame();
    }
    // Holes left open, and an index far past the end: the rest keep their ids.
    const int far = size + 40;
    map.set(far, 9000);
    reference[far] = 9000;
    for (int index = 0; index < size; index += 3) {
        ASSERT_EQ(map.erase(index), reference.erase(index));
        ASSERT_EQ(map.erase(index), 0u) << "removed twice";
    }
    expectSame();
    ASSERT_EQ(map.erase(far), 1u);
    reference.erase(far);
    expectSame();
    // Equal maps compare equal however they were made; one id more or another id does not.
    IndexToEntityIdMap same;
    for (const auto& [index, id] : reference)
        same.set(index, id);
    EXPECT_TRUE(same == map);
    same.set(size + 1, 1);
    EXPECT_FALSE(same == map);
    same.erase(size + 1);
    EXPECT_TRUE(same == map);
    if (!reference.empty()) {
        *same.find(reference.begin()->first) += 1;
        EXPECT_FALSE(same == map);
    }
    map.clear();
    reference.clear();
    expectSame();
}
