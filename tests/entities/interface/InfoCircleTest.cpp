// A circle over an entity, as the habitat warnings put them: it stands over its target wherever the
// target stands in its container, and goes once the target has gone.
#include "entities/interface/InfoCircle.h"

#include "TestWorld.h"
#include "container/EntityVectorAccess.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// Circles over two kinds, taken in turn, whose targets share their ids and their places in their own
// containers: each circle stands over its own target, and the circles at a point stay where they are.
TEST(InfoCircleTest, CirclesOverKindsInTurnEachFollowTheirOwnTarget) {
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    TreeGameState& state = world.game();
    world.setFlatProfile(41, 200.0f);
    EntityVectorV2& stones = world.container(T::Stone);
    EntityVectorV2& waters = world.container(T::WaterBody);
    world.addStone(vec2(-600.0f, 100.0f), 20.0f, false);
    world.addWater(-300.0f, -100.0f, 150.0f);
    world.addStone(vec2(600.0f, 100.0f), 20.0f, false);
    world.addWater(100.0f, 300.0f, 150.0f);
    ASSERT_EQ(stones.idOfEntityAtIndex(0), waters.idOfEntityAtIndex(0));
    const vec2 offset(0.0f, -40.0f);
    const vec2 point(5.0f, -5.0f);
    std::vector<std::pair<uint64_t, const Entity*>> circles; // each circle and its target (none: a point)
    for (int i = 0; i < 2; ++i) {
        for (EntityVectorV2* kind : {&stones, &waters}) {
            const EntityType type = kind == &stones ? T::Stone : T::WaterBody;
            const uint64_t id = kind->idOfEntityAtIndex(i);
            const Entity* target = type == T::Stone ? static_cast<const Entity*>(&kind->at<Stone>(i))
                                                    : static_cast<const Entity*>(&kind->at<WaterBody>(i));
            circles.emplace_back(AddInfoCircle(state, type, id, offset), target);
        }
        circles.emplace_back(AddInfoCircle(state, T::None, 0, point), nullptr);
    }
    for (int step = 0; step < 2; ++step) {
        world.step();
        for (const auto& [circleId, target] : circles) {
            const InfoCircle* circle = FindInfoCircle(state, circleId);
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->position, target != nullptr ? target->position + offset : point) << circleId;
        }
    }
}

} // namespace
} // namespace Process
