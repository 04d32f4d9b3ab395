#include "entities/smallplants/FlowerHead.h"
#include "container/ContainerResets.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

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

// The heads' pass passes over four heads whose owners it knows at once while none of them holds a
// claim: a claim anywhere, in a group of four or in the rest, is still looked at, kept while its
// insect is there and freed once it is gone.
TEST_F(FlowerHeadTest, EveryClaimIsLookedAtWhereverItsHeadStandsAmongTheOthers) {
    constexpr int kHeads = 23; // five groups of four, then three
    for (int i = 0; i < kHeads; ++i)
        SpawnDaisy(state(), false, vec2(-1000.0f + 90.0f * static_cast<float>(i), 0.0f), 0.0f);
    step();
    step();
    EntityVectorV2& heads = container(T::FlowerHead);
    ASSERT_EQ(heads.size(), kHeads);
    // Any kind with entities stands in for the insect: the claim only asks whether it is still there.
    // Each of the first four groups holds one claim, in another of its places, whose insect is gone.
    const uint64_t there = idOf(T::Daisy, plant<Daisy>(T::Daisy, 0));
    struct Claim {
        int head;
        bool gone;
    };
    const Claim claims[] = {{0, true},   {5, true},  {10, true}, {15, true},
                            {16, false}, {21, true}, {22, false}};
    for (const Claim& claim : claims) {
        FlowerHead& claimed = heads.at<FlowerHead>(claim.head);
        claimed.targetedByEntityType = T::Daisy;
        claimed.targetedByEntityId = claim.gone ? 999999 : there;
    }
    step();
    ASSERT_EQ(heads.size(), kHeads);
    for (const Claim& claim : claims)
        EXPECT_EQ(heads.at<FlowerHead>(claim.head).isFree(), claim.gone) << "head " << claim.head;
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

// A lily or an orchid keeps its head's point and its stem's noise phase between steps: whichever of the
// foot, the full height and the seed changes, the head goes where the stem worked out afresh puts it,
// and nothing changed leaves it there.
TEST_F(FlowerHeadTest, ALilyFamilyHeadStandsWhereItsStemPutsItWhateverChanged) {
    season(0.0f, 0.0f);
    SpawnLily(state(), false, vec2(300.0f, 0.0f), 0.0f);
    SpawnOrchid(state(), false, vec2(-300.0f, 0.0f), 0.0f);
    struct Change {
        const char* what;
        void (*apply)(LilyLikeFlower&);
    };
    const Change changes[] = {
        {"nothing", [](LilyLikeFlower&) {}},
        {"foot east", [](LilyLikeFlower& p) { p.position.x += 7.0f; }},
        {"foot up", [](LilyLikeFlower& p) { p.position.y -= 3.0f; }},
        {"foot at -0", [](LilyLikeFlower& p) { p.position.y = -0.0f; }},
        {"shorter", [](LilyLikeFlower& p) { p.maxSize -= 5.0f; }},
        {"new seed", [](LilyLikeFlower& p) { p.randomSeed += 1.0f; }},
    };
    const auto check = [&](auto& plant, float headBelowTop) {
        plant.size = plant.maxSize;
        plant.update(state());
        ASSERT_NE(plant.flowerHeadId, 0u);
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            change.apply(plant);
            plant.size = plant.maxSize;
            plant.update(state());
            const vec2 expected =
                plant.stemPoint(plant.maxSize - headBelowTop, StemNoiseOffset(plant.randomSeed));
            const vec2 at = head(plant.flowerHeadId)->position;
            EXPECT_EQ(std::bit_cast<uint64_t>(at), std::bit_cast<uint64_t>(expected));
        }
    };
    check(last<Lily>(T::Lily), Lily::kKind.headBelowTop);
    check(last<Orchid>(T::Orchid), Orchid::kKind.headBelowTop);
}

// Owners keep the index their head stood at to skip the search; what they find must be what the
// search finds, whatever has moved since.
TEST_F(FlowerHeadTest, AHeadFoundThroughAKeptIndexIsTheHeadOfTheIdWhateverMoved) {
    EntityVectorV2& heads = container(T::FlowerHead);
    std::vector<uint64_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(AddFlowerHead(state(), T::Daisy, 100 + i, 1.0f, vec2(static_cast<float>(i), 0.0f)));
    std::vector<int32_t> hints(ids.size(), -1);
    hints[1] = 5;      // another head's place
    hints[2] = 100000; // past the end
    hints[3] = -7;
    auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            FlowerHead* found = FindFlowerHead(state(), ids[k], hints[k]);
            EXPECT_EQ(found, FindFlowerHead(state(), ids[k])) << "head " << ids[k];
            if (found != nullptr)
                EXPECT_EQ(heads.idAtIndexOrZero(hints[k]), ids[k]) << "the hint follows head " << ids[k];
            else
                EXPECT_EQ(hints[k], -1);
        }
        int32_t none = 3;
        EXPECT_EQ(FindFlowerHead(state(), 0, none), nullptr);
        EXPECT_EQ(FindFlowerHead(state(), 999999, none), nullptr);
    };
    agree("fresh");
    // Removals at once move the last heads into the holes; the kept indices now name other heads.
    heads.deleteEntityWithId<FlowerHead>(ids[0]);
    heads.deleteEntityWithId<FlowerHead>(ids[4]);
    agree("after removals");
    ids.push_back(AddFlowerHead(state(), T::Daisy, 200, 1.0f, vec2(0.0f)));
    hints.push_back(0);
    FlowerHeadLink link{hints[6]};
    PlaceFlowerHead(state(), ids[6], link, vec2(7.0f, -3.0f));
    hints[6] = link.hint;
    EXPECT_EQ(head(ids[6])->position, vec2(7.0f, -3.0f));
    agree("after an addition");
}

// An owner leaves out the lookup while its head stands where it put it last. Here a test stands in
// for a writer that does not exist in the game, moving the head behind the owner's back, so a kept
// placement shows as the head left where that writer put it.
TEST_F(FlowerHeadTest, AHeadIsPutAgainUnlessTheSameOwnerLinkPutItAtTheSamePointSinceTheLastReset) {
    const uint64_t id = AddFlowerHead(state(), T::Daisy, 100, 1.0f, vec2(0.0f));
    const uint64_t other = AddFlowerHead(state(), T::Daisy, 101, 1.0f, vec2(0.0f));
    const vec2 away(-50.0f, -50.0f);
    struct Case {
        const char* name;
        vec2 first;
        vec2 second;
        bool otherHead; // the second placement names another head through the same link
        bool reset;     // a container is read afresh or destroyed between the placements
        bool kept;
    };
    const Case cases[] = {
        {"the same point", vec2(3.0f, -4.0f), vec2(3.0f, -4.0f), false, false, true},
        {"another point", vec2(3.0f, -4.0f), vec2(3.0f, -5.0f), false, false, false},
        {"zero of the other sign", vec2(0.0f, -4.0f), vec2(-0.0f, -4.0f), false, false, false},
        {"another head", vec2(3.0f, -4.0f), vec2(3.0f, -4.0f), true, false, false},
        {"after a reset", vec2(3.0f, -4.0f), vec2(3.0f, -4.0f), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowerHeadLink link;
        PlaceFlowerHead(state(), id, link, c.first);
        ASSERT_EQ(head(id)->position, c.first);
        head(id)->position = away;
        head(other)->position = away;
        if (c.reset) CountContainerReset();
        const uint64_t second = c.otherHead ? other : id;
        PlaceFlowerHead(state(), second, link, c.second);
        const vec2 now = head(second)->position;
        const vec2 expected = c.kept ? away : c.second;
        EXPECT_EQ(std::bit_cast<uint32_t>(now.x), std::bit_cast<uint32_t>(expected.x));
        EXPECT_EQ(now.y, expected.y);
    }
}

TEST_F(FlowerHeadTest, AHeadFollowsItsOwnerAndItsInsectThroughTheirContainersMoves) {
    for (float x : {-300.0f, 0.0f, 300.0f})
        SpawnDaisy(state(), false, vec2(x, 0.0f), 0.0f);
    step();
    const uint64_t firstHead = plant<Daisy>(T::Daisy, 0).flowerHeadEntityId;
    const uint64_t lastHead = plant<Daisy>(T::Daisy, 2).flowerHeadEntityId;
    const uint64_t middleDaisy = idOf(T::Daisy, plant<Daisy>(T::Daisy, 1));
    // Any kind with entities stands in for the insect: the claim only asks whether it is still there.
    head(lastHead)->targetedByEntityType = T::Daisy;
    head(lastHead)->targetedByEntityId = middleDaisy;
    step();
    ASSERT_FALSE(head(lastHead)->isFree());

    // Removing the first daisy at once moves the last one into its place.
    EntityTypeRecord& daisies = state().entityTypeRecord(T::Daisy);
    ASSERT_TRUE(daisies.removeEntity(&plant<Daisy>(T::Daisy, 0), true));
    step();
    EXPECT_TRUE(head(firstHead) == nullptr || container(T::FlowerHead).entityIsMarkedForDeletion(firstHead))
        << "its owner is gone";
    ASSERT_NE(head(lastHead), nullptr);
    EXPECT_FALSE(head(lastHead)->isFree()) << "the insect is still there, at another index";
    EXPECT_FALSE(container(T::FlowerHead).entityIsMarkedForDeletion(lastHead)) << "so is the owner";

    ASSERT_TRUE(daisies.removeEntity(&container(T::Daisy).entityWithId<Daisy>(middleDaisy), true));
    step();
    EXPECT_TRUE(head(lastHead)->isFree());
    EXPECT_EQ(head(firstHead), nullptr);
    EXPECT_EQ(count(T::FlowerHead), 1);
}

// The pass looks up only the owners of the heads added since it last found every owner, while none
// of the containers involved has lost an entity: a head whose owner is gone after quiet steps goes
// at the next step, whatever else came or went so that the counts stand as they stood.
TEST_F(FlowerHeadTest, AHeadWithoutItsOwnerAfterQuietStepsIsGoneAfterTheNextStep) {
    enum class Change { OwnerRemoved, OwnerReplacedByAnotherOfItsKind, OrphanMovedIntoAnEarlierPlace };
    for (const Change change : {Change::OwnerRemoved, Change::OwnerReplacedByAnotherOfItsKind,
                                Change::OrphanMovedIntoAnEarlierPlace}) {
        SCOPED_TRACE(static_cast<int>(change));
        MeadowTestWorld meadow;
        meadow.startAt(0.4f);
        for (float x : {-300.0f, 0.0f, 300.0f})
            SpawnPoppy(meadow.state(), false, vec2(x, 0.0f), 0.0f);
        meadow.run(4);
        EntityVectorV2& heads = meadow.container(T::FlowerHead);
        const uint64_t keptHead = meadow.plant<Poppy>(T::Poppy, 2).flowerHeadEntityId;
        EntityTypeRecord& poppies = meadow.state().entityTypeRecord(T::Poppy);
        uint64_t doomed = 0;
        if (change == Change::OrphanMovedIntoAnEarlierPlace) {
            // A head naming a poppy that never was, added last; the first head's removal moves it first.
            doomed = AddFlowerHead(meadow.state(), T::Poppy, 999999, 1.0f, vec2(0.0f));
            heads.deleteEntityWithId<FlowerHead>(heads.idAtIndexOrZero(0));
            ASSERT_EQ(heads.idAtIndexOrZero(0), doomed);
        } else {
            doomed = meadow.plant<Poppy>(T::Poppy, 0).flowerHeadEntityId;
            ASSERT_TRUE(poppies.removeEntity(&meadow.plant<Poppy>(T::Poppy, 0), true));
        }
        if (change == Change::OwnerReplacedByAnotherOfItsKind) {
            SpawnPoppy(meadow.state(), false, vec2(900.0f, 0.0f), 0.0f);
            ASSERT_EQ(meadow.count(T::Poppy), 3) << "as many poppies as before";
        }
        // Marked by the heads' pass, and gone with the step's removals.
        meadow.step();
        EXPECT_EQ(meadow.head(doomed), nullptr);
        EXPECT_NE(meadow.head(keptHead), nullptr);
    }
}

} // namespace
} // namespace Process::testing
