// Droppings: the soft ball falls and lands (slower through water), fertilises the soil by the kinds
// that dropped there, lets a carried seed take root, explains itself the first time and goes half a
// year after landing; a damaged saved ball is rebuilt.
#include "entities/terrain/PooBall.h"
#include "TestWorld.h"
#include "container/EntityVectorDeletion.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Tree.h"
#include "model/Reproduction.h"
#include "parameters/GameParameters.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <utility>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;
using T = EntityType;

class PooBallTest : public ::testing::Test {
  protected:
    PooBallTest() {
        world.flatGround(0.0f);
        world.game().settings.shownEntityPopups.clear();
    }
    TreeGameState& state() { return world.game(); }
    PooBall& drop(vec2 at, T animal = T::Deer, float size = 12.0f) {
        return world.container(T::PooBall)
            .addEntity<PooBall>(at, vec2(10.0f, 0.0f), size, PooBall::kDungColor, animal, state());
    }
    PooBall& ball(int i = 0) { return world.container(T::PooBall).at<PooBall>(i); }
    // Steps until the ball lands; the number of steps, or -1.
    int stepsToLand(int i = 0, int limit = 600) {
        for (int n = 0; n < limit; ++n) {
            if (ball(i).hasLanded) return n;
            world.step();
        }
        return -1;
    }
    SoilNutrientLevel soilAt(float x) {
        Ground& ground = world.ground();
        return ground.soilTypeAt(ground.path.distanceAtX(x));
    }
    TestWorld world;
};

TEST_F(PooBallTest, ABallIsElevenJoinedPointsThatFallAndSettleOnTheGround) {
    drop(vec2(0.0f, -200.0f));
    ASSERT_EQ(ball().springs().size(), 11u);
    EXPECT_EQ(ball().springs()[0].neighbors.size(), 10u);
    EXPECT_EQ(ball().springs()[3].neighbors, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(ball().springs()[10].neighbors, (std::vector<int32_t>{0, 9, 1}));
    const int inAir = stepsToLand();
    ASSERT_GT(inAir, 0);
    world.run(200);
    for (const PooBallSpring& point : ball().springs()) {
        EXPECT_LE(point.position.y, 0.01f) << "never below the ground";
        EXPECT_GT(point.position.y, -20.0f) << "squashed on it";
    }
    EXPECT_NEAR(ball().position.y, 0.0f, 0.01f);
    EXPECT_EQ(ball().boundsMax - ball().boundsMin, vec2(20.0f, 20.0f));

    // Through water it falls more slowly, but lands all the same.
    TestWorld wet;
    wet.flatGround(0.0f);
    wet.addWater(-500.0f, 500.0f, -300.0f);
    PooBall& sinking = wet.container(T::PooBall)
                           .addEntity<PooBall>(vec2(0.0f, -400.0f), vec2(0.0f), 12.0f, PooBall::kDungColor,
                                               T::Deer, wet.game());
    (void)sinking;
    int n = 0;
    while (!wet.container(T::PooBall).at<PooBall>(0).hasLanded && n < 2000) {
        wet.step();
        ++n;
    }
    EXPECT_LT(n, 2000);
    drop(vec2(0.0f, -400.0f));
    EXPECT_GT(n, stepsToLand(1)) << "slower through the water";
}

// A ball keeps its bound under the ground from step to step while the ground's cache stays the one it
// was taken on. Beside a ball made to take it anew every step, it falls, lands and settles to the very
// same floats, also when the ground rises under it while it settles and when it is pushed sideways.
TEST_F(PooBallTest, ABallKeepingItsBoundUnderTheGroundSettlesAsOneTakingItEveryStep) {
    TestWorld fresh;
    fresh.flatGround(0.0f);
    fresh.game().settings.shownEntityPopups.clear();
    std::vector<TestWorld*> worlds = {&world, &fresh};
    for (TestWorld* w : worlds)
        for (const vec2 at : {vec2(0.0f, -200.0f), vec2(300.0f, -40.0f)})
            w->container(T::PooBall)
                .addEntity<PooBall>(at, vec2(10.0f, 0.0f), 12.0f, PooBall::kDungColor, T::Deer, w->game());
    int keptSteps = 0; // steps in which a kept bound (its stretch) differed from the one taken anew
    for (int step = 0; step < 400; ++step) {
        if (step == 150 || step == 230)
            for (TestWorld* w : worlds)
                w->ground().path.translate(vec2(0.0f, -1.5f));
        if (step == 180)
            for (TestWorld* w : worlds)
                for (PooBallSpring& point : w->container(T::PooBall).at<PooBall>(1).editSprings())
                    if (!point.hasLanded) point.velocity.x += 40.0f;
        EntityVectorV2& anew = fresh.container(T::PooBall);
        for (int i = 0; i < anew.size(); ++i)
            anew.at<PooBall>(i).floorStamp = 0;
        world.step();
        fresh.step();
        EntityVectorV2& balls = world.container(T::PooBall);
        ASSERT_EQ(balls.size(), anew.size());
        for (int i = 0; i < balls.size(); ++i) {
            const PooBall& a = balls.at<PooBall>(i);
            const PooBall& b = anew.at<PooBall>(i);
            ASSERT_EQ(a.springs(), b.springs()) << "ball " << i << " after step " << step;
            ASSERT_EQ(a.hasLanded, b.hasLanded);
            keptSteps += a.floorWest != b.floorWest;
        }
    }
    EXPECT_GT(keptSteps, 10);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(world.container(T::PooBall).at<PooBall>(i).hasLanded);
}

// The step's pass works out the pushes and pulls of a group of balls at once (eight where the processor
// has the wider registers, else four), and the moves of the points of those that have landed. Beside
// the same balls stepped one at a time by their own update, every ball falls, lands, settles and ages
// to the very same floats in both kinds of group, and the world's generator ends at the same draw:
// with points on top of each other in two balls of one group (they draw in their turn), a ball whose
// joints are not the built ones, one that reads such joints from a record, one whose joints are
// changed while it falls (a ball that knows its joints are the built ones must learn otherwise), one
// sinking through water and a last group not full.
TEST_F(PooBallTest, BallsSteppedInGroupsMoveAsBallsSteppedOneByOne) {
    TestWorld single;
    TestWorld fours;
    for (TestWorld* w : {&single, &fours}) {
        w->flatGround(0.0f);
        w->game().settings.shownEntityPopups.clear();
    }
    for (TestWorld* w : {&world, &single, &fours}) {
        w->addWater(600.0f, 1000.0f, -150.0f);
        for (int i = 0; i < 10; ++i) {
            const float f = static_cast<float>(i);
            PooBall& ball =
                w->container(T::PooBall)
                    .addEntity<PooBall>(vec2(-1800.0f + 350.0f * f, -40.0f - 10.0f * f), vec2(10.0f, 0.0f),
                                        12.0f, PooBall::kDungColor, T::Deer, w->game());
            if (i == 1 || i == 2) ball.editSprings()[4].position = ball.springs()[1].position;
            if (i == 5) {
                // Point 3 joined to its successor before its predecessor: the same ball, other joints.
                PooBallSpring& point = ball.editSprings()[3];
                std::swap(point.neighbors[1], point.neighbors[2]);
                std::swap(point.targetDistances[1], point.targetDistances[2]);
            }
            if (i == 8) {
                PooBall edited = ball;
                PooBallSpring& point = edited.editSprings()[7];
                std::swap(point.neighbors[1], point.neighbors[2]);
                std::swap(point.targetDistances[1], point.targetDistances[2]);
                rapidjson::Document document;
                ball.setupFromJSON(edited.JSONRepresentation(document.GetAllocator(), w->game()), w->game());
            }
        }
    }
    EntityVectorV2& grouped = world.container(T::PooBall);
    EntityVectorV2& inFours = fours.container(T::PooBall);
    EntityVectorV2& alone = single.container(T::PooBall);
    for (int step = 0; step < 400; ++step) {
        if (step == 3)
            for (EntityVectorV2* balls : {&grouped, &inFours, &alone}) {
                PooBallSpring& point = balls->at<PooBall>(6).editSprings()[2];
                std::swap(point.neighbors[0], point.neighbors[2]);
                std::swap(point.targetDistances[0], point.targetDistances[2]);
            }
        PooBall::updateContainer(state(), grouped);
        PooBall::updateContainerInFours(fours.game(), inFours);
        for (int i = 0; i < alone.size(); ++i)
            alone.at<PooBall>(i).update(single.game());
        for (EntityVectorV2* balls : {&grouped, &inFours})
            for (int i = 0; i < alone.size(); ++i) {
                const PooBall& a = balls->at<PooBall>(i);
                const PooBall& b = alone.at<PooBall>(i);
                const char* const pass = balls == &grouped ? "the step's groups" : "groups of four";
                ASSERT_EQ(a.springs(), b.springs()) << pass << ", ball " << i << " after step " << step;
                ASSERT_EQ(a.hasLanded, b.hasLanded);
                ASSERT_EQ(a.position, b.position);
                // What a settled ball's step still changes.
                ASSERT_EQ(a.age, b.age) << pass << ", ball " << i << " after step " << step;
                ASSERT_EQ(a.gravityForce, b.gravityForce);
                ASSERT_EQ(a.boundsMin, b.boundsMin);
                ASSERT_EQ(a.boundsMax, b.boundsMax);
            }
    }
    for (int i = 0; i < grouped.size(); ++i)
        EXPECT_GE(grouped.at<PooBall>(i).age, 2.0f) << "ball " << i << " has settled";
    const float next = single.game().world.random.range(0.0f, 1.0f);
    EXPECT_EQ(state().world.random.range(0.0f, 1.0f), next);
    EXPECT_EQ(fours.game().world.random.range(0.0f, 1.0f), next);
}

// A landed ball's points hang a while before it settles, and the step's pass keeps its groups loaded
// from one step to the next meanwhile. Whatever changes a lying ball between two steps (the ground
// carrying it, its size, its points edited or read from a record, its bound under the ground) or moves
// balls about in the container (one removed, so the last takes its place, one added), every ball moves
// as the same ball stepped alone does.
TEST_F(PooBallTest, LyingBallsChangedBetweenStepsMoveAsBallsSteppedOneByOne) {
    TestWorld single;
    single.flatGround(0.0f);
    single.game().settings.shownEntityPopups.clear();
    const auto dropAt = [](TestWorld& w, float x) {
        w.container(T::PooBall)
            .addEntity<PooBall>(vec2(x, -14.0f), vec2(10.0f, 0.0f), 12.0f, PooBall::kDungColor, T::Deer,
                                w.game());
    };
    for (TestWorld* w : {&world, &single})
        for (int i = 0; i < 13; ++i)
            dropAt(*w, -1200.0f + 200.0f * static_cast<float>(i));
    EntityVectorV2& grouped = world.container(T::PooBall);
    EntityVectorV2& alone = single.container(T::PooBall);
    int hanging = 0; // steps in which a landed ball still had points in the air
    for (int step = 0; step < 120; ++step) {
        for (EntityVectorV2* balls : {&grouped, &alone}) {
            TreeGameState& game = balls == &grouped ? state() : single.game();
            if (step == 44 || step == 80) balls->at<PooBall>(2).carryPoints(vec2(0.0f, 1.5f));
            if (step == 54) balls->at<PooBall>(5).size = 14.0f;
            if (step == 58) balls->deleteEntityAtIndex<PooBall>(0);
            if (step == 62) dropAt(balls == &grouped ? world : single, 1500.0f);
            if (step == 66) balls->at<PooBall>(10).floorWest -= 3.0f;
            if (step == 70)
                for (PooBallSpring& point : balls->at<PooBall>(1).editSprings())
                    if (!point.hasLanded) point.velocity.y -= 0.5f;
            if (step == 74) {
                PooBall& ball = balls->at<PooBall>(4);
                rapidjson::Document document;
                ball.setupFromJSON(ball.JSONRepresentation(document.GetAllocator(), game), game);
            }
        }
        PooBall::updateContainer(state(), grouped);
        for (int i = 0; i < alone.size(); ++i)
            alone.at<PooBall>(i).update(single.game());
        ASSERT_EQ(grouped.size(), alone.size());
        bool anyHanging = false;
        for (int i = 0; i < alone.size(); ++i) {
            const PooBall& a = grouped.at<PooBall>(i);
            const PooBall& b = alone.at<PooBall>(i);
            ASSERT_EQ(a.springs(), b.springs()) << "ball " << i << " after step " << step;
            ASSERT_EQ(a.hasLanded, b.hasLanded);
            ASSERT_EQ(a.position, b.position);
            for (const PooBallSpring& point : a.springs())
                anyHanging |= a.hasLanded && !point.hasLanded;
        }
        hanging += anyHanging;
    }
    // The changes came while the lying balls' points still hung.
    EXPECT_GT(hanging, 40);
}

// Points dropped on top of each other part in directions drawn from the world's generator, one draw
// per pair in the order the points push: where they end and what the generator gives next are fixed.
TEST_F(PooBallTest, PointsOnTopOfEachOtherPartTheSameWayEveryTime) {
    PooBall& dropped = drop(vec2(0.0f, -200.0f));
    std::vector<PooBallSpring>& points = dropped.editSprings();
    points[4].position = points[1].position;
    points[8].position = points[6].position;
    world.run(12);
    const struct {
        int point;
        vec2 at;
    } golden[] = {{1, {11.7275705f, -174.361282f}},
                  {4, {3.38850284f, -166.501709f}},
                  {6, {3.02360058f, -173.240417f}},
                  {8, {5.97862148f, -179.203354f}}};
    for (const auto& [point, at] : golden) {
        EXPECT_NEAR(ball().springs()[static_cast<std::size_t>(point)].position.x, at.x, 1e-3f) << point;
        EXPECT_NEAR(ball().springs()[static_cast<std::size_t>(point)].position.y, at.y, 1e-3f) << point;
    }
    EXPECT_NEAR(state().world.random.range(0.0f, 1.0f), 0.516833365f, 1e-6f);
}

TEST_F(PooBallTest, ACarriedSeedLiesInTheGroundWhereTheBallLandsOnce) {
    PooBall& ball = drop(vec2(100.0f, -150.0f));
    ball.seedTreeEntityType = T::Birch;
    ASSERT_GE(stepsToLand(), 0);
    world.run(30);
    ASSERT_EQ(world.count(T::FlyingSeed), 1);
    const FlyingSeed& seed = world.container(T::FlyingSeed).at<FlyingSeed>(0);
    EXPECT_EQ(seed.treeEntityType, T::Birch);
    EXPECT_TRUE(seed.hasLanded);
    EXPECT_TRUE(seed.comesFromPoop);
    EXPECT_NEAR(seed.position.y, 0.0f, 0.01f);
    EXPECT_EQ(this->ball().seedTreeEntityType, T::None);
}

TEST_F(PooBallTest, TheSoilGetsRicherWithEveryKindThatFertilisesIt) {
    world.ground().soil = {SoilRange{{}, SoilNutrientLevel::VeryNutrientRich, -1.0e6f, 1.0e6f}};
    const std::pair<T, SoilNutrientLevel> droppings[] = {
        // One kind: normal soil, even where it was richer before.
        {T::Deer, SoilNutrientLevel::NutrientNormal},   {T::Deer, SoilNutrientLevel::NutrientNormal},
        {T::Moose, SoilNutrientLevel::NutrientRich},    {T::Reindeer, SoilNutrientLevel::VeryNutrientRich},
        {T::Hare, SoilNutrientLevel::VeryNutrientRich},
    };
    int i = 0;
    for (const auto& [kind, level] : droppings) {
        drop(vec2(0.0f, -50.0f), kind);
        ASSERT_GE(stepsToLand(i), 0);
        world.run(70);
        EXPECT_EQ(soilAt(0.0f), level) << EntityTypeToString(kind);
        ++i;
    }
    EXPECT_EQ(soilAt(200.0f), SoilNutrientLevel::VeryNutrientRich)
        << "100 wide: the soil beyond is as it was";
}

TEST_F(PooBallTest, ThePlayersBetterDroppingsFertiliseWiderAndRicher) {
    world.ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientPoor, -1.0e6f, 1.0e6f}};
    state().settings.evolutions = {Evolution::MorePoop, Evolution::MorePoopLevel2};
    PooBall& clicked = drop(vec2(0.0f, -50.0f));
    clicked.comesFromClick = true;
    ASSERT_GE(stepsToLand(), 0);
    world.run(70);
    const float at = ball().position.x;
    // Its kind and the evolution's extra count as two: rich soil 200 wide.
    EXPECT_EQ(soilAt(at), SoilNutrientLevel::NutrientRich);
    EXPECT_EQ(soilAt(at + 90.0f), SoilNutrientLevel::NutrientRich);
    EXPECT_EQ(soilAt(at + 120.0f), SoilNutrientLevel::NutrientPoor);
    // An animal's own dropping does not get them.
    drop(vec2(1000.0f, -50.0f));
    ASSERT_GE(stepsToLand(1), 0);
    world.run(70);
    const float x = ball(1).position.x;
    EXPECT_EQ(soilAt(x), SoilNutrientLevel::NutrientNormal);
    EXPECT_EQ(soilAt(x + 70.0f), SoilNutrientLevel::NutrientPoor) << "50 to each side";
}

TEST_F(PooBallTest, TheFirstDroppingOnTheGroundExplainsItselfOnceAndNeverWithHintsOff) {
    const auto hints = [&] {
        int count = 0;
        for (int i = 0; i < world.count(T::InfoPopup); ++i)
            count += world.container(T::InfoPopup).at<InfoPopup>(i).textKey == "poo_ball_ground_info" ? 1 : 0;
        return count;
    };
    state().world.disableTutorial = true;
    drop(vec2(0.0f, -50.0f));
    ASSERT_GE(stepsToLand(), 0);
    world.run(70);
    EXPECT_EQ(hints(), 0);

    state().world.disableTutorial = false;
    drop(vec2(500.0f, -50.0f));
    drop(vec2(900.0f, -50.0f));
    ASSERT_GE(stepsToLand(1), 0);
    ASSERT_GE(stepsToLand(2), 0);
    world.run(70);
    ASSERT_EQ(hints(), 1);
    const InfoPopup& popup = world.container(T::InfoPopup).at<InfoPopup>(world.count(T::InfoPopup) - 1);
    EXPECT_EQ(popup.targetType, T::None);
    EXPECT_NEAR(popup.offset.y, 40.0f, 0.5f) << "40 below the landing point";
    EXPECT_TRUE(popup.showUnderground);
}

TEST_F(PooBallTest, ABallGoesHalfAYearAfterLanding) {
    drop(vec2(0.0f, -50.0f));
    ASSERT_GE(stepsToLand(), 0);
    const float half = 0.5f * state().parameters.game.yearDuration;
    ball().age = half - 1.5f * state().stepLength;
    world.step();
    EXPECT_EQ(world.count(T::PooBall), 1) << "not yet past half a year";
    world.step();
    EXPECT_EQ(world.count(T::PooBall), 0);

    // Only time on the ground counts: a ball still falling stays, whatever its age says.
    PooBall& falling = drop(vec2(0.0f, -400.0f));
    falling.age = 2.0f * half;
    world.run(3);
    ASSERT_EQ(world.count(T::PooBall), 1);
    EXPECT_FALSE(ball().hasLanded);
}

TEST_F(PooBallTest, ADroppedBirchSeedGrowsABirchWhereTheSoilAllowsNotUnderWater) {
    world.normalSoil();
    world.addWater(600.0f, 1000.0f, -100.0f);
    EntityInfo& birch = *state().entityTypeRecord(T::Birch).info;
    birch.dynamicInfo.habitatEdgeWest = -2000.0f;
    birch.dynamicInfo.habitatEdgeEast = 2000.0f;
    for (const float x : {-300.0f, 800.0f}) {
        PooBall& ball = drop(vec2(x, -150.0f));
        ball.seedTreeEntityType = T::Birch;
    }
    world.run(300);
    ASSERT_EQ(world.count(T::FlyingSeed), 2);
    const int trees = world.count(T::Birch);
    birch.dynamicInfo.reproductionPerYear = 2;
    birch.dynamicInfo.autoReproductionsTriggeredThisYear = 0;
    ReproduceType(state(), T::Birch, state().entityTypeRecord(T::Birch));
    ReproduceType(state(), T::Birch, state().entityTypeRecord(T::Birch));
    ASSERT_EQ(world.count(T::Birch), trees + 1) << "only on dry ground";
    EXPECT_NEAR(world.tree(T::Birch, trees).position.x, -300.0f, 40.0f);
    ASSERT_EQ(world.count(T::FlyingSeed), 1);
    EXPECT_GT(world.container(T::FlyingSeed).at<FlyingSeed>(0).position.x, 600.0f)
        << "the seed under water waits";
}

TEST_F(PooBallTest, ADamagedSavedBallIsRebuiltAroundItsPosition) {
    const char* saved[] = {
        R"({"position": [5, -20], "size": 10, "springs": []})",
        R"({"position": [5, -20], "size": 10, "springs": [{"neighbors": [40]}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})",
    };
    for (const char* text : saved) {
        rapidjson::Document document;
        ASSERT_EQ(ParseJsonText(text, document), "");
        PooBall loaded;
        loaded.setupFromJSON(document, state());
        EXPECT_TRUE(loaded.hasSoundSprings()) << text;
        EXPECT_EQ(loaded.springs()[0].position, vec2(5.0f, -20.0f));
    }
}

} // namespace
} // namespace Process
