// Butterflies through the real simulation step: one bought comes in above the flower nearest the view's
// centre; it rests, picks the nearest free flower of its habitat, hovers above one another visitor holds,
// claims it, lands and is paid the nectar points times the flower's multiplier when it came to rest
// close enough, then frees the flower; it is gone in winter (letting go of its flower) and is placed anew
// in spring; only the eraser takes it, in a box that grows as the view zooms out; it is drawn mirrored
// to its flight in its own colour; and butterflies read back from a save as they were written.
#include "entities/invertebrates/FlowerVisitorWorld.h"

#include "animation/Mesh.h"
#include "container/EntityVectorJson.h"
#include "entities/AnimalKit.h"
#include "entities/terrain/PlacingWorld.h"
#include "parameters/Path.h"
#include "registry/TypeRegistration.h"
#include "serialization/JsonValues.h"
#include "view/RendererLayers.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;
using FlyState = Butterfly::State;

class ButterflyTest : public FlowerVisitorTest {
  protected:
    ButterflyParameters& values = state.parameters.animals.butterfly;

    ButterflyTest() {
        // Short, fixed timers keep each visit within a few seconds.
        values.flyToFlowerTimeSpan = vec2(1.0f, 1.0f);
        values.landOnFlowerTimeSpan = vec2(3.0f, 3.0f);
        values.idleTimeSpan = vec2(30.0f, 30.0f);
    }
    // A bumblebee resting out of the way, whose id holds a claim in these tests (a claim whose insect is
    // gone would be freed by the head).
    uint64_t restingBee() {
        looseBee(vec2(-2500.0f, -300.0f)).maxWinterAmount = -1.0f;
        return beeId(count(T::Bumblebee) - 1);
    }
    void claimFor(uint64_t headId, uint64_t beeId) {
        head(headId).targetedByEntityType = T::Bumblebee;
        head(headId).targetedByEntityId = beeId;
    }
    // The butterfly searches in its next step.
    void searchNow(Butterfly& b) {
        b.state = FlyState::Idle;
        b.lastStateSwitchTime = state.world.t - 1.0f;
        b.idleDuration = 0.0f;
    }
};

TEST_F(ButterflyTest, OneBoughtComesInAboveTheFlowerNearestTheViewsCentreOrAroundTheCentreWithoutFlowers) {
    state.world.cameraCenter = vec2(-2000.0f, -500.0f);
    ASSERT_TRUE(state.entityTypeRecord(T::Butterfly).spawn(state, true, vec2(0.0f), 0.0f));
    EXPECT_LE(std::abs(butterfly().position.x + 2000.0f), 300.0f);
    EXPECT_LE(butterfly().position.y, -500.0f - 100.0f);
    EXPECT_GE(butterfly().position.y, -500.0f - 400.0f);

    const uint64_t nearCentre = daisyAt(500.0f);
    daisyAt(-1500.0f);
    daisyAt(2500.0f);
    daisyAt(3100.0f); // outside the habitat
    state.world.cameraCenter = vec2(800.0f, -500.0f);
    const vec2 flower = head(nearCentre).position;
    ASSERT_TRUE(state.entityTypeRecord(T::Butterfly).spawn(state, true, vec2(0.0f), 0.0f));
    const Butterfly& b = butterfly(1);
    EXPECT_LE(std::abs(b.position.x - flower.x), 300.0f);
    EXPECT_GE(flower.y - b.position.y, 100.0f);
    EXPECT_LE(flower.y - b.position.y, 400.0f);
    EXPECT_EQ(b.idlePosition, b.position);
    EXPECT_EQ(b.state, FlyState::Idle);
    EXPECT_GE(b.maxWinterAmount, 0.1f);
    EXPECT_LT(b.maxWinterAmount, 0.4f);
    EXPECT_GE(b.minYearProgress, state.springStart);
    EXPECT_LT(b.minYearProgress, state.springStart + 0.05f);
}

// The whole visit: the nearest free flower of the habitat is chosen (not a nearer claimed one), it
// hovers 200 above it, claims it, lands and is paid 10 × 5 at a daisy, booked for the daisy.
TEST_F(ButterflyTest, ItPicksTheNearestFreeFlowerLandsOnItAndIsPaidTheNectarTimesTheMultiplier) {
    const uint64_t claimed = daisyAt(20.0f);
    const uint64_t nearest = daisyAt(-150.0f);
    daisyAt(400.0f);
    daisyAt(-3050.0f); // outside the habitat
    claimFor(claimed, restingBee());
    run(60); // the daisies grow a little
    searchNow(looseButterfly(vec2(0.0f, -300.0f)));
    state.world.balancePoints = 0;
    step();
    ASSERT_EQ(butterfly().state, FlyState::FlyToFlower);
    EXPECT_EQ(butterfly().targetFlowerHeadId, nearest);
    EXPECT_TRUE(head(nearest).isFree()) << "not claimed before it gets there";

    ASSERT_TRUE(stepUntil([&] { return butterfly().state == FlyState::LandOnFlower; }, 60 * 5));
    EXPECT_EQ(head(nearest).targetedByEntityType, T::Butterfly);
    EXPECT_EQ(head(nearest).targetedByEntityId, butterflyId());
    ASSERT_TRUE(stepUntil([&] { return butterfly().state == FlyState::Idle; }, 60 * 5));
    const vec2 landing = head(nearest).position - vec2(0.0f, 10.0f);
    EXPECT_LT(glm::length(butterfly().position - landing), 10.0f);
    EXPECT_EQ(state.world.balancePoints, 50);
    EXPECT_EQ(paid(T::Butterfly, T::Daisy), 50);
    EXPECT_TRUE(head(nearest).isFree());
    EXPECT_EQ(butterfly().idleDuration, 30.0f);
    const float above = butterfly().position.y - butterfly().idlePosition.y;
    EXPECT_GE(above, 100.0f) << "its new resting point is 100 to 400 above where it fed";
    EXPECT_LE(above, 400.0f);
}

// Reaching a flower another visitor holds, it hovers 200 above it until the flower is free.
TEST_F(ButterflyTest, AtAFlowerAnotherVisitorHoldsItHoversAboveUntilTheFlowerIsFree) {
    const uint64_t only = daisyAt(0.0f);
    searchNow(looseButterfly(vec2(0.0f, -300.0f)));
    step();
    ASSERT_EQ(butterfly().state, FlyState::FlyToFlower);
    claimFor(only, restingBee());
    run(60 * 4);
    EXPECT_EQ(butterfly().state, FlyState::FlyToFlower);
    EXPECT_EQ(head(only).targetedByEntityType, T::Bumblebee) << "the other's claim stands";
    head(only).targetedByEntityType = T::None;
    head(only).targetedByEntityId = 0;
    step();
    EXPECT_EQ(butterfly().state, FlyState::LandOnFlower);
    EXPECT_EQ(head(only).targetedByEntityType, T::Butterfly);
}

TEST_F(ButterflyTest, ALandingThatEndsFartherThanTenFromTheFlowerPaysNothingButFreesIt) {
    const uint64_t only = daisyAt(0.0f);
    searchNow(looseButterfly(vec2(0.0f, -300.0f)));
    ASSERT_TRUE(stepUntil([&] { return butterfly().state == FlyState::LandOnFlower; }, 60 * 5));
    // It hangs where it is, 200 above the flower, until the landing's time is up.
    values.landSeekFactor = 0.0f;
    values.landDragFactor = 0.0f;
    state.world.balancePoints = 0;
    ASSERT_TRUE(stepUntil([&] { return butterfly().state == FlyState::Idle; }, 60 * 5));
    EXPECT_EQ(state.world.balancePoints, 0);
    EXPECT_TRUE(head(only).isFree());
}

// Winter: gone (no bounds) and its flower free at once; still gone before its own moment of spring;
// then placed anew above a flower, the same butterfly with a new year.
TEST_F(ButterflyTest, ItIsGoneInWinterFreeingItsFlowerAndIsPlacedAnewAboveAFlowerInSpring) {
    const uint64_t only = daisyAt(0.0f);
    searchNow(looseButterfly(vec2(0.0f, -300.0f)));
    ASSERT_TRUE(stepUntil([&] { return butterfly().state == FlyState::LandOnFlower; }, 60 * 5));
    const uint64_t id = butterflyId();
    butterfly().maxWinterAmount = -1.0f; // any winter amount is above it
    step();
    EXPECT_TRUE(IsHidden(butterfly()));
    EXPECT_TRUE(head(only).isFree()) << "a butterfly gone for the winter holds no flower";
    Arm(state, T::Eraser);
    EXPECT_FALSE(butterfly().onClick(state, butterfly().position, true)) << "nothing to click";

    butterfly().maxWinterAmount = 1.0f;
    butterfly().minYearProgress = state.yearPhase + 0.3f;
    run(10);
    EXPECT_TRUE(IsHidden(butterfly())) << "not before its own moment of spring";
    butterfly().minYearProgress = 0.0f;
    step();
    ASSERT_FALSE(IsHidden(butterfly()));
    EXPECT_EQ(butterflyId(), id);
    EXPECT_EQ(butterfly().state, FlyState::Idle);
    EXPECT_EQ(butterfly().targetFlowerHeadId, 0u);
    const vec2 flower = head(only).position;
    EXPECT_LE(std::abs(butterfly().position.x - flower.x), 300.0f + 5.0f);
    EXPECT_GE(flower.y - butterfly().position.y, 90.0f)
        << "100 to 400 above the flower, less a step's flight";
    EXPECT_GE(butterfly().minYearProgress, state.springStart);
    EXPECT_LT(butterfly().maxWinterAmount, 0.4f);
}

// Only the eraser takes a butterfly, within 40 of it at a zoom of 1 and closer, 40 / zoom further out.
TEST_F(ButterflyTest, OnlyTheEraserTakesItInABoxThatGrowsAsTheViewZoomsOut) {
    Butterfly& b = looseButterfly(vec2(0.0f, -300.0f));
    EXPECT_FALSE(b.onClick(state, b.position, false)) << "without the eraser the click passes through";
    Arm(state, T::Eraser);
    struct Case {
        float scale;
        float reach;
    };
    for (const Case c : {Case{1.0f, 40.0f}, Case{2.5f, 40.0f}, Case{0.5f, 80.0f}}) {
        SCOPED_TRACE(c.scale);
        state.world.cameraScale = c.scale;
        EXPECT_TRUE(butterfly().onClick(state, butterfly().position + vec2(c.reach - 1.0f, 0.0f), true));
        EXPECT_FALSE(butterfly().onClick(state, butterfly().position + vec2(0.0f, c.reach + 1.0f), true));
    }
    state.world.cameraScale = 1.0f;
    const int before = state.entityInfo(T::Butterfly)->dynamicInfo.unlockedCount;
    EXPECT_TRUE(butterfly().onClick(state, butterfly().position, false));
    EXPECT_TRUE(container(T::Butterfly).entityIsMarkedForDeletion(butterflyId()));
    EXPECT_EQ(state.entityInfo(T::Butterfly)->dynamicInfo.unlockedCount, before - 1);
    step();
    EXPECT_EQ(count(T::Butterfly), 0);
}

// Drawn from the shared mesh at a quarter of its size, facing the way it flies (mirrored when its x did
// not grow), its wings in its own colour of the gradient; hovered, the figure is drawn once more.
TEST_F(ButterflyTest, ItIsDrawnMirroredToItsFlightInItsOwnColourAndOnceMoreWhenHovered) {
    HeadlessGui gui;
    lookAt(vec2(0.0f, -300.0f), 1.0f);
    Butterfly& b = looseButterfly(vec2(0.0f, -300.0f));
    const auto drawn = [&](float lastX, bool hovered) {
        butterfly().lastPosition = vec2(lastX, butterfly().position.y);
        state.hoveredType = hovered ? T::Butterfly : T::None;
        state.hoveredId = hovered ? butterflyId() : 0;
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        DrawButterflies(state, list, DrawPass{});
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + first,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    };
    const std::vector<ImDrawVert> right = drawn(b.position.x - 5.0f, false);
    const std::vector<ImDrawVert> left = drawn(b.position.x + 5.0f, false);
    ASSERT_FALSE(right.empty());
    ASSERT_EQ(right.size(), left.size());
    // The corners come in another order once mirrored (the winding is kept), so the sides are compared
    // as sorted offsets from the butterfly.
    const float centreX = state.worldToScreen(b.position).x;
    std::vector<float> rightOffsets;
    std::vector<float> leftOffsets;
    for (std::size_t i = 0; i < right.size(); ++i) {
        rightOffsets.push_back(right[i].pos.x - centreX);
        leftOffsets.push_back(centreX - left[i].pos.x);
    }
    std::sort(rightOffsets.begin(), rightOffsets.end());
    std::sort(leftOffsets.begin(), leftOffsets.end());
    float mirrored = 0.0f;
    for (std::size_t i = 0; i < rightOffsets.size(); ++i)
        mirrored = std::max(mirrored, std::abs(rightOffsets[i] - leftOffsets[i]));
    EXPECT_LT(mirrored, 0.05f) << "flying left is flying right mirrored about the butterfly";
    EXPECT_GT(rightOffsets.back(), 1.0f) << "and it is not drawn as a point";

    const ImU32 own = PackColor(EvaluateGradient(values.color, b.noiseOffsetX / 30.0f));
    int inOwnColour = 0;
    for (const ImDrawVert& v : right)
        inOwnColour += v.col == own ? 1 : 0;
    EXPECT_GE(inOwnColour, 6) << "the fore wing's two triangles";

    const std::vector<ImDrawVert> hovered = drawn(b.position.x - 5.0f, true);
    ASSERT_EQ(hovered.size(), 2 * right.size());
    // The tint is a second pass over the whole figure: the plain figure first, then every triangle again
    // in the faint white, so the tint lies over the wings rather than under the next triangle.
    for (std::size_t i = 0; i < right.size(); ++i) {
        EXPECT_EQ(hovered[i].col, right[i].col) << "vertex " << i;
        EXPECT_EQ(hovered[right.size() + i].col & 0x00FFFFFFu, 0x00FFFFFFu) << "vertex " << i;
        EXPECT_EQ(hovered[right.size() + i].pos.x, right[i].pos.x) << "vertex " << i;
    }
    const Mesh& shared = state.loadMesh(Butterfly::kMeshFile, 1.0f);
    EXPECT_LT(std::abs(shared.posedVertices.front().x), 100.0f) << "the posed mesh stays in mesh units";
}

TEST_F(ButterflyTest, ButterfliesInEveryStateReadBackEqualAndUnknownStatesReadAsIdle) {
    daisyAt(0.0f);
    daisyAt(600.0f);
    searchNow(looseButterfly(vec2(0.0f, -300.0f)));
    searchNow(looseButterfly(vec2(600.0f, -300.0f)));
    looseButterfly(vec2(-900.0f, -300.0f));
    ASSERT_TRUE(stepUntil([&] { return butterfly(0).state == FlyState::LandOnFlower; }, 60 * 5));
    butterfly(1).state = FlyState::FlyToFlower;
    Hide(butterfly(2));
    const std::string saved = SavedContainerText(*this, T::Butterfly);
    EXPECT_NE(saved.find("\"minYearProgress\""), std::string::npos);

    FlowerVisitorWorld other;
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(saved, document), "");
    EntityVectorV2& copies = other.container(T::Butterfly);
    ASSERT_EQ(ReadContainerJSON(copies, document, other.game()), "");
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(SavedContainerText(other, T::Butterfly), saved);
    EXPECT_EQ(copies.at<Butterfly>(0).state, FlyState::LandOnFlower);

    EXPECT_EQ(ButterflyStateFromString("Unknown"), FlyState::Idle);
    EXPECT_EQ(ButterflyStateFromString("Eating"), FlyState::Idle);
    EXPECT_STREQ(ButterflyStateToString(static_cast<FlyState>(4)), "Unknown");
}

} // namespace
} // namespace Process::testing
