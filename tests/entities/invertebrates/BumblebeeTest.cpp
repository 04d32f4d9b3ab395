// Bumblebees through the real simulation step: a bee claims a free flower head within reach, flies to
// it, drinks two seconds and is paid the nectar points times the flower's multiplier (doubled with the
// nectar evolution), then frees the head; a claimed head is never chosen; winter cuts a visit short and
// frees the head; a head that goes sends the bee back to its drift; the drawing leaves the shared mesh as
// it is; and bees read back from a save as they were written.
#include "entities/invertebrates/FlowerVisitorWorld.h"

#include "animation/Mesh.h"
#include "container/EntityVectorJson.h"
#include "entities/terrain/PlacingWorld.h"
#include "serialization/JsonValues.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

namespace Process::testing {
namespace {

using T = EntityType;
using BeeState = Bumblebee::State;

class BumblebeeTest : public FlowerVisitorTest {};

// The nectar award: whole nectar points, times the head's multiplier, times 2 with the evolution.
TEST(BumblebeeVisitTest, ABeeClaimsAFlowerDrinksTwoSecondsAndIsPaidTheNectarTimesTheMultiplier) {
    struct Case {
        float nectarPoints;
        float multiplier;
        bool evolution;
        int paid;
    };
    for (const Case c : {Case{4.0f, 2.0f, true, 16}, Case{4.9f, 2.0f, true, 16}, Case{4.0f, 2.0f, false, 8},
                         Case{4.0f, 5.0f, false, 20}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.nectarPoints << " x " << c.multiplier << " evolution " << c.evolution);
        FlowerVisitorWorld m;
        GameWorld& world = m.state.world;
        m.state.parameters.animals.bumblebee.nectarPoints = c.nectarPoints;
        if (c.evolution) m.state.settings.evolutions.insert(Evolution::MorePointsFromNectar);
        const uint64_t headId = m.daisyAt(100.0f);
        m.head(headId).pointMultiplier = c.multiplier;
        m.searchNow(m.looseBee(vec2(-50.0f, -300.0f)));
        world.balancePoints = 0;
        m.step();
        ASSERT_EQ(m.bee().currentState, BeeState::FlyingTowardsTarget)
            << "the one flower within 200 is chosen";
        EXPECT_EQ(m.bee().targetEntityType, T::FlowerHead);
        EXPECT_EQ(m.bee().targetEntityId, headId);
        EXPECT_EQ(m.head(headId).targetedByEntityType, T::Bumblebee) << "and claimed at once";
        EXPECT_EQ(m.head(headId).targetedByEntityId, m.beeId());

        ASSERT_TRUE(m.stepUntil([&] { return m.bee().currentState == BeeState::Eating; }, 60 * 10));
        m.step(); // the visit's first step marks its start
        const float visitStart = m.bee().lastStateSwitchT;
        EXPECT_EQ(m.bee().position, m.head(headId).position) << "it sits on the blossom";
        EXPECT_EQ(world.balancePoints, 0);

        ASSERT_TRUE(m.stepUntil([&] { return m.bee().currentState != BeeState::Eating; }, 60 * 4));
        EXPECT_GT(world.t - visitStart, Bumblebee::kVisitSeconds - 2.0f * m.state.stepLength);
        EXPECT_EQ(m.bee().currentState, BeeState::FlyingAimlessly);
        EXPECT_EQ(world.balancePoints, c.paid);
        EXPECT_EQ(m.paid(T::Bumblebee, T::Daisy), c.paid) << "booked as nectar from a daisy";
        EXPECT_TRUE(m.head(headId).isFree()) << "the head is free again";
        EXPECT_EQ(m.bee().targetEntityType, T::None);
    }
}

// A claimed head (by another bee, or by a butterfly) and a head beyond 200 are passed over; two bees
// never share one flower.
TEST_F(BumblebeeTest, AClaimedFlowerIsNeverChosenAndTwoBeesNeverShareOne) {
    const uint64_t shared = daisyAt(0.0f);
    const uint64_t butterflyHeld = daisyAt(-1000.0f);
    daisyAt(1201.0f); // 201 from the bee at 1000
    ASSERT_TRUE(state.entityTypeRecord(T::Butterfly).spawn(state, false, vec2(0.0f), 0.0f));
    head(butterflyHeld).targetedByEntityType = T::Butterfly;
    head(butterflyHeld).targetedByEntityId = butterflyId();
    Bumblebee& first = looseBee(vec2(-100.0f, -300.0f));
    first.searchForFlower(state);
    ASSERT_EQ(bee(0).currentState, BeeState::FlyingTowardsTarget);
    for (const float x : {100.0f, -1000.0f, 1000.0f}) {
        Bumblebee& other = looseBee(vec2(x, -300.0f));
        other.currentState = BeeState::FlyingAimlessly;
        other.searchForFlower(state);
        EXPECT_EQ(other.currentState, BeeState::FlyingAimlessly) << "at x = " << x;
        EXPECT_EQ(other.targetEntityType, T::None) << "at x = " << x;
    }
    EXPECT_EQ(head(shared).targetedByEntityId, beeId(0));
    EXPECT_EQ(head(butterflyHeld).targetedByEntityType, T::Butterfly)
        << "another visitor's claim is left alone";
}

// Winter while the bee flies to a flower or drinks at it: the head is freed at once, the bee rests
// unseen and unpaid, and flies again when the winter amount falls back under its threshold.
TEST_F(BumblebeeTest, WinterCutsAVisitShortFreesTheFlowerAndTheBeeRestsUnseen) {
    for (const BeeState cut : {BeeState::FlyingTowardsTarget, BeeState::Eating}) {
        SCOPED_TRACE(BumblebeeStateToString(cut));
        container(T::Bumblebee).clear<Bumblebee>();
        const uint64_t headId = daisyAt(100.0f);
        searchNow(looseBee(vec2(0.0f, -300.0f)));
        ASSERT_TRUE(stepUntil([&] { return bee().currentState == cut; }, 60 * 10));
        state.world.balancePoints = 0;
        bee().maxWinterAmount = -1.0f; // any winter amount is above it
        step();
        EXPECT_EQ(bee().currentState, BeeState::Hibernate);
        EXPECT_TRUE(head(headId).isFree());
        EXPECT_EQ(bee().targetEntityType, T::None);
        EXPECT_EQ(bee().boundsMin, bee().boundsMax) << "out of sight and out of reach";
        run(60 * 3);
        EXPECT_EQ(state.world.balancePoints, 0) << "the visit is not finished";
        bee().maxWinterAmount = 1.0f;
        run(2);
        EXPECT_EQ(bee().currentState, BeeState::FlyingAimlessly);
        EXPECT_NE(bee().boundsMin, bee().boundsMax);
    }
    // A bee set loose by its spawn rests whenever there is winter at all.
    EXPECT_EQ(looseBee(vec2(0.0f, -300.0f)).maxWinterAmount, 0.0f);
}

TEST_F(BumblebeeTest, AFlowerThatGoesDuringTheFlightSendsTheBeeBackToItsDriftAndItSearchesLater) {
    daisyAt(100.0f);
    searchNow(looseBee(vec2(-50.0f, -300.0f)));
    step();
    ASSERT_EQ(bee().currentState, BeeState::FlyingTowardsTarget);
    container(T::Daisy).clear<Daisy>();
    container(T::FlowerHead).clear<FlowerHead>();
    run(2);
    EXPECT_EQ(bee().currentState, BeeState::FlyingAimlessly);
    const float waits = bee().nextHuntT - state.world.t;
    EXPECT_GE(waits, 3.0f - 3.0f * state.stepLength)
        << "the first search of a new drift comes 3 to 5 s later";
    EXPECT_LE(waits, 5.0f);
}

// A hovered bee is drawn lighter, its colours worked out while drawing: the shared mesh every bee draws
// from is left exactly as it was. The wing triangle is see-through every other frame.
TEST_F(BumblebeeTest, DrawingAHoveredBeeLeavesTheSharedMeshUnchanged) {
    HeadlessGui gui;
    lookAt(vec2(0.0f, -300.0f), 1.0f);
    Bumblebee& b = looseBee(vec2(0.0f, -300.0f));
    b.currentState = BeeState::FlyingAimlessly;
    step();
    const Mesh& shared = state.loadMesh(Bumblebee::kMeshFile, 1.0f);
    ASSERT_GT(shared.triangles.size(), static_cast<std::size_t>(Bumblebee::kWingTriangle));
    const Mesh before = shared;

    const auto drawn = [&](bool hovered) {
        state.hoveredType = hovered ? T::Bumblebee : T::None;
        state.hoveredId = hovered ? beeId() : 0;
        bee().lastWingSwitchTime = state.world.t; // the wing keeps its phase this frame
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        bee().render(state, list);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + first,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    };
    bee().renderWings = false;
    const std::vector<ImDrawVert> plain = drawn(false);
    const std::vector<ImDrawVert> hovered = drawn(true);
    EXPECT_EQ(shared, before) << "vertices, triangles and their colours, joints and pose are untouched";
    EXPECT_EQ(shared.triangles.front().color, before.triangles.front().color);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain.size(), hovered.size());
    int lighter = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const ImU32 a = plain[i].col;
        const ImU32 h = hovered[i].col;
        if ((h & 0xFF) > (a & 0xFF) || ((h >> 8) & 0xFF) > ((a >> 8) & 0xFF)) ++lighter;
    }
    EXPECT_GT(lighter, static_cast<int>(plain.size()) / 2) << "the hovered bee is lighter";

    bee().renderWings = true;
    const std::vector<ImDrawVert> wingless = drawn(false);
    int clear = 0;
    for (const ImDrawVert& v : wingless)
        clear += (v.col >> IM_COL32_A_SHIFT) == 0 ? 1 : 0;
    EXPECT_GE(clear, 3) << "the wing triangle is drawn see-through";
    EXPECT_EQ(shared, before);
}

TEST_F(BumblebeeTest, BeesInEveryStateReadBackEqualAndUnknownStatesReadAsNone) {
    daisyAt(100.0f);
    for (const float x : {-1000.0f, 50.0f, 1500.0f})
        looseBee(vec2(x, -300.0f));
    searchNow(bee(1));
    run(60 * 3);
    bee(0).currentState = BeeState::Hibernate;
    bee(2).speedTowardsTarget = 150.0f;
    const std::string saved = SavedContainerText(*this, T::Bumblebee);
    EXPECT_NE(saved.find("\"targetEntityType\""), std::string::npos);
    EXPECT_EQ(saved.find("\"spiderWebId\""), std::string::npos) << "no web holds a bumblebee";
    EXPECT_EQ(saved.find("\"targetAnchorPoint\""), std::string::npos);

    FlowerVisitorWorld other;
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(saved, document), "");
    EntityVectorV2& copies = other.container(T::Bumblebee);
    ASSERT_EQ(ReadContainerJSON(copies, document, other.game()), "");
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(SavedContainerText(other, T::Bumblebee), saved);
    EXPECT_EQ(copies.at<Bumblebee>(0).currentState, BeeState::Hibernate);

    EXPECT_EQ(BumblebeeStateFromString("SuckingBlood"), BeeState::None) << "a mosquito's state";
    EXPECT_EQ(BumblebeeStateFromString("StuckInSpiderWeb"), BeeState::None);
    EXPECT_STREQ(BumblebeeStateToString(static_cast<BeeState>(7)), "Unknown");
}

// A saved target that is not a living flower head is dropped when the world is read.
TEST_F(BumblebeeTest, AfterLoadingATargetThatIsNoLivingFlowerHeadIsDropped) {
    const uint64_t headId = daisyAt(100.0f);
    Bumblebee& kept = looseBee(vec2(0.0f, -300.0f));
    kept.targetEntityType = T::FlowerHead;
    kept.targetEntityId = headId;
    Bumblebee& wrongKind = looseBee(vec2(0.0f, -300.0f));
    wrongKind.targetEntityType = T::Daisy;
    wrongKind.targetEntityId = idOf(T::Daisy);
    Bumblebee& gone = looseBee(vec2(0.0f, -300.0f));
    gone.targetEntityType = T::FlowerHead;
    gone.targetEntityId = 999;
    CheckBumblebeesAfterLoading(state);
    EXPECT_EQ(bee(0).targetEntityId, headId);
    for (const int i : {1, 2}) {
        EXPECT_EQ(bee(i).targetEntityType, T::None) << i;
        EXPECT_EQ(bee(i).targetEntityId, 0u) << i;
    }
}

} // namespace
} // namespace Process::testing
