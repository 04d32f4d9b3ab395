/*
 * Pins down what every entity inherits: the starting values, an assignment that touches only base
 * members, and default answers for clicks and hunting.
 */
#include "model/Entity.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

// Adds one member of its own and an observable override, so a test can tell base state from
// derived state.
struct Walker : Entity {
    int steps = 0;
    void update(TreeGameState&) override { ++steps; }
};

TEST(EntityBase, NewEntityStandsAtTheOriginFacingRight) {
    const Entity entity;
    EXPECT_EQ(entity.position, vec2(0.0f, 0.0f));
    EXPECT_EQ(entity.groundOffset, 0.0f);
    EXPECT_EQ(entity.directionX, 1.0f);
    EXPECT_EQ(entity.speed, 0.0f);
    EXPECT_EQ(entity.warningCircleId, 0u);
    EXPECT_EQ(entity.boundsMin, vec2(0.0f, 0.0f));
    EXPECT_EQ(entity.boundsMax, vec2(0.0f, 0.0f));
}

TEST(EntityBase, AssignmentCopiesSharedMembersAndKeepsTheTargetsClass) {
    Walker source;
    source.position = {3.0f, 4.0f};
    source.directionX = -1.0f;
    source.steps = 7;
    Walker target;
    Entity& targetBase = target;
    // Assigning through the base reference runs Entity's assignment, which knows nothing of steps:
    // the target keeps 0 instead of taking 7.
    targetBase = source;
    EXPECT_EQ(target.position, vec2(3.0f, 4.0f));
    EXPECT_EQ(target.directionX, -1.0f);
    EXPECT_EQ(target.steps, 0);
    // Still dispatches to its own class.
    targetBase.update(testing::UnusedState());
    EXPECT_EQ(target.steps, 1);
}

TEST(EntityBase, BaseOperationsAreNeverHitAndAlwaysHuntable) {
    Entity entity;
    entity.boundsMin = {-10.0f, -10.0f};
    entity.boundsMax = {10.0f, 10.0f};
    TreeGameState& state = testing::UnusedState();
    // The point is the centre of the bounds set above, so the false answer does not come from
    // missing them.
    EXPECT_FALSE(entity.onClick(state, {0.0f, 0.0f}, true));
    EXPECT_FALSE(entity.onClick(state, {0.0f, 0.0f}, false));
    EXPECT_TRUE(entity.canBeHunted(state));
}

} // namespace
} // namespace Process
