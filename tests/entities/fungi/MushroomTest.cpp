// The fly agaric and the chanterelle: growth, their place on the ground, the click that highlights
// their network, and erasing, which takes the mycelium along a step later.
#include "entities/fungi/FungiTestWorld.h"

#include "behavior/BehaviorTree.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

// Spawns mushrooms on the test ground, steps the world and checks their shape, their bounds and
// the mycelium they own. The fly agaric grows by a script over many steps, while the chanterelle
// has its full size at once. ClickAndErase runs the same click and erase sequence for both kinds,
// with the spawn helper passed in as a member pointer. Erasing takes two steps: the mushroom goes
// in the first, and its mycelium in the second.
TEST(FlyAgaric, GrowsByItsScriptToAnOpenCapAndOwnsAMycelium) {
    FungiTestWorld world;
    FlyAgaric& spawned = world.spawnFlyAgaric(vec2(40.0f, 0.0f));
    EXPECT_TRUE(spawned.growth.isGrowing());
    EXPECT_GE(spawned.scale, 0.35f);
    EXPECT_LE(spawned.scale, 0.45f);
    const Mycelium& m = world.mycelium(spawned.myceliumId);
    EXPECT_EQ(m.mushroomType, EntityType::FlyAgaric);
    EXPECT_EQ(m.mushroomId, world.container(EntityType::FlyAgaric).lastEntityId());
    EXPECT_EQ(m.maxLength, 600.0f);
    EXPECT_EQ(m.position, vec2(40.0f, 0.0f));

    world.run(60 * 12);
    const FlyAgaric& grown = world.container(EntityType::FlyAgaric).at<FlyAgaric>(0);
    EXPECT_FALSE(grown.growth.isGrowing()) << "the script is done and released";
    ASSERT_EQ(grown.stem.nodes.size(), 10u);
    const vec2 foot = grown.stem.nodes[0].position;
    const vec2 top = grown.stem.nodes[1].position;
    EXPECT_EQ(foot, vec2(40.0f, 0.0f));
    EXPECT_NEAR(glm::length(top - foot), 75.0f * grown.scale, 1e-3f);
    // The scale is at least 0.35, so the shortest stem is 26.25 long. Reaching above 25 leaves it
    // room for a lean of less than 18 degrees.
    EXPECT_LT(top.y, -25.0f) << "the stem stands up";
    const float capWidth = grown.stem.nodes[9].position.x - grown.stem.nodes[2].position.x;
    EXPECT_GT(capWidth, 30.0f) << "the rim runs round the cap from west to east";
    // The top of the bounds is the highest of the four upper cap nodes, which is the smallest y,
    // with a margin of 5. The bottom is the foot at y = 0 with the same margin.
    EXPECT_FLOAT_EQ(grown.boundsMin.y,
                    std::min({grown.stem.nodes[6].position.y, grown.stem.nodes[5].position.y,
                              grown.stem.nodes[4].position.y, grown.stem.nodes[7].position.y}) -
                        5.0f);
    EXPECT_FLOAT_EQ(grown.boundsMax.y, 5.0f);
}

TEST(FlyAgaric, WithoutNodesItHasNoBoundsAndNoClickHitsIt) {
    FungiTestWorld world;
    FlyAgaric& mushroom = world.spawnFlyAgaric(vec2(0.0f, 0.0f));
    mushroom.growth.tree.reset();
    mushroom.recalculatePositionsAndBounds();
    // The click falls on the very point where the mushroom was spawned, so a miss must come from
    // the missing bounds and not from the distance.
    EXPECT_FALSE(mushroom.onClick(world.game(), vec2(0.0f, 0.0f), true));
    EXPECT_EQ(world.game().hoveredType, EntityType::None);
}

TEST(Chanterelle, StandsOnTheClosestGroundPointFullGrownWithAShortMycelium) {
    FungiTestWorld world;
    world.setGroundPoints({{-400.0f, 0.0f}, {0.0f, 0.0f}, {400.0f, 200.0f}, {800.0f, 200.0f}});
    const Chanterelle& c = world.spawnChanterelle(vec2(200.0f, -100.0f));
    // The slope climbs down from (0, 0) to (400, 200). Seen from (200, -100), its nearest point is
    // (120, 60), not (200, 100) straight below.
    const vec2 closest = world.ground().path.closestPointNearX(vec2(200.0f, -100.0f));
    EXPECT_NEAR(c.position.x, closest.x, 1e-3f);
    EXPECT_NEAR(c.position.y, closest.y, 1e-3f);
    EXPECT_NE(c.position.x, 200.0f) << "the slope puts the nearest point elsewhere";
    EXPECT_EQ(c.size, c.maxSize);
    EXPECT_GE(c.maxSize, 18.0f);
    EXPECT_LE(c.maxSize, 40.0f);
    EXPECT_NEAR(glm::length(c.up), 1.0f, 1e-5f);
    EXPECT_EQ(c.stemOffsets.size(), static_cast<std::size_t>(std::ceil(c.maxSize / 3.0f)));
    EXPECT_EQ(world.mycelium(c.myceliumId).maxLength, 300.0f);
    EXPECT_EQ(world.mycelium(c.myceliumId).mushroomType, EntityType::Chanterelle);

    world.step();
    const Chanterelle& stepped = world.container(EntityType::Chanterelle).at<Chanterelle>(0);
    // The box is fixed, 70 wide and from 60 above the foot to 10 below it, whatever size between
    // 18 and 40 the chanterelle has.
    EXPECT_EQ(stepped.boundsMin, stepped.position + vec2(-35.0f, -60.0f));
    EXPECT_EQ(stepped.boundsMax, stepped.position + vec2(35.0f, 10.0f));
}

TEST(Chanterelle, TheCentreLineHasAPointEveryThreeUnitsUpToTheTop) {
    const struct {
        float maxSize;
        std::size_t points;
    } cases[] = {{30.0f, 10}, {31.0f, 11}, {0.0f, 0}, {2.0f, 1}};
    // The count is the size divided by 3, rounded up: 31 gives 10.33 and so 11 points, the last at
    // y = -30. A size of 0 gives an empty line, and 2 gives just the foot.
    for (const auto& c : cases) {
        const std::vector<vec2> offsets = ChanterelleStemOffsets(c.maxSize, 7.0f);
        ASSERT_EQ(offsets.size(), c.points) << c.maxSize;
        for (std::size_t i = 0; i < offsets.size(); ++i)
            EXPECT_EQ(offsets[i].y, -3.0f * static_cast<float>(i));
        if (!offsets.empty()) EXPECT_EQ(offsets[0].x, 0.0f);
    }
}

// Both mushrooms share the click: hover, the network highlighted, erasing with the Eraser only.
template <class Mushroom> void ClickAndErase(EntityType type, Mushroom& (FungiTestWorld::*spawn)(vec2)) {
    FungiTestWorld world;
    Tree& tree = world.plant(EntityType::Birch, vec2(300.0f, 0.0f));
    const uint64_t treeId = tree.treeId;
    Mushroom& mushroom = (world.*spawn)(vec2(0.0f, 0.0f));
    const uint64_t myceliumId = mushroom.myceliumId;
    // The link to the tree is entered by hand, so the test need not wait for a thread to reach a
    // root.
    world.mycelium(myceliumId).neighbors.add(EntityType::Birch, treeId, 0);
    world.step();
    TreeGameState& state = world.game();
    Mushroom& stepped = world.container(type).template at<Mushroom>(0);
    const uint64_t id = world.container(type).lastEntityId();
    const vec2 inside = (stepped.boundsMin + stepped.boundsMax) * 0.5f;

    EXPECT_FALSE(stepped.onClick(state, stepped.boundsMax + vec2(1.0f, 0.0f), true));
    // The Eraser is armed before the test-only click on purpose. With no tool chosen, the
    // mushroom's survival would prove nothing about that flag.
    world.armEraser();
    EXPECT_TRUE(stepped.onClick(state, inside, true));
    EXPECT_EQ(state.hoveredType, type);
    EXPECT_EQ(state.hoveredId, id);
    EXPECT_TRUE(state.highlightedEntities.count({EntityType::Mycelium, myceliumId}));
    EXPECT_TRUE(state.highlightedEntities.count({EntityType::Birch, treeId})) << "the whole network";
    world.step();
    EXPECT_EQ(world.count(type), 1) << "a test-only click never erases";

    // The click marks the mushroom for removal, and the step after it carries this out. The
    // mushroom is fetched again because the world has stepped since the last look.
    EXPECT_TRUE(world.container(type).template at<Mushroom>(0).onClick(state, inside, false));
    world.step();
    EXPECT_EQ(world.count(type), 0);
    EXPECT_EQ(world.count(EntityType::Mycelium), 1) << "the mycelium notices in its next update";
    world.step();
    EXPECT_EQ(world.count(EntityType::Mycelium), 0);

    // With its mycelium gone, a click still hovers but highlights nothing.
    Mushroom& lonely = (world.*spawn)(vec2(0.0f, 0.0f));
    world.container(EntityType::Mycelium).template deleteEntityWithId<Mycelium>(lonely.myceliumId);
    world.step();
    // Highlights from the earlier clicks would still be in the set, so it is emptied to show what
    // this click adds.
    state.highlightedEntities.clear();
    // With no tool selected, a real click hovers without erasing.
    state.world.selectedToolIndex = -1;
    Mushroom& again = world.container(type).template at<Mushroom>(0);
    EXPECT_TRUE(again.onClick(state, (again.boundsMin + again.boundsMax) * 0.5f, false));
    EXPECT_EQ(state.hoveredType, type);
    EXPECT_TRUE(state.highlightedEntities.empty());
}

TEST(FlyAgaric, AClickHighlightsItsNetworkAndTheEraserRemovesItThenItsMycelium) {
    ClickAndErase<FlyAgaric>(EntityType::FlyAgaric, &FungiTestWorld::spawnFlyAgaric);
}

TEST(Chanterelle, AClickHighlightsItsNetworkAndTheEraserRemovesItThenItsMycelium) {
    ClickAndErase<Chanterelle>(EntityType::Chanterelle, &FungiTestWorld::spawnChanterelle);
}

} // namespace
} // namespace Process::testing
