/*
 * Checks what a class record does over a real container: walking its range, finding by id,
 * removing at once or later, and which description and update loop it is given. Most cases go
 * through a fixture that binds the Deer container to PlainEntity and keeps the container and its
 * record side by side, so entities go in through one and are observed through the other. The
 * remaining cases bind or build records of their own to compare classes, worlds and containers
 * without ids.
 */
#include "registry/MakeEntityTypeRecord.h"

#include "base/FatalExpectation.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {
namespace {

// Takes both ends before the loop, so the walk covers the entities present at its start. The cast
// is unchecked: the record has to stand for a container of PlainEntity.
std::vector<int> WalkForward(const EntityTypeRecord& record) {
    std::vector<int> values;
    for (EntityIterator at = record.begin(), stop = record.end(); at != stop; ++at) {
        values.push_back(static_cast<PlainEntity&>(*at).value);
    }
    return values;
}

// Steps an index down from the end and looks each entity up. The index is signed, so an empty
// range stops at once: it starts at 0 - 1 = -1, below the first index 0.
std::vector<int> WalkBackward(const EntityTypeRecord& record) {
    std::vector<int> values;
    EntityIterator first = record.begin();
    EntityIterator last = record.end();
    for (int64_t i = last.index - 1; i >= first.index; --i) {
        values.push_back(static_cast<PlainEntity*>(last.entityAt(i))->value);
    }
    return values;
}

class ClassRecordTest : public ::testing::Test {
  protected:
    GameWorld world;
    EntityVectorV2& deer = world.entities[ToInt(EntityType::Deer)];
    // Must stay below the world it binds into, as members are initialised in the order they are
    // declared. Setting up the container happens here, before a test can add anything.
    EntityTypeRecord& record = BindForTest<PlainEntity>(world, EntityType::Deer);

    void add(std::initializer_list<int> values) {
        for (int v : values)
            deer.addEntity<PlainEntity>(v);
    }
};

TEST_F(ClassRecordTest, RangeCoversTheContainerAndWalksBothWays) {
    EXPECT_EQ(record.begin().count, 0);
    EXPECT_EQ(record.end().index, 0);
    EXPECT_TRUE(WalkForward(record).empty());

    add({10, 20, 30});
    const EntityIterator first = record.begin();
    const EntityIterator last = record.end();
    auto* start = reinterpret_cast<uint8_t*>(deer.begin<PlainEntity>());
    // Both ends carry the same base and count and differ in the index alone, here 0 and 3.
    EXPECT_EQ(first.base, start);
    EXPECT_EQ(last.base, start);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(last.count, 3);
    EXPECT_EQ(first.stride, sizeof(PlainEntity));
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(last.index, 3);
    EXPECT_EQ(WalkForward(record), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(WalkBackward(record), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(record.entityCount(), 3);

    // Ranges are snapshots: a pair taken after an addition counts it, the old pair does not.
    add({40});
    EXPECT_EQ(record.end().index, 4);
    EXPECT_EQ(last.index, 3);
}

TEST_F(ClassRecordTest, IdsTakenFromAWalkFindTheSameEntity) {
    add({1, 2, 3});
    for (EntityIterator at = record.begin(), stop = record.end(); at != stop; ++at) {
        // Ids are handed out from 1 in the order of addition, so these three entities have ids 1,
        // 2 and 3.
        const uint64_t id = record.idOfEntity(*at);
        EXPECT_EQ(record.findEntity(id), &*at);
        EXPECT_EQ(record.idOfEntity(*record.findEntity(id)), id);
    }
    EXPECT_EQ(record.findEntity(99), nullptr);
    EXPECT_EQ(record.lastEntityId(UnusedState()), 3u);
}

TEST_F(ClassRecordTest, DeferredRemovalMarksOnceAndLeavesTheEntityUntilThePass) {
    add({1, 2, 3});
    Entity* second = record.findEntity(2);

    // The return value tells whether this call made the mark, so the repeated request gives false.
    EXPECT_TRUE(record.removeEntity(second, false));
    EXPECT_FALSE(record.removeEntity(second, false));
    EXPECT_EQ(record.findEntity(2), second);
    EXPECT_EQ(WalkForward(record), (std::vector<int>{1, 2, 3}));

    record.processPendingDeletions();
    EXPECT_EQ(record.findEntity(2), nullptr);
    EXPECT_EQ(record.begin().count, 2);
    EXPECT_EQ(static_cast<PlainEntity*>(record.findEntity(3))->value, 3);
}

TEST_F(ClassRecordTest, ImmediateRemovalMovesTheLastEntityIntoTheHoleWithItsId) {
    add({1, 2, 3, 4});
    // The values were added as 1 to 4 and so equal the ids. Removing id 2 empties slot 1, and the
    // entity from slot 3 fills it: 1, 4, 3. A removal therefore does not keep the order.
    EXPECT_TRUE(record.removeEntity(record.findEntity(2), true));

    EXPECT_EQ(WalkForward(record), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(record.findEntity(2), nullptr);
    EXPECT_EQ(record.idOfEntity(*record.begin().entityAt(1)), 4u);

    // Removing the last one moves nothing; a mark on it goes with it.
    Entity* last = record.findEntity(3);
    EXPECT_TRUE(record.removeEntity(last, false));
    EXPECT_TRUE(record.removeEntity(last, true));
    EXPECT_EQ(WalkForward(record), (std::vector<int>{1, 4}));
    // The mark made before the immediate removal must not cost another entity its place, so this
    // pass has to leave both survivors alone.
    record.processPendingDeletions();
    EXPECT_EQ(WalkForward(record), (std::vector<int>{1, 4}));
}

TEST(ClassRecordSharing, ValuesOfOneClassKeepTheirOwnContainers) {
    GameWorld world;
    EntityTypeRecord& chicks = BindForTest<PlainEntity>(world, EntityType::ChaffinchChick);
    // The reference to the first record survives this second call because the table is resized
    // only while it is too short, and the first call already gave it every slot.
    EntityTypeRecord& adults = BindForTest<PlainEntity>(world, EntityType::Chaffinch);
    world.entities[ToInt(EntityType::ChaffinchChick)].addEntity<PlainEntity>(1);
    world.entities[ToInt(EntityType::Chaffinch)].addEntity<PlainEntity>(2);
    world.entities[ToInt(EntityType::Chaffinch)].addEntity<PlainEntity>(3);

    EXPECT_EQ(chicks.type, EntityType::ChaffinchChick);
    EXPECT_EQ(adults.type, EntityType::Chaffinch);
    EXPECT_EQ(WalkForward(chicks), (std::vector<int>{1}));
    EXPECT_EQ(WalkForward(adults), (std::vector<int>{2, 3}));
    // An id means something only with its type: id 2 exists among the adults alone.
    EXPECT_EQ(chicks.findEntity(2), nullptr);
    EXPECT_NE(adults.findEntity(2), nullptr);
}

TEST(ClassRecordDescription, WithoutOneEachClassPointsAtItsOwnSharedDefault) {
    GameWorld first;
    GameWorld second;
    EntityInfo deerInfo;
    const EntityInfo* plainDefault = BindForTest<PlainEntity>(first, EntityType::Vole).info;

    EXPECT_EQ(BindForTest<PlainEntity>(first, EntityType::Hare).info, plainDefault);
    EXPECT_EQ(BindForTest<PlainEntity>(second, EntityType::Vole).info, plainDefault);
    // The default is shared per class, not per value or world: Vole and Hare in two worlds agree
    // on it, while another class has its own. A description that is passed in takes its place.
    EXPECT_NE(BindForTest<CountingEntity>(second, EntityType::Fox).info, plainDefault);
    EXPECT_EQ(BindForTest<PlainEntity>(second, EntityType::Deer, &deerInfo).info, &deerInfo);
    EXPECT_EQ(plainDefault->type, EntityType{0});
}

TEST(ClassRecordBuild, FillsEveryOperationButTheSpareOne) {
    GameWorld world;
    // The container is not set up here, so the test reads the record's fields and calls none of
    // its operations.
    EntityTypeRecord record =
        MakeEntityTypeRecord<PlainEntity>(world, EntityType::Owl, nullptr, SpawnFunction{});
    EXPECT_EQ(record.type, EntityType::Owl);
    EXPECT_FALSE(record.hasNoContainer);
    EXPECT_TRUE(record.idOfEntity && record.findEntity && record.removeEntity &&
                record.processPendingDeletions && record.begin && record.end);
    EXPECT_NE(record.updateEach, nullptr);
    EXPECT_FALSE(record.spareOperation);
    EXPECT_FALSE(record.spawn);
}

// A class whose update with the step's one argument is hidden behind another of its own: its entities'
// tables still name the override, which the class's name would not reach.
struct HiddenUpdateEntity : PlainEntity {
    int calls = 0;
    // The default argument matters: a call with one argument still compiles and lands here, so
    // merely trying the call would not reveal that the override is hidden.
    void update(TreeGameState&, int times = 1) { calls += times; }
};

TEST(ClassRecordBuild, UpdatesThroughTheClassOnlyWhereTheClassNamesTheOverride) {
    GameWorld world;
    EXPECT_NE(MakeEntityTypeRecord<PlainEntity>(world, EntityType::Owl, nullptr, SpawnFunction{}).updateEach,
              nullptr);
    EXPECT_EQ(
        MakeEntityTypeRecord<HiddenUpdateEntity>(world, EntityType::Owl, nullptr, SpawnFunction{}).updateEach,
        nullptr);
}

TEST(ClassRecordWithoutIds, LookupsByIdAreFatal) {
    GameWorld world;
    world.entities[ToInt(EntityType::BarkBeetle)].setupForTypeWithoutJSON<PlainEntity>();
    world.entities[ToInt(EntityType::BarkBeetle)].turnOffEntityIds();
    EntityTypeRecord record =
        MakeEntityTypeRecord<PlainEntity>(world, EntityType::BarkBeetle, nullptr, SpawnFunction{});
    // Without ids a lookup is an error of the caller, unlike an unknown id in a container that has
    // them, which gives null.
    EXPECT_FATAL(record.findEntity(1), "_usesEntityIDs");
}

} // namespace
} // namespace Process::testing
