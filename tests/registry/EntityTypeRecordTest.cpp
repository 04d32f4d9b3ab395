/*
 * Checks the record through which one entity type is reached by callables: first the default
 * record, whose answers do nothing, then records bound to a container in a GameWorld. A bound
 * record does not hold the entities; it looks into the world's container for its type, so entities
 * added after binding are seen and copies share them. The world therefore has to outlive the
 * records that are used with it.
 */
#include "registry/EntityTypeRecord.h"

#include "base/FatalExpectation.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace Process::testing {
namespace {

// ---------------------------------------------------------------------------------------------------
// Do-nothing records
// ---------------------------------------------------------------------------------------------------

TEST(DefaultEntityTypeRecord, ReachesNothingAndRefusesEveryRemoval) {
    EntityTypeRecord record = MakeDefaultEntityTypeRecord();
    PlainEntity someone;

    EXPECT_EQ(record.type, EntityType{0});
    EXPECT_TRUE(record.hasNoContainer);
    // Both ends are the same empty position, so there is nothing to walk between them.
    for (const EntityIterator& at : {record.begin(), record.end()}) {
        EXPECT_EQ(at.base, nullptr);
        EXPECT_EQ(at.count, 0);
        EXPECT_EQ(at.stride, 0u);
        EXPECT_EQ(at.index, 0);
    }
    EXPECT_EQ(record.findEntity(1), nullptr);
    EXPECT_FALSE(record.removeEntity(&someone, false));
    EXPECT_FALSE(record.removeEntity(&someone, true));
    record.processPendingDeletions();
    // Unlike findEntity and removeEntity, which have do-nothing bodies, these three are left
    // empty. A caller has to test them first, since calling an empty std::function throws.
    EXPECT_FALSE(record.spawn);
    EXPECT_FALSE(record.idOfEntity);
    EXPECT_FALSE(record.spareOperation);
    EXPECT_THROW(record.idOfEntity(someone), std::bad_function_call);
}

TEST(DefaultEntityTypeRecord, EachOverloadKeepsItsOwnSharedDefaultDescription) {
    EntityInfo own;
    // The temporary record is gone after this line but the pointer is kept: the default
    // description is shared and not owned by a record. The overload without arguments and the one
    // given nullptr each have their own.
    const EntityInfo* plainDefault = MakeDefaultEntityTypeRecord().info;
    const EntityInfo* nullDefault = MakeDefaultEntityTypeRecord(nullptr).info;

    EXPECT_EQ(MakeDefaultEntityTypeRecord().info, plainDefault);
    EXPECT_EQ(MakeDefaultEntityTypeRecord(nullptr).info, nullDefault);
    EXPECT_NE(plainDefault, nullDefault);
    EXPECT_EQ(MakeDefaultEntityTypeRecord(&own).info, &own);
    EXPECT_EQ(plainDefault->type, EntityType{0});
    EXPECT_EQ(plainDefault->cost, 0.0f);
}

TEST(DefaultEntityTypeRecord, CountsWhatItsDescriptionKeeps) {
    EntityInfo storm;
    storm.maxEntityCount = 3;
    EntityTypeRecord record = MakeDefaultEntityTypeRecord(&storm);

    // With no container to count, the number comes from the description's maxEntityCount, here 3.
    EXPECT_EQ(record.entityCount(), 3);
    // A count without a range has no newest entity.
    EXPECT_EQ(record.lastEntityId(UnusedState()), 0u);
}

// ---------------------------------------------------------------------------------------------------
// Copying and moving
// ---------------------------------------------------------------------------------------------------

TEST(EntityTypeRecordValue, MoveAssignmentEmptiesTheSourceAndKeepsItsPlainMembers) {
    GameWorld world;
    EntityInfo info;
    EntityTypeRecord source = MakeEntityTypeRecord<PlainEntity>(
        world, EntityType::Deer, &info, [](TreeGameState&, bool, const vec2&, float) { return true; });
    EntityTypeRecord target = MakeDefaultEntityTypeRecord();
    target = std::move(source);

    EXPECT_EQ(target.type, EntityType::Deer);
    EXPECT_EQ(target.info, &info);
    EXPECT_FALSE(target.hasNoContainer);
    EXPECT_TRUE(target.spawn && target.begin && target.findEntity && target.idOfEntity);
    EXPECT_EQ(source.type, EntityType::Deer);
    EXPECT_EQ(source.info, &info);
    // The standard leaves a moved-from std::function unspecified, so this pins down that the
    // record's move really empties them. The source still shows its type and info, but it can no
    // longer be used to reach entities.
    for (bool filled :
         {bool(source.idOfEntity), bool(source.findEntity), bool(source.removeEntity),
          bool(source.processPendingDeletions), bool(source.spawn), bool(source.begin), bool(source.end)}) {
        EXPECT_FALSE(filled);
    }

    // Self-move, through an alias because compilers warn about the direct form. A move that
    // emptied its source without care would leave the target with no callables.
    EntityTypeRecord& alias = target;
    target = std::move(alias);
    EXPECT_TRUE(target.spawn && target.begin && target.findEntity);
}

// A class record's ranges look at its container in place; a callable given instead is what answers.
TEST(EntityTypeRecordValue, ARangeGivenACallableAnswersInsteadOfTheContainer) {
    GameWorld world;
    EntityTypeRecord& record = BindForTest<PlainEntity>(world, EntityType::Vole);
    world.entities[ToInt(EntityType::Vole)].addEntity<PlainEntity>(7);
    ASSERT_EQ(record.begin.container(), &world.entities[ToInt(EntityType::Vole)]);
    ASSERT_EQ(record.end().index, 1);

    // Values the container could not give: it holds one entity, while this iterator answers with
    // count 5 and index 2.
    const EntityIterator given(nullptr, 5, 8, 2);
    record.begin = [given] { return given; };
    // Emptying end leaves begin as it is, so the two ranges are set independently.
    record.end = nullptr;
    EXPECT_EQ(record.begin().count, 5);
    EXPECT_EQ(record.begin().index, 2);
    EXPECT_EQ(record.begin.container(), nullptr);
    EXPECT_FALSE(record.end);
}

TEST(EntityTypeRecordValue, CopyReachesTheSameContainer) {
    GameWorld world;
    EntityTypeRecord& record = BindForTest<PlainEntity>(world, EntityType::Vole);
    // Copied before the entity is added, yet the copy counts 1 and finds value 7 under id 1, which
    // shows that the container is shared and not duplicated.
    EntityTypeRecord copy = record;
    world.entities[ToInt(EntityType::Vole)].addEntity<PlainEntity>(7);

    ASSERT_EQ(copy.begin().count, 1);
    EXPECT_EQ(static_cast<PlainEntity*>(copy.findEntity(1))->value, 7);
}

} // namespace
} // namespace Process::testing
