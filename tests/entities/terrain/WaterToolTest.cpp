/*
 * Drives the water tool as a player would: a tool is armed, a probing press moves the one shared
 * preview, and a real press turns that preview into a pond. The real press takes the preview as it
 * stands, checks the balance points and, when trees would drown, leaves a question pending instead
 * of digging. Since a press can rewrite the preview, values needed later are copied first. The
 * last tests cover the eraser and storm lakes, which cost no points.
 */
#include "entities/terrain/PlacingWorld.h"

#include "entities/trees/Tree.h"
#include "model/Campaign.h"

namespace Process {
namespace {

using T = EntityType;
using WaterToolTest = testing::PlacingWorld;

using testing::Valley;

// Flat at 10 from x = 0 to 200 between slopes that cross y = 0 at x = −100 and x = 300.
void SmallestBasin(testing::TestWorld& world) {
    world.setProfile(-200.0f, {-10.0f, 10.0f, 10.0f, -10.0f, -10.0f});
}

// Clears the invalid flag first, because a pond made earlier leaves it set, then lets measure
// judge the new shores. The result refers to the shared preview, so a later press can change it.
WaterBody& SetPreview(TreeGameState& state, float west, float east, float surface) {
    WaterBody& preview = WaterBodyPreview(state);
    preview.isInvalid = false;
    preview.positionWest = vec2(west, surface);
    preview.positionEast = vec2(east, surface);
    preview.surfaceY = surface;
    preview.measure(state);
    return preview;
}

TEST_F(WaterToolTest, ThePreviewFollowsThePointerAcrossTheValley) {
    Valley(world);
    arm(T::WaterBody);
    EXPECT_TRUE(press(vec2(-300.0f, 30.0f), true));
    const WaterBody first = WaterBodyPreview(state);
    EXPECT_FALSE(first.isInvalid);
    EXPECT_NEAR(first.positionWest.x, -560.0f, 2.0f);
    EXPECT_NEAR(first.positionEast.x, 560.0f, 2.0f);
    EXPECT_NEAR(first.surfaceY, 30.0f, 0.5f);

    // Going 30 deeper moves the west shore from -560 to -320, still west of the pointer at -300.
    // The ground there lies between 60 and 90, so the last press below falls inside it.
    EXPECT_TRUE(press(vec2(-300.0f, 60.0f), true));
    EXPECT_NEAR(WaterBodyPreview(state).positionWest.x, -320.0f, 2.0f);
    EXPECT_LT(WaterBodyPreview(state).cost, first.cost) << "a smaller pond costs less";
    EXPECT_EQ(world.count(T::WaterBody), 0) << "probes dig nothing";

    EXPECT_FALSE(press(vec2(-300.0f, 90.0f), true)) << "under the ground";
}

// (The measurement itself, 2000 costing 20 and 1999 being too little, is the water body's own test.)
TEST_F(WaterToolTest, APondIsDugAtItsPriceOrRefusedForWantOfPoints) {
    SmallestBasin(world);
    arm(T::WaterBody);
    // The span is only the flat part, 200 by 10, a volume of 2000 costing 20. The whole basin from
    // -100 to 300 would hold 3000, so the price shows that the preview is dug unchanged.
    const WaterBody& preview = SetPreview(state, 0.0f, 200.0f, 0.0f);
    ASSERT_FALSE(preview.isInvalid);
    const int32_t cost = preview.cost;
    ASSERT_GE(cost, 10);

    // One point short: the click still counts as handled, but nothing is dug.
    state.world.balancePoints = cost - 1;
    EXPECT_TRUE(press(vec2(100.0f, 0.0f)));
    EXPECT_EQ(world.count(T::WaterBody), 0);
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(lastText(), "Not enough balance points (" + std::to_string(cost) + " needed)");

    state.world.balancePoints = cost;
    EXPECT_TRUE(press(vec2(100.0f, 0.0f)));
    ASSERT_EQ(world.count(T::WaterBody), 1);
    EXPECT_EQ(state.world.balancePoints, 0);
    EXPECT_EQ(recorded(T::WaterBody, BPHistoryType::BPSpent, Activity::Use).value, cost);
    EXPECT_EQ(recorded(T::WaterBody, BPHistoryType::NumberOf, Activity::Use).value, 1);
    EXPECT_EQ(lastText(), "-" + std::to_string(cost) + " BP");
    EXPECT_TRUE(WaterBodyPreview(state).isInvalid) << "the preview became the pond";
}

TEST_F(WaterToolTest, TreesUnderNewWaterDrownAfterThePlayerSaysYes) {
    SmallestBasin(world);
    arm(T::WaterBody);
    Tree& birch = world.plant(T::Birch, vec2(100.0f, 10.0f));
    Tree& pine = world.plant(T::Pine, vec2(-150.0f, -5.0f));
    SetPreview(state, 0.0f, 200.0f, 0.0f);
    // More than the price of 20, so only the drowning birch can hold the pond back.
    state.world.balancePoints = 100;
    EXPECT_TRUE(press(vec2(100.0f, 0.0f)));
    EXPECT_TRUE(state.waterBodyCreationPending) << "the interface asks first";
    EXPECT_EQ(world.count(T::WaterBody), 0);
    EXPECT_EQ(state.world.balancePoints, 100);

    CreateWaterBodyFromPreview(state, false); // the dialog's "yes"
    EXPECT_EQ(world.count(T::WaterBody), 1);
    EXPECT_EQ(birch.health, 0.0f);
    EXPECT_EQ(pine.health, 1.0f) << "outside the span";
}

TEST_F(WaterToolTest, ThePreviewIsInvalidInsideAPondAndPaysOnlyForNewWater) {
    Valley(world);
    arm(T::WaterBody);
    ASSERT_TRUE(press(vec2(-300.0f, 60.0f), true));
    const int32_t inner = WaterBodyPreview(state).cost;
    state.world.balancePoints = 100000;
    ASSERT_TRUE(press(vec2(-300.0f, 60.0f)));
    ASSERT_EQ(world.count(T::WaterBody), 1);

    EXPECT_FALSE(press(vec2(-300.0f, 60.0f), true)) << "the same pond again";
    EXPECT_TRUE(press(vec2(-300.0f, 30.0f), true));
    const WaterBody& outer = WaterBodyPreview(state);
    // Measured on a copy so the preview keeps its own cost. Here measure prices the full volume,
    // while the tool deducts the inner pond and charges at least 10: with 20 inside, 50 alone
    // gives 30 and 25 alone gives 10.
    WaterBody alone = outer;
    alone.measure(state);
    EXPECT_EQ(outer.cost, std::max(alone.cost - inner, 10));
}

TEST_F(WaterToolTest, TheEraserAsksToRemoveAPondOnlyUnderItsSurfaceAndOutsideTheCampaign) {
    flatGround();
    WaterBody& pond = world.addWater(-400.0f, 400.0f, -50.0f);
    arm(T::Eraser);
    // The surface is at y = -50. Clicks count down to y = 10, while -60 is above the water, 11 is
    // too deep and x = -400 is the shore itself.
    struct Case {
        vec2 point;
        bool taken;
    } cases[] = {{vec2(0.0f, -40.0f), true},
                 {vec2(0.0f, 10.0f), true},
                 {vec2(0.0f, 11.0f), false},
                 {vec2(0.0f, -60.0f), false},
                 {vec2(-400.0f, 0.0f), false}};
    for (const Case& c : cases)
        EXPECT_EQ(pond.onClick(state, c.point, true), c.taken) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(state.waterBodyPendingDeletion, 0u);
    EXPECT_TRUE(pond.onClick(state, vec2(0.0f, 0.0f), false));
    EXPECT_EQ(state.waterBodyPendingDeletion, world.container(T::WaterBody).idOfEntity(pond));

    world.playLevel(state.campaign.levels.front().key);
    EXPECT_FALSE(pond.onClick(state, vec2(0.0f, 0.0f), true)) << "campaign water stays";
    arm(T::CutBranch);
    // Leaves the campaign again, so that the armed tool alone explains the refusal.
    state.currentLevelKey.clear();
    EXPECT_FALSE(pond.onClick(state, vec2(0.0f, 0.0f), true)) << "only the eraser";
}

TEST_F(WaterToolTest, AStormFillsAValleyOnceForFree) {
    // Sides falling 100 per 200: every depth the storm draws finds both shores within 500.
    world.setProfile(-800.0f, {-200.0f, -100.0f, 0.0f, 100.0f, 200.0f, 100.0f, 0.0f, -100.0f, -200.0f});
    // Less than the 10 that a pond costs at least, so a lake that had to be paid for could not
    // appear.
    state.world.balancePoints = 7;
    LakeSpawnSettings settings = StormLakeSettings(state);
    settings.chance = 1.0f;
    SpawnStormLakes(state, settings);
    ASSERT_EQ(world.count(T::WaterBody), 1);
    const WaterBody& lake = world.container(T::WaterBody).at<WaterBody>(0);
    EXPECT_LT(lake.positionWest.x, 0.0f);
    EXPECT_GT(lake.positionEast.x, 0.0f);
    // The bottom is at y = 200 and the sides fall 1 per 2, so a lake of depth d reaches 2d each
    // way: 60 for 30, 300 for 150.
    EXPECT_GE(lake.depth, 30.0f - 0.5f);
    EXPECT_LE(lake.depth, 150.0f + 0.5f);
    EXPECT_EQ(state.world.balancePoints, 7);
    // The chance is still 1, so a second lake is not missing by luck.
    SpawnStormLakes(state, settings);
    EXPECT_EQ(world.count(T::WaterBody), 1) << "the valley holds water already";
}

} // namespace
} // namespace Process
