// Every walking kind through the game's own step: each keeps its place on the ground when new ground
// grows in the west or a terrain edit lengthens the profile west of it, whichever kind it is; a fox or a
// lynx loaded with its head going down to a nose target raises it again and walks on; a hedgehog whose
// mesh could not be bound can still be erased; and the eraser on a wolf or a bear it has already marked
// goes on to the animal's own click.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/WalkingKinds.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/WildBoar.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/TerrainEdit.h"
#include "entities/trees/TreeSaving.h"
#include "model/WorldExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// Every kind whose class keeps a walk animator.
const T kWalkingKinds[] = {T::Deer, T::Reindeer, T::Moose,  T::Bear,   T::Fox,    T::Hedgehog, T::Wolverine,
                           T::Wolf, T::Lynx,     T::Beaver, T::Badger, T::Marten, T::WildBoar, T::Salamander};

// The ground's x at each walker's arc length, kind by kind in the order ForEachWalkAnimator visits them.
std::vector<float> GroundXOfWalkers(TreeGameState& state) {
    std::vector<float> xs;
    const Path& ground = state.world.ground().path;
    ForEachWalkAnimator(state.world, [&](EntityType, WalkAnimator& animator) {
        xs.push_back(ground.pointAtDistance(animator._pathOffset).x);
    });
    return xs;
}

std::vector<float> RootXOfWalkers(TreeGameState& state) {
    std::vector<float> xs;
    ForEachWalkAnimator(state.world, [&](EntityType type, WalkAnimator& animator) {
        (void)animator;
        xs.push_back((*state.entityTypeRecord(type).begin()).position.x);
    });
    return xs;
}

// A world with one animal of every walking kind, side by side on flat ground, each walking.
class WalkingKindsTest : public ::testing::Test {
  protected:
    WalkingKindsTest() {
        float x = -1300.0f;
        for (const T type : kWalkingKinds) {
            world.infoOf(type).dynamicInfo.habitatEdgeWest = -3000.0f;
            world.infoOf(type).dynamicInfo.habitatEdgeEast = 3000.0f;
            EXPECT_TRUE(world.spawnOnGround(type, x)) << EntityTypeToString(type);
            x += 200.0f;
        }
        world.step();
    }
    TreeGameState& state() { return world.game(); }

    MammalTestWorld world;
};

TEST_F(WalkingKindsTest, EveryKindWithAWalkAnimatorIsFound) {
    std::vector<T> expected(std::begin(kWalkingKinds), std::end(kWalkingKinds));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WalkingKinds(state().world), expected);
}

// The ground grows in the west (the view moved far beyond its end) and a key frame west of every walker
// is raised: every walker's arc length follows the change in length before it, so each stands where it
// stood, and walks on from there.
TEST_F(WalkingKindsTest, EveryWalkerKeepsItsPlaceWhenTheGroundGrowsWestOrIsEditedWestOfIt) {
    const std::vector<float> ground = GroundXOfWalkers(state());
    const std::vector<float> roots = RootXOfWalkers(state());
    ASSERT_EQ(ground.size(), std::size(kWalkingKinds));
    auto expectInPlace = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<float> now = GroundXOfWalkers(state());
        ASSERT_EQ(now.size(), ground.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR(now[i], ground[i], 0.5f) << EntityTypeToString(WalkingKinds(state().world)[i]);
    };

    const float westEnd = state().world.ground().path.getKeyFrames().front().value.x;
    state().world.cameraCenter = vec2(westEnd - 5000.0f, 0.0f);
    GrowGroundTowardView(state(), false);
    ASSERT_LT(state().world.ground().path.getKeyFrames().front().value.x, westEnd - 5000.0f);
    expectInPlace("the ground grown in the west");

    // Raising a key frame between the old west end and the walkers lengthens the profile there.
    state().world.balancePoints = 100000;
    const std::vector<KeyFrame>& keys = state().world.ground().path.getKeyFrames();
    const auto edited = static_cast<int32_t>(
        std::find_if(keys.begin(), keys.end(), [](const KeyFrame& k) { return k.value.x >= -2400.0f; }) -
        keys.begin());
    const float lengthBefore = state().world.ground().path.getLength();
    EditTerrainAtKeyFrame(state(), T::RaiseGround, edited, vec2(-2400.0f, -20.0f));
    ASSERT_GT(state().world.ground().path.getLength(), lengthBefore + 5.0f)
        << "the edit lengthened the ground";
    expectInPlace("a key frame west of them raised");

    world.step();
    const std::vector<float> after = RootXOfWalkers(state());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], roots[i], 12.0f) << EntityTypeToString(WalkingKinds(state().world)[i]);
}

// ----- A pouncer loaded with its head going down to a nose target

template <class A> A& First(MammalTestWorld& world, T type) {
    return world.container(type).template at<A>(0);
}

// A fox or a lynx saved while it lowers its head to a nose target (neither starts one by itself; only a
// save can hold one) comes back from the save, eats a moment, raises its head and walks on: the fox at
// once, the lynx rising from the crouch it stands in. The fox's head goes down three times as fast as a
// deer's.
TEST(PouncerNoseTargetTest, AFoxOrLynxLoadedLoweringItsHeadEatsRaisesItAndWalksOn) {
    struct Case {
        T type;
        int32_t lowering;   // MoveHeadToNoseTarget
        int32_t afterwards; // the action once the head is up
    };
    const Case cases[] = {
        {T::Fox, static_cast<int32_t>(FoxAction::MoveHeadToNoseTarget),
         static_cast<int32_t>(FoxAction::MoveForwards)},
        {T::Lynx, static_cast<int32_t>(LynxAction::MoveHeadToNoseTarget),
         static_cast<int32_t>(LynxAction::MoveFromCrouch)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EntityTypeToString(c.type));
        MammalTestWorld first;
        // Ground well away from the mesh's own frame at (0, 0).
        first.flatGround(400.0f, -4000.0f, 4000.0f);
        first.normalSoil();
        first.infoOf(c.type).dynamicInfo.habitatEdgeWest = -3000.0f;
        first.infoOf(c.type).dynamicInfo.habitatEdgeEast = 3000.0f;
        ASSERT_TRUE(first.spawnOnGround(c.type, 800.0f));
        first.run(20);
        WalkAnimator& saving = c.type == T::Fox
                                   ? static_cast<WalkAnimator&>(First<Fox>(first, c.type).animator)
                                   : First<Lynx>(first, c.type).animator;
        // A target far below the ground: the head goes all the way down, 1.5 radians.
        saving.moveHeadToNoseTarget(vec2(0.0f, 5000.0f));
        ASSERT_EQ(saving._action, c.lowering);
        const std::string saved = testing::SavedWorldText(first);

        MammalTestWorld second;
        ASSERT_EQ(testing::ReadWorldText(second, saved), "");
        Entity& animal = *second.game().entityTypeRecord(c.type).begin();
        WalkAnimator& a = c.type == T::Fox ? static_cast<WalkAnimator&>(First<Fox>(second, c.type).animator)
                                           : First<Lynx>(second, c.type).animator;
        ASSERT_EQ(a._action, c.lowering);
        int lowering = 0;
        while (a._action == c.lowering && lowering < 600) {
            second.step();
            ++lowering;
        }
        // 1.5 radians at 6 a second (the deer's 2 would take 45 steps).
        EXPECT_LE(lowering, 16);
        bool raised = false;
        int steps = 0;
        const vec2 standing = animal.position;
        for (; steps < 1200 && a._action != WalkActionCode::kMoveForwards; ++steps) {
            second.step();
            raised = raised || a._action == c.afterwards;
            // Rising, the lynx stays where it stands (it never crouched here to keep a pose from).
            ASSERT_LT(glm::length(animal.position - standing), 60.0f) << "step " << steps;
        }
        EXPECT_TRUE(raised);
        ASSERT_EQ(a._action, WalkActionCode::kMoveForwards) << "it walks on";
        const float x = animal.position.x;
        second.run(30);
        EXPECT_GT(std::abs(animal.position.x - x), 20.0f) << "and moves";
    }
}

// ----- Clicks

void HoldTool(TreeGameState& state, T tool) {
    const auto& tools = state.parameters.toolParameters();
    for (std::size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->type == tool) state.world.selectedToolIndex = static_cast<int32_t>(i);
}

// A hedgehog whose mesh could not be bound stands where it is, but it is there: it has its box, and the
// eraser takes it.
TEST(WalkerClickTest, AHedgehogWhoseMeshCannotBeBoundCanStillBeErased) {
    MammalTestWorld world;
    TreeGameState& state = world.game();
    Hedgehog& hedgehog = world.put<Hedgehog>(T::Hedgehog, 300.0f, 1.0f);
    hedgehog.animator.error = "Failed to find head joint";
    world.step();
    Hedgehog& standing = First<Hedgehog>(world, T::Hedgehog);
    EXPECT_LT(standing.boundsMin.x, standing.position.x);
    EXPECT_GT(standing.boundsMax.x, standing.position.x);
    HoldTool(state, T::Eraser);
    const vec2 onIt = standing.position - vec2(0.0f, 10.0f);
    EXPECT_TRUE(standing.onClick(state, onIt, false));
    world.step();
    EXPECT_EQ(world.count(T::Hedgehog), 0);
}

// Two clicks with the eraser on the first animal of the kind, put at x = 0 facing `facing`, where its body
// is: `afterFirst` and `afterSecond` are asked after each.
template <class A>
void EraseTwice(T type, float facing, const std::function<void(MammalTestWorld&, A&)>& afterFirst,
                const std::function<void(MammalTestWorld&, A&)>& afterSecond) {
    SCOPED_TRACE(EntityTypeToString(type));
    MammalTestWorld world;
    TreeGameState& state = world.game();
    world.put<A>(type, 0.0f, facing);
    world.step();
    A& animal = First<A>(world, type);
    const vec2 body = animal.mesh.posedPosition(animal.animator._bodyCenterJointI);
    HoldTool(state, T::Eraser);
    ASSERT_TRUE(animal.onClick(state, body, false));
    afterFirst(world, animal);
    ASSERT_TRUE(animal.onClick(state, body, false));
    afterSecond(world, animal);
}

// With the eraser held, a click on a wolf or a bear that the eraser has already marked goes on to the
// animal's own click: the wolf, with no prey in sight, howls; the bear, with no trunk behind it, drops a
// dropping. A deer's click ends with the mark.
TEST(WalkerClickTest, TheEraserOnAWolfOrBearAlreadyMarkedGoesOnToItsClick) {
    EraseTwice<Wolf>(
        T::Wolf, 1.0f,
        [](MammalTestWorld&, Wolf& wolf) {
            EXPECT_EQ(wolf.animator.action(), WolfAction::MoveForwards) << "the first click marks it";
        },
        [](MammalTestWorld&, Wolf& wolf) {
            EXPECT_EQ(wolf.animator.action(), WolfAction::Howl) << "the second goes on to its click";
        });
    EraseTwice<Bear>(
        T::Bear, -1.0f, [](MammalTestWorld& world, Bear&) { EXPECT_EQ(world.count(T::PooBall), 0); },
        [](MammalTestWorld& world, Bear&) {
            EXPECT_EQ(world.count(T::PooBall), 1) << "the second click drops a dropping";
        });
    EraseTwice<Deer>(
        T::Deer, 1.0f, [](MammalTestWorld&, Deer&) {},
        [](MammalTestWorld& world, Deer&) { EXPECT_EQ(world.count(T::PooBall), 0); });
}

} // namespace
} // namespace Process
