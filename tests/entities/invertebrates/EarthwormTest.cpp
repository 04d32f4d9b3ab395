// The earthworm as a player meets it, stepped through the game's own simulation step: where a bought
// worm goes, how it crawls and turns (at the edge of the trees' cover, at water), its droppings by
// itself and on a click, the dead wood it breaks down, winter underground, being moved away from the
// trees, and a save.
#include "entities/GroundLifeTestWorld.h"

#include "entities/interface/HoveringText.h"
#include "entities/invertebrates/Earthworm.h"
#include "entities/terrain/PooBall.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "model/Evolution.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;

// A thin branch's box reaches this far beyond its line on every side.
constexpr float kBoxPad = 25.0f;

// A birch at x whose crown is a level branch over x - half … x + half. A worm counts the tree's cover
// by its stem's box, which holds the crown and the box's padding: x - half - 25 … x + half + 25.
Tree& TreeOver(GroundLifeTestWorld& world, float x, float half) {
    Tree& tree = world.plant(T::Birch, vec2(x, 0.0f));
    testing::TreeTestWorld::SetPath(tree.treeBranches[0], {vec2(x, 0.0f), vec2(x, -300.0f)});
    testing::TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                      {vec2(x - half, -300.0f), vec2(x + half, -300.0f)});
    EXPECT_NEAR(tree.treeBranches[0].boundsMin.x, x - half - kBoxPad, 1e-3f);
    EXPECT_NEAR(tree.treeBranches[0].boundsMax.x, x + half + kBoxPad, 1e-3f);
    return tree;
}

Earthworm& WormAt(GroundLifeTestWorld& world, float x, float facing) {
    Earthworm& worm = world.buy<Earthworm>(T::Earthworm, x);
    worm.setPosition(world.state(), vec2(x, 0.0f));
    worm.directionX = facing;
    worm.speed = Earthworm::kCrawlSpeed * facing;
    return worm;
}

TEST(EarthwormTest, IsBoughtOnlyWhereTreesStandAndThenUnderOne) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    EXPECT_FALSE(state.entityTypeRecord(T::Earthworm).spawn(state, true, vec2(0.0f), 0.0f));
    EXPECT_EQ(world.count(T::Earthworm), 0) << "no tree, no worm";

    TreeOver(world, 1000.0f, 150.0f); // its cover: 825 … 1175
    // With the view away from the tree, the worm starts within 100 inside the nearest end of its cover.
    const Earthworm& far = world.buy<Earthworm>(T::Earthworm, 0.0f);
    EXPECT_GE(far.position.x, 825.0f);
    EXPECT_LE(far.position.x, 925.0f);
    EXPECT_TRUE(far.isRested(state)) << "a new worm has its last dropping a year back";
    const Earthworm& near = world.buy<Earthworm>(T::Earthworm, 1020.0f);
    EXPECT_GE(near.position.x, 920.0f);
    EXPECT_LE(near.position.x, 1120.0f);
    ASSERT_TRUE(state.entityTypeRecord(T::Earthworm).spawn(state, false, vec2(0.0f), 0.0f));
    EXPECT_TRUE(IsUnderTree(state, world.last<Earthworm>(T::Earthworm).position.x));
}

TEST(EarthwormTest, CrawlsUnderItsTreeAndTurnsWhereTheCoverEndsAndAtWater) {
    GroundLifeTestWorld world;
    TreeOver(world, 0.0f, 100.0f); // its cover: -125 … 125
    WormAt(world, 80.0f, 1.0f);
    world.step();
    const float x0 = world.at<Earthworm>(T::Earthworm).position.x;
    world.run(30);
    EXPECT_NEAR(world.at<Earthworm>(T::Earthworm).position.x - x0, 7.0f, 0.5f) << "14 a second";
    // It leaves the crown's shade, turns and crawls back under it.
    ASSERT_GE(world.stepUntil(300, [&] { return world.at<Earthworm>(T::Earthworm).directionX < 0.0f; }), 0);
    EXPECT_GT(world.at<Earthworm>(T::Earthworm).position.x, 125.0f);
    EXPECT_LT(world.at<Earthworm>(T::Earthworm).position.x, 127.0f);
    EXPECT_LT(world.at<Earthworm>(T::Earthworm).forward.x, 0.0f);

    // Water ahead: it is held at the shore until the turn slot is free, then turns back.
    world.addWater(-300.0f, -50.0f, -20.0f, 0.0f);
    Earthworm& worm = world.at<Earthworm>(T::Earthworm);
    worm.setPosition(world.state(), vec2(-40.0f, 0.0f));
    worm.lastDirectionSwitchT = world.state().world.t;
    ASSERT_GE(world.stepUntil(300, [&] { return world.at<Earthworm>(T::Earthworm).directionX > 0.0f; }), 0);
    EXPECT_NEAR(world.at<Earthworm>(T::Earthworm).position.x, -50.0f, 0.5f) << "snapped to the shore";
    world.run(30);
    EXPECT_GT(world.at<Earthworm>(T::Earthworm).position.x, -50.0f);
}

// A worm reads the arc length at its x from the ground's edge it read last while that edge still
// answers: over hills, crawling both ways across many edges and after the ground is made anew, each
// step's offset is the ground's own read at its x and its crawl, bit for bit.
TEST(EarthwormTest, ItsOffsetIsTheGroundsReadAtItsXOverHillsAndAfterTheGroundChanges) {
    GroundLifeTestWorld world;
    const auto hills = [&world](float swing) {
        std::vector<float> heights(21);
        for (std::size_t i = 0; i < heights.size(); ++i)
            heights[i] = swing * std::sin(1.3f * static_cast<float>(i)) +
                         0.3f * swing * std::cos(3.1f * static_cast<float>(i));
        world.setProfile(-2000.0f, heights);
    };
    hills(60.0f);
    TreeOver(world, 0.0f, 400.0f); // its cover: -425 … 425
    for (const float x : {-380.0f, -203.0f, -1.5f, 0.0f, 199.0f, 390.0f})
        WormAt(world, x, x < 0.0f ? 1.0f : -1.0f);
    const float dt = world.state().stepLength;
    int checked = 0;
    for (int i = 0; i < 1500; ++i) {
        if (i == 700) hills(-45.0f);
        std::vector<vec2> before; // x and speed
        for (int k = 0; k < world.count(T::Earthworm); ++k) {
            const Earthworm& worm = world.at<Earthworm>(T::Earthworm, k);
            before.emplace_back(worm.position.x, worm.speed);
        }
        world.step();
        const Path& ground = world.ground().path;
        for (int k = 0; k < world.count(T::Earthworm); ++k) {
            const float expected = ground.distanceAtX(before[static_cast<std::size_t>(k)].x) +
                                   before[static_cast<std::size_t>(k)].y * dt;
            ASSERT_EQ(std::bit_cast<uint32_t>(world.at<Earthworm>(T::Earthworm, k).groundOffset),
                      std::bit_cast<uint32_t>(expected))
                << "worm " << k << " at x " << before[static_cast<std::size_t>(k)].x << ", step " << i;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 1500 * 6);
}

TEST(EarthwormTest, ATreeThatGoesCoversItNoLongerWhateverTakesItsPlace) {
    GroundLifeTestWorld world;
    TreeOver(world, 0.0f, 100.0f);    // its cover: -125 … 125
    TreeOver(world, 2000.0f, 100.0f); // far away; it takes the first birch's place
    WormAt(world, 0.0f, 1.0f);
    world.run(40);
    ASSERT_GT(world.at<Earthworm>(T::Earthworm).directionX, 0.0f);

    ASSERT_TRUE(world.state().entityTypeRecord(T::Birch).removeEntity(&world.at<Tree>(T::Birch), false));
    world.step();
    ASSERT_NEAR(world.at<Tree>(T::Birch).position.x, 2000.0f, 1e-3f);
    // Out of cover in the middle of where the tree stood: it turns back at once.
    ASSERT_GE(world.stepUntil(5, [&] { return world.at<Earthworm>(T::Earthworm).directionX < 0.0f; }), 0);
    EXPECT_LT(world.at<Earthworm>(T::Earthworm).position.x, 20.0f);
}

TEST(EarthwormTest, DropsByItselfWhileRestedAndAllowedAndThePlayersClickPaysDouble) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    TreeOver(world, 0.0f, 200.0f);
    world.info(T::Earthworm).dynamicInfo.autoAbilitiesPerYear = 1;
    WormAt(world, 0.0f, 1.0f);
    const int32_t before = state.world.balancePoints;
    world.step();
    EXPECT_EQ(world.count(T::PooBall), 1) << "a new worm drops at its first step";
    EXPECT_EQ(state.world.balancePoints - before, 3);
    EXPECT_EQ(world.last<PooBall>(T::PooBall).animalType, T::Earthworm);
    EXPECT_FALSE(world.at<Earthworm>(T::Earthworm).isRested(state));

    // Not rested: a click falls through to what lies behind, even as a test.
    world.step();
    const Earthworm& tired = world.at<Earthworm>(T::Earthworm);
    EXPECT_FALSE(world.at<Earthworm>(T::Earthworm).onClick(state, tired.position, true));

    world.at<Earthworm>(T::Earthworm).lastFertilizeTime = -state.parameters.game.yearDuration;
    state.settings.evolutions.insert(Evolution::MoreBPPerClick);
    const int32_t clicked = state.world.balancePoints;
    const vec2 at = world.at<Earthworm>(T::Earthworm).position;
    EXPECT_TRUE(world.at<Earthworm>(T::Earthworm).onClick(state, at, false));
    EXPECT_EQ(state.world.balancePoints - clicked, 6);
    EXPECT_EQ(world.count(T::PooBall), 2);
    EXPECT_TRUE(world.last<PooBall>(T::PooBall).comesFromClick);
}

TEST(EarthwormTest, BreaksDownAFallenTrunkAndDeadTreesBesideIt) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    TreeOver(world, 0.0f, 300.0f);
    // A trunk lying along the ground from 100 to 400, 20 thick at its foot.
    Branch wood;
    wood.widthToLength = 20.0f / 300.0f;
    testing::TreeTestWorld::SetPath(wood, {vec2(100.0f, -10.0f), vec2(250.0f, -10.0f), vec2(400.0f, -10.0f)});
    EntityVectorV2& pieces = world.container(T::FallingBranch);
    FallingBranch& piece = pieces.addEntity<FallingBranch>(state.world.random, wood, T::Oak);
    piece.health = 1.0f;
    world.container(T::FallenTrunk).addEntity<FallenTrunk>().fallingBranchId = pieces.lastEntityId();
    Tree& dead = world.plant(T::Oak, vec2(-200.0f, 0.0f));
    Tree& deadToo = world.plant(T::Pine, vec2(-180.0f, 0.0f));
    dead.health = 0.0f;
    deadToo.health = -0.5f;

    state.settings.evolutions.insert(Evolution::MoreBPPerClickLevel2);
    struct Case {
        float x;
        int32_t points; // for a click
        bool trunk;
        bool trees;
    };
    const Case cases[] = {{-190.0f, 80, false, true}, {250.0f, 80, true, false}, {-600.0f, 12, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Earthworm& worm = WormAt(world, c.x, 1.0f);
        const float trunkBefore = world.at<FallingBranch>(T::FallingBranch).health;
        const float treeBefore = dead.health;
        const float otherBefore = deadToo.health;
        const int32_t before = state.world.balancePoints;
        worm.poop(state, true);
        EXPECT_EQ(state.world.balancePoints - before, c.points)
            << "20 (3 away from dead wood), ×4 by the click";
        EXPECT_EQ(world.at<FallingBranch>(T::FallingBranch).health < trunkBefore, c.trunk);
        EXPECT_EQ(dead.health < treeBefore, c.trees);
        EXPECT_EQ(deadToo.health < otherBefore, c.trees) << "every dead tree within 40";
        if (c.trees) {
            EXPECT_NEAR(treeBefore - dead.health, 0.001f, 1e-6f);
        }
    }
}

TEST(EarthwormTest, WinterKeepsItUnderground) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    TreeOver(world, 0.0f, 300.0f);
    WormAt(world, 0.0f, 1.0f);
    world.run(5);
    state.winterAmount = 0.5f;
    Earthworm& worm = world.at<Earthworm>(T::Earthworm);
    worm.update(state);
    const vec2 where = worm.position;
    EXPECT_EQ(worm.boundsMin, worm.boundsMax) << "hidden";
    EXPECT_FALSE(worm.onClick(state, where, true));
    worm.update(state);
    EXPECT_EQ(worm.position, where) << "it does not crawl";
    state.winterAmount = 0.0f;
    worm.update(state);
    EXPECT_NE(worm.boundsMin, worm.boundsMax);
}

TEST(EarthwormTest, MovedAwayFromTheTreesItIsSetBackUnderTheNearestWithANote) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    world.useTextTable();
    // In a world without trees it stays where it is put.
    Earthworm& lone = world.container(T::Earthworm).addEntity<Earthworm>();
    lone.setPosition(state, vec2(700.0f, -50.0f));
    EXPECT_NEAR(lone.position.x, 700.0f, 1e-3f);
    EXPECT_NEAR(lone.position.y, 0.0f, 1e-3f);

    TreeOver(world, 0.0f, 100.0f);    // its cover: -125 … 125
    TreeOver(world, 1000.0f, 100.0f); // its cover: 875 … 1125
    world.lookAt(vec2(700.0f, -200.0f), 1.0f); // the note rises where the player moved it, on the screen
    const int texts = world.count(T::HoveringText);
    lone.setPosition(state, vec2(700.0f, -50.0f));
    EXPECT_NEAR(lone.position.x, 875.0f, 1e-3f) << "the nearest end of a tree's cover";
    EXPECT_EQ(lone.lastPos, lone.position);
    ASSERT_EQ(world.count(T::HoveringText), texts + 1);
    EXPECT_STREQ(world.last<HoveringText>(T::HoveringText).text.data(), "Must grow under a tree");
    lone.setPosition(state, vec2(50.0f, 0.0f));
    EXPECT_NEAR(lone.position.x, 50.0f, 1e-3f);
    EXPECT_EQ(world.count(T::HoveringText), texts + 1) << "under a tree: no note";
}

TEST(EarthwormTest, WormsReadBackTheSameAndGoOnTheSame) {
    GroundLifeTestWorld first;
    TreeOver(first, 0.0f, 300.0f);
    first.info(T::Earthworm).dynamicInfo.autoAbilitiesPerYear = 1;
    WormAt(first, -100.0f, 1.0f);
    WormAt(first, 200.0f, -1.0f);
    first.run(40);
    const std::string saved = testing::SavedContainerText(first, T::Earthworm);

    GroundLifeTestWorld second;
    const std::string world = first.savedText();
    ASSERT_EQ(testing::ReadWorldText(second, world), "");
    EXPECT_EQ(testing::SavedContainerText(second, T::Earthworm), saved);
    first.run(60);
    second.run(60);
    EXPECT_EQ(testing::SavedContainerText(second, T::Earthworm),
              testing::SavedContainerText(first, T::Earthworm));
}

} // namespace
} // namespace Process
