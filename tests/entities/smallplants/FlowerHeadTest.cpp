#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

using T = EntityType;

class FlowerHeadTest : public MeadowFixture {
  protected:
    FlowerHeadTest() { startAt(0.4f); } // summer: no winter, no autumn
};

TEST_F(FlowerHeadTest, AnErasedLilysHeadStaysForTheStepThenMarksItselfAndIsGoneAfterTheNext) {
    SpawnLily(state(), false, vec2(0.0f), 0.0f);
    Lily& lily = last<Lily>(T::Lily);
    lily.size = lily.maxSize;
    step();
    const uint64_t headId = last<Lily>(T::Lily).flowerHeadId;
    ASSERT_NE(headId, 0u);
    const Lily& grown = last<Lily>(T::Lily);
    EXPECT_EQ(head(headId)->position,
              grown.stemPoint(grown.maxSize - 20.0f, StemNoiseOffset(grown.randomSeed)));
    EXPECT_EQ(head(headId)->flowerType, T::Lily);
    EXPECT_EQ(head(headId)->pointMultiplier, 10.0f);

    EntityTypeRecord& lilies = state().entityTypeRecord(T::Lily);
    ASSERT_TRUE(lilies.removeEntity(&last<Lily>(T::Lily), false));
    step();
    EXPECT_EQ(count(T::Lily), 0);
    EXPECT_NE(head(headId), nullptr) << "the head saw its owner during the update pass";
    step();
    EXPECT_EQ(head(headId), nullptr);
}

TEST_F(FlowerHeadTest, AClaimWhoseInsectIsGoneIsFreedAndAnOrphanClearsItsClaimInTheSameUpdate) {
    SpawnDaisy(state(), false, vec2(0.0f), 0.0f);
    step();
    FlowerHead* daisyHead = head(last<Daisy>(T::Daisy).flowerHeadEntityId);
    ASSERT_NE(daisyHead, nullptr);
    daisyHead->targetedByEntityType = T::Bee;
    daisyHead->targetedByEntityId = 12;
    // A head read from a damaged save that names no owner of any kind.
    const uint64_t orphan = AddFlowerHead(state(), T::Eraser, 3, 1.0f, vec2(0.0f));
    head(orphan)->targetedByEntityType = T::Bee;
    head(orphan)->targetedByEntityId = 4;
    head(orphan)->update(state());
    EXPECT_TRUE(head(orphan)->isFree());
    EXPECT_TRUE(container(T::FlowerHead).entityIsMarkedForDeletion(orphan));
    step();
    daisyHead = head(last<Daisy>(T::Daisy).flowerHeadEntityId);
    ASSERT_NE(daisyHead, nullptr);
    EXPECT_TRUE(daisyHead->isFree());
    EXPECT_EQ(daisyHead->targetedByEntityId, 0u);
    EXPECT_EQ(head(orphan), nullptr);
}

// When each owner makes its head, and where it keeps it.
TEST_F(FlowerHeadTest, PoppiesAndDaisiesMakeTheirHeadAtOnceTheLilyFamilyOnlyWhenFullGrownWithoutWinter) {
    season(0.6f, 0.0f);
    SpawnPoppy(state(), false, vec2(-100.0f, 0.0f), 0.0f);
    SpawnDaisy(state(), false, vec2(100.0f, 0.0f), 0.0f);
    SpawnLily(state(), false, vec2(300.0f, 0.0f), 0.0f);
    last<Poppy>(T::Poppy).update(state());
    last<Daisy>(T::Daisy).update(state());
    last<Lily>(T::Lily).update(state());
    const Poppy& poppy = last<Poppy>(T::Poppy);
    const Daisy& daisy = last<Daisy>(T::Daisy);
    ASSERT_NE(head(poppy.flowerHeadEntityId), nullptr);
    ASSERT_NE(head(daisy.flowerHeadEntityId), nullptr);
    EXPECT_EQ(head(daisy.flowerHeadEntityId)->position, daisy.position)
        << "a daisy of size 0 holds it at its foot";
    EXPECT_EQ(head(daisy.flowerHeadEntityId)->pointMultiplier, 5.0f);
    EXPECT_EQ(head(poppy.flowerHeadEntityId)->flowerId, idOf(T::Poppy, poppy));
    EXPECT_EQ(last<Lily>(T::Lily).flowerHeadId, 0u);

    Lily& lily = last<Lily>(T::Lily);
    lily.size = lily.maxSize;
    lily.update(state());
    EXPECT_EQ(lily.flowerHeadId, 0u) << "no head while there is winter";
    season(0.0f, 0.0f);
    lily.size = lily.maxSize - 0.1f;
    lily.update(state());
    const uint64_t first = lily.flowerHeadId;
    EXPECT_NE(first, 0u);
    season(0.5f, 0.0f, true);
    lily.update(state());
    EXPECT_EQ(lily.size, 0.0f);
    EXPECT_EQ(head(first)->position, lily.stemPoint(lily.maxSize - 20.0f, StemNoiseOffset(lily.randomSeed)))
        << "the head follows the new stem of the new seed";
    season(0.0f, 0.0f);
    lily.size = lily.maxSize;
    lily.update(state());
    EXPECT_EQ(lily.flowerHeadId, first) << "never a second head";
    EXPECT_EQ(count(T::FlowerHead), 3);
}

} // namespace
} // namespace Process::testing
