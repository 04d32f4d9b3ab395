/*
 * Checks the operations that trees and fires have beyond those of a plain class record. Both
 * extend the deletion pass: trees are pruned after it, and queued fires are let in after it. Trees
 * also get a spawn function that remembers its species. The tests bind the classes by hand, then
 * drive them through the records and read the results from the containers or the prune log.
 */
#include "registry/TreeAndFireRecordOperations.h"

#include "registry/BindClass.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process::testing {
namespace {

class SpecialOperationsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
    GameWorld& world = state->world;
    RegistrationContext context{*state, world};

    void SetUp() override {
        world.entityTypeRecords().resize(kEntityTypeSlotCount);
        // The log is static and outlives each test, so prunes left by an earlier test would
        // otherwise be counted here.
        PruneLog::calls.clear();
    }

    EntityTypeRecord& record(EntityType type) { return world.entityTypeRecords()[ToInt(type)]; }
    EntityVectorV2& container(EntityType type) { return world.entities[ToInt(type)]; }
};

TEST_F(SpecialOperationsTest, TreePassRemovesMarkedTreesThenPrunesEveryOtherTreeInOrder) {
    BindTreeSpecies<TestTree, BindUnsavedClass<TestTree>>(context, UnsavedClassRow(EntityType::Oak));
    for (int v : {1, 2, 3})
        container(EntityType::Oak).addEntity<TestTree>(v);

    EXPECT_TRUE(record(EntityType::Oak).removeEntity(record(EntityType::Oak).findEntity(2), false));
    record(EntityType::Oak).processPendingDeletions();

    // Tree 3 moved into the freed slot; the removed tree is never pruned.
    EXPECT_EQ(PruneLog::calls, (std::vector<std::string>{"1:tree", "1:root", "3:tree", "3:root"}));
    EXPECT_EQ(record(EntityType::Oak).begin().count, 2);

    // Every pass prunes every tree with work to do, and passes over a tree with none.
    PruneLog::calls.clear();
    record(EntityType::Oak).processPendingDeletions();
    // Two trees with two branch lists each make four calls.
    EXPECT_EQ(PruneLog::calls.size(), 4u);
    PruneLog::calls.clear();
    // Slot 0 holds tree 1, so only the two entries of tree 3 remain.
    container(EntityType::Oak).at<TestTree>(0).pendingIndexWork = false;
    record(EntityType::Oak).processPendingDeletions();
    EXPECT_EQ(PruneLog::calls, (std::vector<std::string>{"3:tree", "3:root"}));
}

TEST_F(SpecialOperationsTest, TreeSpawnAddsTheHeldSpeciesWhereverItIsCalledFrom) {
    BindTreeSpecies<TestTree, BindUnsavedClass<TestTree>>(context, UnsavedClassRow(EntityType::Oak));
    BindTreeSpecies<TestTree, BindUnsavedClass<TestTree>>(context, UnsavedClassRow(EntityType::Birch));

    EXPECT_TRUE(record(EntityType::Oak).spawn(*state, true, vec2(5.0f, 6.0f), 12.5f));
    EXPECT_TRUE(record(EntityType::Oak).spawn(*state, false, vec2(7.0f, 8.0f), 0.25f));

    ASSERT_EQ(container(EntityType::Oak).size(), 2);
    // Birch is bound last, so a spawn that used the latest species instead of its own would show
    // up here.
    EXPECT_EQ(container(EntityType::Birch).size(), 0);
    const TestTree& newest = container(EntityType::Oak).last<TestTree>();
    EXPECT_EQ(newest.id, container(EntityType::Oak).lastEntityId());
    EXPECT_EQ(newest.species, EntityType::Oak);
    EXPECT_EQ(newest.position, vec2(7.0f, 8.0f));
    EXPECT_EQ(newest.groundOffset, 0.25f);
    // The newest tree was spawned with false, yet its path is built: that argument does not decide
    // it.
    EXPECT_TRUE(newest.autoBuildPath);
}

TEST_F(SpecialOperationsTest, FirePassDeletesFirstThenLetsTheQueuedFiresInInQueueOrder) {
    BindFire<PlainEntity, BindUnsavedClass<PlainEntity>>(context, UnsavedClassRow(EntityType::Fire));
    EntityVectorV2& fires = container(EntityType::Fire);
    for (int v : {1, 2})
        fires.addEntity<PlainEntity>(v);
    for (int v : {10, 20, 30}) {
        // The value is captured by copy because the insertion runs in the later pass, when the
        // loop variable is gone.
        fires.queueInsertion([&fires, v] { fires.addEntity<PlainEntity>(v); });
    }
    record(EntityType::Fire).removeEntity(record(EntityType::Fire).findEntity(1), false);

    record(EntityType::Fire).processPendingDeletions();

    std::vector<int> values;
    for (int i = 0; i < fires.size(); ++i)
        values.push_back(fires.at<PlainEntity>(i).value);
    // The order proves that deletion came first. Had the fires entered before it, removing fire 1
    // would have moved 30 into slot 0, giving 30, 2, 10, 20.
    EXPECT_EQ(values, (std::vector<int>{2, 10, 20, 30}));
    EXPECT_EQ(fires.lastEntityId(), 5u);
    EXPECT_EQ(fires.pendingInsertionCount(), 0u);

    // Nothing queued: only deletions.
    record(EntityType::Fire).processPendingDeletions();
    EXPECT_EQ(fires.size(), 4);
}

} // namespace
} // namespace Process::testing
