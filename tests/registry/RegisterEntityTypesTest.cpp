/*
 * Checks the registration at three depths. The table tests read the rows alone and pin which
 * values carry which settings. The registered-world tests run a whole setup and look at the
 * records, descriptions and containers it leaves behind. The binding tests skip that registration
 * and bind single rows by hand into an empty table, to see what one row's settings do. Throughout,
 * a value's number is its index into the rows, the records and the containers.
 */
#include "registry/RegisterEntityTypes.h"

#include "registry/BindClass.h"
#include "registry/RegistryTestClasses.h"
#include "registry/TypeRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Process::testing {
namespace {

// Collects into a set, so the expected lists below compare as whole sets: a row that wrongly gains
// a setting fails just as one that loses it. The test is a plain function pointer, so the lambdas
// passed in cannot capture.
std::set<int> ValuesWhere(bool (*test)(const TypeRegistration&)) {
    std::set<int> values;
    for (const TypeRegistration& row : RegistrationTable()) {
        if (test(row)) values.insert(ToInt(row.type));
    }
    return values;
}

TEST(RegistrationTable, HasOneRowPerValueWithTheBindingsOfEachKind) {
    const auto& table = RegistrationTable();
    // Asserted, not just expected, because the loop below indexes the table up to this count.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kEntityTypeSlotCount));
    // Row i describing value i is what lets other code here index the table by a value's number.
    for (int i = 0; i < kEntityTypeSlotCount; ++i)
        EXPECT_EQ(ToInt(table[i].type), i);

    EXPECT_EQ(ValuesWhere([](const TypeRegistration& r) { return r.idsOff; }),
              (std::set<int>{2, 9, 23, 31, 32, 33, 34}));
    // Storage by size and missing ids are separate settings: 2 and 31 to 34 have both, 9 and 23
    // only lack ids, and 12, 13 and 21 are stored by size but keep their ids.
    EXPECT_EQ(ValuesWhere([](const TypeRegistration& r) { return r.storage == Storage::SizeOnly; }),
              (std::set<int>{2, 12, 13, 21, 31, 32, 33, 34}));
    EXPECT_EQ(ValuesWhere([](const TypeRegistration& r) { return r.startsWithOne; }),
              (std::set<int>{10, 19}));
    EXPECT_EQ(ValuesWhere([](const TypeRegistration& r) { return r.pass == Pass::Second; }),
              (std::set<int>{24, 29, 30, 40, 65, 84, 103}));

    // 104 values are made by a class builder; the particles have containers behind do-nothing records.
    const auto classRows =
        ValuesWhere([](const TypeRegistration& r) { return r.record == RecordKind::Class; });
    EXPECT_EQ(classRows.size(), 104u);
    for (int particle : {31, 32, 33, 34})
        EXPECT_FALSE(classRows.contains(particle));
    for (int tool : {24, 29, 37, 38, 40, 41, 42, 43, 44, 45})
        EXPECT_FALSE(classRows.contains(tool));
}

TEST(RegistrationTable, UnboundKindsAreTheRowsThatStillWaitForTheirClass) {
    for (EntityType type : UnboundEntityTypes()) {
        const TypeRegistration& row = RegistrationTable()[ToInt(type)];
        EXPECT_TRUE(row.bind == nullptr);
        // A listed row must be owed something, either a class record or a container. A row that
        // asks for neither is complete without a binding and does not belong in the list.
        EXPECT_TRUE(row.record == RecordKind::Class || row.storage != Storage::Unbound);
    }
    // The rows waiting for their class shrink to none as the last kinds land; the bound never show.
    const auto unbound = UnboundEntityTypes();
    for (EntityType bound : {EntityType::Ground, EntityType::WaterBodyPreview, EntityType::WaterBody,
                             EntityType::Stone, EntityType::Groundwater, EntityType::PooBall,
                             EntityType::Deer, EntityType::Moose, EntityType::Reindeer, EntityType::Fox,
                             EntityType::Hedgehog, EntityType::Wolf, EntityType::Lynx, EntityType::Frog,
                             EntityType::Swan})
        EXPECT_EQ(std::count(unbound.begin(), unbound.end(), bound), 0);
}

class RegisteredWorldTest : public ::testing::Test {
  protected:
    // Declared before the reference into it. Making the state only installs the registration; the
    // setup call in SetUp is what fills the world, so each test starts from a freshly registered
    // one.
    std::unique_ptr<TreeGameState> state = MakeRegisteringState();
    GameWorld& world = state->world;

    void SetUp() override { world.setup(*state); }
};

TEST_F(RegisteredWorldTest, EveryValueHasAUsableRecordAndADescription) {
    ASSERT_EQ(world.entityTypeRecords().size(), static_cast<std::size_t>(kEntityTypeSlotCount));
    ASSERT_EQ(world.entityInfos().size(), static_cast<std::size_t>(kEntityTypeSlotCount));
    for (int i = 0; i < kEntityTypeSlotCount; ++i) {
        const EntityTypeRecord& record = world.entityTypeRecords()[i];
        SCOPED_TRACE(i);
        ASSERT_NE(record.info, nullptr);
        EXPECT_EQ(world.entityInfos()[i], record.info);
        EXPECT_TRUE(record.begin && record.end && record.findEntity && record.removeEntity &&
                    record.processPendingDeletions);
        EXPECT_FALSE(record.spareOperation);
        // Class records carry their value, do-nothing records 0.
        EXPECT_TRUE(record.hasNoContainer ? record.type == EntityType{0} : ToInt(record.type) == i);
        // Walking any record is safe, whatever stands behind it.
        EXPECT_EQ(record.begin().index, record.end().index - record.begin().count);
    }
}

TEST_F(RegisteredWorldTest, DescriptionsComeFromTheParametersTheRegistrationAndTheBuilders) {
    GameParameters& p = state->parameters;
    // Hands out the record's pointer itself, so the comparisons below are about identity: the
    // record has to point into the parameters, where an equal copy would not do.
    auto infoOf = [&](EntityType type) { return world.entityTypeRecords()[ToInt(type)].info; };

    EXPECT_EQ(infoOf(EntityType::Eraser), &p.tools.eraser);
    EXPECT_EQ(infoOf(EntityType::Storm), &p.game.storm.info);
    EXPECT_EQ(infoOf(EntityType::Deer), &p.animals.deer.info);
    EXPECT_EQ(infoOf(EntityType::TreeHole), &p.animals.woodpecker.treeHoleInfo);
    EXPECT_EQ(infoOf(EntityType::WaterBodyPreview), infoOf(EntityType::WaterBody));
    // The tree parameters start at Birch, so a species is found by its distance from Birch and not
    // by its own number.
    EXPECT_EQ(infoOf(EntityType::Oak),
              &p.treeParameters()[ToInt(EntityType::Oak) - ToInt(EntityType::Birch)]->info);
    EXPECT_EQ(infoOf(EntityType::Oak)->type, EntityType::Oak);
    // The hive and the hill are described by the bee and ant blocks.
    EXPECT_EQ(infoOf(EntityType::BeeHive), &p.animals.bee.info);
    EXPECT_EQ(infoOf(EntityType::AntHill), &p.animals.ant.info);
    // Values without a description of their own share one default.
    EXPECT_EQ(infoOf(EntityType{0}), infoOf(EntityType::None));
    EXPECT_EQ(infoOf(EntityType::None), MakeDefaultEntityTypeRecord().info);
    for (EntityType type :
         {EntityType::PooBall, EntityType::Seed, EntityType::Egg, EntityType::HoveringText, EntityType::Click,
          EntityType::FallenTrunk, EntityType::ExpandForest, EntityType::BeaverLodge}) {
        // Values that shared one description could not each read back their own type from it, so
        // this also shows that these descriptions are separate.
        EXPECT_EQ(infoOf(type)->type, type);
    }
}

TEST_F(RegisteredWorldTest, KindsWithoutTheirClassKeepDoNothingRecordsAndUnboundContainers) {
    // Once no unbound kinds are left, the loop has nothing to visit and the test passes without
    // checking a record.
    for (EntityType type : UnboundEntityTypes()) {
        const EntityTypeRecord& record = world.entityTypeRecords()[ToInt(type)];
        SCOPED_TRACE(ToInt(type));
        EXPECT_TRUE(record.hasNoContainer);
        EXPECT_FALSE(record.spawn);
        EXPECT_EQ(world.entities[ToInt(type)].entityByteSize(), 0u);
    }
}

TEST_F(RegisteredWorldTest, ASecondWorldGetsTheSameTableAndTheSameRegistrationDescriptions) {
    struct Slot {
        EntityType type;
        // Compared by address, so the second setup has to hand out the very same description
        // objects and not new ones with equal contents.
        EntityInfo* info;
        bool hasNoContainer;
        bool operator==(const Slot&) const = default;
    };
    // Reads through the fixture's reference, so the same lambda sees the old world's table first
    // and the new one's later.
    auto slots = [&] {
        std::vector<Slot> result;
        for (const EntityTypeRecord& r : world.entityTypeRecords())
            result.push_back({r.type, r.info, r.hasNoContainer});
        return result;
    };
    const std::vector<Slot> first = slots();

    // Assigning replaces the world in place inside the state. The reference stays valid, and the
    // state keeps its parameters and its installed registration for the second setup.
    world = GameWorld();
    world.setup(*state);
    EXPECT_EQ(slots(), first);
    EXPECT_EQ(world.entityTypeRecords()[ToInt(EntityType::Click)].info->type, EntityType::Click);
}

// ---------------------------------------------------------------------------------------------------
// Binding a class (what a row that names its class does), on a world whose slots are still free
// ---------------------------------------------------------------------------------------------------

class BindingTest : public ::testing::Test {
  protected:
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
    GameWorld& world = state->world;
    RegistrationContext context{*state, world};

    // Gives every value an empty slot for its record. This state has no registration installed, so
    // without the resize there would be no slot to index.
    void SetUp() override { world.entityTypeRecords().resize(kEntityTypeSlotCount); }
};

TEST_F(BindingTest, ABoundRowGetsItsContainerItsRecordAndItsFirstEntity) {
    // The starting entity is added as part of the binding, which is why the test adds none itself
    // and still finds one with id 1.
    BindUnsavedClass<PlainEntity>(context, UnsavedClassRow(EntityType::Ground).withOneAtStart());

    const EntityTypeRecord& record = world.entityTypeRecords()[ToInt(EntityType::Ground)];
    EXPECT_EQ(record.type, EntityType::Ground);
    EXPECT_FALSE(record.hasNoContainer);
    EXPECT_EQ(record.begin().count, 1);
    EXPECT_NE(record.findEntity(1), nullptr);
    EXPECT_EQ(world.entities[ToInt(EntityType::Ground)].lastEntityId(), 1u);
}

TEST_F(BindingTest, ARowWithoutIdsBindsItsContainerWithoutIds) {
    BindUnsavedClass<PlainEntity>(context, UnsavedClassRow(EntityType::FallingLeaf).withoutIds());
    EXPECT_FALSE(world.entities[ToInt(EntityType::FallingLeaf)].usesEntityIds());
    EXPECT_EQ(world.entities[ToInt(EntityType::FallingLeaf)].entityByteSize(), sizeof(PlainEntity));
}

TEST_F(BindingTest, AParticleRowBindsItsContainerButKeepsTheDoNothingRecord) {
    // The resized table holds empty records, so the do-nothing one is put in by hand first.
    // Binding a row whose record kind is Default has to leave it there.
    world.entityTypeRecords()[ToInt(EntityType::Raindrop)] = MakeDefaultEntityTypeRecord();
    TypeRegistration row = UnsavedClassRow(EntityType::Raindrop).withoutIds();
    row.record = RecordKind::Default;
    BindUnsavedClass<PlainEntity>(context, row);
    // Puts a real entity into the container, so the count of 0 below shows that the record does
    // not look at the container at all.
    world.entities[ToInt(EntityType::Raindrop)].addEntity<PlainEntity>();

    const EntityTypeRecord& record = world.entityTypeRecords()[ToInt(EntityType::Raindrop)];
    EXPECT_TRUE(record.hasNoContainer);
    EXPECT_EQ(record.begin().count, 0);
    EXPECT_EQ(record.end().index, 0);
}

} // namespace
} // namespace Process::testing
