// Hares and voles as a player meets them, stepped through the game's own simulation step: a hare hops
// across by its animation, swims a lake, eats tall grass, jumps and drops a dropping when clicked; a
// vole digs to a tree's root, eats it and throws dirt that falls and fades; both come back the same
// from a save.
#include "entities/mammals/MammalTestWorld.h"

#include "animation/Mesh.h"
#include "base/ProcessReset.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/TallGrassTufts.h"
#include "entities/mammals/Vole.h"
#include "entities/smallplants/SmallPlantMoves.h"
#include "entities/smallplants/TallGrass.h"
#include "entities/trees/TreeSaving.h"
#include "model/Achievement.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Process {
namespace {

using testing::MammalTestWorld;
using testing::TestCaptor;
using T = EntityType;

int StepsUntil(MammalTestWorld& world, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        world.step();
    }
    return done() ? limit : -1;
}

// A world whose hare and vole habitats reach far and whose allowances are empty.
struct SmallMammalWorld : MammalTestWorld {
    SmallMammalWorld() {
        for (T type : {T::Hare, T::Vole}) {
            infoOf(type).dynamicInfo.habitatEdgeWest = -3000.0f;
            infoOf(type).dynamicInfo.habitatEdgeEast = 3000.0f;
        }
    }
    // A lake 200 deep from x -500 to 500, its shores stepping up to the level ground at 700.
    void lakeInAValley() {
        std::vector<vec2> valley;
        for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
            valley.push_back(vec2(x, std::abs(x) < 500.0f ? 200.0f : std::abs(x) < 700.0f ? 100.0f : 0.0f));
        setGroundPoints(valley);
        addWater(-700.0f, 700.0f, 0.0f, 200.0f);
    }
    Hare& putHare(float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(Hare::Spawn(game(), true, vec2(0.0f), 0.0f));
        Hare& h = hare(count(T::Hare) - 1);
        h.directionX = facing;
        h.setPosition(game(), vec2(x, 0.0f));
        return h;
    }
    Vole& putVole(float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(Vole::Spawn(game(), true, vec2(0.0f), 0.0f));
        Vole& v = vole(count(T::Vole) - 1);
        v.directionX = facing;
        v.position = ground().path.pointAtXWithDistance(x, v.groundOffset);
        return v;
    }
    Hare& hare(int i = 0) { return container(T::Hare).at<Hare>(i); }
    Vole& vole(int i = 0) { return container(T::Vole).at<Vole>(i); }
    int64_t balance() { return game().world.balancePoints; }

    // A birch at x whose only root below the main root runs level at depth `y` from x0 to x1.
    // A young birch's own roots stay; the index of the new one is kept in `rootIndex`.
    Tree& rootedTree(float x, float y, float x0, float x1) {
        Tree& tree = plant(T::Birch, vec2(x, 0.0f));
        rootIndex = AddBranch(tree, tree.rootBranches, 0, {vec2(x0, y), vec2(x1, y)}).index;
        return tree;
    }
    int32_t rootIndex = -1;
};

TEST(HareTest, AHareHopsAcrossByItsAnimationAndTurnsAtItsHabitatEdge) {
    SmallMammalWorld world;
    world.infoOf(T::Hare).dynamicInfo.habitatEdgeEast = 600.0f;
    Hare& first = world.putHare(0.0f, 1.0f);
    ASSERT_EQ(first.pose.size(), world.game().loadMesh(Hare::kMeshFile, 1.0f).joints.size());
    world.run(120);
    const Hare& hare = world.hare();
    EXPECT_GT(hare.position.x, 100.0f) << "two seconds of hopping carry it on";
    EXPECT_LT(hare.position.x, 600.0f);
    EXPECT_NEAR(hare.position.y, 0.0f, 1.0f) << "on the ground line";
    EXPECT_FLOAT_EQ(hare.speed, Hare::kSpeed);
    // Past the edge it turns once and comes back.
    ASSERT_GE(StepsUntil(world, 1200, [&] { return world.hare().directionX < 0.0f; }), 0);
    EXPECT_GT(world.hare().position.x, 560.0f);
    world.run(600);
    EXPECT_LT(world.hare().position.x, 500.0f);
    EXPECT_LT(world.hare().directionX, 0.0f);
}

TEST(HareTest, AHareSwimsALakeAtItsSurfaceAndOnlyTheEraserReachesIt) {
    SmallMammalWorld world;
    world.lakeInAValley();
    world.putHare(-1200.0f, 1.0f);
    ASSERT_GE(StepsUntil(world, 1200, [&] { return world.hare().isUnderwater; }), 0);
    world.run(30);
    Hare& hare = world.hare();
    ASSERT_TRUE(hare.isUnderwater);
    EXPECT_NEAR(hare.position.y, 12.0f, 0.01f)
        << "its feet 12 under the surface, not on the lake's bed 200 down";
    const int droppings = world.count(T::PooBall);
    EXPECT_FALSE(hare.onClick(world.game(), hare.position - vec2(0.0f, 5.0f), false));
    EXPECT_EQ(world.count(T::PooBall), droppings);
    // It swims across and hops on out on the far shore.
    ASSERT_GE(StepsUntil(world, 1800, [&] { return world.hare().position.x > 800.0f; }), 0);
    EXPECT_FALSE(world.hare().isUnderwater);
    EXPECT_NEAR(world.hare().position.y, 0.0f, 1.0f);
}

// Whether a hare swims is a matter of its own feet: one let go in the air over a deep lake falls until
// its feet are more than 28 under the surface, and only then swims, its feet 12 under it.
TEST(HareTest, AHareDroppedOverALakeFallsIntoItBeforeItSwims) {
    SmallMammalWorld world;
    world.lakeInAValley();
    Hare& hare = world.putHare(0.0f, 1.0f);
    hare.setPosition(world.game(), vec2(0.0f, -100.0f));
    world.step();
    EXPECT_FALSE(world.hare().isUnderwater) << "in the air above the water";
    EXPECT_LT(world.hare().position.y, -90.0f);
    float lowestInAir = -1000.0f;
    ASSERT_GE(StepsUntil(world, 200,
                         [&] {
                             if (!world.hare().isUnderwater)
                                 lowestInAir = std::max(lowestInAir, world.hare().position.y);
                             return world.hare().isUnderwater;
                         }),
              0);
    EXPECT_GT(lowestInAir, 28.0f) << "it fell through the surface, its feet deeper than 28";
    EXPECT_LT(lowestInAir, 40.0f) << "and swam from the next step";
    world.step();
    EXPECT_NEAR(world.hare().position.y, 12.0f, 0.01f);
    world.run(60);
    EXPECT_TRUE(world.hare().isUnderwater) << "it swims on over the deep lake";
    EXPECT_NEAR(world.hare().position.y, 12.0f, 0.01f);
}

TEST(HareTest, AHareEatsTheTallGrassItLandsAtAndIsPaidForTheMeal) {
    SmallMammalWorld world;
    for (float x = 100.0f; x < 1500.0f; x += 8.0f)
        world.container(T::TallGrass).addEntity<TallGrassLeaf>().position = vec2(x, 0.0f);
    world.putHare(0.0f, 1.0f);
    const int64_t before = world.balance();
    ASSERT_GE(StepsUntil(world, 1800, [&] { return world.hare().state == Hare::State::Eat; }), 0);
    EXPECT_EQ(world.balance() - before, 10) << "a meal's chewing points";
    EXPECT_TRUE(world.hare().eatDuration == 2.0f || world.hare().eatDuration == 3.0f);
    const float x = world.hare().position.x;
    world.run(60);
    EXPECT_FLOAT_EQ(world.hare().position.x, x) << "it stays at its tuft while it eats";
    ASSERT_GE(StepsUntil(world, 200, [&] { return world.hare().state == Hare::State::WalkForwards; }), 0);
}

TEST(HareTest, AClickMakesAHoppingHareJumpAndDropADropping) {
    SmallMammalWorld world;
    TreeGameState& state = world.game();
    world.putHare(0.0f, 1.0f);
    world.run(30);
    Hare& hare = world.hare();
    const int64_t before = world.balance();
    ASSERT_TRUE(hare.onClick(state, hare.position - vec2(0.0f, 20.0f), false));
    EXPECT_FLOAT_EQ(hare.velocityY, -400.0f);
    EXPECT_EQ(world.count(T::PooBall), 1);
    EXPECT_TRUE(world.container(T::PooBall).at<PooBall>(0).comesFromClick);
    EXPECT_EQ(world.balance() - before, 1);
    // Up about 100 and down again within about a second; in the air it does not eat or stop.
    float highest = 0.0f;
    const int landed = StepsUntil(world, 200, [&] {
        highest = std::min(highest, world.hare().jumpOffset.y);
        return world.hare().jumpOffset.y == 0.0f && world.hare().velocityY == 0.0f && highest < 0.0f;
    });
    ASSERT_GE(landed, 50);
    EXPECT_LE(landed, 70);
    EXPECT_NEAR(highest, -100.0f, 8.0f);
    // A miss, and a click on an eating hare (a dropping, no jump).
    EXPECT_FALSE(world.hare().onClick(state, world.hare().position + vec2(80.0f, -20.0f), false));
    world.hare().state = Hare::State::Eat;
    world.hare().lastStateSwitchTime = state.world.t;
    ASSERT_TRUE(world.hare().onClick(state, world.hare().position - vec2(0.0f, 20.0f), false));
    EXPECT_FLOAT_EQ(world.hare().velocityY, 0.0f);
    EXPECT_EQ(world.count(T::PooBall), 2);
}

TEST(HareTest, ACarriedHareIsPreyNoMoreAndFallsWhenItsCaptorIsGone) {
    SmallMammalWorld world;
    world.bindCaptors();
    TreeGameState& state = world.game();
    world.putHare(0.0f, 1.0f);
    world.run(5);
    const uint64_t owl = world.addCaptor(T::Owl, vec2(0.0f, -300.0f));
    ASSERT_TRUE(world.hare().canBeHunted(state));
    world.hare().setHunter(state, T::Owl, owl);
    EXPECT_FALSE(world.hare().canBeHunted(state));
    world.hare().position = vec2(0.0f, -300.0f);
    world.step();
    EXPECT_FLOAT_EQ(world.hare().position.y, -300.0f) << "held where its captor put it";
    ASSERT_TRUE(world.hare().onClick(state, vec2(0.0f, -320.0f), false));
    EXPECT_TRUE(state.world.hasAchievement(ACH_POOP_WHILE_CAPTURED));
    // A second captor takes it from the first, which is told to let go.
    const uint64_t eagle = world.addCaptor(T::Eagle, vec2(0.0f, -300.0f));
    world.hare().setHunter(state, T::Eagle, eagle);
    ASSERT_EQ(TestCaptor::released.size(), 1u);
    EXPECT_EQ(TestCaptor::released[0].first, T::Hare);
    world.container(T::Eagle).clear<TestCaptor>();
    world.step();
    EXPECT_EQ(world.hare().state, Hare::State::WalkForwards);
    EXPECT_TRUE(world.hare().waitUntilLandingBeforeJumping);
    const float x = world.hare().position.x;
    ASSERT_GE(StepsUntil(world, 200, [&] { return !world.hare().waitUntilLandingBeforeJumping; }), 0);
    EXPECT_FLOAT_EQ(world.hare().position.x, x) << "it falls straight down";
}

TEST(VoleTest, AVoleDigsToARootEatsItAndThrowsDirtThatFallsAndFades) {
    SmallMammalWorld world;
    TreeGameState& state = world.game();
    // The root runs well west of the young birch's own roots.
    Tree& tree = world.rootedTree(0.0f, 60.0f, -450.0f, -150.0f);
    const int roots = tree.rootBranches.size();
    world.putVole(-300.0f, 1.0f);
    world.lookAt(vec2(-300.0f, 0.0f), 1.0f);
    world.infoOf(T::Vole).dynamicInfo.autoAbilitiesPerYear = 1;
    const int64_t before = state.world.balancePoints;
    const float healthBefore = tree.health;
    world.step();
    EXPECT_FALSE(UndergroundViewOn(state)) << "a vole walking on the ground";
    ASSERT_GE(StepsUntil(world, 600, [&] { return world.vole().state == Vole::State::DiggingDown; }), 0);
    EXPECT_EQ(world.infoOf(T::Vole).dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    world.step();
    EXPECT_TRUE(UndergroundViewOn(state)) << "a vole digging in view opens the ground";
    const vec2 top = world.vole().digStartPos;
    ASSERT_GE(StepsUntil(world, 3000, [&] { return world.vole().isEatingUnderground; }), 0);
    EXPECT_TRUE(UndergroundViewOn(state)) << "and eating a root down there";
    world.lookAt(vec2(3000.0f, 0.0f), 1.0f);
    EXPECT_FALSE(UndergroundViewOn(state)) << "out of view";
    world.lookAt(vec2(-300.0f, 0.0f), 1.0f);
    EXPECT_NEAR(world.vole().position.x, top.x, 0.01f) << "a straight shaft";
    EXPECT_GT(world.vole().position.y, 30.0f);
    EXPECT_GT(world.count(T::DirtParticle), 0) << "dirt flies while it digs";
    world.step(); // the eaten root leaves with the pending deletions
    const auto handMadeRoots = [&] {
        int n = 0;
        EntityVector<Branch>& all = world.tree(T::Birch, 0).rootBranches;
        for (int i = 0; i < all.size(); ++i)
            n += !all[i].parentIndices.empty() && all[i].boundsMin.x < -400.0f ? 1 : 0;
        return n;
    };
    EXPECT_EQ(handMadeRoots(), 0) << "of " << roots << " roots, the one it met is gone";
    EXPECT_EQ(state.world.balancePoints - before, 100);
    EXPECT_NEAR(world.tree(T::Birch, 0).health, healthBefore - 0.2f, 1e-5f);

    // It digs back up to where it started and walks on.
    ASSERT_GE(StepsUntil(world, 6000, [&] { return world.vole().state == Vole::State::Walking; }), 0);
    EXPECT_NEAR(world.vole().position.y, top.y, 1.0f);

    // Dirt moves by the frame's world time, falls and is gone after its lifetime.
    EntityVectorV2& dirt = world.container(T::DirtParticle);
    ASSERT_GT(dirt.size(), 0);
    DirtParticle& crumb = dirt.at<DirtParticle>(0);
    EXPECT_GT(crumb.color.a, 0.0f);
    EXPECT_GT(crumb.size, 0.0f);
    const vec2 v = crumb.velocity;
    MoveDirtParticles(state, 0.1f);
    EXPECT_NEAR(dirt.at<DirtParticle>(0).velocity.y - v.y, state.parameters.animals.vole.dirt.gravity * 0.1f,
                1e-3f);
    for (int i = 0; i < 20; ++i)
        MoveDirtParticles(state, 0.1f);
    EXPECT_EQ(dirt.size(), 0);
}

// A walking vole looks over all the tall grass for a tuft just ahead of it (4 on, nearer than 10): one
// blade in reach is enough for its chance of a meal wherever that blade stands among the others, and
// blades just out of reach give none. The voles' pass searches the blades sorted by x, so the one in
// reach stands first, last and among them, with out-of-reach blades on both sides.
TEST(VoleTest, AVoleNibblesATuftJustAheadWhereverItStandsAmongTheGrass) {
    struct Case {
        int blades;
        int inReach; // the index of the one blade in reach; -1 when none is
    };
    for (const Case c : {Case{1, 0}, Case{31, 30}, Case{32, 0}, Case{32, 31}, Case{33, 32}, Case{70, 45},
                         Case{70, 69}, Case{0, -1}, Case{70, -1}}) {
        SmallMammalWorld world;
        world.putVole(0.0f, 1.0f).speed = 0.0f; // it stays by the grass
        world.step();
        const float ahead = world.vole().position.x + 4.0f;
        for (int i = 0; i < c.blades; ++i) {
            const float off = i == c.inReach ? 9.5f : 10.5f;
            world.container(T::TallGrass).addEntity<TallGrassLeaf>().position =
                vec2(ahead + (i % 2 == 0 ? off : -off), 0.0f);
        }
        const int64_t before = world.balance();
        const int steps = StepsUntil(world, 1200, [&] { return world.vole().state == Vole::State::Eating; });
        if (c.inReach >= 0) {
            EXPECT_GE(steps, 0) << c.blades << " blades, in reach at " << c.inReach;
            EXPECT_GT(world.balance(), before) << "a meal's chewing points";
        } else {
            EXPECT_EQ(steps, -1) << c.blades << " blades, all just out of reach";
        }
    }
}

// The voles keep the blades sorted from one step to the next and gather them again only when the grass
// is not what it was: blades planted or taken away (the container tells), or moved by code other than
// the grass's own, which says so as the ground's edits do (CountSmallPlantMoves). A blade moved into
// reach is a tuft at once; one taken away, or moved out of reach while the count of blades stays the
// same, is none; one planted in reach is a tuft.
TEST(VoleTest, AVoleSeesTheGrassAsItIsNowAfterBladesMoveComeOrGo) {
    SmallMammalWorld world;
    world.putVole(0.0f, 1.0f).speed = 0.0f;
    world.step();
    const float ahead = world.vole().position.x + 4.0f;
    EntityVectorV2& grass = world.container(T::TallGrass);
    for (const float off : {-10.5f, 10.5f, 30.0f})
        grass.addEntity<TallGrassLeaf>().position = vec2(ahead + off, 0.0f);
    const auto eats = [&] {
        return StepsUntil(world, 600, [&] { return world.vole().state == Vole::State::Eating; }) >= 0;
    };
    EXPECT_FALSE(eats()) << "every blade out of reach";

    const auto walks = [&] {
        return StepsUntil(world, 600, [&] { return world.vole().state == Vole::State::Walking; }) >= 0;
    };
    const auto move = [&](int blade, float x) {
        grass.at<TallGrassLeaf>(blade).position.x = x;
        CountSmallPlantMoves();
    };
    move(2, ahead + 9.5f);
    EXPECT_TRUE(eats()) << "a blade moved into reach";
    grass.markEntityForDeletion(2);
    ASSERT_TRUE(walks());
    ASSERT_EQ(world.count(T::TallGrass), 2);
    EXPECT_FALSE(eats()) << "the blade in reach taken away";

    move(1, ahead + 9.5f);
    EXPECT_TRUE(eats()) << "another blade moved into reach";
    ASSERT_TRUE(walks());
    move(1, ahead - 10.0f);
    EXPECT_FALSE(eats()) << "that blade moved to just out of reach";

    grass.addEntity<TallGrassLeaf>().position = vec2(ahead - 9.0f, 0.0f);
    EXPECT_TRUE(eats()) << "a blade planted in reach";
    ASSERT_TRUE(walks());
    grass.markEntityForDeletion(2);
    grass.addEntity<TallGrassLeaf>().position = vec2(ahead + 40.0f, 0.0f);
    ASSERT_TRUE(walks());
    EXPECT_FALSE(eats()) << "the blade in reach taken away as another is planted out of reach";
}

// The hares and the voles ask the kept sorted blades whether a tuft stands near a point: the answer is
// the walk over every blade's, for blades in any order, repeated, at -0 and +0, at no number, and at
// points and reaches that fall on, just inside and just outside a blade; and the blades are gathered
// again only when the grass changed.
TEST(VoleTest, TheKeptBladesAnswerWhetherATuftStandsNearAsAWalkOverEveryBlade) {
    SmallMammalWorld world;
    EntityVectorV2& grass = world.container(T::TallGrass);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> blades = {40.0f, -7.5f, 40.0f, 1.0e6f, -0.0f, 0.0f, nan, 13.25f, -300.0f, 0.1f};
    const auto walk = [&](float ahead, float reach) {
        for (int i = 0; i < grass.size(); ++i)
            if (std::fabs(ahead - grass.at<TallGrassLeaf>(i).position.x) < reach) return true;
        return false;
    };
    const auto expectAsAWalk = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const float ahead : {-310.0f, -300.0f, -290.0f, -17.5f, -7.5f, -0.0f, 0.0f, 3.0f, 10.0f, 10.1f,
                                  23.25f, 30.0f, 49.99f, 50.0f, 1.0e6f + 64.0f, nan})
            for (const float reach : {0.0f, 1.0e-3f, 4.0f, 10.0f, 100.0f})
                EXPECT_EQ(TallGrassTuftWithin(world.game(), ahead, reach), walk(ahead, reach))
                    << "at " << ahead << " within " << reach;
    };
    expectAsAWalk("no grass");
    for (const float x : blades)
        grass.addEntity<TallGrassLeaf>().position = vec2(x, 0.0f);
    expectAsAWalk("blades in no order");
    const int64_t gathered = TallGrassTuftGatherings();
    expectAsAWalk("the same blades again");
    EXPECT_EQ(TallGrassTuftGatherings(), gathered) << "the grass unchanged is not gathered again";
    grass.deleteEntityAtIndex<TallGrassLeaf>(1);
    expectAsAWalk("a blade gone, the last moved into its place");
    grass.at<TallGrassLeaf>(0).position.x = 3.5f;
    CountSmallPlantMoves();
    expectAsAWalk("a blade moved by other code");
}

TEST(VoleTest, AClickDigsWhereNoRootLiesToItsDepthAndBackWithoutTheAllowance) {
    SmallMammalWorld world;
    TreeGameState& state = world.game();
    world.putVole(500.0f, -1.0f);
    world.step();
    Vole& vole = world.vole();
    ASSERT_TRUE(vole.onClick(state, vole.position + vec2(5.0f, -5.0f), false));
    EXPECT_EQ(vole.state, Vole::State::DiggingDown);
    EXPECT_FALSE(world.vole().onClick(state, world.vole().position, false)) << "not while it digs";
    float deepest = 0.0f;
    ASSERT_GE(StepsUntil(world, 30000,
                         [&] {
                             deepest = std::max(deepest, world.vole().depth);
                             return world.vole().state == Vole::State::Walking;
                         }),
              0);
    EXPECT_GT(deepest, 399.0f);
    EXPECT_EQ(world.infoOf(T::Vole).dynamicInfo.autoAbilitiesTriggeredThisYear, 0);
}

// Roots are paid by the branches eaten, forty at most; a root already eaten away by another vole in the
// same step pays nothing again and sends the second vole back up.
TEST(VoleTest, RootPointsAreCappedAndARootEatenAwayEndsTheNextDig) {
    SmallMammalWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.rootedTree(0.0f, 60.0f, -300.0f, 300.0f);
    // Fifty-nine small roots hang from the first: sixty branches in all go with it.
    for (int i = 0; i < 59; ++i) {
        const float x = -290.0f + 10.0f * static_cast<float>(i);
        SmallMammalWorld::AddBranch(tree, tree.rootBranches, world.rootIndex,
                                    {vec2(x, 60.0f), vec2(x, 120.0f)});
    }
    ASSERT_EQ(tree.rootBranches[world.rootIndex].ancestorIndices.size(), 60u);
    const int roots = tree.rootBranches.size();
    for (const float x : {-5.0f, -5.0f}) {
        Vole& vole = world.putVole(x, 1.0f);
        vole.position.y = 40.0f;
        vole.digStartPos = vec2(x, 0.0f);
        vole.depth = 40.0f;
        vole.state = Vole::State::DiggingDown;
    }
    const int64_t before = state.world.balancePoints;
    ASSERT_GE(StepsUntil(world, 600, [&] { return world.vole(0).state != Vole::State::DiggingDown; }), 0);
    EXPECT_EQ(state.world.balancePoints - before, 40 * 100);
    EXPECT_EQ(world.vole(0).state, Vole::State::Eating);
    EXPECT_EQ(world.vole(1).state, Vole::State::DiggingUp);
    world.step();
    EXPECT_EQ(world.tree(T::Birch, 0).rootBranches.size(), roots - 60);
    EXPECT_EQ(state.world.balancePoints - before, 40 * 100);
}

TEST(VoleTest, ADroppedVoleFallsToTheWaterAndSwimsAndTheEraserRemovesItOnce) {
    SmallMammalWorld world;
    TreeGameState& state = world.game();
    world.addWater(-300.0f, 300.0f, -100.0f);
    world.putVole(-1000.0f, 1.0f);
    world.vole().setPosition(state, vec2(0.0f, -500.0f));
    ASSERT_GE(StepsUntil(world, 300, [&] { return world.vole().state == Vole::State::Walking; }), 0);
    world.step();
    EXPECT_TRUE(world.vole().isUnderwater);
    EXPECT_NEAR(world.vole().position.y, -96.0f, 0.5f) << "4 under the surface";
    EXPECT_FALSE(world.vole().onClick(state, world.vole().position, false));
    // The eraser reaches it; only the first mark lowers the kind's counts.
    world.infoOf(T::Vole).dynamicInfo.unlockedCount = 1;
    const auto& tools = state.parameters.toolParameters();
    for (std::size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->type == T::Eraser) state.world.selectedToolIndex = static_cast<int32_t>(i);
    ASSERT_TRUE(world.vole().onClick(state, world.vole().position, false));
    ASSERT_TRUE(world.vole().onClick(state, world.vole().position, false));
    EXPECT_EQ(world.infoOf(T::Vole).dynamicInfo.unlockedCount, 0);
    world.step();
    EXPECT_EQ(world.count(T::Vole), 0);
}

std::string SaveWorld(MammalTestWorld& world) {
    world.game().world.targetT = world.game().world.t;
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

std::string LoadWorld(MammalTestWorld& world, const std::string& text) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) return parseError;
    return GameWorldFromJSON(world.game().world, document, world.game());
}

// A step plays only the root of the hare's pose; the rest is played when read. Read after every step or
// only at the save, through hops, a click's jump, meals at the grass, a swim and a drop into the air,
// the world comes out the same.
TEST(HareVoleSavingTest, AHaresPoseIsPlayedAsItsLastStepLeftItWheneverItIsRead) {
    const auto run = [](bool readEveryStep, std::vector<Hare::State>& seen, bool& swam) {
        ResetProcessWideValues();
        SmallMammalWorld world;
        world.lakeInAValley();
        for (float x = -2000.0f; x < -900.0f; x += 8.0f)
            world.container(T::TallGrass).addEntity<TallGrassLeaf>().position = vec2(x, 0.0f);
        world.putHare(-1200.0f, 1.0f);
        world.putHare(-1000.0f, -1.0f);
        Mesh& mesh = world.game().loadMesh(Hare::kMeshFile, 1.0f);
        for (int i = 0; i < 2400; ++i) {
            if (i == 40)
                world.hare(1).onClick(world.game(), world.hare(1).position - vec2(0.0f, 10.0f), false);
            if (i == 900) world.hare(1).setPosition(world.game(), world.hare(1).position - vec2(0.0f, 60.0f));
            world.step();
            for (int k = 0; k < 2; ++k) {
                Hare& hare = world.hare(k);
                if (std::find(seen.begin(), seen.end(), hare.state) == seen.end()) seen.push_back(hare.state);
                swam = swam || hare.isUnderwater;
                if (readEveryStep) hare.posedJoints(mesh);
            }
        }
        return SaveWorld(world);
    };
    std::vector<Hare::State> seen;
    std::vector<Hare::State> seenToo;
    bool swam = false;
    bool swamToo = false;
    const std::string everyStep = run(true, seen, swam);
    const std::string onlyWhenNeeded = run(false, seenToo, swamToo);
    EXPECT_NE(std::find(seen.begin(), seen.end(), Hare::State::Eat), seen.end());
    EXPECT_TRUE(swam);
    EXPECT_EQ(testing::FirstDifference(onlyWhenNeeded, everyStep), "");
}

// A save's copy of a hare whose pose waits is posed when it is taken, on the main thread: the saving
// thread writes its record without touching the shared mesh the step and the drawing pose.
TEST(HareVoleSavingTest, ASavedCopyIsPosedWhenTakenAndItsRecordLeavesTheSharedMeshAlone) {
    ResetProcessWideValues();
    SmallMammalWorld world;
    world.putHare(0.0f, 1.0f);
    world.run(7); // mid-hop: the pose waits
    Hare& hare = world.hare(0);
    Mesh& mesh = world.game().loadMesh(Hare::kMeshFile, 1.0f);
    const Hare copy = hare.savedCopy(world.game());
    for (Joint& joint : mesh.pose)
        joint.position = vec2(-7.0f, 9.0f);
    rapidjson::Document document;
    const std::string fromCopy = JsonToText(copy.JSONRepresentation(document.GetAllocator(), world.game()));
    for (const Joint& joint : mesh.pose)
        ASSERT_EQ(joint.position, vec2(-7.0f, 9.0f));
    hare.posedJoints(mesh);
    EXPECT_EQ(fromCopy, JsonToText(hare.JSONRepresentation(document.GetAllocator(), world.game())));
}

// A hare read without a pose hops from the rest pose, whatever pose another hare last left on the
// shared mesh.
TEST(HareVoleSavingTest, AHareWithoutAPoseHopsFromTheRestPose) {
    const auto run = [](bool withoutPose) {
        ResetProcessWideValues();
        SmallMammalWorld world;
        world.putHare(1500.0f, -1.0f);
        world.run(7); // the first hare is mid-hop
        world.putHare(-1500.0f, 1.0f);
        if (withoutPose) world.hare(1).pose.clear();
        world.run(30);
        return world.hare(1).position;
    };
    const vec2 fromRest = run(false);
    const vec2 withoutPose = run(true);
    EXPECT_EQ(withoutPose, fromRest);
}

TEST(HareVoleSavingTest, HaresAndVolesReadBackTheSameAndAWrongPoseTakesTheRestPose) {
    SmallMammalWorld first;
    first.putHare(0.0f, 1.0f);
    first.putHare(-1500.0f, -1.0f);
    first.putVole(800.0f, 1.0f);
    first.putVole(-800.0f, -1.0f);
    first.run(90);
    first.vole(1).onClick(first.game(), first.vole(1).position, false);
    first.hare(1).onClick(first.game(), first.hare(1).position - vec2(0.0f, 10.0f), false);
    first.run(30);
    ASSERT_EQ(first.vole(1).state, Vole::State::DiggingDown);
    const std::string saved = SaveWorld(first);

    SmallMammalWorld second;
    ASSERT_EQ(LoadWorld(second, saved), "");
    EXPECT_EQ(testing::FirstDifference(SaveWorld(second), saved), "");
    ASSERT_EQ(second.count(T::Hare), 2);
    Mesh& hareMesh = first.game().loadMesh(Hare::kMeshFile, 1.0f);
    EXPECT_EQ(second.hare(1).posedJoints(hareMesh), first.hare(1).posedJoints(hareMesh));
    EXPECT_EQ(second.vole(1).mesh, first.vole(1).mesh);
    first.run(60);
    second.run(60);
    EXPECT_EQ(second.hare(0).position, first.hare(0).position);
    EXPECT_EQ(second.vole(1).position, first.vole(1).position);

    // A pose one joint short is refused with a logged error: the hare takes the mesh's rest pose.
    std::string shortPose = saved;
    const std::size_t at = shortPose.find("\"pose\":[[");
    ASSERT_NE(at, std::string::npos);
    const std::size_t second_point = shortPose.find("],[", at);
    shortPose.erase(at + 8, second_point - (at + 8) + 2);
    SmallMammalWorld third;
    ASSERT_EQ(LoadWorld(third, shortPose), "");
    const std::vector<vec2> rest = HareRestPose(third.game().loadMesh(Hare::kMeshFile, 1.0f));
    EXPECT_EQ(third.hare(0).pose, rest);
    // Unknown state names read as the first of each table.
    EXPECT_EQ(HareStateFromString("Sleeping"), Hare::State::Eat);
    EXPECT_EQ(VoleStateFromString("Sleeping"), Vole::State::None);
    EXPECT_STREQ(VoleStateToString(static_cast<Vole::State>(9)), "Unknown");
}

} // namespace
} // namespace Process
