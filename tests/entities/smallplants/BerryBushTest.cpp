/*
 * Grows berry bushes in a small meadow world and checks their stems, seasons, rest, saved records,
 * boxes and drawing. Most tests call a bush's update directly, so the bush grows while the point
 * of the year stays where the test put it. A grown bush that a step no longer changes sets
 * _stillKnown and keeps the season it rested in as _stillIn; later steps may skip it only while
 * that season is the same to the bit. The drawing tests first grow a bush in a ripening season,
 * then read colours from the vertices it adds or compare stem outlines with and without wind.
 */
#include "base/FloatBits.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "serialization/JsonValues.h"
#include "widgets/HeadlessGui.h"
#include "widgets/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Process::testing {
namespace {

using T = EntityType;
using BerryBushTest = MeadowFixture;

// Both vectors must have length 1. Rounding can push the dot product of two equal directions just
// past 1, where acos gives NaN, hence the clamp. A zero vector would read as 90 degrees, so only
// used segments are measured. The angle has no sign: a turn to the left and one to the right count
// alike.
float DegreesBetween(vec2 a, vec2 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
}

TEST_F(BerryBushTest, StemsTurnAtEveryJointAndNeverOutgrowTheirEightSegments) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    BerryBushParameters& blueberry = s.parameters.plants.blueberry;
    struct Case {
        vec2 lengthSpan;
        const char* what;
    };
    // The default tuning ends inside the segments; a tuning four times too long stops at their end.
    for (const Case& c : {Case{vec2(90.0f, 120.0f), "default"}, Case{vec2(400.0f, 480.0f), "too long"}}) {
        // The tuning is changed before the spawn, so the new bush lives under it from its first
        // step. The bush of the first case stays in the container, which is why the newest one is
        // fetched below.
        blueberry.lengthSpan = c.lengthSpan;
        ASSERT_TRUE(SpawnBlueberryBush(s, false, vec2(0.0f), 2.0f));
        BlueberryBush& bush = last<BlueberryBush>(T::BlueberryBush);
        // The stems have to be done growing here, as the next check compares their final length
        // and not a stage on the way.
        for (int i = 0; i < 60 * 40; ++i)
            bush.update(s);
        const float L = blueberry.lengthPerSegment;
        for (const BerryBush::Stem& stem : bush.stems) {
            // If a segment were 20 long, a stem with a maxLength of 110 would end at 110 and one
            // with 480 would stop at 160.
            EXPECT_FLOAT_EQ(stem.length, std::min(stem.maxLength, 8.0f * L)) << c.what;
            // Index of the last segment the stem has entered. With a length of 110 and segments of
            // 20 it is 5, so segments 0 to 5 are in use and 6 and 7 are not. A stem at full length
            // gives 8, one past the end, so it is held at 7.
            const int used = std::min(static_cast<int>(std::floor(stem.length / L)), 7);
            // The first segment has no predecessor and is measured against straight up, which is
            // negative y. The 0.01 degrees allow for rounding in acos.
            const float first = DegreesBetween(stem.segments[0].direction, vec2(0.0f, -1.0f));
            EXPECT_GE(first, blueberry.segmentAngleSpan.x - 0.01f) << c.what;
            EXPECT_LE(first, blueberry.segmentAngleSpan.y + 0.01f) << c.what;
            for (int i = 0; i < 8; ++i) {
                const BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
                if (i <= used) {
                    EXPECT_NEAR(glm::length(segment.direction), 1.0f, 1e-4f) << c.what << " segment " << i;
                    const float leaf = DegreesBetween(segment.leafDirection, segment.direction);
                    EXPECT_GE(leaf, blueberry.leafAngleSpan.x - 0.01f);
                    EXPECT_LE(leaf, blueberry.leafAngleSpan.y + 0.01f);
                    if (i > 0) {
                        const float turn = DegreesBetween(segment.direction, stem.segments[i - 1].direction);
                        EXPECT_GE(turn, blueberry.segmentAngleSpan.x - 0.01f);
                        EXPECT_LE(turn, blueberry.segmentAngleSpan.y + 0.01f);
                    }
                } else {
                    // Exactly zero, as a segment the stem has not reached must not have been given
                    // a direction yet.
                    EXPECT_EQ(segment.direction, vec2(0.0f)) << c.what << " segment " << i << " unused";
                }
                if (i < 2) {
                    EXPECT_FALSE(segment.hasBerry) << "the lowest two joints bear no berry";
                }
            }
        }
        // The box does not follow the stems: it is the same for the default tuning and for the one
        // four times as long.
        EXPECT_EQ(bush.boundsMin, vec2(-25.0f, -60.0f));
        EXPECT_EQ(bush.boundsMax, vec2(25.0f, 0.0f));
    }
}

TEST_F(BerryBushTest, LeavesAndBerriesFollowTheYear) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    ASSERT_TRUE(SpawnLingonberryBush(s, false, vec2(0.0f), 0.0f));
    LingonberryBush& bush = last<LingonberryBush>(T::LingonberryBush);
    // Enough joints that some carry a berry.
    for (BerryBush::Stem& stem : bush.stems)
        stem.maxLength = 6.5f * s.parameters.plants.lingonberry.lengthPerSegment;
    const auto leaves = [&] {
        float sum = 0.0f;
        for (const BerryBush::Stem& stem : bush.stems)
            for (const BerryBush::Segment& segment : stem.segments)
                sum += segment.leafSize;
        return sum;
    };
    // The flag turns the choice round: false sums the joints that bear a berry, true those that
    // bear none, where the sum has to stay 0.
    const auto berries = [&](bool onBerrylessJoints) {
        float sum = 0.0f;
        for (const BerryBush::Stem& stem : bush.stems)
            for (const BerryBush::Segment& segment : stem.segments)
                if (segment.hasBerry != onBerrylessJoints) sum += segment.berrySize;
        return sum;
    };
    // Only the bush is updated, not the world, so a season lasts for as many steps as the test
    // asks.
    const auto grow = [&](int steps) {
        for (int i = 0; i < steps; ++i)
            bush.update(s);
    };
    // Early summer: leaves grow, no berry yet.
    s.yearPhase = s.summerStart + 0.01f;
    grow(600);
    EXPECT_GT(leaves(), 0.0f);
    EXPECT_EQ(berries(false), 0.0f);
    // Past the middle of summer the berries ripen, only where a joint bears one.
    s.yearPhase = (s.summerStart + s.fallStart) * 0.5f + 0.01f;
    grow(600);
    EXPECT_GT(berries(false), 0.0f);
    EXPECT_EQ(berries(true), 0.0f);
    // Winter takes them all at once; the stems stay.
    season(0.2f, 0.0f);
    // A single step has to bring the sizes to exactly zero; leaves that shrank bit by bit would
    // fail here.
    grow(1);
    EXPECT_EQ(leaves(), 0.0f);
    EXPECT_EQ(berries(false), 0.0f);
    EXPECT_GT(bush.stems[0].length, 0.0f);
    // Spring brings the leaves back from nothing.
    season(0.0f, 0.0f);
    s.yearPhase = s.springStart + 0.01f;
    // One step only: a sum above 0 but below 1 shows leaves starting anew, not coming back at the
    // size they had before winter.
    grow(1);
    EXPECT_GT(leaves(), 0.0f);
    EXPECT_LT(leaves(), 1.0f);
}

// A grown bush in a season that changes it no more is left alone, but a record read into it brings
// its stems to life again: it grows them on as the bush the record came from does.
TEST_F(BerryBushTest, ARestingBushTakesUpTheStemsOfARecordReadIntoIt) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    s.yearPhase = s.summerStart + 0.01f;
    ASSERT_TRUE(SpawnBlueberryBush(s, false, vec2(0.0f), 0.0f));
    ASSERT_TRUE(SpawnBlueberryBush(s, false, vec2(200.0f), 0.0f));
    // Both references are taken after the second spawn, so they hold whatever the container does
    // with its storage as it grows.
    BlueberryBush& resting = plant<BlueberryBush>(T::BlueberryBush, 0);
    BlueberryBush& young = plant<BlueberryBush>(T::BlueberryBush, 1);
    // At 1.5 segments only joints 0 and 1 are reached, and neither bears a berry, so the bush is
    // soon finished and can rest.
    for (BerryBush::Stem& stem : resting.stems)
        stem.maxLength = 1.5f * s.parameters.plants.blueberry.lengthPerSegment;
    for (int i = 0; i < 60 * 60; ++i)
        resting.update(s);
    ASSERT_TRUE(resting._stillKnown) << "grown, with its leaves full";
    // One step of growth gives the record stems that are still far from done.
    young.update(s);

    // Stems are compared as the text a save would hold, which covers all their written values at
    // once.
    const auto stems = [&](const BlueberryBush& bush) {
        rapidjson::Document document;
        const JSONValue record = bush.JSONRepresentation(document.GetAllocator(), s);
        return JsonToText(record["stems"]);
    };
    rapidjson::Document document;
    // Reading the record must also end the rest. If _stillKnown outlived it, the updates below
    // would pass the bush over and its stems would stay as short as the record has them.
    resting.setupFromJSON(young.JSONRepresentation(document.GetAllocator(), s), s);
    // Both draw the same numbers from the world's generator, one after the other.
    for (int i = 0; i < 600; ++i) {
        // The generator is put back after the young bush's step, so the other bush draws the very
        // same numbers. Without that the two would part at the first random draw.
        const Random before = s.world.random;
        young.update(s);
        s.world.random = before;
        resting.update(s);
    }
    EXPECT_EQ(stems(resting), stems(young));
    // Guards against two bushes that match only because neither has grown.
    EXPECT_GT(young.stems[0].length, 0.0f);
}

// A resting bush is left alone only while its season is the one it rested in to the bit: after any
// change, a step either notes the new season (nothing grew) or leaves the rest (something did).
TEST_F(BerryBushTest, ARestingBushTakesEveryChangeOfItsSeasonToTheBit) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    s.yearPhase = s.summerStart + 0.01f;
    BerryBushParameters& blueberry = s.parameters.plants.blueberry;
    ASSERT_TRUE(SpawnBlueberryBush(s, false, vec2(0.0f), 0.0f));
    BlueberryBush& bush = last<BlueberryBush>(T::BlueberryBush);
    for (BerryBush::Stem& stem : bush.stems)
        stem.maxLength = 1.5f * blueberry.lengthPerSegment;
    // Called before each case, so each change meets a bush at rest. Earlier changes are not
    // undone; they add up from case to case.
    const auto rest = [&] {
        for (int i = 0; i < 60 * 60 && !bush._stillKnown; ++i)
            bush.update(s);
        ASSERT_TRUE(bush._stillKnown);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The order matters: nextafter moves a value by the smallest step a float has, and the zero
    // case follows the minus zero case, so those two differ in nothing but the sign bit, which an
    // ordinary comparison would not notice.
    const Case cases[] = {
        {"a step a bit longer", [&] { s.stepLength = std::nextafter(s.stepLength, 1.0f); }},
        {"segments a bit longer",
         [&] { blueberry.lengthPerSegment = std::nextafter(blueberry.lengthPerSegment, 100.0f); }},
        {"leaves grown at minus zero", [&] { blueberry.leafSizePerSecond = -0.0f; }},
        {"leaves grown at zero", [&] { blueberry.leafSizePerSecond = 0.0f; }},
        {"berries a bit faster",
         [&] { blueberry.berrySizePerSecond = std::nextafter(blueberry.berrySizePerSecond, 100.0f); }},
        {"ripening", [&] { s.yearPhase = (s.summerStart + s.fallStart) * 0.5f + 0.01f; }},
        {"winter", [&] { season(0.5f, 0.0f); }},
    };
    for (const Case& c : cases) {
        rest();
        // A copy, because the update below may overwrite _stillIn with the new season.
        const BerryBush::Season rested = bush._stillIn;
        c.change();
        bush.update(s);
        const BerryBush::Season& now = bush._stillIn;
        const bool noted = now.winter == (s.winterAmount > 0.0f) && SameBits(now.stepLength, s.stepLength) &&
                           SameBits(now.lengthPerSegment, blueberry.lengthPerSegment) &&
                           SameBits(now.leafSizePerSecond, blueberry.leafSizePerSecond) &&
                           SameBits(now.berrySizePerSecond, blueberry.berrySizePerSecond);
        // The bush may have given up its rest, or it rests with all these values as they are now.
        // Resting on outdated values is what fails.
        EXPECT_TRUE(!bush._stillKnown || noted) << c.what;
        // The counterpart: a bush that still rests on exactly the season it had before the change
        // has missed it.
        EXPECT_FALSE(bush._stillKnown && SameBits(rested.stepLength, now.stepLength) &&
                     SameBits(rested.lengthPerSegment, now.lengthPerSegment) &&
                     SameBits(rested.leafSizePerSecond, now.leafSizePerSecond) &&
                     SameBits(rested.berrySizePerSecond, now.berrySizePerSecond) &&
                     rested.winter == now.winter && rested.ripening == now.ripening)
            << c.what << ": the rest was kept";
    }
}

// A berry bush's, a heather's and a moss patch's box stand at fixed offsets from the foot, to the bit
// whatever the foot.
TEST_F(BerryBushTest, APlantsBoxStandsAtItsOffsetsFromItsFootToTheBit) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    struct Case {
        EntityType type;
        Entity& plant;
        vec2 low;  // boundsMin - foot
        vec2 high; // boundsMax - foot; (x, none) keeps the foot's y
        // Set where the lower edge is the foot's own y. Adding 0 would not do: -0.0 + 0.0 is 0.0,
        // so the sign bit of a foot at minus zero would be lost.
        bool keepsY;
    };
    const Case kinds[] = {
        {T::BlueberryBush, container(T::BlueberryBush).addEntity<BlueberryBush>(), vec2(-25.0f, -60.0f),
         vec2(25.0f, 0.0f), true},
        {T::Heather, container(T::Heather).addEntity<Heather>(), vec2(-35.0f, -60.0f), vec2(35.0f, 10.0f),
         false},
        {T::Moss, container(T::Moss).addEntity<Moss>(), vec2(-35.0f, -33.0f), vec2(35.0f, 14.0f), false},
    };
    // The smallest float above zero. Added to an offset such as 35 it vanishes in rounding, but an
    // edge that keeps the foot's y has to keep it.
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (const Case& c : kinds) {
        for (const vec2 foot : {vec2(0.0f), vec2(-0.0f, -0.0f), vec2(35.0f, 60.0f), vec2(-25.0f, -33.0f),
                                vec2(tiny, -tiny), vec2(1e30f, -1e30f), vec2(12345.678f, -0.1f)}) {
            // The position is written directly, so the update has to work the box out from the new
            // foot. The feet include both zeros, some that cancel an offset, and 1e30, where the
            // offset is lost in rounding.
            c.plant.position = foot;
            c.plant.update(s);
            // For the heather at (35, 60) this gives a low corner of (0, 0) and a high corner of
            // (70, 70).
            const vec2 low(foot.x - -c.low.x, foot.y - -c.low.y);
            const vec2 high(foot.x + c.high.x, c.keepsY ? foot.y : foot.y + c.high.y);
            EXPECT_TRUE(SameFloatBits(c.plant.boundsMin, low))
                << ToInt(c.type) << " at " << foot.x << ", " << foot.y;
            EXPECT_TRUE(SameFloatBits(c.plant.boundsMax, high))
                << ToInt(c.type) << " at " << foot.x << ", " << foot.y;
        }
    }
}

// Adds a GUI without a window, whose draw list keeps the vertices so that a test can read back
// what was drawn.
class BerryBushDrawingTest : public BerryBushTest {
  protected:
    BerryBushDrawingTest() {
        setView();
        // The view centres 50 units above the foot, inside the bush's box, so the bush is in
        // sight.
        lookAt(vec2(0.0f, -50.0f), 2.0f);
        season(0.0f, 0.0f);
        state().yearPhase = 0.6f; // berries ripen
    }

    // The type and the spawn function must belong to the same kind, as the bush is fetched by type
    // after the spawn.
    template <class Bush>
    Bush& grownBush(EntityType type, bool (*spawn)(TreeGameState&, bool, const vec2&, float)) {
        spawn(state(), false, vec2(0.0f), 0.0f);
        Bush& bush = last<Bush>(type);
        for (int i = 0; i < 60 * 30; ++i)
            bush.update(state());
        return bush;
    }

    // The draw list is shared and keeps what earlier calls drew, so only vertices added by this
    // render are searched. Otherwise a colour from a previous call would count as drawn.
    bool drawsColor(Entity& bush, ImU32 color) {
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        bush.render(state(), list);
        for (int i = first; i < list->VtxBuffer.Size; ++i)
            if (list->VtxBuffer[i].col == color) return true;
        return false;
    }

    HeadlessGui gui;
};

TEST_F(BerryBushDrawingTest, AStemTapersToItsTipAndSwaysMoreTowardsIt) {
    TreeGameState& s = state();
    const BerryBushParameters& parameters = s.parameters.plants.blueberry;
    BlueberryBush& bush = grownBush<BlueberryBush>(T::BlueberryBush, &SpawnBlueberryBush);
    const BerryBush::Stem& stem = bush.stems[0];
    const float scale = s.world.cameraScale;

    s.world.windAmount = 0.0f;
    const BerryStemOutline still = OutlineOfBerryStem(stem, parameters, s, vec2(100.0f));
    // Three points at least, so that there is one between foot and tip to show the taper.
    ASSERT_GE(still.count, 3);
    EXPECT_FLOAT_EQ(still.widths[0], parameters.stemWidthToLength * stem.length * scale);
    EXPECT_FLOAT_EQ(still.widths[static_cast<size_t>(still.count) - 1], 0.0f);
    for (int i = 1; i < still.count; ++i)
        EXPECT_LT(still.widths[static_cast<size_t>(i)], still.widths[static_cast<size_t>(i) - 1]);

    s.world.windAmount = 1.0f;
    s.world.t = 3.0f;
    const BerryStemOutline swaying = OutlineOfBerryStem(stem, parameters, s, vec2(100.0f));
    const float w = SimplexNoise1D(stem.windNoiseOffset + 3.0f) * 0.5f;
    // Without any sway the checks below would compare zero with zero and prove nothing.
    ASSERT_NE(w, 0.0f);
    float expected = 0.0f;
    for (int i = 1; i < still.count; ++i) {
        const float end = std::min(static_cast<float>(i) * parameters.lengthPerSegment, stem.length);
        // Each segment leans by its end's share of the stem's length, on top of the lean of those
        // below it. With a length of 50 and segments of 20 the ends are 20, 40 and 50, the shares
        // 0.4, 0.8 and 1, and the points move by 0.4, 1.2 and 2.2 times w * scale.
        expected += end / stem.length * w * scale;
        const size_t k = static_cast<size_t>(i);
        EXPECT_NEAR(swaying.points[k].x - still.points[k].x, expected, 1e-3f) << "point " << i;
        EXPECT_FLOAT_EQ(swaying.points[k].y, still.points[k].y);
    }
}

TEST_F(BerryBushDrawingTest, ASelectedBushIsLighterWithEachKindsBerryMix) {
    TreeGameState& s = state();
    BlueberryBush& blue = grownBush<BlueberryBush>(T::BlueberryBush, &SpawnBlueberryBush);
    LingonberryBush& red = grownBush<LingonberryBush>(T::LingonberryBush, &SpawnLingonberryBush);
    struct Case {
        Entity& bush;
        EntityType type;
        vec4 berry;
        float berryMix;
    };
    for (const Case& c : {Case{blue, T::BlueberryBush, s.parameters.plants.blueberry.berryColor, 0.8f},
                          Case{red, T::LingonberryBush, s.parameters.plants.lingonberry.berryColor, 0.7f}}) {
        const ImU32 plain = ColorToU32(c.berry);
        const ImU32 lighter = ColorToU32(Lighten(c.berry, c.berryMix));
        EXPECT_TRUE(drawsColor(c.bush, plain)) << ToInt(c.type);
        EXPECT_FALSE(drawsColor(c.bush, lighter)) << ToInt(c.type);
        s.selectedType = c.type;
        // Type and id together mark the bush as selected; clearing the type below is enough to
        // deselect it before the next case.
        s.selectedId = s.entityTypeRecord(c.type).idOfEntity(c.bush);
        EXPECT_TRUE(drawsColor(c.bush, lighter)) << ToInt(c.type);
        EXPECT_FALSE(drawsColor(c.bush, plain)) << ToInt(c.type);
        s.selectedType = T::None;
    }
    // In winter only the stems are drawn: no berry at all.
    season(0.5f, 0.0f);
    // The bush gets no update after winter is set, so it may still hold its grown berries; the
    // drawing itself has to leave them out.
    EXPECT_FALSE(drawsColor(blue, ColorToU32(s.parameters.plants.blueberry.berryColor)));
}

} // namespace
} // namespace Process::testing
