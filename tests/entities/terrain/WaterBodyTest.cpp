/*
 * Checks how water bodies are measured, created and queued, and how ground extension treats
 * cliffs, on height profiles built by hand. A test sets the profile, gives a body its shores and
 * surface, and calls measure, which works out depth, volume, price and validity. Creation then
 * takes the last entry of the preview container, so that entry must be filled and measured first.
 * A deleted entity is only marked at first, so counts and indices hold until the pending pass
 * runs.
 */
#include <gtest/gtest.h>

#include "entities/terrain/GroundTestWorld.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "model/WorldExtension.h"
#include "parameters/GroundNoise.h"

namespace Process {
namespace {

using WaterBodyTest = GroundTestWorld;

// Sets only the level shores and the surface; width, depth, cost and validity mean nothing until
// measure has run.
WaterBody Basin(float westX, float eastX, float surfaceY) {
    WaterBody body;
    body.positionWest = vec2(westX, surfaceY);
    body.positionEast = vec2(eastX, surfaceY);
    body.surfaceY = surfaceY;
    return body;
}

TEST_F(WaterBodyTest, MeasuringFindsDepthVolumeAndPriceAndRejectsPoorBasins) {
    // Straight pieces 200 apart from x = 0; water surface at y = 0, so y is the depth below it.
    struct Case {
        const char* name;
        std::vector<float> profile;
        float east;
        bool invalid;
        float volume; // 0: not checked
        float depth;
        int cost;
    } cases[] = {
        {"a 200 wide, 10 deep basin holds exactly the least volume",
         {10, 10, 10},
         200.0f,
         false,
         2000.0f,
         10.0f,
         20},
        {"a little shallower is not a lake", {9.995f, 9.995f, 10}, 200.0f, true, 1999.0f, 9.995f, 20},
        {"ground 1 above the surface is allowed", {10, -1.0f, 10}, 400.0f, false, 0.0f, 0.0f, 0},
        {"ground 1.5 above the surface is not", {10, -1.5f, 10}, 400.0f, true, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        const float west = 0.0f;
        setProfile(west, c.profile);
        WaterBody body = Basin(west, c.east, 0.0f);
        body.measure(state);
        EXPECT_EQ(body.isInvalid, c.invalid) << c.name;
        EXPECT_FLOAT_EQ(body.width, c.east - west) << c.name;
        EXPECT_EQ(body.boundsMin, vec2(west, 0.0f)) << c.name;
        // The surface is at y = 0, so the depth is also the y of the lowest point; another surface
        // height would have to be added.
        EXPECT_EQ(body.boundsMax, vec2(c.east, body.depth)) << c.name;
        // A zero volume skips depth and cost as well, so the zeros in those rows are not expected
        // results.
        if (c.volume > 0.0f) {
            EXPECT_NEAR(body.volume, c.volume, 0.1f) << c.name;
            EXPECT_FLOAT_EQ(body.depth, c.depth) << c.name;
            EXPECT_EQ(body.cost, c.cost) << c.name;
        }
    }
}

TEST_F(WaterBodyTest, ANewBodySwallowsThePondsInsideItAndTheLevelLakesNeedASpan) {
    setProfile(0.0f, {-20, 40, 60, 40, -20});
    addWater(250.0f, 350.0f, 50.0f);
    addWater(700.0f, 750.0f, 30.0f); // touches the new body's east shore: not inside it

    EntityVectorV2& previews = state.world.entities[ToInt(EntityType::WaterBodyPreview)];
    WaterBody& preview = previews.last<WaterBody>();
    // The ground crosses y = 0 at 200 * 20 / 60 = 66.7 and at 600 + 200 * 40 / 60 = 733.3, so the
    // shores sit at the crossings, rounded down.
    preview = Basin(66.0f, 733.0f, 0.0f);
    preview.measure(state);
    ASSERT_FALSE(preview.isInvalid);
    CreateWaterBodyFromPreview(state, true);
    EXPECT_TRUE(previews.last<WaterBody>().isInvalid);
    // The swallowed pond is only marked so far: two old bodies and the new one make 3, and indices
    // 0 and 1 still belong to the old ones.
    ASSERT_EQ(waterBodyCount(), 3);
    EntityVectorV2& bodies = state.world.entities[ToInt(EntityType::WaterBody)];
    EXPECT_TRUE(bodies.entityIsMarkedForDeletion(bodies.idOfEntityAtIndex(0)));
    EXPECT_FALSE(bodies.entityIsMarkedForDeletion(bodies.idOfEntityAtIndex(1)));
    state.entityTypeRecord(EntityType::WaterBody).processPendingDeletions();
    EXPECT_EQ(waterBodyCount(), 2);

    // A span of zero length and one running backwards must both add nothing.
    CreateWaterLevelLakes(state, 500.0f, 500.0f);
    CreateWaterLevelLakes(state, 600.0f, 100.0f);
    EXPECT_EQ(waterBodyCount(), 2);
}

TEST_F(WaterBodyTest, ANewBodyDrownsLandPlantsInItsSpanButNotGroundwater) {
    setProfile(0.0f, {-20, 40, 60, 40, -20});
    SpawnStone(state, false, vec2(300.0f, 55.0f), 0.0f);
    SpawnStone(state, false, vec2(750.0f, 30.0f), 0.0f); // outside the span
    // It shares the span's x range, so lying between the shores is not by itself enough for
    // deletion.
    SpawnGroundwater(state, false, vec2(400.0f, 400.0f), 0.0f);
    // Stones may lie under water; as land-only things they would drown.
    state.parameters.game.stone.info.canBeUnderwater = false;

    WaterBody& preview = state.world.entities[ToInt(EntityType::WaterBodyPreview)].last<WaterBody>();
    preview = Basin(66.0f, 733.0f, 0.0f);
    preview.measure(state);
    CreateWaterBodyFromPreview(state, true);
    EntityVectorV2& stones = state.world.entities[ToInt(EntityType::Stone)];
    EXPECT_TRUE(stones.entityIsMarkedForDeletion(stones.idOfEntityAtIndex(0)));
    EXPECT_FALSE(stones.entityIsMarkedForDeletion(stones.idOfEntityAtIndex(1)));
    EntityVectorV2& pockets = state.world.entities[ToInt(EntityType::Groundwater)];
    EXPECT_FALSE(pockets.entityIsMarkedForDeletion(pockets.idOfEntityAtIndex(0)));
}

TEST_F(WaterBodyTest, AQueuedBodyEntersOnlyAfterTheWaterBodiesPendingPass) {
    setProfile(0.0f, {-20, 40, -20});
    WaterBody& first = addWater(50.0f, 350.0f, 0.0f);
    first.depth = 40.0f;
    for (WaterBody* body = state.world.entities[ToInt(EntityType::WaterBody)].begin<WaterBody>();
         body != state.world.entities[ToInt(EntityType::WaterBody)].end<WaterBody>(); ++body) {
        // The loop walks the live container, so inserting a body here at once would change the
        // range being walked.
        QueueWaterBody(state, Basin(body->positionWest.x + 10.0f, body->positionEast.x - 10.0f, 5.0f));
    }
    EXPECT_EQ(waterBodyCount(), 1);
    state.entityTypeRecord(EntityType::WaterBody).processPendingDeletions();
    ASSERT_EQ(waterBodyCount(), 2);
    EXPECT_EQ(state.world.entities[ToInt(EntityType::WaterBody)].at<WaterBody>(1).positionWest.x, 60.0f);
}

TEST_F(WaterBodyTest, APieceOnACliffGetsNoStonesOrGroundwater) {
    state.world.settings.surfaceStoneAmount = ResourceAmount::Lots;
    state.world.settings.undergroundStoneAmount = ResourceAmount::Lots;
    state.world.settings.groundwaterAmount = ResourceAmount::Lots;
    // A piece middle where the terrain noise places a surface stone.
    const GroundNoise& noise = state.world.settings.groundNoise;
    float middle = 100.0f;
    // The maximum float in x stands for no stone at this spot. Steps of 200 go from one piece
    // middle to the next, and the limit ends a search that finds nothing.
    while (noise.surfaceStonePlacementAt(middle, 1.0f).x == std::numeric_limits<float>::max()) {
        middle += 200.0f;
        ASSERT_LT(middle, 1.0e6f);
    }
    EntityVectorV2& stones = state.world.entities[ToInt(EntityType::Stone)];
    // Both outcomes are covered only while the cliff height is above 100 and at most 150.
    for (float step : {100.0f, 150.0f}) {
        setProfile(middle - 100.0f, {0.0f, step});
        // Cleared so that the single piece accounts for the one soil range expected; stones from
        // the earlier step may remain, hence the count taken before.
        ground().soil.clear();
        const int before = stones.size();
        ExtendGround(state, 0.0f, ground().path.getLength());
        EXPECT_EQ(stones.size() > before, step < Ground::kCliffHeight) << "height step " << step;
        EXPECT_EQ(ground().soil.size(), 1u) << "every piece gets its soil";
    }
}

} // namespace
} // namespace Process
