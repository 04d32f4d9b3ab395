// The water louse in a pond, through the game's own step: it sinks from its alga to the bed, hops to
// the algae for a point each, manures the bed by the number of kinds that fertilise it, goes with its
// water, answers only the eraser and is drawn as a dot, a stroke or a small crustacean.
#include "entities/WaterLifeTestWorld.h"
#include "entities/terrain/Ground.h"
#include "gui/EntityPreview.h"
#include "model/EntityStats.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"
#include "widgets/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

// The three readings are running totals of what is booked for the louse, so a test that wants the
// effect of one step takes the value beforehand and compares, as the manuring test does with
// manuredBefore.
class WaterLouseTest : public WaterLifeFixture {
  protected:
    // What the lice earned from the algae: points, and how many awards.
    int algaePoints() { return booked(T::WaterLouse, BPHistoryType::BPGained, Activity::Eat); }
    // This counts bookings where algaePoints sums their points; the two agree only while each
    // landing pays exactly one point, which the first test relies on.
    int algaeAwards() { return booked(T::WaterLouse, BPHistoryType::NumberOf, Activity::Eat); }
    int manurings() { return booked(T::WaterLouse, BPHistoryType::NumberOf, Activity::Poop); }
};

TEST_F(WaterLouseTest, LiceSinkToTheBedAndHopToTheAlgaeForAPointAtEachLanding) {
    TreeGameState& s = state();
    // With no alga in the pond the spawn must report failure and leave the container empty, so the
    // four lice spawned later have indices 0 to 3.
    EXPECT_FALSE(WaterLouse::Spawn(s, false, vec2(0.0f), 0.0f)) << "no alga, no louse";
    EXPECT_EQ(count(T::WaterLouse), 0);

    algaeAt(-250.0f);
    algaeAt(250.0f);
    const int algae = count(T::GreenAlgae);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WaterLouse::Spawn(s, false, vec2(0.0f), 0.0f));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(louse(i).waterBodyId, lakeId());
        EXPECT_FALSE(louse(i).isOnGround) << "it starts swimming";
    }
    const int pointsBefore = world().balancePoints;

    // Both flags gather over every step, because a look at the end alone would miss a louse that
    // left the water for a moment. Height grows downwards from the surface at 0, so a y of 0 or
    // less means at or above the surface.
    bool everAboveSurface = false;
    bool everOnBed = false;
    for (int second = 0; second < 60; ++second) {
        for (int i = 0; i < 60; ++i) {
            step();
            // The count is read again on each pass, so the indexing stays in range even if a louse
            // vanishes; the loss itself then shows in the count check after the minute.
            for (int k = 0; k < count(T::WaterLouse); ++k) {
                everAboveSurface |= louse(k).position.y <= 0.0f;
                everOnBed |= louse(k).isOnGround;
            }
        }
    }
    EXPECT_EQ(count(T::WaterLouse), 4);
    EXPECT_FALSE(everAboveSurface) << "a louse never leaves the water upwards";
    EXPECT_TRUE(everOnBed);
    // The awards are a total over all four lice, so more than 3 means at least one a louse on
    // average.
    EXPECT_GT(algaeAwards(), 3) << "in a minute every louse reaches an alga";
    EXPECT_EQ(algaePoints(), algaeAwards()) << "one point a landing";
    // The balance may change by the algae points alone, so a second award for the same landing
    // under another activity would show here.
    EXPECT_EQ(world().balancePoints - pointsBefore, algaePoints());
    EXPECT_EQ(booked(T::GreenAlgae, BPHistoryType::NumberOf, Activity::Eat), algaeAwards())
        << "each award is booked to the algae too";
    EXPECT_EQ(count(T::GreenAlgae), algae) << "the algae are not harmed";
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(louse(k).position.x, kWest);
        EXPECT_LE(louse(k).position.x, kEast);
    }
}

TEST_F(WaterLouseTest, ABoughtLouseStartsOnTheAlgaNearestTheView) {
    algaeAt(-300.0f);
    algaeAt(300.0f);
    setView();
    // Seen from x = 260 the algae lie 560 and 40 away, so the one at 300 is the nearest.
    lookAt(vec2(260.0f, 0.0f), 1.0f);
    ASSERT_TRUE(WaterLouse::Spawn(state(), true, vec2(0.0f), 0.0f));
    const WaterLouse& l = louse();
    EXPECT_NEAR(l.position.x, 300.0f, 30.0f + 15.0f);
    EXPECT_LE(l.position.y, kBed);
    // The heading is taken from the way between lastPos and position; with the two equal, a new
    // louse has no false movement to turn towards.
    EXPECT_EQ(l.lastPos, l.position);
}

// Manuring sets the bed around the louse, 50 to either side, to the level its fertilising kinds give:
// one more level for every kind, the louse included, up to very rich, whatever the level was before.
TEST_F(WaterLouseTest, ManuringSetsTheBedByTheNumberOfFertilisingKinds) {
    // The level after counts the kinds around plus the louse: none around gives 1 and normal soil,
    // Deer gives 2 and rich, Deer and Moose give 3 and very rich, and a fourth kind stays at very
    // rich. The first case starts at very rich and must drop to normal, which shows that the level
    // is set and not merely raised.
    struct Case {
        std::set<T> aroundBefore;
        SoilNutrientLevel before;
        SoilNutrientLevel after;
    };
    const Case cases[] = {
        {{}, SoilNutrientLevel::VeryNutrientRich, SoilNutrientLevel::NutrientNormal},
        {{T::Deer}, SoilNutrientLevel::NutrientPoor, SoilNutrientLevel::NutrientRich},
        {{T::Deer, T::Moose}, SoilNutrientLevel::NutrientNormal, SoilNutrientLevel::VeryNutrientRich},
        {{T::Deer, T::Moose, T::Earthworm},
         SoilNutrientLevel::NutrientNormal,
         SoilNutrientLevel::VeryNutrientRich},
    };
    for (const Case& c : cases) {
        Ground& bed = ground();
        // One range over the whole bed replaces what the case before left, so every offset read
        // below starts from the same level and the same kinds.
        bed.soil = {SoilRange{c.aroundBefore, c.before, -1.0e6f, 1.0e6f}};
        WaterLouse& l = louseOnBed(0.0f, world().t - 1.0f); // due to jump
        // Soil ranges and groundOffset are measured along the bed's path and not in x, so the
        // distance belonging to x = 0 is looked up first and used for both the louse and the soil
        // readings.
        float offset = 0.0f;
        bed.path.pointAtXWithDistance(0.0f, offset);
        l.groundOffset = offset;
        // Eleven seconds is past the ten-second wait, and the jump is already due, so both
        // conditions hold and a single step is enough to manure.
        l.lastFertilizeTime = world().t - 11.0f;
        const int manuredBefore = manurings();
        step();

        EXPECT_EQ(manurings(), manuredBefore + 1);
        EXPECT_EQ(bed.soilTypeAt(offset), c.after) << c.aroundBefore.size() << " kinds around";
        EXPECT_EQ(bed.soilTypeAt(offset - 49.0f), c.after);
        EXPECT_EQ(bed.soilTypeAt(offset + 49.0f), c.after);
        EXPECT_EQ(bed.soilTypeAt(offset + 60.0f), c.before) << "only 50 to either side";
        std::set<T> expected = c.aroundBefore;
        expected.insert(T::WaterLouse);
        EXPECT_EQ(SoilFertilizersAt(bed.soil, offset), expected);

        // Within ten seconds of it, a jump manures nothing.
        WaterLouse& again = last<WaterLouse>(T::WaterLouse);
        // Only the ground flag and the jump time are put back. The time of the last manuring stays
        // as the step above left it, so the wait is what holds a second manuring back.
        again.isOnGround = true;
        again.nextJumpT = world().t - 1.0f;
        step();
        EXPECT_EQ(manurings(), manuredBefore + 1);
        container(T::WaterLouse).clear<WaterLouse>();
    }
}

TEST_F(WaterLouseTest, ALouseGoesWithItsWaterOrTakesAnotherThatHoldsIt) {
    louseOnBed(-300.0f);
    louseOnBed(300.0f);
    introduce(T::WaterLouse, 2);
    // A second pond holds the east louse only.
    addWater(100.0f, 480.0f, 50.0f, 100.0f);
    // The lake was there before the second pond, so it has index 0; once its deletion is processed
    // the pond takes that index, which the check on waterBodyId reads. The deletion is finished
    // before the step, so the lice find their old water already gone.
    container(T::WaterBody).markEntityForDeletion(0);
    container(T::WaterBody).processPendingDeletions<WaterBody>();
    step();
    ASSERT_EQ(count(T::WaterLouse), 1) << "the west louse had no water left";
    EXPECT_EQ(louse().position.x, 300.0f);
    EXPECT_EQ(louse().waterBodyId, container(T::WaterBody).idOfEntityAtIndex(0));
    EXPECT_EQ(introduced(T::WaterLouse), 1) << "the counters fall once for the louse gone";

    container(T::WaterBody).clear<WaterBody>();
    step();
    EXPECT_EQ(count(T::WaterLouse), 0);
    EXPECT_EQ(introduced(T::WaterLouse), 0);
}

TEST_F(WaterLouseTest, DroppedByTheMoveToolItSinksFromTheSurfaceAndLandsInsideItsLake) {
    TreeGameState& s = state();
    WaterLouse& l = louseOnBed(0.0f);
    // A leftover target is planted so that the check for 0 shows setPosition clearing it.
    l.targetAlgaeId = 99;
    l.setPosition(s, vec2(480.0f, -200.0f)); // over the lake near its east shore, in the air
    EXPECT_EQ(l.position, vec2(480.0f, 0.0f)) << "put on the surface, not above it";
    EXPECT_EQ(l.waterBodyId, lakeId());
    EXPECT_EQ(l.targetAlgaeId, 0u);
    EXPECT_FALSE(l.isOnGround);
    for (int i = 0; i < 600 && !louse().isOnGround; ++i)
        step();
    ASSERT_TRUE(louse().isOnGround);
    EXPECT_LE(louse().position.x, kEast) << "the bed it lands on lies within the lake's span";
    EXPECT_GT(louse().position.y, 0.0f);
}

TEST_F(WaterLouseTest, ARestingLouseStaysOnTheBedWhenTheBedIsRaisedUnderIt) {
    louseOnBed(0.0f);
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_NEAR(louse().position.y, kBed, 1e-3f);

    std::vector<float> heights(21, 0.0f);
    // The middle five of the 21 heights are lifted to 100, still below the surface at 0, so the
    // louse stays under water while the bed jumps up beneath it in one go.
    for (int i = 8; i <= 12; ++i)
        heights[static_cast<size_t>(i)] = 100.0f;
    setProfile(-2000.0f, heights);
    step();
    ASSERT_TRUE(louse().isOnGround);
    EXPECT_NEAR(louse().position.y, 100.0f, 1e-3f) << "on the raised bed, not where the bed lay";
}

TEST_F(WaterLouseTest, OnlyTheEraserTakesALouseAndCountsItOnce) {
    TreeGameState& s = state();
    louseOnBed(0.0f);
    step();
    introduce(T::WaterLouse, 3);
    // The hit region reaches 10 beyond the bounds with its corner included; 0.1 further east
    // already misses.
    const vec2 edge = louse().boundsMax + vec2(10.0f); // its hit region's corner counts
    EXPECT_FALSE(louse().onClick(s, edge, false)) << "without the eraser a click passes through";
    world().selectedToolIndex = 0; // the eraser heads the tool list
    ASSERT_TRUE(s.isEraserSelected());
    EXPECT_FALSE(louse().onClick(s, edge + vec2(0.1f, 0.0f), false));
    EXPECT_TRUE(louse().onClick(s, edge, true));
    EXPECT_EQ(introduced(T::WaterLouse), 3) << "a probe erases nothing";
    EXPECT_TRUE(louse().onClick(s, louse().position, false));
    // A second click before the next step still finds the louse and is taken, yet the counter must
    // not fall again; the louse itself is gone only once the step has run.
    EXPECT_TRUE(louse().onClick(s, louse().position, false));
    EXPECT_EQ(introduced(T::WaterLouse), 2) << "erased once";
    step();
    EXPECT_EQ(count(T::WaterLouse), 0);
}

TEST_F(WaterLouseTest, AStepTooSmallForAHeadingKeepsTheOldOne) {
    WaterLouse& l = louseOnBed(0.0f);
    l.forward = vec2(1.0f, 0.0f);
    // So small an offset survives in a float only because the louse stands at x = 0. Scaled to
    // unit length it would point west and turn the heading of (1, 0) right round.
    l.lastPos = l.position + vec2(1.0e-9f, 0.0f);
    step();
    EXPECT_EQ(louse().forward, vec2(1.0f, 0.0f));
    louse().lastPos = louse().position - vec2(0.0f, 2.0f);
    step();
    EXPECT_NEAR(louse().forward.y, 1.0f, 1e-6f) << "a real movement turns it";
}

// What one louse draws: its colours and how many vertices.
struct Drawn {
    std::set<ImU32> colors;
    int vertices = 0;
};
Drawn DrawLouse(HeadlessGui& gui, const DrawState& state, WaterLouse& louse) {
    ImDrawList* list = gui.DrawList();
    // The draw list keeps growing from one call to the next, so only the vertices from this index
    // on belong to this louse.
    const int first = list->VtxBuffer.Size;
    louse.render(state, list);
    Drawn drawn;
    // Alpha is forced to opaque because smoothed edges repeat a colour with less alpha, which
    // would otherwise count as further colours.
    for (int i = first; i < list->VtxBuffer.Size; ++i)
        drawn.colors.insert(list->VtxBuffer[i].col | 0xFF000000u);
    drawn.vertices = list->VtxBuffer.Size - first;
    return drawn;
}

TEST_F(WaterLouseTest, ItIsADotOrAStrokeFromAfarAndACrustaceanCloseUpWhiteUnderThePointer) {
    TreeGameState& s = state();
    setView();
    HeadlessGui gui;
    louseOnBed(0.0f);
    step();
    const uint64_t id = idOf(T::WaterLouse, louse());
    const auto drawAt = [&](float perceived) {
        lookAt(vec2(0.0f, kBed), 1.0f);
        // The scale is set after lookAt and before DrawState is built, so the drawing sees exactly
        // the value asked for.
        world().perceivedCameraScale = perceived;
        return DrawLouse(gui, DrawState(s), louse());
    };
    louse().forward = vec2(0.0f);
    const Drawn dot = drawAt(0.5f);
    louse().forward = vec2(0.6f, -0.8f);
    const Drawn stroke = drawAt(0.5f);
    // The scales 0.5 and 0.51 close in on the switch from both sides: 0.5 itself still draws the
    // far shape.
    const Drawn close = drawAt(0.51f);
    EXPECT_GT(dot.vertices, 0);
    EXPECT_LT(stroke.vertices, dot.vertices) << "a line is fewer vertices than a circle";
    EXPECT_GT(close.vertices, 3 * dot.vertices) << "beads, antennae, six legs and two tail ends";
    const vec4 own = s.parameters.animals.waterLouse.color;
    EXPECT_TRUE(close.colors.count(ColorToU32(vec4(own.r, own.g, own.b, 1.0f))));

    s.hoveredType = T::WaterLouse;
    s.hoveredId = id;
    // The whole set is compared, so a single part left in the louse's own colour would fail.
    EXPECT_EQ(drawAt(1.0f).colors, std::set<ImU32>{IM_COL32_WHITE});

    // Far off screen, nothing.
    louse().boundsMin = louse().position = vec2(5000.0f, kBed);
    // Position and bounds move together, so the louse is out of view by either measure.
    louse().boundsMax = louse().position + vec2(5.0f);
    EXPECT_EQ(drawAt(1.0f).vertices, 0);
}

TEST_F(WaterLouseTest, ItsPictureIsALouseOutsideAnyContainerInASquareOfWater) {
    TreeGameState& s = state();
    setView();
    HeadlessGui gui;
    louseOnBed(0.0f);
    // A louse of the world under the pointer does not make the picture white.
    s.hoveredType = T::WaterLouse;
    s.hoveredId = idOf(T::WaterLouse, louse());
    // Camera and time are noted first, because the picture is drawn with the live game state and
    // must leave both, and the hovered type, as it found them.
    const vec2 camera = world().cameraCenter;
    const float t = world().t;
    ImDrawList* list = gui.DrawList();
    DrawEntityPreview(vec2(100.0f, 100.0f), list, T::WaterLouse, s);
    EXPECT_GT(list->VtxBuffer.Size, 40);
    std::set<ImU32> colors;
    for (const ImDrawVert& v : list->VtxBuffer) {
        colors.insert(v.col | 0xFF000000u);
        // The picture is 40 wide from the given x of 100, with 1 of slack on either side for
        // smoothed edges.
        EXPECT_GE(v.pos.x, 100.0f - 1.0f);
        EXPECT_LE(v.pos.x, 140.0f + 1.0f);
    }
    EXPECT_FALSE(colors.count(IM_COL32_WHITE));
    EXPECT_EQ(world().cameraCenter, camera);
    EXPECT_EQ(world().t, t);
    EXPECT_EQ(s.hoveredType, T::WaterLouse);
}

} // namespace
} // namespace Process::testing
