// A circle over an entity, as the habitat warnings put them: it stands over its target wherever the
// target stands in its container, and goes once the target has gone.
#include "entities/interface/InfoCircle.h"

#include "TestWorld.h"
#include "container/EntityVectorAccess.h"
#include "entities/terrain/Stone.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using T = EntityType;

TEST(InfoCircleTest, FollowsItsTargetThroughMovesInItsContainerAndGoesWithIt) {
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    TreeGameState& state = world.game();
    world.setFlatProfile(41, 200.0f);
    EntityVectorV2& stones = world.container(T::Stone);
    world.addStone(vec2(-500.0f, 100.0f), 20.0f, false);
    const uint64_t westId = stones.lastEntityId();
    world.addStone(vec2(0.0f, 100.0f), 20.0f, false);
    world.addStone(vec2(500.0f, 100.0f), 20.0f, false);
    const uint64_t eastId = stones.lastEntityId();
    const vec2 offset(0.0f, -40.0f);
    const uint64_t overEast = AddInfoCircle(state, T::Stone, eastId, offset);
    const uint64_t overWest = AddInfoCircle(state, T::Stone, westId, offset);
    world.step();
    ASSERT_NE(FindInfoCircle(state, overEast), nullptr);
    EXPECT_EQ(FindInfoCircle(state, overEast)->position, vec2(500.0f, 60.0f));
    EXPECT_EQ(FindInfoCircle(state, overWest)->position, vec2(-500.0f, 60.0f));

    // The western stone goes and the eastern one takes its place in the container: the circle over
    // the east follows it there, and the one over the west does not take it for its own.
    ASSERT_TRUE(state.entityTypeRecord(T::Stone).removeEntity(&stones.entityWithId<Stone>(westId), false));
    world.step();
    ASSERT_EQ(stones.indexOfEntityWithId(eastId), 0);
    stones.entityWithId<Stone>(eastId).position = vec2(700.0f, 100.0f);
    world.step();
    world.step();
    EXPECT_EQ(FindInfoCircle(state, overWest), nullptr);
    ASSERT_NE(FindInfoCircle(state, overEast), nullptr);
    EXPECT_EQ(FindInfoCircle(state, overEast)->position, vec2(700.0f, 60.0f));
    EXPECT_EQ(world.container(T::InfoCircle).size(), 1);
}

} // namespace
} // namespace Process
