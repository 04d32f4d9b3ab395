/*
 * Checks the two views that let callers walk containers with a fixed entity class. EntityRange
 * wraps one container and passes additions, marks, lookups and the deletion pass on to it.
 * BasicTreeRange joins the tree species' containers, picked from a table indexed by entity type,
 * into one walk in type order. Both read the live containers, so changes made before or during a
 * walk show up in it.
 */
#include "container/EntityRange.h"

#include "base/FatalExpectation.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process {
namespace {

using testing::PlainEntity;

// The range is const yet can add and remove, because it only refers to the container and owns no
// entities.
TEST(EntityRange, WalksTheContainerInIndexOrderAndForwardsItsMembers) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    const EntityRange<PlainEntity> range(vector);
    int visits = 0;
    // Adding 1 to each value makes even an entity of value 0 count as a visit.
    for (PlainEntity& entity : range)
        visits += entity.value + 1;
    EXPECT_EQ(visits, 0);

    for (int i = 0; i < 4; ++i)
        range.addEntity(i);
    std::vector<int> walked;
    for (PlainEntity& entity : range) {
        walked.push_back(entity.value);
        // Marking during the walk is fine because nothing moves until the pass; all four values
        // are still seen.
        if (entity.value == 1) EXPECT_TRUE(range.markEntityForDeletion(entity));
    }
    EXPECT_EQ(walked, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(range.size(), 4);
    const uint64_t lastId = range.idOfEntity(range.last());
    range.processPendingDeletions();
    EXPECT_EQ(range.size(), 3);
    // Value 1 left index 1 and the last entity, value 3 with id 4, filled it. Its id must now lead
    // to the new place.
    EXPECT_EQ(range[1].value, 3);
    EXPECT_EQ(range.findEntity(lastId), &range[1]);
    EXPECT_EQ(range.indexOfEntityWithId(lastId), 1);
    EXPECT_EQ(range.entityWithId(1).value, 0);
}

// Twelve species containers inside a table with one container per type value, as a world keeps them.
class TreeRangeTest : public ::testing::Test {
  protected:
    // Only the species' containers are bound to a class; the table's other slots stay as
    // constructed.
    TreeRangeTest() : containers(kEntityTypeSlotCount) {
        for (int i = 0; i < kTreeSpeciesCount; ++i)
            species(i).setupForTypeWithoutJSON<PlainEntity>();
    }
    // Counts species from Birch, which requires the tree types to have consecutive values.
    EntityVectorV2& species(int i) {
        return containers[static_cast<std::size_t>(ToInt(EntityType::Birch) + i)];
    }
    EntityVectorV2& of(EntityType type) { return containers[static_cast<std::size_t>(ToInt(type))]; }
    // Returns a new range on every call, so the tests compare iterators that come from different
    // range objects. An iterator must therefore depend on the containers and not on the range that
    // made it.
    BasicTreeRange<PlainEntity> trees() {
        return BasicTreeRange<PlainEntity>::fromContainersByType(containers);
    }

    std::vector<EntityVectorV2> containers;
};

TEST_F(TreeRangeTest, WalksSpeciesInTypeOrderSkippingEmptyOnes) {
    EXPECT_TRUE(trees().begin() == trees().end());
    of(EntityType::Birch).addEntity<PlainEntity>(10);
    of(EntityType::Birch).addEntity<PlainEntity>(11);
    of(EntityType::Oak).addEntity<PlainEntity>(70);
    std::vector<int> walked;
    for (PlainEntity& tree : trees())
        walked.push_back(tree.value);
    EXPECT_EQ(walked, (std::vector<int>{10, 11, 70}));
}

TEST_F(TreeRangeTest, StartsAtTheFirstSpeciesThatHasTrees) {
    of(EntityType::MountainBirch).addEntity<PlainEntity>(1);
    auto it = trees().begin();
    // The position among the species, not the type's value: Birch is 0 and MountainBirch, the
    // twelfth, is 11.
    EXPECT_EQ(it.vectorIndex, 11);
    EXPECT_EQ(it.entityIndex, 0);
    ++it;
    EXPECT_TRUE(it == trees().end());
}

TEST_F(TreeRangeTest, TreesAppendedAheadOfTheWalkAreVisited) {
    of(EntityType::Birch).addEntity<PlainEntity>(1);
    of(EntityType::Oak).addEntity<PlainEntity>(2);
    std::vector<int> walked;
    // The end is asked for again at each step, and the iterator works by species and entity index,
    // so a container that grows during the walk is followed to its new end.
    for (auto it = trees().begin(); it != trees().end(); ++it) {
        walked.push_back(it->value);
        // Ahead of the walk (the current species, a later one) is visited; behind it is not.
        if (it->value == 1) of(EntityType::Birch).addEntity<PlainEntity>(3);
        // Spruce comes between Birch and Oak in type order and was empty until now, so 4 is met
        // before 2.
        if (it->value == 3) of(EntityType::Spruce).addEntity<PlainEntity>(4);
        if (it->value == 2) of(EntityType::Birch).addEntity<PlainEntity>(5);
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 3, 4, 2}));
}

TEST(TreeRangeDeathTest, ASpeciesBoundToAnotherClassEndsTheWalk) {
    struct Bigger : Entity {
        double extra[4] = {};
    };
    std::vector<EntityVectorV2> containers(kEntityTypeSlotCount);
    for (int i = 0; i < kTreeSpeciesCount; ++i)
        containers[static_cast<std::size_t>(ToInt(EntityType::Birch) + i)].setupForTypeWithoutJSON<Bigger>();
    // One entity is needed, as with empty containers the walk would have nothing to dereference.
    containers[static_cast<std::size_t>(ToInt(EntityType::Birch))].addEntity<Bigger>();
    // Making the range must succeed with the wrong class; the mismatch is only to be caught once
    // the walk reaches an entity.
    const auto trees = BasicTreeRange<PlainEntity>::fromContainersByType(containers);
    EXPECT_FATAL(*trees.begin(), "holdsClass<T>\\(\\)");
}

} // namespace
} // namespace Process
