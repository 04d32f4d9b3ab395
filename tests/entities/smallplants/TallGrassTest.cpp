/*
 * Checks how a row of tall grass is planted and how one blade grows, stops and falls with the
 * winter. Planting is tested through SpawnTallGrass on the fixture's flat meadow, with a copy of
 * the world's random generator replaying the draws. Growth is tested by setting the season by hand
 * and calling a blade's own update, so no other pass or clock takes part. Up is negative y
 * throughout.
 */
#include "entities/smallplants/TallGrass.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/terrain/Ground.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

using T = EntityType;

using TallGrassTest = MeadowFixture;

// The order of the draws is part of what is tested: swapping two of them in the spawn would give
// every later value another number.
TEST_F(TallGrassTest, ARowSpreadsTenBladesOverItsWidthDrawingEachBladesValuesInOrder) {
    const TallGrassParameters& p = state().parameters.plants.tallGrass;
    // The positions expected below are worked out from these two values, so a changed parameter
    // stops the test here.
    ASSERT_EQ(p.info.countPerPlacement, 10);
    ASSERT_EQ(p.spawnWidth, 30.0f);
    // A copy taken before the spawn. It gives the same numbers again, and the comparison at the
    // end shows that the spawn drew exactly six for each blade and nothing more.
    Random replay = state().world.random;
    EXPECT_TRUE(SpawnTallGrass(state(), false, vec2(100.0f, -40.0f), 0.0f));
    ASSERT_EQ(count(T::TallGrass), 10);
    for (int i = 0; i < 10; ++i) {
        const TallGrassLeaf& blade = plant<TallGrassLeaf>(T::TallGrass, i);
        // The row is centred on the given x with both ends included: blade 0 at 85, blade 9 at
        // 115, about 3.33 apart.
        EXPECT_NEAR(blade.position.x, 100.0f + (static_cast<float>(i) / 9.0f - 0.5f) * 30.0f, 1e-3f);
        EXPECT_NEAR(blade.position.y, 0.0f, 1e-3f) << "on the ground under its x";
        EXPECT_EQ(blade.up, LeanUp(replay.uniform(-0.1f, 0.1f)));
        EXPECT_EQ(blade.maxSize, replay.uniformIn(p.lengthSpan));
        EXPECT_EQ(blade.colorMixFactor, replay.uniform(0.0f, 1.0f));
        EXPECT_EQ(blade.noiseOffset, replay.uniform(0.0f, 30.0f));
        EXPECT_EQ(blade.maxWinterAmount, replay.uniform(0.0f, 0.5f));
        EXPECT_EQ(blade.sizePerSecond, replay.uniformIn(p.sizePerSecondSpan));
        EXPECT_EQ(blade.size, 0.0f);
        EXPECT_NEAR(blade.groundOffset, state().world.ground().path.distanceAtX(blade.position.x), 0.5f);
    }
    EXPECT_EQ(state().world.random, replay);
}

// (where the row is placed, blades planted): a second row on the same spot, a row beside it, the
// world's edges.
TEST_F(TallGrassTest, BladesKeepTheirSpacingAndStayInsideTheUnlockedWorld) {
    const float west = state().unlockedWorldWest();
    const float east = state().unlockedWorldEast();
    struct Case {
        float x;
        int planted;
    };
    // The order matters, since each row meets the blades planted before it. The row at 31 starts
    // at 16, 1 from the first row's end at 15, and its next blade at 19.33 is clear. At the west
    // edge the offsets are -9, -5.67 and -2.33, then 1, which is inside.
    const Case cases[] = {
        {0.0f, 10},       // a fresh row
        {0.0f, 0},        // the same spot again: every blade is within 3 of the first row
        {31.0f, 9},       // beside it: only the west end meets the first row
        {west + 6.0f, 7}, // at the west edge the three westmost blades fall outside
        {east - 6.0f, 7}, // and at the east edge the three eastmost
    };
    for (const Case& c : cases) {
        const int before = count(T::TallGrass);
        const bool any = SpawnTallGrass(state(), false, vec2(c.x, 0.0f), 0.0f);
        EXPECT_EQ(count(T::TallGrass) - before, c.planted) << "at " << c.x;
        EXPECT_EQ(any, c.planted > 0) << "a row that planted nothing says so, so it is not charged";
    }
    for (int i = 0; i < count(T::TallGrass); ++i) {
        const float x = plant<TallGrassLeaf>(T::TallGrass, i).position.x;
        EXPECT_GE(x, west);
        EXPECT_LE(x, east);
    }
}

TEST_F(TallGrassTest, ABladeGrowsBelowItsWinterThresholdAndFallsToNothingAtTheWinterStart) {
    SpawnTallGrass(state(), false, vec2(0.0f), 0.0f);
    TallGrassLeaf& blade = plant<TallGrassLeaf>(T::TallGrass, 0);
    blade.maxWinterAmount = 0.3f;
    blade.sizePerSecond = 30.0f;
    blade.maxSize = 60.0f;
    const float perStep = 30.0f * state().stepLength;
    season(0.5f, 0.0f);
    blade.update(state());
    EXPECT_EQ(blade.size, 0.0f) << "planted in winter, it waits";
    season(0.29f, 0.0f);
    blade.update(state());
    EXPECT_FLOAT_EQ(blade.size, perStep);
    // Growth must end exactly at the full length, without running past it, however many steps
    // follow.
    season(0.0f, 0.0f);
    for (int i = 0; i < 200; ++i)
        blade.update(state());
    EXPECT_EQ(blade.size, 60.0f);
    EXPECT_EQ(blade.boundsMin, vec2(blade.position.x - 10.0f, blade.position.y - 60.0f));
    // Exactly the threshold already stops growth, while 0.29 above did not. The size is put back
    // to 30 so that there is room to grow if it wrongly went on.
    season(0.3f, 0.0f);
    blade.size = 30.0f;
    blade.update(state());
    EXPECT_EQ(blade.size, 30.0f) << "stops once the winter reaches its threshold";
    // It is the winter's start, the third argument, that drops the blade; a winter at its
    // threshold only held it.
    season(0.5f, 0.0f, true);
    blade.update(state());
    EXPECT_EQ(blade.size, 0.0f);
}

} // namespace
} // namespace Process::testing
