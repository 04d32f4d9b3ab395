/*
 * Exercises stones and groundwater pockets on flat ground at height 0, where y grows downwards and
 * a position's y is therefore its depth. The tests spawn an entity, fetch it as the last of its
 * container, then move it, advance the world time or call update to see which state changes. The
 * last test draws a pocket into a headless draw list and judges the result by its vertices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "entities/terrain/GroundTestWorld.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "parameters/Path.h"
#include "view/RendererLayers.h"
#include "widgets/HeadlessGui.h"

namespace Process {
namespace {

using StoneAndGroundwaterTest = GroundTestWorld;

TEST_F(StoneAndGroundwaterTest, AStoneIsUndergroundOnlyMoreThan50BelowTheSurface) {
    setProfile(-400.0f, {0, 0, 0, 0, 0});
    // The limit itself still counts as near the surface: 50 gives false and 50.01 gives true.
    const std::vector<std::pair<float, bool>> cases = {
        {-10.0f, false}, {50.0f, false}, {50.01f, true}, {300.0f, true}};
    EntityVectorV2& stones = state.world.entities[ToInt(EntityType::Stone)];
    for (const auto& [depth, underground] : cases) {
        // A failed spawn must stop the test, since last() below would otherwise not be the stone
        // of this case.
        ASSERT_TRUE(SpawnStone(state, false, vec2(0.0f, depth), 0.0f));
        const Stone& stone = stones.last<Stone>();
        EXPECT_EQ(stone.isUnderground, underground) << "depth " << depth;
        ASSERT_EQ(stone.offsets.size(), 80u);
        // Offsets are measured from the stone's position, so the extremes lie on either side of
        // zero.
        EXPECT_LE(stone.minOffsetX, 0.0f);
        EXPECT_GE(stone.maxOffsetX, 0.0f);
        const StoneParameters& p = state.parameters.game.stone;
        // The radius is the middle of radiusRange times a scale, so only scaleRange makes it vary.
        EXPECT_GE(stone.radius, (p.radiusRange.x + p.radiusRange.y) * 0.5f * p.scaleRange.x);
        EXPECT_LE(stone.radius, (p.radiusRange.x + p.radiusRange.y) * 0.5f * p.scaleRange.y);
        EXPECT_GE(stone.colorProgress, 0.0f);
        EXPECT_LE(stone.colorProgress, 1.0f);
    }
}

TEST_F(StoneAndGroundwaterTest, OutlinePointTowardATargetFollowsTheOutlineAndWrapsAround) {
    setProfile(-400.0f, {0, 0, 0, 0, 0});
    SpawnStone(state, false, vec2(10.0f, 20.0f), 0.0f);
    const Stone& stone = state.world.entities[ToInt(EntityType::Stone)].last<Stone>();
    // A target due east is at angle 0, which is exactly outline point 0.
    EXPECT_EQ(stone.outlinePointToward(vec2(500.0f, 20.0f)), stone.position + stone.offsets[0]);
    // The 80 points stand 4.5 degrees apart. 79.5 steps are 357.75 degrees, halfway between point
    // 79 at 355.5 and point 0 at 360, so the lookup has to wrap from the last point to the first.
    const float angle = 79.5f * 4.5f * std::numbers::pi_v<float> / 180.0f;
    const vec2 between = stone.outlinePointToward(stone.position + vec2(std::cos(angle), std::sin(angle)));
    const vec2 midpoint = stone.position + (stone.offsets[79] + stone.offsets[0]) * 0.5f;
    EXPECT_NEAR(between.x, midpoint.x, 1e-2f);
    EXPECT_NEAR(between.y, midpoint.y, 1e-2f);
}

TEST_F(StoneAndGroundwaterTest, AStoneRechecksItsDepthAfterItsCheckTimeAndKeepsItsBounds) {
    setProfile(-400.0f, {0, 0, 0, 0, 0});
    SpawnStone(state, false, vec2(0.0f, 40.0f), 0.0f);
    Stone& stone = state.world.entities[ToInt(EntityType::Stone)].last<Stone>();
    state.world.t = 0.5f;
    stone.update(state); // a new stone checks at once
    EXPECT_FALSE(stone.isUnderground);
    // The next check falls 1 to 2 time units after this one, made at 0.5.
    EXPECT_GE(stone.nextUndergroundCheckT, 1.5f);
    EXPECT_LE(stone.nextUndergroundCheckT, 2.5f);
    EXPECT_EQ(stone.boundsMin, stone.position - vec2(stone.radius + 5.0f));

    // Depth 100 is past the limit, but the world time has not moved, so the flag keeps its old
    // value.
    stone.position.y = 100.0f;
    stone.update(state);
    EXPECT_FALSE(stone.isUnderground) << "not before its check time";
    state.world.t = stone.nextUndergroundCheckT + 0.01f;
    stone.update(state);
    EXPECT_TRUE(stone.isUnderground);
}

TEST_F(StoneAndGroundwaterTest, APocketHasSquareBoundsWhenMadeAndOutlineBoundsWhenLoaded) {
    setProfile(-400.0f, {0, 0, 0, 0, 0});
    ASSERT_TRUE(SpawnGroundwater(state, false, vec2(0.0f, 300.0f), 0.0f));
    const Groundwater& pocket = state.world.entities[ToInt(EntityType::Groundwater)].last<Groundwater>();
    ASSERT_EQ(pocket.outlineOffsets.size(), 60u);
    EXPECT_EQ(pocket.boundsMin, pocket.position - vec2(pocket.radius));
    EXPECT_EQ(pocket.boundsMax, pocket.position + vec2(pocket.radius));
    // Groundwater has its own boundsMin that hides the one in Entity, hence the qualified name.
    EXPECT_EQ(pocket.Entity::boundsMin, vec2(0.0f)) << "the entity bounds stay at zero";

    // Position and scale are all that is carried over; buildOutline makes the points and fits the
    // bounds around them.
    Groundwater rebuilt;
    rebuilt.position = pocket.position;
    rebuilt.scale = pocket.scale;
    rebuilt.buildOutline(state);
    for (const vec2& offset : rebuilt.outlineOffsets) {
        const vec2 p = rebuilt.position + offset;
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, rebuilt.boundsMin)) &&
                    glm::all(glm::lessThanEqual(p, rebuilt.boundsMax)));
    }
}

TEST_F(StoneAndGroundwaterTest, APocketForgetsNeighboursThatAreGone) {
    setProfile(-400.0f, {0, 0, 0, 0, 0});
    SpawnGroundwater(state, false, vec2(0.0f, 300.0f), 0.0f);
    SpawnStone(state, false, vec2(100.0f, 300.0f), 0.0f);
    EntityVectorV2& stones = state.world.entities[ToInt(EntityType::Stone)];
    Groundwater& pocket = state.world.entities[ToInt(EntityType::Groundwater)].last<Groundwater>();
    pocket.neighbors.add(EntityType::Stone, stones.lastEntityId(), 0);
    // No stone has id 999, so update has to drop this entry and keep the real one.
    pocket.neighbors.add(EntityType::Stone, 999, 0);
    pocket.update(state);
    ASSERT_EQ(pocket.neighbors.size(), 1u);
    EXPECT_EQ(pocket.neighbors.entries[0].entityId, stones.lastEntityId());
}

// Through the kind's registered record, as the renderer's soil layer calls it.
TEST_F(StoneAndGroundwaterTest, APocketIsFilledInItsColourAndOutlinedOnlyWhileLinked) {
    testing::HeadlessGui gui;
    world.setView();
    world.lookAt(vec2(0.0f, 300.0f), 1.0f);
    setProfile(-400.0f, {0, 0, 0, 0, 0});
    ASSERT_TRUE(SpawnGroundwater(state, false, vec2(0.0f, 300.0f), 0.0f));
    Groundwater& pocket = state.world.entities[ToInt(EntityType::Groundwater)].last<Groundwater>();
    const EntityTypeRecord& record = state.entityTypeRecord(EntityType::Groundwater);
    ImDrawList* dl = gui.DrawList();
    auto draw = [&] {
        // Clearing the list first makes the returned size the vertices of this pass alone. The
        // clip rectangle is pushed again because the reset empties the clip stack.
        dl->_ResetForNewFrame();
        dl->PushClipRectFullScreen();
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
            it->render(state, dl);
        return dl->VtxBuffer.Size;
    };

    const int filled = draw();
    ASSERT_GT(filled, 0) << "an unlinked pocket is still filled";
    const ImU32 colour =
        PackColor(EvaluateGradient(state.parameters.game.groundwater.color, pocket.colorProgress));
    // Without neighbours there is no outline, so the first vertex belongs to the fill.
    EXPECT_EQ(dl->VtxBuffer[0].col, colour);

    // No stone was spawned here. The entry lasts because only render runs; update would remove it.
    pocket.neighbors.add(EntityType::Stone, 1, 0);
    EXPECT_GT(draw(), filled) << "a linked pocket adds its outline";

    // The pocket is still linked, so this shows that both fill and outline are skipped off screen.
    world.lookAt(vec2(5000.0f, 300.0f), 1.0f);
    EXPECT_EQ(draw(), 0) << "a pocket off screen draws nothing";
}

} // namespace
} // namespace Process
