/*
 * Tests EntityVectorV2, which stores entities of one class as bytes and learns that class when it
 * is bound by a setup call. Tests bind a container first, add entities, then remove, grow, copy or
 * clear it and compare values, ids and invariants; the death tests cover use that breaks these
 * rules. CountingEntity and CopiedOnGrowthEntity keep static counts that show whether entities
 * were built, copied and destroyed as often as expected. The fixture zeroes them before each test
 * and checks afterwards that no CountingEntity is left alive.
 */
#include "container/EntityVectorV2.h"
#include "container/EntityVectorJson.h"

#include "base/FatalExpectation.h"
#include "container/EntityVectorInvariants.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Process {

using testing::CountingEntity;
using testing::PlainEntity;

namespace {

// The extra doubles make it larger than the plain test entity, so binding to it is visible in
// entityByteSize.
struct OtherSizeEntity : Entity {
    double extra[3] = {};
};

// Moving may throw, so growth must copy (and keep the originals intact until the copies exist).
struct CopiedOnGrowthEntity : Entity {
    // Raised by the copy constructor alone, so moves and assignments do not blur the number of
    // copies made by growth.
    static int copies;
    int value = 0;
    CopiedOnGrowthEntity() = default;
    explicit CopiedOnGrowthEntity(int v) : value(v) {}
    CopiedOnGrowthEntity(const CopiedOnGrowthEntity& other) : Entity(other), value(other.value) { ++copies; }
    // Declared as able to throw although it does not. That declaration is what makes growth choose
    // the copy constructor.
    CopiedOnGrowthEntity(CopiedOnGrowthEntity&& other) noexcept(false) : Entity(other), value(other.value) {}
    CopiedOnGrowthEntity& operator=(const CopiedOnGrowthEntity&) = default;
    CopiedOnGrowthEntity& operator=(CopiedOnGrowthEntity&&) = default;
};
int CopiedOnGrowthEntity::copies = 0;

struct SavedEntity : Entity {
    int value = 0;
};

// Its construction fails when asked to.
struct RefusingEntity : Entity {
    int value = 0;
    RefusingEntity() = default;
    // Throws after the base and the value are set. The object never counts as built, so its
    // destructor does not run and the container must not keep its place.
    RefusingEntity(int v, bool refuse) : value(v) {
        if (refuse) throw std::runtime_error("refused");
    }
};

} // namespace

// The save code provides the class-typed writer and reader; for this test class they only report
// which container they were called on.
template <>
JSONValue EntityVectorV2::templatedJSONRepresentation<SavedEntity>(JSONAllocator&, TreeGameState&) {
    // Has to be declared before setupForType<SavedEntity>() is first used, or the compiler would
    // instantiate the general template instead. The result is the size of the container the hook
    // ran on, which tells the containers apart.
    return JSONValue(static_cast<int64_t>(size()));
}
// Adds one entity with the number read, so both the container reached and the value passed can be
// checked.
template <> void EntityVectorV2::templatedSetupFromJSON<SavedEntity>(const JSONValue& value, TreeGameState&) {
    addEntity<SavedEntity>().value = value.GetInt();
}

namespace {

#define EXPECT_INVARIANTS(vector) EXPECT_EQ(VerifyEntityVectorInvariants(vector), "")

// The counts are static and shared by the tests, which makes the reset before and the balance
// check after each test necessary.
class EntityVectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CountingEntity::counts = {};
        CopiedOnGrowthEntity::copies = 0;
    }
    void TearDown() override {
        // Every test's containers are gone by now: each construction met one destruction.
        EXPECT_EQ(CountingEntity::counts.alive(), 0);
    }

    // Hands i to the constructor. In a fresh container the entity at index i then has the value i
    // and, where ids are used, the id i + 1.
    template <class T> static void Fill(EntityVectorV2& vector, int count) {
        for (int i = 0; i < count; ++i)
            vector.addEntity<T>(i);
    }
};

TEST_F(EntityVectorTest, IdsStartAtOneAndAreNeverHandedOutAgain) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    EXPECT_EQ(vector.size(), 0);
    for (int i = 0; i < 3; ++i) {
        vector.addEntity<PlainEntity>(i);
        EXPECT_EQ(vector.lastEntityId(), static_cast<uint64_t>(i + 1));
        EXPECT_EQ(vector.indexOfEntityWithId(i + 1), i);
    }
    // Ids 3 and 1 go, which leaves 2. A counter worked out from the ids still in use would hand
    // out 3 again, while the expected next id is 4.
    vector.deleteEntityAtIndex<PlainEntity>(2);
    vector.deleteEntityAtIndex<PlainEntity>(0);
    vector.addEntity<PlainEntity>(9);
    EXPECT_EQ(vector.lastEntityId(), 4u);
    EXPECT_EQ(vector.nextEntityId(), 5u);
    EXPECT_INVARIANTS(vector);
}

TEST_F(EntityVectorTest, GrowsByHalfItsCapacityAndKeepsEveryEntity) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CountingEntity>();
    std::vector<int> capacities;
    for (int i = 0; i < 13; ++i) {
        vector.addEntity<CountingEntity>(i);
        // Notes the capacity when it changes, so the list shows the growth steps and not one entry
        // per addition.
        if (capacities.empty() || capacities.back() != vector.capacity())
            capacities.push_back(vector.capacity());
    }
    // Each step adds half the capacity, rounded down, but at least one: 1 to 2, 4 to 6, 6 to 9, 9
    // to 13. Thirteen additions end exactly at a full container.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 3, 4, 6, 9, 13}));
    for (int i = 0; i < vector.size(); ++i) {
        const CountingEntity& entity = vector.at<CountingEntity>(i);
        EXPECT_TRUE(entity.consistent());
        EXPECT_EQ(entity.value(), i);
        EXPECT_EQ(vector.idOfEntityAtIndex(i), static_cast<uint64_t>(i + 1));
    }
    // Growth moves entities, it never copies them.
    EXPECT_EQ(CountingEntity::counts.copied, 0);
    // Growth builds entities in the new storage, so the old ones have to be destroyed there for
    // the number alive to match the size.
    EXPECT_EQ(CountingEntity::counts.alive(), 13);
    EXPECT_INVARIANTS(vector);
}

TEST_F(EntityVectorTest, AnAdditionThatFailsLeavesTheContainerAsItWas) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<RefusingEntity>();
    // Room for three lets the first failure happen with free places, at a size of 1, and the
    // second with none left, at a size of 3.
    vector.reserve(3);
    vector.addEntity<RefusingEntity>(1, false);
    // With room to spare, then with the storage full so that the addition would grow it.
    for (const int held : {1, 3}) {
        SCOPED_TRACE(held);
        while (vector.size() < held)
            vector.addEntity<RefusingEntity>(vector.size() + 1, false);
        const uint64_t nextId = vector.nextEntityId();
        // When the storage is full, the new entity has to be built before the held ones are given
        // up, or this failure would lose them.
        EXPECT_THROW(vector.addEntity<RefusingEntity>(0, true), std::runtime_error);
        EXPECT_EQ(vector.size(), held);
        EXPECT_EQ(vector.nextEntityId(), nextId + 1) << "the id is used up all the same";
        // The value is the position counted from 1, so the last entity must equal the size it had
        // before the attempt.
        EXPECT_EQ(vector.at<RefusingEntity>(held - 1).value, held);
        EXPECT_INVARIANTS(vector);
    }
    // A fourth entity needs growth, which shows that the failed attempt left the storage able to
    // grow.
    vector.addEntity<RefusingEntity>(4, false);
    EXPECT_EQ(vector.size(), 4);
    EXPECT_INVARIANTS(vector);
}

// Additions build their entity in place from an int, so the copies counted here come from growth
// alone.
TEST_F(EntityVectorTest, GrowthCopiesClassesWhoseMoveMayFail) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CopiedOnGrowthEntity>();
    for (int i = 0; i < 3; ++i)
        vector.addEntity<CopiedOnGrowthEntity>(i);
    // Growth to 2 copies one entity, growth to 3 copies two.
    EXPECT_EQ(CopiedOnGrowthEntity::copies, 3);
    EXPECT_EQ(vector.at<CopiedOnGrowthEntity>(2).value, 2);
}

TEST_F(EntityVectorTest, AnAdditionMayBuildFromAnEntityOfTheSameContainer) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CountingEntity>();
    // The first addition gives a capacity of 1, so the next one has to grow while its argument
    // still points into the old storage.
    vector.addEntity<CountingEntity>(5);
    // Capacity 1 is full: the copy is built before the original moves.
    const CountingEntity& copy = vector.addEntity<CountingEntity>(vector.at<CountingEntity>(0));
    EXPECT_EQ(copy.value(), 5);
    EXPECT_TRUE(copy.consistent());
    // Asked for again by index, since the earlier address of the original belonged to the storage
    // that growth replaced.
    EXPECT_EQ(vector.at<CountingEntity>(0).value(), 5);
}

TEST_F(EntityVectorTest, EveryConstructionMeetsOneDestruction) {
    {
        EntityVectorV2 vector;
        vector.setupForTypeWithoutJSON<CountingEntity>();
        Fill<CountingEntity>(vector, 20);
        vector.deleteEntityAtIndex<CountingEntity>(3);
        // Removing the last entity is the case in which no other entity has to fill the gap.
        vector.deleteEntityAtIndex<CountingEntity>(vector.size() - 1);
        vector.markEntityForDeletion(0);
        vector.markEntityForDeletion(5);
        vector.processPendingDeletions<CountingEntity>();
        // Twenty built, two removed at once and two by marks leave 16. Entities moved into a gap
        // must not raise or lower this number.
        EXPECT_EQ(CountingEntity::counts.alive(), 16);
        for (int i = 0; i < vector.size(); ++i)
            EXPECT_TRUE(vector.at<CountingEntity>(i).consistent());
        // Destroys the entities but leaves the container bound, so it can be filled again without
        // another setup.
        vector.clear<CountingEntity>();
        EXPECT_EQ(CountingEntity::counts.alive(), 0);
        Fill<CountingEntity>(vector, 7);
        // Moves seven entities to larger storage: seven more are built and the seven old ones
        // destroyed.
        vector.reserve(40);
        EXPECT_EQ(CountingEntity::counts.alive(), 7);
    }
    // The container's destruction destroyed the last seven.
    EXPECT_EQ(CountingEntity::counts.alive(), 0);
    EXPECT_EQ(CountingEntity::counts.copied, 0);
}

TEST_F(EntityVectorTest, ContainerWithoutIdsRemovesMarkedPositions) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    // Done between binding and the first addition, because it ends the program once the container
    // holds entities.
    vector.turnOffEntityIds();
    Fill<PlainEntity>(vector, 6);
    EXPECT_TRUE(vector.indexToEntityIdMap().empty());
    // Without ids the counter is not used and stays at its initial 1 however many entities are
    // added.
    EXPECT_EQ(vector.nextEntityId(), 1u);
    EXPECT_TRUE(vector.markEntityForDeletion(2));
    EXPECT_TRUE(vector.markEntityForDeletion(3));
    EXPECT_INVARIANTS(vector);
    vector.processPendingDeletions<PlainEntity>();
    std::vector<int> values;
    for (PlainEntity* e = vector.begin<PlainEntity>(); e != vector.end<PlainEntity>(); ++e)
        values.push_back(e->value);
    // The result matches removal from the highest mark down: 5 moves into position 3, then 4 into
    // position 2. Going upwards would give 0, 1, 5, 4, and in other cases a mark could point at a
    // position that no longer exists.
    EXPECT_EQ(values, (std::vector<int>{0, 1, 4, 5}));
    EXPECT_INVARIANTS(vector);
}

TEST_F(EntityVectorTest, LookupsByIdAddressAndIndexAgree) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    Fill<PlainEntity>(vector, 4);
    EXPECT_EQ(vector.findEntity<PlainEntity>(0), nullptr);
    EXPECT_EQ(vector.findEntity<PlainEntity>(99), nullptr);
    for (int i = 0; i < 4; ++i) {
        // The operator is called by its name because a template argument cannot be given in the
        // bracket form.
        PlainEntity& entity = vector.operator[]<PlainEntity>(i);
        const uint64_t id = vector.idOfEntity(entity);
        // The index is worked out from the entity's address, so the reference has to point into
        // this container.
        EXPECT_EQ(vector.indexOfEntity(entity), i);
        EXPECT_EQ(vector.findEntity<PlainEntity>(id), &entity);
        EXPECT_EQ(&vector.entityWithId<PlainEntity>(id), &entity);
    }
    EXPECT_EQ(&vector.last<PlainEntity>(), &vector.at<PlainEntity>(3));

    // Kept before the removal, since index 1 belongs to another entity afterwards.
    const uint64_t goneId = vector.idOfEntityAtIndex(1);
    EXPECT_TRUE(vector.markEntityForDeletion(1));
    // Marked but not yet removed: still found, intact.
    ASSERT_NE(vector.findEntity<PlainEntity>(goneId), nullptr);
    EXPECT_EQ(vector.findEntity<PlainEntity>(goneId)->value, 1);
    vector.processPendingDeletions<PlainEntity>();
    EXPECT_EQ(vector.findEntity<PlainEntity>(goneId), nullptr);
}

// The one-look access to the last entity answers as last<T>() does, through removals and growth,
// and only for the class the container is bound to.
TEST_F(EntityVectorTest, TheLastEntitysBytesAreFoundOnlyThroughItsOwnClass) {
    // The pointer stands for the class itself and is what lastBytesIfClass compares, so a match
    // does not depend on size.
    const EntityClassOperations* plain = OperationsOfClass<PlainEntity>();
    EntityVectorV2 vector;
    EXPECT_EQ(vector.lastBytesIfClass(plain), nullptr) << "unbound";
    vector.setupForTypeWithoutJSON<PlainEntity>();
    EXPECT_EQ(vector.lastBytesIfClass(plain), nullptr) << "empty";
    // Asks anew on each call, because growth moves the last entity to another address.
    const auto lastBytes = [&vector] { return reinterpret_cast<std::byte*>(&vector.last<PlainEntity>()); };
    for (int i = 0; i < 9; ++i) {
        vector.addEntity<PlainEntity>(i);
        EXPECT_EQ(vector.lastBytesIfClass(plain), lastBytes()) << "after growing to " << i + 1;
    }
    // A different class gets null here, whereas the typed accessors end the program on a class
    // that does not match.
    EXPECT_EQ(vector.lastBytesIfClass(OperationsOfClass<OtherSizeEntity>()), nullptr);
    // The newest entity, id 9 at index 8, goes, so the last one is now at index 7 with the value
    // 7. A remembered end that was not set back would still point at the removed bytes.
    vector.deleteEntityWithIdAndIndex<PlainEntity>(vector.idOfEntityAtIndex(8), 8);
    EXPECT_EQ(vector.lastBytesIfClass(plain), lastBytes());
    EXPECT_EQ(vector.last<PlainEntity>().value, 7);
    vector.clear<PlainEntity>();
    EXPECT_EQ(vector.lastBytesIfClass(plain), nullptr) << "emptied";
}

TEST_F(EntityVectorTest, MarksReportWhetherTheyAreNew) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    Fill<PlainEntity>(vector, 3);
    EXPECT_TRUE(vector.markEntityForDeletion(1));
    // The reference leads to the same index 1 that was marked just before, so the mark is not new.
    EXPECT_FALSE(vector.markEntityForDeletion(vector.at<PlainEntity>(1)));
    // This question takes an id and not an index: id 2 is the entity at index 1.
    EXPECT_TRUE(vector.entityIsMarkedForDeletion(2));
    vector.markEntityIDForDeletion(1);
    // A mark by id leaves the index free to be marked once.
    EXPECT_TRUE(vector.markEntityForDeletion(0));
    EXPECT_TRUE(vector.entityIsMarkedForDeletion(1));
    EXPECT_FALSE(vector.entityIsMarkedForDeletion(3));
    EXPECT_INVARIANTS(vector);
    // Entity 1 is marked both by id and by index yet must be removed once. Together with the mark
    // at index 1 that leaves the third entity, id 3 with the value 2.
    vector.processPendingDeletions<PlainEntity>();
    ASSERT_EQ(vector.size(), 1);
    EXPECT_EQ(vector.at<PlainEntity>(0).value, 2);
    EXPECT_EQ(vector.idOfEntityAtIndex(0), 3u);
    EXPECT_INVARIANTS(vector);
}

TEST_F(EntityVectorTest, CountsEntitiesInAClosedXRange) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    // A comparison with NaN is false, so the last entity lies in no range, not even the infinite
    // one: 5 of 6 are counted there.
    for (const float x : {-1.0f, 0.0f, 2.5f, 2.5f, 7.0f, std::numeric_limits<float>::quiet_NaN()})
        vector.addEntity<PlainEntity>().position.x = x;
    EXPECT_EQ(vector.CountEntitiesInXRange<PlainEntity>(2.5f, 2.5f), 2);
    EXPECT_EQ(vector.CountEntitiesInXRange<PlainEntity>(0.0f, 7.0f), 4);
    EXPECT_EQ(vector.CountEntitiesInXRange<PlainEntity>(-INFINITY, INFINITY), 5);
    // Bounds in the wrong order describe an empty range and are not swapped.
    EXPECT_EQ(vector.CountEntitiesInXRange<PlainEntity>(7.0f, 0.0f), 0);
}

TEST_F(EntityVectorTest, ReserveMakesRoomOnceWithoutMovingEntitiesAsBytes) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CountingEntity>();
    // Asking for no room must not allocate anything, even before the first addition.
    vector.reserve(0);
    EXPECT_EQ(vector.capacity(), 0);
    const std::size_t buckets = vector.indexToEntityIdMap().bucket_count();
    // So small a reservation is expected to leave the table of ids as it is.
    vector.reserve(2);
    EXPECT_EQ(vector.indexToEntityIdMap().bucket_count(), buckets);
    Fill<CountingEntity>(vector, 3);
    vector.reserve(50);
    // A reservation gives exactly the size asked for and does not follow the growth by half.
    EXPECT_EQ(vector.capacity(), 50);
    const std::size_t reservedBuckets = vector.indexToEntityIdMap().bucket_count();
    // Taken after the reservation, which itself moved the three entities. The 47 additions then
    // fill the 50 places exactly, so this address must hold.
    const CountingEntity* first = &vector.at<CountingEntity>(0);
    Fill<CountingEntity>(vector, 47);
    EXPECT_EQ(&vector.at<CountingEntity>(0), first);
    // The id table was given its room by the same reservation, so filling the container must not
    // rebuild it.
    EXPECT_EQ(vector.indexToEntityIdMap().bucket_count(), reservedBuckets);
    EXPECT_EQ(vector.entityIdToIndexMap().bucket_count() >= 50, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(vector.at<CountingEntity>(i).consistent());
    EXPECT_EQ(CountingEntity::counts.copied, 0);

    EntityVectorV2 withoutIds;
    withoutIds.setupForTypeWithoutJSON<PlainEntity>();
    withoutIds.turnOffEntityIds();
    const std::size_t idBuckets = withoutIds.indexToEntityIdMap().bucket_count();
    withoutIds.reserve(100);
    EXPECT_EQ(withoutIds.capacity(), 100);
    // A container without ids reserves room for entities alone and leaves the id table untouched.
    EXPECT_EQ(withoutIds.indexToEntityIdMap().bucket_count(), idBuckets);
}

TEST_F(EntityVectorTest, QueuedInsertionsRunInOrderAfterOneReservation) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    Fill<PlainEntity>(vector, 5);
    // With nothing queued this must not reserve. Five additions grew the capacity to 6, and it
    // stays there.
    vector.processPendingInsertions();
    EXPECT_EQ(vector.capacity(), 6);
    std::vector<int> capacities;
    for (int value : {10, 11, 12})
        vector.queueInsertion([&vector, &capacities, value] {
            capacities.push_back(vector.capacity());
            vector.addEntity<PlainEntity>(value);
        });
    vector.processPendingInsertions();
    // Five held and three queued make 8, reserved before the first insertion runs. Growth one
    // addition at a time would show 6, 6, 9.
    EXPECT_EQ(capacities, (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(vector.pendingInsertionCount(), 0u);
    ASSERT_EQ(vector.size(), 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vector.at<PlainEntity>(5 + i).value, 10 + i);
}

TEST_F(EntityVectorTest, ACopyHoldsItsOwnEntitiesWithTheSameIdsAndMarks) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<CountingEntity>();
    Fill<CountingEntity>(vector, 3);
    vector.markEntityForDeletion(1);
    {
        EntityVectorV2 copy(vector);
        // One copy for each entity: the bytes are not simply duplicated, as the class has to take
        // part through its copy constructor.
        EXPECT_EQ(CountingEntity::counts.copied, 3);
        ASSERT_EQ(copy.size(), 3);
        EXPECT_NE(&copy.at<CountingEntity>(0), &vector.at<CountingEntity>(0));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(copy.at<CountingEntity>(i).value(), i);
            EXPECT_EQ(copy.idOfEntityAtIndex(i), vector.idOfEntityAtIndex(i));
        }
        // The mark was set at index 1 and is asked for by id 2, so the copy needs both the mark
        // and the ids.
        EXPECT_TRUE(copy.entityIsMarkedForDeletion(2));
        EXPECT_INVARIANTS(copy);
    }
    // The copy destroyed its own three entities at the end of the block and left the original ones
    // alone.
    EXPECT_EQ(CountingEntity::counts.alive(), 3);
}

TEST_F(EntityVectorTest, WakeKeysStayWithTheirEntitiesThroughRemovalsCopiesAndClearing) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    Fill<PlainEntity>(vector, 3);
    vector.setWakeKey(0, 7); // not kept yet: nothing to set
    // From here on each entity has a key, starting at 0, including the three added earlier and the
    // five that follow.
    vector.keepWakeKeys();
    for (int value = 10; value < 15; ++value)
        vector.addEntity<PlainEntity>(value);
    // Each entity's key is its value plus 100, so a key that stayed behind or went with another shows.
    auto keyOf = [&](int index) { return static_cast<uint32_t>(vector.at<PlainEntity>(index).value + 100); };
    for (int i = 0; i < vector.size(); ++i) {
        EXPECT_EQ(vector.wakeKeys()[i], 0u) << "kept from now on, every entity is due";
        vector.setWakeKey(i, keyOf(i));
    }
    // Checks keys and ids after each kind of change. Indices outside the container are included,
    // for which idAtIndexOrZero answers 0 where idOfEntityAtIndex ends the program.
    auto expectKeysFollow = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_INVARIANTS(vector);
        for (int i = 0; i < vector.size(); ++i) {
            EXPECT_EQ(vector.wakeKeys()[i], keyOf(i)) << "index " << i;
            EXPECT_EQ(vector.idAtIndexOrZero(i), vector.idOfEntityAtIndex(i));
        }
        EXPECT_EQ(vector.idAtIndexOrZero(-1), 0u);
        EXPECT_EQ(vector.idAtIndexOrZero(vector.size()), 0u);
    };
    // The last entity, value 14, moves to index 1 and has to bring its key 114 with it.
    vector.deleteEntityAtIndex<PlainEntity>(1);
    expectKeysFollow("a removal at once");
    // Marked out of order on purpose: of seven entities, those at 0, 2 and 4 go, and the gaps are
    // filled from the end, so several keys change place in one pass.
    vector.markEntityForDeletion(0);
    vector.markEntityForDeletion(4);
    vector.markEntityForDeletion(2);
    vector.processPendingDeletions<PlainEntity>();
    expectKeysFollow("marked removals");
    EntityVectorV2 copy(vector);
    EXPECT_EQ(std::vector<uint32_t>(copy.wakeKeys(), copy.wakeKeys() + copy.size()),
              std::vector<uint32_t>(vector.wakeKeys(), vector.wakeKeys() + vector.size()));
    // The value -100 makes the expected key 0, so the shared check also fits an entity whose key
    // was never set.
    vector.addEntity<PlainEntity>(-100); // a new entity's key is 0
    expectKeysFollow("an addition");
    vector.clear<PlainEntity>();
    // Clearing removes the keys but not the decision to keep them, so a later addition gets a key
    // again without another call.
    EXPECT_TRUE(vector.keepsWakeKeys());
    vector.addEntity<PlainEntity>(-100);
    expectKeysFollow("cleared");
}

// Two containers of the same class show that a hook belongs to its container and not just to the
// class: birches report their own size while oaks still report 0.
TEST_F(EntityVectorTest, SavedContainersRouteTheirHooksToThemselves) {
    EntityVectorV2 birches, oaks, raindrops;
    birches.setupForType<SavedEntity>();
    oaks.setupForType<SavedEntity>();
    raindrops.setupForTypeWithoutJSON<PlainEntity>();
    EXPECT_TRUE(birches.hasJSONHooks());
    EXPECT_TRUE(birches.usesEntityIds());
    EXPECT_EQ(birches.entityByteSize(), sizeof(SavedEntity));
    // A container set up without JSON has no hooks. Reading into it then changes nothing, and
    // writing it gives a JSON null.
    EXPECT_FALSE(raindrops.hasJSONHooks());

    rapidjson::Document document;
    TreeGameState& state = testing::UnusedState();
    birches.setupFromJSON(JSONValue(42), state);
    birches.addEntity<SavedEntity>();
    raindrops.addEntity<PlainEntity>();
    raindrops.setupFromJSON(JSONValue(1), state);
    EXPECT_EQ(birches.JSONRepresentation(document.GetAllocator(), state).GetInt64(), 2);
    EXPECT_EQ(oaks.JSONRepresentation(document.GetAllocator(), state).GetInt64(), 0);
    EXPECT_TRUE(raindrops.JSONRepresentation(document.GetAllocator(), state).IsNull());
    EXPECT_EQ(raindrops.size(), 1);
    EXPECT_EQ(birches.at<SavedEntity>(0).value, 42);

    // A snapshot's hooks still describe the container it was taken from.
    const EntityVectorV2 snapshot(birches);
    birches.addEntity<SavedEntity>();
    // The snapshot holds two entities, but its hook runs on birches, which now has three. A
    // snapshot's hooks therefore must not be used after the original container is gone.
    EXPECT_EQ(snapshot.JSONRepresentation(document.GetAllocator(), state).GetInt64(), 3);
}

// Binding again is possible while the container is empty; with entities stored, changing the byte
// size ends the program. The second binding also replaces the size set by the first.
TEST_F(EntityVectorTest, RebindingAnEmptyContainerFollowsTheLastBinding) {
    EntityVectorV2 vector;
    vector.setupForType<SavedEntity>();
    vector.setupForTypeWithoutJSON<OtherSizeEntity>();
    EXPECT_EQ(vector.entityByteSize(), sizeof(OtherSizeEntity));
    vector.addEntity<OtherSizeEntity>();
    EXPECT_EQ(vector.size(), 1);
}

using EntityVectorDeathTest = EntityVectorTest;

// One container is carried through most checks, so their order matters: the empty cases come
// first, then two entities are added and one is removed, which leaves index 0 as the single valid
// one. The patterns are regular expressions over the text of the failed condition.
TEST_F(EntityVectorDeathTest, MisuseEndsTheProgram) {
    // Without a setup call there is no entity size to divide the bytes by, so even asking for the
    // size is refused.
    EntityVectorV2 unbound;
    EXPECT_FATAL(unbound.size(), "_entityByteSize > 0");
    EXPECT_FATAL(unbound.addEntity<PlainEntity>(), "_entityByteSize > 0");

    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    // The index is checked against the bytes in use.
    const char* const kIndexCheck =
        "i >= 0 && static_cast<std::size_t>\\(i\\) \\* sizeof\\(T\\) < _buffer.size\\(\\)";
    EXPECT_FATAL(vector.last<PlainEntity>(), kIndexCheck);
    EXPECT_FATAL(vector.lastEntityId(), "it != _indexToEntityId.end\\(\\)");
    Fill<PlainEntity>(vector, 2);
    const uint64_t goneId = vector.idOfEntityAtIndex(1);
    vector.deleteEntityAtIndex<PlainEntity>(1);
    // findEntity accepts an id that is gone and answers with null; the line below asks for the
    // same id where a missing entity is not allowed.
    EXPECT_EQ(vector.findEntity<PlainEntity>(goneId), nullptr);
    EXPECT_FATAL(vector.entityWithId<PlainEntity>(goneId), "it != _entityIdToIndex.end\\(\\)");
    EXPECT_FATAL(vector.at<OtherSizeEntity>(0), "holdsClass<T>\\(\\)");
    EXPECT_FATAL(vector.findEntity<OtherSizeEntity>(1), "holdsClass<T>\\(\\)");
    EXPECT_FATAL(vector.addEntity<OtherSizeEntity>(), "holdsClass<T>\\(\\)");
    EXPECT_FATAL(vector.at<PlainEntity>(1), kIndexCheck);
    EXPECT_FATAL(vector.at<PlainEntity>(-1), kIndexCheck);
    EXPECT_FATAL(vector.idOfEntityAtIndex(-1), "it != _indexToEntityId.end\\(\\)");
    EXPECT_FATAL(vector.markEntityForDeletion(1), "index >= 0 && index < \\(int\\)size\\(\\)");
    EXPECT_FATAL(vector.setEntityByteSize(8), "_buffer.empty\\(\\)");
    EXPECT_FATAL(vector.turnOffEntityIds(), "_buffer.empty\\(\\)");
    // Lives outside the container's storage, so the index worked out from its address is not one
    // of the container's.
    PlainEntity stranger;
    EXPECT_FATAL(vector.indexOfEntity(stranger), "index >= 0 && index < \\(int\\)size\\(\\)");

    EntityVectorV2 withoutIds;
    withoutIds.setupForTypeWithoutJSON<PlainEntity>();
    withoutIds.turnOffEntityIds();
    // The class is wrong as well, yet the failure names the ids: whether ids are in use is checked
    // before the class.
    EXPECT_FATAL(withoutIds.findEntity<OtherSizeEntity>(1), "_usesEntityIDs");
    EXPECT_FATAL(withoutIds.idOfEntityAtIndex(0), "_usesEntityIDs");
}

TEST_F(EntityVectorDeathTest, FailuresNameTheContainerMember) {
    EntityVectorV2 vector;
    vector.setupForTypeWithoutJSON<PlainEntity>();
    EXPECT_FATAL(vector.at<PlainEntity>(0), "Process::EntityVectorV2::at");
    // Each accessor has to report its own name, so this one may not show up as a failure inside
    // at.
    EXPECT_FATAL(vector.operator[]<PlainEntity>(0), "Process::EntityVectorV2::operator\\[\\]");
    // Id 0 would give null for the right class. The class is checked first, so the wrong one ends
    // the program even for an id that cannot exist.
    EXPECT_FATAL(vector.findEntity<OtherSizeEntity>(0), "Process::EntityVectorV2::findEntity");
}

// Another class of the same size: only the class itself tells the two apart.
struct SameSizeEntity : Entity {
    int other = 0;
};
// Guards the test below: if the sizes drifted apart, it would pass because of the size and no
// longer prove that classes are compared.
static_assert(sizeof(SameSizeEntity) == sizeof(PlainEntity));

TEST_F(EntityVectorDeathTest, AnotherClassOfTheSameSizeIsRefused) {
    EntityVectorV2 bound;
    bound.setupForTypeWithoutJSON<PlainEntity>();
    EXPECT_TRUE(bound.holdsClass<PlainEntity>());
    EXPECT_FALSE(bound.holdsClass<SameSizeEntity>());

    // Bound by size alone, the container takes the class of its first addition.
    EntityVectorV2 bySize;
    // Gives the size but names no class, so until the first addition any class of that size is
    // accepted.
    bySize.setEntityByteSize(sizeof(PlainEntity));
    EXPECT_TRUE(bySize.holdsClass<SameSizeEntity>());
    // This addition fixes the class, which is why the same question about SameSizeEntity gives a
    // different answer afterwards.
    bySize.addEntity<PlainEntity>(3);
    EXPECT_FALSE(bySize.holdsClass<SameSizeEntity>());
    EXPECT_FATAL(bySize.at<SameSizeEntity>(0), "holdsClass<T>\\(\\)");
    // Iteration is guarded too: begin hands out a typed pointer, through which a loop would read
    // the bytes as the wrong class.
    EXPECT_FATAL(bySize.begin<SameSizeEntity>(), "Process::EntityVectorV2::begin");
}

} // namespace
} // namespace Process
