/*
 * Exercises how an entity container removes entities, either at once (by index, id or pointer) or
 * by marking them and applying the marks in a later pass. A removal fills the hole with the last
 * entity, so the cases follow how ids, both index maps and pending marks move with it. Fixture
 * supplies containers whose values equal their starting indices, which makes each expected order
 * readable as a list of old positions. CountingEntity is used where construction and destruction
 * have to balance, and its counts are shared between tests. The closing death test covers ids and
 * indices that do not fit the container.
 */
#include "container/EntityVectorV2.h"
#include "container/PendingDeletions.h"

#include "base/FatalExpectation.h"
#include "container/EntityVectorInvariants.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Process {
namespace {

using testing::CountingEntity;
using testing::PlainEntity;

// The verifier returns a text that is empty when nothing is wrong, so a failure prints the broken
// rule. Being a macro, it reports the line of the calling test.
#define EXPECT_INVARIANTS(vector) EXPECT_EQ(VerifyEntityVectorInvariants(vector), "")

// A container of plain entities whose values are 0 … count−1, with or without ids.
struct Fixture {
    EntityVectorV2 vector;

    // Ids are turned off while the container is still empty, so no entity of such a fixture gets
    // one. With ids, the first entity gets id 1, so value v starts with id v + 1.
    explicit Fixture(int count, bool withIds = true) {
        vector.setupForTypeWithoutJSON<PlainEntity>();
        if (!withIds) vector.turnOffEntityIds();
        for (int i = 0; i < count; ++i)
            vector.addEntity<PlainEntity>(i);
    }

    // The values in index order, which is how the tests see the arrangement that removals leave
    // behind.
    std::vector<int> values() {
        std::vector<int> result;
        for (PlainEntity* e = vector.begin<PlainEntity>(); e != vector.end<PlainEntity>(); ++e)
            result.push_back(e->value);
        return result;
    }
    // Searches by value because an entity's index changes when it fills a hole. Needs a container
    // with ids; 0 means the value is absent, as ids start at 1.
    uint64_t idOfValue(int value) {
        for (int i = 0; i < vector.size(); ++i)
            if (vector.at<PlainEntity>(i).value == value) return vector.idOfEntityAtIndex(i);
        return 0;
    }
};

class EntityDeletionTest : public ::testing::Test {
  protected:
    // The counts are static and outlive a test, so each test starts them afresh and must leave no
    // counted entity alive once its own containers are gone.
    void SetUp() override { CountingEntity::counts = {}; }
    void TearDown() override { EXPECT_EQ(CountingEntity::counts.alive(), 0); }
};

TEST_F(EntityDeletionTest, ImmediateDeletionMovesTheLastEntityIntoTheHole) {
    // Ids 11 … 15 at indices 0 … 4.
    Fixture f(10);
    // Emptying the ten entities first moves the id counter to 11 without leaving any of them
    // behind, so ids and indices cannot be confused below.
    while (f.vector.size() > 0)
        f.vector.deleteEntityAtIndex<PlainEntity>(0);
    for (int i = 0; i < 5; ++i)
        f.vector.addEntity<PlainEntity>(i);
    ASSERT_EQ(f.vector.idOfEntityAtIndex(0), 11u);
    // The address of slot 2 is kept to show later that the replacement was put into the same
    // storage.
    const PlainEntity* hole = &f.vector.at<PlainEntity>(2);

    f.vector.deleteEntity(&f.vector.at<PlainEntity>(2));
    // Id 13 at index 2 is gone and id 15, the last one at index 4, took its place. Index 4 must
    // have no entry left.
    EXPECT_EQ(f.vector.indexToEntityIdMap(), (IndexToEntityIdMap{{0, 11}, {1, 12}, {2, 15}, {3, 14}}));
    const EntityIdToIndexMap& indices = f.vector.entityIdToIndexMap();
    EXPECT_EQ(indices.size(), 4u);
    for (const auto [id, index] : {std::pair<uint64_t, int>{11, 0}, {12, 1}, {15, 2}, {14, 3}}) {
        ASSERT_NE(indices.find(id), indices.end()) << "id " << id;
        EXPECT_EQ(indices.find(id)->second, index) << "id " << id;
    }
    EXPECT_EQ(f.values(), (std::vector<int>{0, 1, 4, 3}));
    EXPECT_EQ(&f.vector.at<PlainEntity>(2), hole);
    EXPECT_EQ(f.vector.findEntity<PlainEntity>(13), nullptr);
    // The counter does not go back for a removed entity: ids 11 to 15 were given out, so 16 is
    // next.
    EXPECT_EQ(f.vector.nextEntityId(), 16u);
    EXPECT_INVARIANTS(f.vector);

    // Removing the last one moves nothing.
    const PlainEntity* first = &f.vector.at<PlainEntity>(0);
    f.vector.deleteEntityWithId<PlainEntity>(14);
    EXPECT_EQ(f.values(), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(&f.vector.at<PlainEntity>(0), first);
    EXPECT_INVARIANTS(f.vector);
}

// Here the removed entity is also the last one, so there is nothing to move and both maps must end
// empty. The next entity gets id 2, not the freed 1.
TEST_F(EntityDeletionTest, DeletingTheOnlyEntityLeavesNoIdBehind) {
    Fixture f(1);
    f.vector.deleteEntityAtIndex<PlainEntity>(0);
    EXPECT_EQ(f.vector.size(), 0);
    EXPECT_TRUE(f.vector.indexToEntityIdMap().empty());
    EXPECT_TRUE(f.vector.entityIdToIndexMap().empty());
    f.vector.addEntity<PlainEntity>();
    EXPECT_EQ(f.vector.lastEntityId(), 2u);
}

// One mark is made by index and one by id, and one entity is removed by each route. Deleting index
// 1 gives [0, 3, 2]; deleting value 2, now the last, gives [0, 3]. A mark left behind would make
// the following pass look for an entity that is gone, or take a wrong one.
TEST_F(EntityDeletionTest, ImmediateDeletionWithdrawsTheEntitysOwnMarks) {
    Fixture f(4);
    EXPECT_TRUE(f.vector.markEntityForDeletion(1));
    f.vector.markEntityIDForDeletion(f.idOfValue(2));
    f.vector.deleteEntityAtIndex<PlainEntity>(1);
    f.vector.deleteEntityWithId<PlainEntity>(f.idOfValue(2));
    EXPECT_TRUE(f.vector.pendingDeletionIds().empty());
    EXPECT_TRUE(f.vector.pendingDeletionIndexSet().empty());
    EXPECT_INVARIANTS(f.vector);
    f.vector.processPendingDeletions<PlainEntity>();
    EXPECT_EQ(f.values(), (std::vector<int>{0, 3}));
}

// Marks stay on the entities they were made for, whatever moves between marking and the pass.
TEST_F(EntityDeletionTest, MarksFollowTheEntityMovedIntoAHole) {
    // The marks are kept as ids in one mode and as indices in the other, so the move has to be
    // right for both.
    for (const bool withIds : {true, false}) {
        SCOPED_TRACE(withIds ? "with ids" : "without ids");
        Fixture f(5, withIds);
        EXPECT_TRUE(f.vector.markEntityForDeletion(4));
        EXPECT_TRUE(f.vector.markEntityForDeletion(0));
        // Entity 4 moves from index 4 to 1; its mark goes with it, index 4 is free again.
        f.vector.deleteEntityAtIndex<PlainEntity>(1);
        EXPECT_INVARIANTS(f.vector);
        // False means that the entity now at index 1, value 4, already carries a mark.
        EXPECT_FALSE(f.vector.markEntityForDeletion(1));
        f.vector.addEntity<PlainEntity>(5);
        // Value 5 has just been added at index 4, where the marked entity used to be. Were the old
        // mark still there, this call would return false.
        EXPECT_TRUE(f.vector.markEntityForDeletion(4));
        EXPECT_INVARIANTS(f.vector);
        f.vector.processPendingDeletions<PlainEntity>();
        std::vector<int> survivors = f.values();
        // Sorted because with ids the order in which the marks are applied is not fixed, and it
        // decides the final arrangement.
        std::sort(survivors.begin(), survivors.end());
        EXPECT_EQ(survivors, (std::vector<int>{2, 3}));
        EXPECT_INVARIANTS(f.vector);
    }
}

// Deleting index 1 moves value 4 there, giving [0, 4, 2, 3]. The mark on index 1 must vanish, or
// value 4 would be removed in its place, while the mark on index 3 still removes value 3.
TEST_F(EntityDeletionTest, DeletingAMarkedEntityAtOnceWithoutIdsDropsItsMark) {
    Fixture f(5, false);
    f.vector.markEntityForDeletion(1);
    f.vector.markEntityForDeletion(3);
    f.vector.deleteEntityAtIndex<PlainEntity>(1);
    EXPECT_INVARIANTS(f.vector);
    f.vector.processPendingDeletions<PlainEntity>();
    EXPECT_EQ(f.values(), (std::vector<int>{0, 4, 2}));
}

TEST_F(EntityDeletionTest, ClearKeepsTheIdCounterAndTheStorage) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CountingEntity>();
    for (int i = 0; i < 3; ++i)
        vector.addEntity<CountingEntity>(i);
    vector.markEntityForDeletion(0);
    bool ran = false;
    // This insertion stays queued so that the clear has something to discard; the later processing
    // must not run it.
    vector.queueInsertion([&ran] { ran = true; });
    const int capacity = vector.capacity();

    vector.clear<CountingEntity>();
    EXPECT_EQ(vector.size(), 0);
    EXPECT_EQ(CountingEntity::counts.alive(), 0);
    // Clearing destroys the entities but keeps the allocated room for reuse.
    EXPECT_EQ(vector.capacity(), capacity);
    EXPECT_EQ(vector.pendingInsertionCount(), 0u);
    EXPECT_TRUE(vector.pendingDeletionIds().empty());
    EXPECT_INVARIANTS(vector);
    vector.processPendingInsertions();
    EXPECT_FALSE(ran);
    vector.addEntity<CountingEntity>(7);
    // Ids 1 to 3 were used before the clear, so the new entity gets 4. It is left for the
    // container's destructor, and TearDown expects it to be released.
    EXPECT_EQ(vector.lastEntityId(), 4u);

    // Without ids a mark is a bare index. One on index 2 that survived the clear would point past
    // the single entity added afterwards.
    Fixture positions(3, false);
    positions.vector.markEntityForDeletion(2);
    positions.vector.clear<PlainEntity>();
    EXPECT_TRUE(positions.vector.pendingDeletionIndexSet().empty());
    positions.vector.addEntity<PlainEntity>(9);
    positions.vector.processPendingDeletions<PlainEntity>();
    EXPECT_EQ(positions.values(), (std::vector<int>{9}));
}

// Without ids the marks go from the largest index down, so the result depends only on what was marked.
TEST_F(EntityDeletionTest, PassWithoutIdsRemovesFromTheLargestIndexDown) {
    struct Case {
        int count;
        std::vector<int> marked;
        std::vector<int> expected;
    };
    // For 5 entities with 0 and 1 marked, removing index 1 first gives [0, 4, 2, 3], then index 0
    // gives [3, 4, 2]. The other direction would give [4, 3, 2]. The marks {0, 2, 5} and {5, 0, 2}
    // must end alike, since the order of marking does not count.
    const Case cases[] = {
        {5, {0, 1}, {3, 4, 2}},    {5, {1, 3}, {0, 4, 2}},    {6, {0, 2, 5}, {3, 1, 4}},
        {6, {5, 0, 2}, {3, 1, 4}}, {6, {2, 3}, {0, 1, 4, 5}}, {3, {2}, {0, 1}},
        {3, {0, 1, 2}, {}},        {3, {}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Fixture f(c.count, false);
        for (const int index : c.marked)
            EXPECT_TRUE(f.vector.markEntityForDeletion(index));
        f.vector.processPendingDeletions<PlainEntity>();
        EXPECT_EQ(f.values(), c.expected)
            << "count " << c.count << ", first mark " << (c.marked.empty() ? -1 : c.marked[0]);
        EXPECT_INVARIANTS(f.vector);
    }
}

// With ids, the order in which a pass takes the marks is left open, so a result is accepted if it
// matches either order. What must hold regardless is that exactly the marked entities go and the
// others keep their ids.
TEST_F(EntityDeletionTest, PassWithIdsRemovesExactlyTheMarkedEntitiesInEitherOrder) {
    struct Case {
        int count;
        std::vector<int> marked;
        // The arrangements the two possible orders of the marked ids give.
        std::vector<std::vector<int>> possible;
    };
    // For 6 entities with 1 and 2 marked, removing 1 first puts 5 at index 1 and then 4 at index
    // 2, giving [0, 5, 4, 3]. Removing 2 first swaps the places of 5 and 4.
    const Case cases[] = {
        {6, {1, 2}, {{0, 5, 4, 3}, {0, 4, 5, 3}}},
        {5, {0, 1}, {{4, 3, 2}, {3, 4, 2}}},
        {2, {0, 1}, {{}}},
        {3, {2}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        Fixture f(c.count);
        // Taken before the pass, while value and index still agree, to compare the survivors' ids
        // against afterwards.
        std::vector<uint64_t> idOfValue;
        for (int value = 0; value < c.count; ++value)
            idOfValue.push_back(f.idOfValue(value));
        for (const int index : c.marked)
            EXPECT_TRUE(f.vector.markEntityForDeletion(index));
        f.vector.processPendingDeletions<PlainEntity>();
        const std::vector<int> result = f.values();
        EXPECT_NE(std::find(c.possible.begin(), c.possible.end(), result), c.possible.end())
            << "count " << c.count;
        // Every survivor keeps its id, at its new index.
        for (int i = 0; i < f.vector.size(); ++i)
            EXPECT_EQ(f.vector.idOfEntityAtIndex(i),
                      idOfValue[static_cast<std::size_t>(result[static_cast<std::size_t>(i)])]);
        EXPECT_TRUE(f.vector.pendingDeletionIds().empty());
        EXPECT_TRUE(f.vector.pendingDeletionIndexSet().empty());
        EXPECT_INVARIANTS(f.vector);
    }
}

// The first pass leaves [0, 3, 2]. If it kept its mark, the second would remove value 3, which now
// sits at index 1.
TEST_F(EntityDeletionTest, ASecondPassChangesNothing) {
    Fixture f(4);
    f.vector.markEntityForDeletion(1);
    f.vector.processPendingDeletions<PlainEntity>();
    const std::vector<int> afterFirst = f.values();
    f.vector.processPendingDeletions<PlainEntity>();
    EXPECT_EQ(f.values(), afterFirst);
    // The freed index can be marked again at once.
    EXPECT_TRUE(f.vector.markEntityForDeletion(1));
}

TEST_F(EntityDeletionTest, PassRecordsWhereMovedEntitiesWent) {
    // Values equal indices; ids are value + 1.
    Fixture f(6);
    // Maps an entity's id to its first and its latest index. The same object goes through several
    // passes, so the moves add up.
    EntityIndexChanges changes;
    // Entity 5 fills index 0; entity 4 fills index 1.
    f.vector.markEntityIDForDeletion(1);
    f.vector.processPendingDeletions<PlainEntity>(&changes);
    f.vector.markEntityIDForDeletion(2);
    f.vector.processPendingDeletions<PlainEntity>(&changes);
    EXPECT_EQ(changes, (EntityIndexChanges{{6, {5, 0}}, {5, {4, 1}}}));
    // Entity 5 (id 6) moves again and keeps its first index; a moved entity that is then removed as
    // the last one leaves no entry.
    f.vector.markEntityForDeletion(f.vector.indexOfEntityWithId(4));
    f.vector.markEntityIDForDeletion(5);
    // The container holds [5, 4, 2, 3] here, with values 3 and 4 marked. Either order ends in [5,
    // 2], with value 2 moved from index 2 to 1. If value 4 goes first, value 3 is moved into its
    // hole before being removed itself, and that move must not stay recorded.
    f.vector.processPendingDeletions<PlainEntity>(&changes);
    EXPECT_EQ(changes.count(5), 0u);
    EXPECT_EQ(changes.count(4), 0u);
    EXPECT_INVARIANTS(f.vector);
    // Whoever keeps indices outside the container relies on the second number being where the
    // entity is now.
    for (const auto& [id, move] : changes)
        EXPECT_EQ(f.vector.indexOfEntityWithId(id), move.second);
}

TEST_F(EntityDeletionTest, PassReleasesWhatRemovedEntitiesOwnExactlyOnce) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CountingEntity>();
    for (int i = 0; i < 8; ++i)
        vector.addEntity<CountingEntity>(i);
    // First, middle and last are marked, so the pass has to both fill holes and drop the end.
    for (const int index : {0, 3, 7})
        vector.markEntityForDeletion(index);
    vector.processPendingDeletions<CountingEntity>();
    EXPECT_EQ(CountingEntity::counts.alive(), 5);
    for (int i = 0; i < vector.size(); ++i) {
        const CountingEntity& entity = vector.at<CountingEntity>(i);
        EXPECT_TRUE(entity.consistent());
        // A count above 1 would mean that moving an entity into a hole left a second owner of its
        // token behind.
        EXPECT_EQ(entity.token.use_count(), 1);
    }
    vector.clear<CountingEntity>();
}

// Value 3 fills index 0 before the visit begins, so it is visited first and the marked value 0 is
// not seen.
TEST_F(EntityDeletionTest, SurvivorVisitRunsAfterTheMarksAreApplied) {
    Fixture f(4);
    f.vector.markEntityForDeletion(0);
    std::vector<int> visited;
    ProcessPendingDeletionsThenVisitSurvivors<PlainEntity>(
        f.vector, [&](PlainEntity& e) { visited.push_back(e.value); });
    EXPECT_EQ(visited, (std::vector<int>{3, 1, 2}));
}

TEST_F(EntityDeletionTest, QueuedInsertionsEnterAfterTheMarkedEntitiesLeave) {
    Fixture f(3);
    f.vector.markEntityForDeletion(2);
    // The insertion is a callback run later, so what it captures by reference must still exist
    // when the queue is processed.
    f.vector.queueInsertion([&f] { f.vector.addEntity<PlainEntity>(10); });
    ProcessPendingDeletionsThenInsertions<PlainEntity>(f.vector);
    EXPECT_EQ(f.values(), (std::vector<int>{0, 1, 10}));
    // The new entity takes index 2, which the marked one had, but not its id 3.
    EXPECT_EQ(f.vector.lastEntityId(), 4u);
    EXPECT_INVARIANTS(f.vector);
}

using EntityDeletionDeathTest = EntityDeletionTest;

// Each call breaks a different rule: an index equal to the size, an id that belongs to another
// index (id 2 sits at index 1, not 0), an index with no id entry, and a negative index. The
// expected texts are patterns, hence the escaped parentheses.
TEST_F(EntityDeletionDeathTest, DeletingOutsideTheContainerEndsTheProgram) {
    Fixture f(2);
    EXPECT_FATAL(f.vector.deleteEntityWithIdAndIndex<PlainEntity>(1, 2),
                 "deleteI >= 0 && deleteI < \\(int\\)size\\(\\)");
    EXPECT_FATAL(f.vector.deleteEntityWithIdAndIndex<PlainEntity>(2, 0), "deleteEntityWithIdAndIndex");
    EXPECT_FATAL(f.vector.deleteEntityAtIndex<PlainEntity>(5), "it != _indexToEntityId.end\\(\\)");
    Fixture empty(0);
    EXPECT_FATAL(empty.vector.deleteEntityWithIdAndIndex<PlainEntity>(0, -1), "deleteI >= 0");
}

} // namespace
} // namespace Process
