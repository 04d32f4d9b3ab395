/*
 * Checks that an EntityVectorV2 survives being written as a JSON record and read back, and that a
 * damaged record is refused as a whole. A test fills a container, takes its record with
 * JSONRepresentation or parses one from a literal, hands it to ReadContainerJSON and then looks at
 * order, ids, the next-id counter and the invariants. ReadContainerJSON answers with an empty
 * string on success and with a reason otherwise. Written values live in the allocator of the
 * fixture's document, and the static CountingEntity counts are zeroed before each test.
 */
#include "container/EntityVectorJson.h"

#include "container/EntityVectorInvariants.h"
#include "container/TestEntities.h"
#include "serialization/SaveDocument.h"
#include "serialization/SavedTestEntities.h"

#include "serialization/JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::Parsed;
using testing::ThroughText;

using testing::BaseOnly;
using testing::CountingEntity;
using testing::MakeMushroom;
using testing::Mushroomlike;
using testing::UnusedState;

// Needs a container that uses ids, since idOfEntityAtIndex ends the program on one that has them
// turned off.
std::vector<uint64_t> IdsInIndexOrder(const EntityVectorV2& container) {
    std::vector<uint64_t> ids;
    for (int i = 0; i < container.size(); ++i)
        ids.push_back(container.idOfEntityAtIndex(i));
    return ids;
}

// Reads the ids from the written record itself and not through a load, so a mistake shared by
// writer and reader would still show. GetUint64 needs each element to be an unsigned integer.
std::vector<uint64_t> IdArray(const JSONValue& record) {
    std::vector<uint64_t> ids;
    for (const JSONValue& id : record[kIndexToEntityIdKey].GetArray())
        ids.push_back(id.GetUint64());
    return ids;
}

class ContainerJsonTest : public ::testing::Test {
  protected:
    // The counts are static, so without this a test would start with whatever the previous one
    // left behind.
    void SetUp() override { CountingEntity::counts = {}; }

    // Stands before the allocator, which is a reference into it: members are initialised in this
    // order. Records built with that allocator must not be used after the document is gone.
    rapidjson::Document document{rapidjson::kObjectType};
    JSONAllocator& allocator = document.GetAllocator();
};

TEST_F(ContainerJsonTest, IdsAreWrittenInIndexOrderAfterADeletionMovedTheLastEntity) {
    EntityVectorV2 container;
    container.setupForType<Mushroomlike>();
    for (int n = 1; n <= 3; ++n)
        container.addEntity<Mushroomlike>(MakeMushroom(n));
    // Id 1 sits at index 0, so the last entity, id 3, fills the gap and the order becomes 3, 2.
    container.deleteEntityWithId<Mushroomlike>(1);

    const JSONValue record = container.JSONRepresentation(allocator, UnusedState());

    ASSERT_TRUE(record.IsObject());
    std::vector<std::string> keys;
    for (const auto& member : record.GetObject())
        keys.emplace_back(member.name.GetString());
    // Comparing whole vectors fixes the order of the keys as well as their names.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"_usesEntityIDs", "_entities", "_indexToEntityId", "_nextEntityId"}));
    EXPECT_TRUE(record[kUsesEntityIdsKey].IsTrue());
    EXPECT_EQ(IdArray(record), (std::vector<uint64_t>{3, 2}));
    // The entity records follow the same order as the ids.
    EXPECT_EQ(record[kEntitiesKey][0]["age"].GetInt(), MakeMushroom(3).age);
    EXPECT_EQ(record[kEntitiesKey][1]["age"].GetInt(), MakeMushroom(2).age);
    // The deletion does not lower the counter: three ids were handed out, so 4 is next.
    EXPECT_EQ(record[kNextEntityIdKey].GetUint64(), 4u);
}

TEST_F(ContainerJsonTest, AContainerWithoutIdsWritesOnlyItsFlagAndEntities) {
    EntityVectorV2 container;
    container.setupForType<BaseOnly>();
    // Has to come before the first addition; with an entity in the container this call ends the
    // program.
    container.turnOffEntityIds();
    container.addEntity<BaseOnly>();

    const JSONValue record = container.JSONRepresentation(allocator, UnusedState());

    // Two members mean that neither the id array nor the counter is written, not even as an empty
    // value.
    EXPECT_EQ(record.MemberCount(), 2u);
    EXPECT_TRUE(record[kUsesEntityIdsKey].IsFalse());
    EXPECT_EQ(record[kEntitiesKey].Size(), 1u);
}

TEST_F(ContainerJsonTest, EntitiesComeBackExactlyWithTheirIdsAndTheCounterNeverFalls) {
    EntityVectorV2 saved;
    saved.setupForType<Mushroomlike>();
    for (int n = 0; n < 6; ++n)
        saved.addEntity<Mushroomlike>(MakeMushroom(n));
    // The ids start as 1 to 6. Deleting 2 lets 6 take its place, which gives 1, 6, 3, 4, 5.
    saved.deleteEntityWithId<Mushroomlike>(2);
    saved.deleteEntityWithId<Mushroomlike>(6); // the largest id goes: the next id must not come back
    // The order is now 1, 5, 3, 4. It does not ascend, so a reader that sorted or renumbered the
    // ids would be caught.
    const rapidjson::Document file = ThroughText(saved.JSONRepresentation(allocator, UnusedState()));

    EntityVectorV2 loaded;
    loaded.setupForType<Mushroomlike>();
    EXPECT_EQ(ReadContainerJSON(loaded, file, UnusedState()), "");

    // Stops the test on a mismatch, because the loop below would otherwise ask for an index that
    // ends the program.
    ASSERT_EQ(loaded.size(), saved.size());
    EXPECT_EQ(IdsInIndexOrder(loaded), IdsInIndexOrder(saved));
    for (int i = 0; i < saved.size(); ++i)
        EXPECT_EQ(loaded.at<Mushroomlike>(i), saved.at<Mushroomlike>(i)) << i;
    // The largest id read is 5, which alone would lead to 6; the saved counter is what keeps the
    // deleted 6 from coming back.
    EXPECT_EQ(loaded.nextEntityId(), 7u);
    EXPECT_EQ(VerifyEntityVectorInvariants(loaded), "");
    EXPECT_EQ(loaded.addEntity<Mushroomlike>().age, 0);
    EXPECT_EQ(loaded.lastEntityId(), 7u);
}

// The record in each case holds the ids 5 and 9, so the largest read plus one is 10. That competes
// with the saved counter, if there is one, and with the counter the container already has.
TEST_F(ContainerJsonTest, TheNextIdIsTheLargestOfSavedLargestReadPlusOneAndCurrent) {
    struct Case {
        // Spliced in right behind the id array, so a text that is not empty has to begin with its
        // own comma.
        const char* extra;
        // Additions made before the read. Their entities are replaced, but the counter they raised
        // stays: 14 ids handed out leave it at 15, which beats 10.
        int alreadyHandedOut;
        uint64_t expected;
    } cases[] = {
        {"", 0, 10},                         // 5 and 9 read into a fresh container
        {R"(, "_nextEntityId": 12)", 0, 12}, // the saved counter is above the ids
        {R"(, "_nextEntityId": 3)", 0, 10},  // a counter below the ids never wins
        {"", 14, 15},                        // a container that already handed out 14 ids keeps going
    };
    for (const Case& c : cases) {
        EntityVectorV2 container;
        container.setupForType<BaseOnly>();
        for (int i = 0; i < c.alreadyHandedOut; ++i)
            container.addEntity<BaseOnly>();
        const rapidjson::Document file =
            Parsed(std::string(R"({"_entities": [{}, {}], "_indexToEntityId": [5, 9])") + c.extra + "}");

        EXPECT_EQ(ReadContainerJSON(container, file, UnusedState()), "") << c.extra;

        // In the last case 5 and 9 were already in use before the read. The old entities give them
        // up, so that is no conflict.
        EXPECT_EQ(IdsInIndexOrder(container), (std::vector<uint64_t>{5, 9})) << c.extra;
        EXPECT_EQ(container.nextEntityId(), c.expected) << c.extra;
        EXPECT_EQ(VerifyEntityVectorInvariants(container), "") << c.extra;
    }
}

TEST_F(ContainerJsonTest, ReadingReplacesEveryPreviousEntityAndMissingKeysKeepDefaults) {
    EntityVectorV2 container;
    container.setupForType<CountingEntity>();
    for (int i = 0; i < 4; ++i)
        container.addEntity<CountingEntity>(i);

    // No "_usesEntityIDs": the container keeps its own setting. The record holds only a position.
    const rapidjson::Document file =
        Parsed(R"({"_entities": [{"position": [4, 5]}], "_indexToEntityId": [2]})");
    EXPECT_EQ(ReadContainerJSON(container, file, UnusedState()), "");

    // Four entities were replaced and one was read. More than one alive would mean that replaced
    // or temporary entities were not destroyed.
    EXPECT_EQ(CountingEntity::counts.alive(), 1);
    ASSERT_EQ(container.size(), 1);
    // Valid until the second read below, which destroys this entity.
    const CountingEntity& entity = container.at<CountingEntity>(0);
    EXPECT_EQ(entity.position, vec2(4.0f, 5.0f));
    EXPECT_EQ(entity.directionX, 1.0f);
    EXPECT_TRUE(entity.consistent());
    EXPECT_EQ(IdsInIndexOrder(container), (std::vector<uint64_t>{2}));

    // Without "_entities" the container ends empty.
    EXPECT_EQ(ReadContainerJSON(container, Parsed("{}"), UnusedState()), "");
    EXPECT_EQ(container.size(), 0);
    EXPECT_EQ(CountingEntity::counts.alive(), 0);
}

// The steps after a load add a few entities to containers that hold thousands: the first addition
// must not move every entity read.
TEST_F(ContainerJsonTest, TheFirstAdditionsAfterReadingMoveNoEntityRead) {
    EntityVectorV2 container;
    container.setupForType<CountingEntity>();
    std::string entities;
    std::string ids;
    // Builds eight empty records and the ids 1 to 8. The comma goes in front of each element but
    // the first, as JSON allows none after the last.
    for (int i = 1; i <= 8; ++i) {
        entities += std::string(i > 1 ? ", " : "") + "{}";
        ids += (i > 1 ? ", " : "") + std::to_string(i);
    }
    const rapidjson::Document file =
        Parsed(R"({"_entities": [)" + entities + R"(], "_indexToEntityId": [)" + ids + "]}");
    ASSERT_EQ(ReadContainerJSON(container, file, UnusedState()), "");
    const CountingEntity* const first = &container.at<CountingEntity>(0);
    // Zeroed after the load so that constructions made by the read do not count. From here on
    // alive() leaves out the eight entities that already exist.
    CountingEntity::counts = {};

    for (int i = 0; i < 4; ++i)
        container.addEntity<CountingEntity>(i);

    // Only the four new entities were built; none of those read was moved or copied.
    EXPECT_EQ(CountingEntity::counts.constructed, 4);
    // An unchanged address shows that the storage was not replaced. Growing by half from eight
    // gives twelve places, just enough for the four additions.
    EXPECT_EQ(&container.at<CountingEntity>(0), first);
    EXPECT_EQ(container.size(), 12);
    EXPECT_EQ(VerifyEntityVectorInvariants(container), "");
}

TEST_F(ContainerJsonTest, SavingAppliesMarkedDeletionsAndQueuedInsertionsFirst) {
    EntityVectorV2 container;
    container.setupForType<Mushroomlike>();
    for (int n = 1; n <= 3; ++n)
        container.addEntity<Mushroomlike>(MakeMushroom(n));
    container.markEntityForDeletion(0);
    // The insertion keeps a reference to the container, so the container has to stay at its
    // address until the queue has run.
    container.queueInsertion([&container] { container.addEntity<Mushroomlike>(MakeMushroom(9)); });

    const JSONValue record = container.JSONRepresentation(allocator, UnusedState());

    // Deletions come first: id 3 fills the place of id 1, then the new entity is appended with id
    // 4. The other way round the order would be 4, 2, 3.
    EXPECT_EQ(IdArray(record), (std::vector<uint64_t>{3, 2, 4}));
    EXPECT_EQ(record[kEntitiesKey].Size(), 3u);
    // Saving is not a read-only step: the pending changes are applied to the container itself, not
    // just to the record.
    EXPECT_EQ(container.size(), 3);
    EXPECT_TRUE(container.pendingDeletionIndexSet().empty());
    EXPECT_EQ(container.pendingInsertionCount(), 0u);
    EXPECT_EQ(VerifyEntityVectorInvariants(container), "");
}

// A record has to be checked to its end before the container is touched, since some faults show
// late, such as the repeated 4 in 4, 8, 4. Elements are counted from 0 in the reasons. The ids 0
// and 18446744073709551615 are refused: no entity gets 0, and one more than the largest uint64_t
// would wrap to 0.
TEST_F(ContainerJsonTest, ADamagedRecordIsRejectedWithItsReasonAndChangesNothing) {
    struct Case {
        const char* json;
        bool containerUsesIds;
        const char* reasonPart;
    } cases[] = {
        {R"([1, 2])", true, "not an object"},
        {R"({"_usesEntityIDs": 1, "_entities": []})", true, "not true or false"},
        {R"({"_usesEntityIDs": false, "_entities": [{}]})", true, "has ids"},
        {R"({"_usesEntityIDs": true, "_entities": [{}], "_indexToEntityId": [1]})", false, "has no ids"},
        {R"({"_entities": {"a": {}}})", true, "not an array"},
        {R"({"_entities": [{}, 7], "_indexToEntityId": [1, 2]})", true, "element 1 of \"_entities\""},
        {R"({"_entities": [{}, {}]})", true, "missing"},
        {R"({"_entities": [{}], "_indexToEntityId": "1"})", true, "not an array"},
        {R"({"_entities": [{}, {}], "_indexToEntityId": [1]})", true, "1 ids for 2 entities"},
        {R"({"_entities": [{}], "_indexToEntityId": [1, 2]})", true, "2 ids for 1 entities"},
        {R"({"_entities": [{}], "_indexToEntityId": ["1"]})", true, "not an id"},
        {R"({"_entities": [{}], "_indexToEntityId": [-4]})", true, "not an id"},
        {R"({"_entities": [{}], "_indexToEntityId": [1.5]})", true, "not an id"},
        {R"({"_entities": [{}], "_indexToEntityId": [0]})", true, "no entity can have"},
        {R"({"_entities": [{}], "_indexToEntityId": [18446744073709551615]})", true, "no entity can have"},
        {R"({"_entities": [{}, {}, {}], "_indexToEntityId": [4, 8, 4]})", true,
         "element 2 of \"_indexToEntityId\" repeats the id 4"},
        {R"({"_entities": [{}], "_indexToEntityId": [3], "_nextEntityId": "4"})", true, "_nextEntityId"},
        {R"({"_entities": [{}], "_indexToEntityId": [3], "_nextEntityId": 18446744073709551615})", true,
         "_nextEntityId"},
    };
    for (const Case& c : cases) {
        EntityVectorV2 container;
        container.setupForType<Mushroomlike>();
        if (!c.containerUsesIds) container.turnOffEntityIds();
        container.addEntity<Mushroomlike>(MakeMushroom(1));
        container.addEntity<Mushroomlike>(MakeMushroom(2));
        const rapidjson::Document file = Parsed(c.json);

        const std::string error = ReadContainerJSON(container, file, UnusedState());

        // A record that was accepted gives an empty string, in which the reason is not found, so
        // that fails here too.
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.json << " gave: " << error;
        ASSERT_EQ(container.size(), 2) << c.json;
        EXPECT_EQ(container.at<Mushroomlike>(0), MakeMushroom(1)) << c.json;
        EXPECT_EQ(container.at<Mushroomlike>(1), MakeMushroom(2)) << c.json;
        // Two additions leave the counter at 3 with ids and at its initial 1 without them. A
        // refused read must not raise it, even when the record holds a larger id such as 8.
        EXPECT_EQ(container.nextEntityId(), c.containerUsesIds ? 3u : 1u) << c.json;
        EXPECT_EQ(VerifyEntityVectorInvariants(container), "") << c.json;

        // The hook itself refuses the same record just as quietly.
        container.setupFromJSON(file, UnusedState());
        // A hook that emptied the container before checking the record would show here as a size
        // of 0.
        EXPECT_EQ(container.size(), 2) << c.json;
    }
}

TEST_F(ContainerJsonTest, EntityMembersOfTheWrongKindKeepTheirValues) {
    EntityVectorV2 container;
    container.setupForType<Mushroomlike>();
    const rapidjson::Document file = Parsed(
        R"({"_entities": [{"position": [1], "groundOffset": "high", "speed": null, "boundsMin": [1, "x"],
            "age": 2.5, "capWidth": [], "poisonous": 1, "label": 4, "spots": {"a": 1}}],
            "_indexToEntityId": [1]})");

    // A member of the wrong kind is no reason to refuse the record, unlike an element of
    // "_entities" that is not an object.
    EXPECT_EQ(ReadContainerJSON(container, file, UnusedState()), "");

    // Compared with a freshly built entity where possible, so that changed defaults need no change
    // in these expectations.
    const Mushroomlike defaults;
    const Mushroomlike& read = container.at<Mushroomlike>(0);
    EXPECT_EQ(read.position, defaults.position);
    EXPECT_EQ(read.groundOffset, defaults.groundOffset);
    EXPECT_EQ(read.speed, defaults.speed);
    EXPECT_EQ(read.boundsMin, vec2(1.0f, defaults.boundsMin.y)); // the number element is taken
    EXPECT_EQ(read.age, defaults.age);
    EXPECT_EQ(read.capWidth, defaults.capWidth);
    EXPECT_FALSE(read.poisonous); // only JSON true reads as true
    EXPECT_EQ(read.label, defaults.label);
    EXPECT_TRUE(read.spots.empty());
}

} // namespace
} // namespace Process
