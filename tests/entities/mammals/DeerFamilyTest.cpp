// The deer, the moose and the reindeer as a player meets them, stepped through the game's own
// simulation step: where they are placed, how they walk and turn, how they fall, hang from a bird and
// are let go, and what a click (with and without the eraser) does.
#include "entities/mammals/MammalTestWorld.h"

#include "SimulationStep.h"
#include "model/Achievement.h"
#include "model/WorldExtension.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace Process {
namespace {

using testing::MammalTestWorld;
using testing::TestCaptor;
using T = EntityType;

// Steps until `done` holds, at most `limit` steps; the number of steps taken, or -1.
int StepUntil(MammalTestWorld& world, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        world.step();
    }
    return done() ? limit : -1;
}

void Hold(TreeGameState& state, T tool) {
    const auto& tools = state.parameters.toolParameters();
    for (std::size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->type == tool) state.world.selectedToolIndex = static_cast<int32_t>(i);
}

// A point inside the posed body (its centre joint), where a click on the animal lands.
template <class A> vec2 BodyPoint(const A& animal) {
    return animal.mesh.posedPosition(animal.animator._bodyCenterJointI);
}

// The facing each kind keeps in its own member.
float FacingOf(MammalTestWorld& world, T type) {
    switch (type) {
    case T::Deer:
        return world.deer().directionX;
    case T::Moose:
        return world.moose().direction;
    default:
        return world.reindeer().directionX;
    }
}
Entity& AnimalOf(MammalTestWorld& world, T type, int i = 0) {
    return *world.game().entityTypeRecord(type).begin().entityAt(i);
}
vec2 PositionOf(MammalTestWorld& world, T type) {
    return AnimalOf(world, type).position;
}
vec2 BodyPointOf(MammalTestWorld& world, T type) {
    if (type == T::Deer) return BodyPoint(world.deer());
    if (type == T::Moose) return BodyPoint(world.moose());
    return BodyPoint(world.reindeer());
}
void Put(MammalTestWorld& world, T type, float x, float facing) {
    if (type == T::Deer) world.put<Deer>(type, x, facing);
    if (type == T::Moose) world.put<Moose>(type, x, facing);
    if (type == T::Reindeer) world.put<Reindeer>(type, x, facing);
}

TEST(DeerSpawnTest, BoughtAnimalsStandNearTheViewAndBornOnesNearTheirKind) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    // Bought with the view beyond the forest's east end: near the end of the unlocked world.
    state.world.cameraCenter = vec2(9000.0f, 0.0f);
    for (const T type : {T::Deer, T::Moose, T::Reindeer}) {
        ASSERT_TRUE(state.entityTypeRecord(type).spawn(state, true, vec2(0.0f), 0.0f));
        state.world.cameraCenter.x = 9000.0f;
        world.step();
        EXPECT_NEAR(PositionOf(world, type).x, state.unlockedWorldEast(), 130.0f) << EntityTypeToString(type);
    }
    // A born deer (no purchase) stands on the walkable stretch around a deer already there: the forest
    // west of a cliff at x = 1000, never east of it.
    MammalTestWorld cliff;
    std::vector<vec2> points;
    for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
        points.push_back(vec2(x, x < 1000.0f ? 0.0f : -400.0f));
    cliff.setGroundPoints(points);
    cliff.put<Deer>(T::Deer, -2000.0f, 1.0f);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Deer::Spawn(cliff.game(), false, vec2(0.0f), 0.0f));
        cliff.step();
        EXPECT_LT(cliff.container(T::Deer).last<Deer>().position.x, 1000.0f);
    }
}

TEST(DeerFamilyWalkTest, EachKindTurnsOnceAtItsHabitatEdgeAndWalksBack) {
    for (const T type : {T::Deer, T::Moose, T::Reindeer}) {
        SCOPED_TRACE(EntityTypeToString(type));
        MammalTestWorld world;
        EntityInfo& info = world.infoOf(type);
        info.dynamicInfo.habitatEdgeEast = 300.0f;
        Put(world, type, 0.0f, 1.0f);
        const float startX = PositionOf(world, type).x;
        world.step();
        ASSERT_GT(PositionOf(world, type).x, startX) << "it walks east";
        const int turned = StepUntil(world, 1200, [&] { return FacingOf(world, type) < 0.0f; });
        ASSERT_GE(turned, 0) << "it turned";
        EXPECT_GT(PositionOf(world, type).x, 250.0f) << "at the edge";
        // Still past the edge for a while, now facing west: no second turn follows.
        EXPECT_EQ(StepUntil(world, 90, [&] { return FacingOf(world, type) > 0.0f; }), -1);
        const float x = PositionOf(world, type).x;
        world.run(60);
        EXPECT_LT(PositionOf(world, type).x, x) << "it walks back west";
    }
}

TEST(DeerFamilyWalkTest, ASteepStepTurnsTheDeerAndTheMooseOnceButNeverTheReindeer) {
    const std::pair<T, bool> cases[] = {{T::Deer, true}, {T::Moose, true}, {T::Reindeer, false}};
    for (const auto& entry : cases) {
        const T type = entry.first;
        const bool turns = entry.second;
        SCOPED_TRACE(EntityTypeToString(type));
        MammalTestWorld world;
        // A cliff 300 high between x = 600 and 800.
        std::vector<vec2> points;
        for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
            points.push_back(vec2(x, x < 700.0f ? 0.0f : -300.0f));
        world.setGroundPoints(points);
        Put(world, type, 200.0f, 1.0f);
        const int turned = StepUntil(world, 400, [&] { return FacingOf(world, type) < 0.0f; });
        if (!turns) {
            EXPECT_EQ(turned, -1);
            continue;
        }
        ASSERT_GE(turned, 0);
        EXPECT_GT(PositionOf(world, type).x, 400.0f) << "it turned at the step, not before";
        // Walking away it does not turn again.
        EXPECT_EQ(StepUntil(world, 240, [&] { return FacingOf(world, type) > 0.0f; }), -1);
    }
}

TEST(DeerFamilyFallTest, ADroppedDeerFallsToTheWaterThenStandsOnTheBottomTheOthersStandAtOnce) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    world.addWater(-300.0f, 300.0f, -100.0f);
    Deer& deer = world.put<Deer>(T::Deer, -1000.0f, 1.0f);
    deer.setPosition(state, vec2(0.0f, -700.0f));
    world.step();
    EXPECT_TRUE(world.deer().isFalling);
    EXPECT_GT(world.deer().position.y, -700.0f);
    const int landed = StepUntil(world, 300, [&] { return !world.deer().isFalling; });
    ASSERT_GE(landed, 0);
    world.step();
    EXPECT_NEAR(world.deer().position.x, 0.0f, 30.0f);
    EXPECT_NEAR(world.deer().position.y, 0.0f, 15.0f) << "on the lake's bottom, the ground";

    // The moose and the reindeer put down in the air stand on the ground at once.
    Moose& moose = world.put<Moose>(T::Moose, 1500.0f, 1.0f);
    moose.setPosition(state, vec2(2000.0f, -800.0f));
    world.step();
    EXPECT_NEAR(world.moose().position.y, 0.0f, 15.0f);
    EXPECT_NEAR(world.moose().position.x, 2000.0f, 20.0f);
    Reindeer& reindeer = world.put<Reindeer>(T::Reindeer, -2500.0f, 1.0f);
    reindeer.setPosition(state, vec2(-2200.0f, -800.0f));
    world.step();
    EXPECT_NEAR(world.reindeer().position.y, 0.0f, 15.0f);
}

TEST(DeerFamilyFallTest, OnlyTheEraserReachesADeerDeepInWater) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    world.addWater(-500.0f, 500.0f, -150.0f); // the feet 150 below the surface
    world.put<Deer>(T::Deer, 0.0f, 1.0f);
    world.step();
    const vec2 body = BodyPoint(world.deer());
    EXPECT_FALSE(world.deer().onClick(state, body, true));
    Hold(state, T::Eraser);
    EXPECT_TRUE(world.deer().onClick(state, body, true));
}

TEST(DeerFamilyCarryTest, ACarriedDeerHangsDropsOnClickAndFallsWhenItsCaptorIsGone) {
    MammalTestWorld world;
    world.bindCaptors();
    TreeGameState& state = world.game();
    world.put<Deer>(T::Deer, 0.0f, 1.0f);
    world.step();
    const uint64_t owl = world.addCaptor(T::Owl, vec2(0.0f, -500.0f));
    const uint64_t eagle = world.addCaptor(T::Eagle, vec2(0.0f, -500.0f));
    const uint64_t deerId = world.idOf(T::Deer);
    world.deer().setHunter(state, T::Owl, owl);
    EXPECT_FALSE(world.deer().canBeHunted(state));
    // A second captor takes it: the first is told to let go.
    world.deer().setHunter(state, T::Eagle, eagle);
    ASSERT_EQ(TestCaptor::released.size(), 1u);
    EXPECT_EQ(TestCaptor::released[0], std::make_pair(T::Deer, deerId));

    // The captor carries it up; the deer's mesh follows.
    world.deer().position = vec2(50.0f, -400.0f);
    world.step();
    EXPECT_NEAR(PosedRoot(world.deer().mesh, world.deer().animator, vec2(0.0f)).y, -400.0f, 0.01f);
    EXPECT_FALSE(world.deer().isFalling);

    // Clicked while carried: a dropping, and the achievement once.
    const int droppings = world.count(T::PooBall);
    EXPECT_TRUE(world.deer().onClick(state, BodyPoint(world.deer()), false));
    EXPECT_EQ(world.count(T::PooBall), droppings + 1);
    EXPECT_TRUE(state.world.hasAchievement(ACH_POOP_WHILE_CAPTURED));

    // The eagle goes: the deer falls from where it was and lands.
    world.container(T::Eagle).deleteEntityWithId<TestCaptor>(eagle);
    world.step();
    EXPECT_TRUE(world.deer().isFalling);
    EXPECT_TRUE(world.deer().canBeHunted(state));
    EXPECT_GE(StepUntil(world, 300, [&] { return !world.deer().isFalling; }), 0);
    world.step();
    EXPECT_NEAR(world.deer().position.y, 0.0f, 15.0f);
    EXPECT_NEAR(world.deer().position.x, 50.0f, 30.0f);
}

TEST(DeerFamilyClickTest, TheEraserTakesOneAnimalAndItsCountersFallOnce) {
    for (const T type : {T::Deer, T::Moose, T::Reindeer}) {
        SCOPED_TRACE(EntityTypeToString(type));
        MammalTestWorld world;
        TreeGameState& state = world.game();
        Put(world, type, 0.0f, 1.0f);
        Put(world, type, 1500.0f, -1.0f);
        world.step();
        EntityInfo& info = world.infoOf(type);
        info.dynamicInfo.unlockedCount = 2;
        info.maxEntityCount = 2;
        Hold(state, T::Eraser);
        Entity* animal = &AnimalOf(world, type);
        const vec2 body = BodyPointOf(world, type);
        const int balance = state.world.balancePoints;
        EXPECT_TRUE(animal->onClick(state, body, false));
        EXPECT_TRUE(animal->onClick(state, body, false)) << "clicked again in the same frame";
        EXPECT_EQ(info.dynamicInfo.unlockedCount, 1);
        EXPECT_EQ(info.maxEntityCount, 1);
        EXPECT_EQ(state.world.balancePoints, balance) << "the eraser is free";
        EXPECT_EQ(world.count(T::PooBall), 0) << "an erased animal drops nothing";
        world.step();
        EXPECT_EQ(world.count(type), 1);
    }
}

TEST(DeerFamilyClickTest, AClickDropsADroppingPaidByKindAndTheClickEvolutions) {
    struct Case {
        T type;
        EvolutionSet evolutions;
        int paid;
    };
    using E = Evolution;
    const Case cases[] = {
        {T::Deer, {}, 1},
        {T::Deer, {E::MoreBPPerClick}, 2},
        {T::Deer, {E::MoreBPPerClickLevel2}, 4},
        {T::Moose, {}, 3},
        {T::Moose, {E::MoreBPPerClick}, 6},
        {T::Moose, {E::MoreBPPerClickLevel2}, 12},
        {T::Reindeer, {}, 2},
        {T::Reindeer, {E::MoreBPPerClick}, 4},
        {T::Reindeer, {E::MoreBPPerClickLevel2}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EntityTypeToString(c.type));
        MammalTestWorld world;
        TreeGameState& state = world.game();
        state.settings.evolutions = c.evolutions;
        Put(world, c.type, 0.0f, 1.0f);
        world.step();
        Entity* animal = &AnimalOf(world, c.type);
        const vec2 body = BodyPointOf(world, c.type);
        const int balance = state.world.balancePoints;
        EXPECT_TRUE(animal->onClick(state, body, true));
        EXPECT_EQ(world.count(T::PooBall), 0) << "a hover drops nothing";
        EXPECT_TRUE(animal->onClick(state, body, false));
        EXPECT_EQ(state.world.balancePoints - balance, c.paid);
        ASSERT_EQ(world.count(T::PooBall), 1);
        const PooBall& ball = world.container(T::PooBall).at<PooBall>(0);
        EXPECT_TRUE(ball.comesFromClick);
        EXPECT_EQ(ball.animalType, c.type);
        EXPECT_EQ(ball.color, PooBall::kDungColor);
        EXPECT_GT(ball.size, 1.0f);
        EXPECT_LT(ball.position.y, 0.0f) << "from the body, above the ground";
        // A click beside the animal is not on it.
        EXPECT_FALSE(animal->onClick(state, body + vec2(0.0f, -600.0f), false));
    }
}

TEST(DeerFamilyDroppingTest, AutomaticDroppingsFollowTheYearlyAllowanceAndNeverFallOverWater) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    EntityInfo& info = world.deerInfo();
    info.dynamicInfo.habitatEdgeWest = -300.0f;
    info.dynamicInfo.habitatEdgeEast = 300.0f;
    world.put<Deer>(T::Deer, 0.0f, 1.0f);
    const int balance = state.world.balancePoints;
    world.run(600);
    EXPECT_EQ(world.count(T::PooBall), 0) << "nothing bought, nothing dropped by itself";
    info.dynamicInfo.autoAbilitiesPerYear = 2;
    world.run(world.stepsPerYear() / 2);
    EXPECT_EQ(info.dynamicInfo.autoAbilitiesTriggeredThisYear, 2);
    EXPECT_EQ(world.count(T::PooBall), 2);
    EXPECT_FALSE(world.container(T::PooBall).at<PooBall>(0).comesFromClick);
    EXPECT_EQ(state.world.balancePoints - balance, 2) << "the base worth only";

    // Over water the timer runs out but nothing falls: a lake 300 deep over a valley of the meadow.
    MammalTestWorld wet;
    std::vector<vec2> valley;
    for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
        valley.push_back(vec2(x, std::abs(x) < 1500.0f ? 300.0f : 0.0f));
    wet.setGroundPoints(valley);
    wet.addWater(-1500.0f, 1500.0f, 0.0f, 300.0f);
    wet.deerInfo().dynamicInfo.habitatEdgeWest = -1000.0f;
    wet.deerInfo().dynamicInfo.habitatEdgeEast = 1000.0f;
    wet.put<Deer>(T::Deer, 0.0f, 1.0f);
    wet.deerInfo().dynamicInfo.autoAbilitiesPerYear = 5;
    wet.run(wet.stepsPerYear() / 3);
    EXPECT_EQ(wet.count(T::PooBall), 0);
    EXPECT_EQ(wet.deerInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0);
}

} // namespace
} // namespace Process

namespace Process {
namespace {

// New ground grown in the west lengthens the profile before every walker's place on it: each keeps its
// x (the main menu's world grows as its view opens).
TEST(DeerFamilyWalkTest, GroundGrownInTheWestLeavesEveryWalkerWhereItIs) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    Put(world, T::Deer, -500.0f, 1.0f);
    Put(world, T::Moose, 0.0f, -1.0f);
    Put(world, T::Reindeer, 500.0f, 1.0f);
    world.step();
    const float groundBefore = state.world.ground().path.getKeyFrames().front().value.x;
    std::vector<float> before;
    for (const T type : {T::Deer, T::Moose, T::Reindeer})
        before.push_back(PositionOf(world, type).x);
    state.world.cameraCenter = vec2(-9000.0f, 0.0f);
    GrowGroundTowardView(state, false);
    ASSERT_LT(state.world.ground().path.getKeyFrames().front().value.x, groundBefore);
    world.step();
    int i = 0;
    for (const T type : {T::Deer, T::Moose, T::Reindeer})
        EXPECT_NEAR(PositionOf(world, type).x, before[static_cast<std::size_t>(i++)], 10.0f)
            << EntityTypeToString(type);
}

} // namespace
} // namespace Process
