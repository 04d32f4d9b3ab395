/*
 * Lays out ground profiles, burnt amounts, soil and water by hand and checks what the ground
 * answers for a given position. Heights stand 200 apart and y grows downward, so a negative height
 * is a rise. Each test sets up what it asks about and then queries; gtest builds a new fixture for
 * each test, so no state carries over. The asked positions crowd around key frames, cliff edges,
 * shores and the ends of the profile, where answers change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "entities/terrain/GroundTestWorld.h"

namespace Process {
namespace {

using GroundQueriesTest = GroundTestWorld;

TEST_F(GroundQueriesTest, KeyFrameIndexIsNotClampedOutsideTheProfile) {
    setProfile(-200.0f, {0, 0, 0, 0, 0}); // x = -200 … 600
    // The index is a floor, not a truncation: -201 gives -1 / 200 and so -1, where dropping the
    // fraction would give 0, a valid piece. As 1000 gives 6 with only five key frames, a caller
    // must check the range before indexing with it.
    const std::vector<std::pair<float, int>> cases = {{-450.0f, -2}, {-201.0f, -1}, {-200.0f, 0},
                                                      {-1.0f, 0},    {0.0f, 1},     {599.0f, 3},
                                                      {600.0f, 4},   {1000.0f, 6}};
    for (const auto& [x, index] : cases) {
        EXPECT_EQ(ground().keyFrameIndexAt(x), index) << "x = " << x;
    }
    // A single key frame has no neighbour to give a spacing or a slope, yet each query must still
    // answer; the walkable range shrinks to the asked x.
    setProfile(0.0f, {0});
    EXPECT_EQ(ground().keyFrameIndexAt(500.0f), 0);
    EXPECT_FALSE(ground().isSteepAt(0.0f));
    EXPECT_EQ(ground().burntAmountAtPositionX(0.0f), 0.0f);
    EXPECT_EQ(ground().walkableRangeAt(state, 10.0f), vec2(10.0f, 10.0f));
}

TEST_F(GroundQueriesTest, AHeightStepOfExactly150IsSteep) {
    // Steepness belongs to the piece between two key frames: 500 lies between -150 and -0.1, a
    // step of 149.9, just short of the limit.
    setProfile(0.0f, {0, -150, -150, -0.1f, 0});
    const std::vector<std::pair<float, bool>> cases = {{100.0f, true},   // 150 up
                                                       {300.0f, false},  // flat
                                                       {500.0f, false},  // 149.9 down
                                                       {700.0f, false},  // 0.1
                                                       {-10.0f, false},  // west of the profile
                                                       {900.0f, false}}; // east of the last key frame
    for (const auto& [x, steep] : cases) {
        EXPECT_EQ(ground().isSteepAt(x), steep) << "x = " << x;
    }
}

// The steep test works out the key frame index its own way: on and either side of every key frame, at
// signed zeros, far out on both sides and at values that are not numbers, it must answer what the key
// frames around the floor of keyFrameIndexAt's quotient say.
TEST_F(GroundQueriesTest, SteepnessAnswersAsTheFloorIndexAnywhere) {
    // 0.1 has no exact float, so the key frames counted from it are rounded, which tries the index
    // hardest next to them.
    for (const float x0 : {-200.0f, 0.0f, 0.1f}) {
        setProfile(x0, {0, -150, -150, -0.1f, 0, 200, 200});
        const std::vector<KeyFrame>& keys = ground().path.getKeyFrames();
        const float first = keys[0].value.x;
        const float step = keys[1].value.x - first;
        std::vector<float> xs = {-0.0f, 0.0f, 1e30f, -1e30f, 3e9f, -3e9f, INFINITY, -INFINITY, NAN};
        for (const KeyFrame& key : keys)
            for (const float offset : {-200.0f, -1.0f, -1e-3f, 0.0f, 1e-3f, 1.0f, 99.0f})
                xs.push_back(std::nextafter(key.value.x + offset, -INFINITY));
        for (const KeyFrame& key : keys)
            xs.push_back(key.value.x);
        for (const float x : xs) {
            const float floor = std::floor((x - first) / step);
            bool steep = false;
            // Compared while still a float: NaN, the infinities and 1e30 fail here and never reach
            // the cast, which is undefined for them. The last key frame begins no piece and is
            // left out.
            if (floor >= 0.0f && floor < static_cast<float>(keys.size() - 1)) {
                const auto i = static_cast<std::size_t>(floor);
                steep = std::abs(keys[i + 1].value.y - keys[i].value.y) >= Ground::kCliffHeight;
            }
            EXPECT_EQ(ground().isSteepAt(x), steep) << "x0 = " << x0 << ", x = " << x;
        }
    }
}

TEST_F(GroundQueriesTest, BurntAmountIsInterpolatedBetweenKeyFramesAndZeroOutside) {
    setProfile(0.0f, {0, 0, 0, 0});
    // Amounts run linearly between neighbours: at 550, 0.4 + 0.75 * 0.6 = 0.85. The last key
    // frame, at 600, already counts as outside and gives 0 despite its 1.0.
    ground().burntAmounts = {0.0f, 0.8f, 0.4f, 1.0f};
    const std::vector<std::pair<float, float>> cases = {{0.0f, 0.0f},   {50.0f, 0.2f},   {200.0f, 0.8f},
                                                        {300.0f, 0.6f}, {550.0f, 0.85f}, {-1.0f, 0.0f},
                                                        {600.0f, 0.0f}, {700.0f, 0.0f}};
    for (const auto& [x, amount] : cases) {
        EXPECT_NEAR(ground().burntAmountAtPositionX(x), amount, 1e-5f) << "x = " << x;
    }
}

TEST_F(GroundQueriesTest, WalkingStopsAtCliffsUnlessWaterBridgesThemAndAtTheUnlockedEdges) {
    // Key frames at -800 … 1200; a 200-high cliff between x = 400 and x = 600. The unlocked world is
    // [-800, 800] (one chunk of 800 on each side).
    setProfile(-800.0f, {0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 200});
    struct Case {
        const char* name;
        float x;
        vec2 range;
    } cases[] = {
        {"west of the cliff", 100.0f, vec2(-800.0f, 400.0f)},
        {"east of the cliff, stopped by the east edge", 700.0f, vec2(600.0f, 800.0f)},
        {"west of the profile", -900.0f, vec2(-900.0f, -900.0f)},
        {"beyond the last piece", 1300.0f, vec2(1300.0f, 1300.0f)},
    };
    // From 700 the walk ends at the cliff's edge in the west and at the unlocked edge in the east,
    // though the profile goes on to 1200. Off the profile both ends are x itself.
    for (const Case& c : cases) {
        EXPECT_EQ(ground().walkableRangeAt(state, c.x), c.range) << c.name;
    }

    addWater(350.0f, 650.0f, -20.0f); // both key frames of the cliff lie in the water
    EXPECT_EQ(ground().walkableRangeAt(state, 100.0f), vec2(-800.0f, 800.0f));
    EXPECT_EQ(ground().walkableRangeAt(state, 700.0f), vec2(-800.0f, 800.0f));
}

TEST_F(GroundQueriesTest, WaterWithOnlyOneKeyFrameOfTheCliffDoesNotBridgeIt) {
    setProfile(-800.0f, {0, 0, 0, 0, 0, 0, 0, 200, 200});
    addWater(350.0f, 450.0f, -20.0f);
    EXPECT_EQ(ground().walkableRangeAt(state, 100.0f), vec2(-800.0f, 400.0f));
}

TEST_F(GroundQueriesTest, SurfaceIsTheWaterSurfaceInsideABodyIncludingItsShores) {
    setProfile(0.0f, {0, 100, 100, 0});
    addWater(100.0f, 500.0f, 20.0f);
    // The bed at x = 100 lies at 50, below the surface at 20, so an answer of 20 shows that the
    // shore already counts as water.
    EXPECT_FLOAT_EQ(ground().surfaceHeightAt(state, 100.0f), 20.0f);
    EXPECT_FLOAT_EQ(ground().surfaceHeightAt(state, 500.0f), 20.0f);
    EXPECT_FLOAT_EQ(ground().surfaceHeightAt(state, 300.0f), 20.0f);
    EXPECT_NEAR(ground().surfaceHeightAt(state, 50.0f), 25.0f, 1e-3f);
    EXPECT_EQ(WaterBodyAtX(state, 99.9f), nullptr);
}

TEST_F(GroundQueriesTest, SoilLevelComesFromTheStretchAtTheArcLength) {
    SetSoilRange(ground().soil, SoilNutrientLevel::NutrientPoor, {}, 0.0f, 100.0f);
    // Laid inside the poor stretch, the rich one splits it, which makes three. An arc length past
    // the last stretch gives level 0.
    SetSoilRange(ground().soil, SoilNutrientLevel::NutrientRich, {EntityType::Deer}, 30.0f, 60.0f);
    ASSERT_EQ(ground().soil.size(), 3u);
    EXPECT_EQ(ground().soilTypeAt(10.0f), SoilNutrientLevel::NutrientPoor);
    EXPECT_EQ(ground().soilTypeAt(45.0f), SoilNutrientLevel::NutrientRich);
    EXPECT_EQ(ground().soilTypeAt(61.0f), SoilNutrientLevel::NutrientPoor);
    EXPECT_EQ(ground().soilTypeAt(101.0f), static_cast<SoilNutrientLevel>(0));
}

TEST_F(GroundQueriesTest, BurntGroundRecoversOnlyInTheNewYearStep) {
    setProfile(0.0f, {0, 0, 0});
    ground().burntAmounts = {0.5f, 0.01f, 0.0f};
    ground().update(state);
    EXPECT_EQ(ground().burntAmounts, (std::vector<float>{0.5f, 0.01f, 0.0f}));

    state.newYearStarted = true;
    ground().update(state); // the step reaches the ground twice
    ground().update(state);
    // Both updates together take 0.04 off the 0.5; 0.01 has less than that to lose and stops at 0
    // instead of turning negative.
    EXPECT_NEAR(ground().burntAmounts[0], 0.46f, 1e-6f);
    EXPECT_EQ(ground().burntAmounts[1], 0.0f);
    EXPECT_EQ(ground().burntAmounts[2], 0.0f);
}

} // namespace
} // namespace Process
