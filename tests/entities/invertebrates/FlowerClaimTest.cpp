// The flower visitors' claims on flower heads: one insect's claim is never freed by another, the claim of
// an insect that dies or is erased is freed so others can drink there, and the pay of a visit is booked
// for the plant (or the seed's tree) that carries the flower.
#include "entities/invertebrates/FlowerClaim.h"
#include "entities/invertebrates/FlowerVisitorWorld.h"

#include "entities/AnimalKit.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/trees/Seed.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

using T = EntityType;

class FlowerClaimTest : public FlowerVisitorTest {};

TEST_F(FlowerClaimTest, AClaimIsFreedOnlyByTheInsectThatHoldsIt) {
    const uint64_t headId = daisyAt(0.0f);
    FlowerHead& h = head(headId);
    EXPECT_TRUE(ClaimFlowerHead(h, T::Bumblebee, 4));
    EXPECT_TRUE(ClaimFlowerHead(h, T::Bumblebee, 4)) << "claiming one's own again is fine";
    EXPECT_FALSE(ClaimFlowerHead(h, T::Butterfly, 4));
    EXPECT_FALSE(ClaimFlowerHead(h, T::Bumblebee, 5));
    EXPECT_FALSE(ReleaseFlowerHead(state.world, headId, T::Butterfly, 4)) << "another kind's claim stays";
    EXPECT_FALSE(ReleaseFlowerHead(state.world, headId, T::Bumblebee, 5)) << "another bee's claim stays";
    EXPECT_FALSE(ReleaseFlowerHead(state.world, 999, T::Bumblebee, 4)) << "a head that is gone";
    EXPECT_EQ(head(headId).targetedByEntityId, 4u);
    EXPECT_TRUE(ReleaseFlowerHead(state.world, headId, T::Bumblebee, 4));
    EXPECT_TRUE(head(headId).isFree());
}

// Each visitor holding a flower is taken away as the game takes it: by the eraser, or by a hunter through
// its kind's record. Within two steps the flower is free and another bee drinks there.
TEST(FlowerClaimGoneTest, TheClaimOfAnInsectThatIsEatenOrErasedIsFreedAndAnotherBeeTakesTheFlower) {
    struct Case {
        const char* what;
        T kind;
        bool eraser;
    };
    for (const Case c :
         {Case{"an erased bumblebee", T::Bumblebee, true}, Case{"an eaten bumblebee", T::Bumblebee, false},
          Case{"an erased butterfly", T::Butterfly, true}, Case{"an eaten butterfly", T::Butterfly, false}}) {
        SCOPED_TRACE(c.what);
        FlowerVisitorWorld m;
        const uint64_t headId = m.daisyAt(0.0f);
        Entity* holder = nullptr;
        if (c.kind == T::Bumblebee) {
            Bumblebee& b = m.looseBee(vec2(-20.0f, -300.0f));
            m.searchNow(b);
            m.step();
            ASSERT_EQ(m.bee().currentState, Bumblebee::State::FlyingTowardsTarget);
            holder = &m.bee();
        } else {
            m.state.parameters.animals.butterfly.flyToFlowerTimeSpan = vec2(0.5f, 0.5f);
            Butterfly& b = m.looseButterfly(vec2(0.0f, -300.0f));
            b.idleDuration = 0.0f;
            b.lastStateSwitchTime = m.state.world.t - 1.0f;
            ASSERT_TRUE(
                m.stepUntil([&] { return m.butterfly().state == Butterfly::State::LandOnFlower; }, 60 * 5));
            holder = &m.butterfly();
        }
        ASSERT_EQ(m.head(headId).targetedByEntityType, c.kind);
        if (c.eraser) {
            Arm(m.state, T::Eraser);
            ASSERT_TRUE(holder->onClick(m.state, holder->position, false));
        } else {
            ASSERT_TRUE(m.state.entityTypeRecord(c.kind).removeEntity(holder, false));
        }
        m.run(2);
        EXPECT_EQ(m.count(c.kind), 0);
        EXPECT_TRUE(m.head(headId).isFree());

        Bumblebee& next = m.looseBee(vec2(30.0f, -300.0f));
        next.currentState = Bumblebee::State::FlyingAimlessly;
        next.searchForFlower(m.state);
        EXPECT_EQ(next.targetEntityId, headId) << "the flower is free for the next visitor";
    }
}

// The pay of a visit: the multiplier and the evolution, and whom it is booked for.
TEST_F(FlowerClaimTest, AVisitIsBookedForThePlantOrTheTreeOfTheSeedThatCarriesTheFlower) {
    const uint64_t daisyHead = daisyAt(0.0f);
    FlowerHead& daisy = head(daisyHead);
    daisy.pointMultiplier = 2.0f;
    NectarVisit visit = NectarOf(state, daisy, 4.0f);
    EXPECT_EQ(visit.amount, 8);
    EXPECT_EQ(visit.bookedFor, T::Daisy);
    state.settings.evolutions.insert(Evolution::MorePointsFromNectar);
    EXPECT_EQ(NectarOf(state, daisy, 4.0f).amount, 16);
    EXPECT_EQ(NectarOf(state, daisy, 2.3f).amount, 9) << "truncated after the multiplication";

    Seed& seed = container(T::Seed).addEntity<Seed>();
    seed.treeEntityType = T::Rowan;
    const uint64_t seedId = container(T::Seed).lastEntityId();
    // The new head may move the daisy's in memory: heads are looked up again below.
    const uint64_t onSeed = AddFlowerHead(state, T::Seed, seedId, 1.0f, vec2(0.0f, -200.0f));
    EXPECT_EQ(NectarOf(state, head(onSeed), 4.0f).bookedFor, T::Rowan);
    container(T::Seed).clear<Seed>();
    EXPECT_EQ(NectarOf(state, head(onSeed), 4.0f).bookedFor, T::Seed) << "the seed is gone";
}

} // namespace
} // namespace Process::testing
