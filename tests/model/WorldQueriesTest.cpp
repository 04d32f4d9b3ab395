/*
 * Checks the world queries behind habitat rules and tool selection: counting entities along a
 * stretch of ground, deciding whether a habitat supports a number of animals, testing points
 * against water, and telling which tool or species is selected. Each test builds its own headless
 * game, writes entities, counts or selection indices straight into the state, then asks the query.
 * Birches are plain entities with a position, while deer and wolves have no bodies here and are
 * counted from the unlocked count and habitat edges in their EntityInfo.
 */
#include "HeadlessDriver.h"
#include "TreeGameState.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityInfo.h"

#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Process {
namespace {

using testing::BindForTest;
using testing::PlainEntity;

// A world whose birch container holds plain entities standing in for trees.
HeadlessOptions WithStandInBirches() {
    HeadlessOptions options;
    options.bindMore = [](TreeGameState&, GameWorld& world) {
        // AddBirchAt and the clear calls below name the same PlainEntity type, so it has to change
        // in all these places together.
        BindForTest<PlainEntity>(world, EntityType::Birch,
                                 world.entityTypeRecords()[ToInt(EntityType::Birch)].info);
    };
    return options;
}

void AddBirchAt(TreeGameState& state, float x) {
    state.world.entities[ToInt(EntityType::Birch)].addEntity<PlainEntity>().position = vec2(x, 0.0f);
}

// A description whose habitat spans [west, east].
EntityInfo HabitatInfo(float west, float east) {
    // Everything but the type and the edges keeps its default, so a caller adds just the
    // requirement it wants to test.
    EntityInfo info;
    info.type = EntityType::Fox;
    info.dynamicInfo.habitatEdgeWest = west;
    info.dynamicInfo.habitatEdgeEast = east;
    return info;
}

// The range ends -100 and 250 are themselves tree positions: with the tree at 0 they make 3, while
// exclusive ends would give 1.
TEST(WorldQueriesTest, TreesCountWhereTheyStandBothEndsIncluded) {
    HeadlessGame game(WithStandInBirches());
    TreeGameState& state = game.state();
    for (float x : {-500.0f, -100.0f, 0.0f, 250.0f, 900.0f})
        AddBirchAt(state, x);
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Birch, -100.0f, 250.0f), 3);
    // A range of zero width still finds the tree standing exactly on it.
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Birch, 900.0f, 900.0f), 1);
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Birch, 901.0f, 2000.0f), 0);
    // All five birches lie in this range, yet the oak count is 0, because each type is counted
    // apart.
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Oak, -1000.0f, 1000.0f), 0);
}

TEST(WorldQueriesTest, SomeAnimalsCountOnlyWhereTheirHabitatLies) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    for (EntityType type : {EntityType::Deer, EntityType::Wolf}) {
        // This must be a reference: a copy would leave the state's own deer and wolf counts
        // unchanged.
        DynamicEntityInfo& counts = state.entityInfo(type)->dynamicInfo;
        counts.unlockedCount = 4;
        counts.habitatEdgeWest = 0.0f;
        counts.habitatEdgeEast = 800.0f;
    }
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Deer, 800.0f, 1200.0f), 4) << "touching counts";
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Deer, 801.0f, 1200.0f), 0);
    // The wolf's habitat also ends at 800, so the range misses it by 1 just as it misses the deer,
    // but its 4 still count.
    EXPECT_EQ(state.countEntitiesInRange(EntityType::Wolf, 801.0f, 1200.0f), 4) << "wolves count anywhere";
    EXPECT_EQ(state.countEntitiesForInfo(*state.entityInfo(EntityType::Deer)), 4);
}

// The need is ceil(count / per) × needed. For 3 needed per 1 and a count of 2 that is 6, so 5
// birches fail; for 1 per 10 and a count of 3 it is 1, so one birch is enough.
TEST(WorldQueriesTest, HabitatNeedsScaleWithTheNumberOfIndividuals) {
    HeadlessGame game(WithStandInBirches());
    TreeGameState& state = game.state();
    struct Case {
        int needed, per, count, birches;
        bool supported;
    };
    const Case cases[] = {
        {1, 1, 0, 0, false},                      // even none need one
        {1, 1, 0, 1, true},  {2, 3, 5, 3, false}, // ceil(5 / 3) × 2 = 4
        {2, 3, 5, 4, true},  {1, 10, 3, 1, true},
        {3, 1, 2, 5, false}, {1, 0, 4, 1, false}, // a ratio with per 0 from a file counts as per 1: 4 needed
        {1, 0, 4, 4, true},
    };
    for (const Case& c : cases) {
        // The cases share one world, so birches left from earlier cases would add up and make the
        // failing cases pass.
        state.world.entities[ToInt(EntityType::Birch)].clear<PlainEntity>();
        for (int i = 0; i < c.birches; ++i)
            AddBirchAt(state, 100.0f + i);
        EntityInfo fox = HabitatInfo(0.0f, 800.0f);
        // The ratio is pushed as it stands, so a per of 0 reaches habitatSupports, which has to
        // cope with it instead of dividing by it.
        fox.requirements.species.push_back(SpeciesRatio{EntityType::Birch, {c.needed, c.per}});
        EXPECT_EQ(state.habitatSupports(fox, c.count), c.supported)
            << c.needed << " per " << c.per << " for " << c.count << " with " << c.birches;
    }

    // Birches outside the habitat do not help.
    state.world.entities[ToInt(EntityType::Birch)].clear<PlainEntity>();
    // The birch stands 100 east of the habitat's edge at 800, so the need of 1 is unmet although
    // the world holds a birch.
    AddBirchAt(state, 900.0f);
    EntityInfo fox = HabitatInfo(0.0f, 800.0f);
    fox.requirements.addSpecies(EntityType::Birch, 1, 1);
    EXPECT_FALSE(state.habitatSupports(fox, 1));
}

TEST(WorldQueriesTest, HabitatNeedsOfAttributesAndStatistics) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    EntityInfo& deer = *state.entityInfo(EntityType::Deer);
    // Calling front() on an empty list is undefined, so the test has to stop here if the deer has
    // no attributes.
    ASSERT_FALSE(deer.attributes.empty());
    const EntityAttribute attribute = deer.attributes.front();
    deer.dynamicInfo.unlockedCount = 3;
    deer.countPerPlacement = 2;
    deer.dynamicInfo.habitatEdgeWest = -100.0f;
    deer.dynamicInfo.habitatEdgeEast = 100.0f;
    // Only the deer live in this new world.
    EXPECT_EQ(state.countEntitiesWithAttribute(attribute, -50.0f, 50.0f), 3);
    // Only full placements count: 3 / 2 rounds down to 1.
    EXPECT_EQ(state.countPlacementsWithAttribute(attribute, -50.0f, 50.0f), 1) << "3 deer, 2 a placement";
    EXPECT_EQ(state.countEntitiesWithAttribute(attribute, 200.0f, 300.0f), 0) << "outside the deer's habitat";

    // This habitat overlaps the deer's span of -100 to 100, so all 3 deer count. One individual
    // needs 3 and is supported; two need 6 and are not.
    EntityInfo needsThree = HabitatInfo(-50.0f, 50.0f);
    needsThree.requirements.addAttribute(attribute, 3, 1);
    EXPECT_TRUE(state.habitatSupports(needsThree, 1));
    EXPECT_FALSE(state.habitatSupports(needsThree, 2));

    EntityInfo needsStorms = HabitatInfo(0.0f, 10.0f);
    needsStorms.requirements.addStatistic(StatisticType::StormsStarted, 2, 1);
    EXPECT_FALSE(state.habitatSupports(needsStorms, 1));
    // Statistics are read from the world's own table, so writing the 2 storms that one individual
    // needs is enough to flip the answer.
    state.world.statistics[StatisticType::StormsStarted] = 2;
    EXPECT_TRUE(state.habitatSupports(needsStorms, 1));
}

void AddWaterBody(TreeGameState& state, float west, float east, float surfaceY) {
    WaterBody& body = state.world.entities[ToInt(EntityType::WaterBody)].addEntity<WaterBody>();
    // Both shores and surfaceY get the same height, which keeps the surface level and the fields
    // in agreement.
    body.positionWest = vec2(west, surfaceY);
    body.positionEast = vec2(east, surfaceY);
    body.surfaceY = surfaceY;
}

TEST(WorldQueriesTest, WaterBodiesCountByOverlapAndHoldPointsStrictlyInside) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    AddWaterBody(state, 100.0f, 300.0f, 50.0f);
    AddWaterBody(state, 1000.0f, 1400.0f, -20.0f);

    // 300 is the first body's east shore and 1000 the second's west shore, so the range meets each
    // in a single point. Moving both ends inwards by 1 loses both.
    EXPECT_EQ(state.countEntitiesInRange(EntityType::WaterBody, 300.0f, 1000.0f), 2)
        << "touching shores count";
    EXPECT_EQ(state.countEntitiesInRange(EntityType::WaterBody, 301.0f, 999.0f), 0);
    EXPECT_EQ(state.countEntitiesInRange(EntityType::WaterBody, -50.0f, 150.0f), 1);

    // A point is inside when its x lies strictly between the shores and its y is greater than the
    // surface's. At x 1200 the surface is at -20, so y 0 is under water; x 700 lies between the
    // two bodies, so no depth helps.
    const struct {
        vec2 point;
        bool inside;
    } points[] = {
        {{200.0f, 60.0f}, true},   {{100.0f, 60.0f}, false}, // on the west shore
        {{300.0f, 60.0f}, false},  {{200.0f, 50.0f}, false}, // on the surface
        {{200.0f, 40.0f}, false},  {{1200.0f, 0.0f}, true},  // above the surface; y grows downward
        {{700.0f, 500.0f}, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(state.isInsideWaterBody(p.point), p.inside) << p.point.x << ", " << p.point.y;
}

TEST(WorldQueriesTest, WaterOnlyKindsNeedWaterInTheWorld) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    EntityInfo fish = HabitatInfo(0.0f, 100.0f);
    fish.canBeUnderwater = true;
    fish.canBeOnLand = false;
    // The frog differs from the fish in one flag, so the differing answers below can come from
    // nothing else.
    EntityInfo frog = fish;
    frog.canBeOnLand = true;
    EXPECT_FALSE(state.habitatSupports(fish, 1));
    EXPECT_TRUE(state.habitatSupports(frog, 1)) << "a kind that can live on land ignores water";

    // Any water anywhere will do.
    AddWaterBody(state, 5000.0f, 5400.0f, 0.0f);
    EXPECT_TRUE(state.habitatSupports(fish, 1));
}

TEST(WorldQueriesTest, SelectionTestsFollowTheSelectedToolAndSpecies) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    const auto& tools = state.parameters.toolParameters();
    const auto& plants = state.parameters.plantParameters();
    // Gives a type's position in the tool list, which is what selectedToolIndex holds. A type
    // missing from the list would give the list's size, an index past the end.
    auto toolIndex = [&](EntityType type) {
        return static_cast<int32_t>(
            std::find_if(tools.begin(), tools.end(),
                         [type](const EntityInfo* info) { return info->type == type; }) -
            tools.begin());
    };

    EXPECT_FALSE(state.isEraserSelected());
    EXPECT_FALSE(state.isEntityTypeSelected(EntityType::None)) << "nothing selected selects nothing";

    state.world.selectedToolIndex = toolIndex(EntityType::Eraser);
    EXPECT_TRUE(state.isEraserSelected());
    EXPECT_TRUE(state.isEntityTypeSelected(EntityType::Eraser));
    EXPECT_FALSE(state.isFireToolSelected());

    state.world.selectedToolIndex = toolIndex(EntityType::Fire);
    EXPECT_TRUE(state.isFireToolSelected());
    state.world.selectedToolIndex = toolIndex(EntityType::WaterBody);
    EXPECT_TRUE(state.isWaterBodyToolSelected());
    state.world.selectedToolIndex = toolIndex(EntityType::RaiseGround);
    EXPECT_TRUE(state.isGroundToolSelected());
    state.world.selectedToolIndex = toolIndex(EntityType::LowerGround);
    EXPECT_TRUE(state.isGroundToolSelected());
    EXPECT_FALSE(state.isEraserSelected());

    // An index of -1 means no tool, so from here on the species index decides what is selected.
    state.world.selectedToolIndex = -1;
    ASSERT_FALSE(plants.empty());
    state.world.selectedSpeciesIndex = 0;
    EXPECT_TRUE(state.isEntityTypeSelected(plants[0]->type));
    EXPECT_FALSE(state.isGroundToolSelected());
    state.world.selectedSpeciesIndex = static_cast<int32_t>(plants.size()); // out of range: none
    EXPECT_FALSE(state.isEntityTypeSelected(plants[0]->type));
}

} // namespace
} // namespace Process
