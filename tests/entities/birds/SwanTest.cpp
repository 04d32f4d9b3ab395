// Swans through the real simulation step: where one comes onto the water (and where none can), its
// swimming and turning at the pond's ends, the pond weed it eats ahead of it, the sticklebacks and
// perches its neck reaches for by itself and on a click, the water vanishing under it, and a save,
// with joint indices that do not fit the saved mesh.
#include "entities/WaterLifeTestWorld.h"

#include "entities/AnimalKit.h"
#include "entities/birds/Swan.h"
#include "entities/coldblooded/Perch.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace Process {
namespace {

using testing::WaterLifeTestWorld;
using T = EntityType;
using SwanAction = Swan::Action;

class SwanWorld : public WaterLifeTestWorld {
  public:
    SwanWorld() {
        setView();
        lookAt(vec2(0.0f, 0.0f), 1.0f);
        game().world.unlockedChunksWest = 4;
        game().world.unlockedChunksEast = 4;
        for (const T type : {T::Swan, T::Perch}) {
            DynamicEntityInfo& range = game().entityInfo(type)->dynamicInfo;
            range.habitatEdgeWest = -2000.0f;
            range.habitatEdgeEast = 2000.0f;
            range.autoAbilitiesPerYear = 0;
        }
    }

    EntityInfo& swanInfo() { return *game().entityInfo(T::Swan); }
    Swan& swan(int i = 0) { return at<Swan>(T::Swan, i); }
    // Bought with the view's centre at x, then turned to face `facing`.
    Swan& buySwan(float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(game().entityTypeRecord(T::Swan).spawn(game(), true, vec2(0.0f), 0.0f));
        Swan& s = last<Swan>(T::Swan);
        if (s.directionX != facing) {
            s.mesh.mirrorX();
            s.directionX = facing;
            s.speed = 100.0f * facing;
        }
        return s;
    }
    // A fish of the kind, still and not hunting, its bounds fitted.
    template <class K> K& stillFish(T type, vec2 at) {
        K& f = container(type).addEntity<K>();
        f.position = f.lastPos = at;
        f.waterBodyId = lakeId();
        f.nextJumpT = 1.0e6f;
        f.lastHuntT = 1.0e6f;
        f.fitBounds(K::Model());
        introduce(type, introduced(type) + 1);
        return f;
    }
    // A full-grown pond weed standing on the bed at x; its id.
    uint64_t weedAt(float x) {
        EXPECT_TRUE(SpawnPondWeed(game(), false, vec2(x, kBed), 0.0f));
        PondWeed& weed = last<PondWeed>(T::PondWeed);
        weed.size = weed.maxSize = kBed;
        weed.boundsMin = vec2(x - 16.0f, 0.0f);
        weed.boundsMax = vec2(x + 16.0f, kBed);
        return container(T::PondWeed).lastEntityId();
    }
    vec2 posedNeck(const Swan& s) { return s.mesh.pose[static_cast<std::size_t>(s.neckJointI)].position; }
    // The whole world as the running game saves it, its target time caught up so a load compares equal.
    std::string savedText() {
        game().world.targetT = game().world.t;
        return testing::SavedWorldText(*this);
    }
    int stepUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            step();
        }
        return done() ? limit : -1;
    }
};

TEST(SwanTest, ItComesOntoWideWaterAtTheViewOrItsNearestEndAndNeverOntoNarrowWater) {
    SwanWorld world;
    Swan& here = world.buySwan(100.0f, 1.0f);
    EXPECT_NEAR(here.position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(here.position.y, 0.0f, 1e-3f) << "on the surface";
    EXPECT_EQ(here.waterBodyId, world.lakeId());
    EXPECT_EQ(here.mesh.joints[static_cast<std::size_t>(here.neckJointI)].name, "Neck Top");
    EXPECT_EQ(here.mesh.joints[static_cast<std::size_t>(here.noseJointI)].name, "Nose");
    EXPECT_EQ(here.mesh.joints[static_cast<std::size_t>(here.backJointI)].name, "Back");

    Swan& beyond = world.buySwan(1500.0f, 1.0f);
    EXPECT_NEAR(beyond.position.x, WaterLifeTestWorld::kEast, 1e-3f) << "the nearest end of the lake";

    // The lake is 1200 wide; a need of 13 (hundreds) leaves no water wide enough, and nothing is added.
    world.swanInfo().requirements.statistics.front().countRatio.x = 13;
    world.game().world.cameraCenter = vec2(0.0f);
    EXPECT_FALSE(world.game().entityTypeRecord(T::Swan).spawn(world.game(), true, vec2(0.0f), 0.0f));
    EXPECT_FALSE(world.game().entityTypeRecord(T::Swan).spawn(world.game(), false, vec2(0.0f), 0.0f));
    EXPECT_EQ(world.count(T::Swan), 2);
}

TEST(SwanTest, ItSwimsToAndFroTurningAtMostTwiceASecondAndNeverLeavesItsLake) {
    SwanWorld world;
    // Its range ends before the lake's west shore: there it turns first.
    world.swanInfo().dynamicInfo.habitatEdgeWest = -300.0f;
    world.buySwan(0.0f, -1.0f);
    int turns = 0;
    float lastTurnT = -1.0f;
    float facing = world.swan().directionX;
    float westmost = 0.0f;
    for (int i = 0; i < 60 * 40; ++i) {
        world.step();
        const Swan& s = world.swan();
        ASSERT_GE(s.position.x, WaterLifeTestWorld::kWest);
        ASSERT_LE(s.position.x, WaterLifeTestWorld::kEast);
        ASSERT_NEAR(s.position.y, 0.0f, 1e-3f);
        westmost = std::min(westmost, s.position.x);
        if (s.directionX != facing) {
            const float t = world.world().t;
            if (lastTurnT >= 0.0f) EXPECT_GT(t - lastTurnT, 0.5f);
            lastTurnT = t;
            facing = s.directionX;
            ++turns;
        }
    }
    EXPECT_GE(turns, 3);
    EXPECT_GT(westmost, -305.0f) << "it turns at its range's edge before the shore";
}

TEST(SwanTest, ItEatsThePondWeedFarthestAheadOnceAndNeverOneBehindIt) {
    SwanWorld world;
    TreeGameState& state = world.state();
    world.buySwan(0.0f, 1.0f);
    world.weedAt(-60.0f);                  // behind it
    world.weedAt(40.0f);                   // ahead
    const uint64_t far = world.weedAt(90.0f); // farther ahead, still under its bounds
    const int32_t before = state.world.balancePoints;
    ASSERT_GE(world.stepUntil(60, [&] { return world.swan().action == SwanAction::MovingHeadToTarget; }), 0);
    EXPECT_EQ(world.swan().lastWeedId, far);
    EXPECT_TRUE(world.swan().isEatingPondWeed);
    EXPECT_GT(world.swan().targetPosition.y, 90.0f) << "down in the water, below the weed's top";
    EXPECT_EQ(state.world.balancePoints, before) << "paid when the beak reaches it";

    ASSERT_GE(world.stepUntil(60, [&] { return world.swan().action == SwanAction::Eating; }), 0);
    EXPECT_EQ(state.world.balancePoints - before, 50);
    EXPECT_EQ(world.booked(T::Swan, BPHistoryType::NumberOf, Activity::Eat), 1);
    EXPECT_NEAR(glm::length(world.posedNeck(world.swan()) - world.swan().targetPosition), 0.0f, 1e-2f);

    // Back to swimming, the same weed (still the farthest ahead) is not eaten again.
    ASSERT_GE(world.stepUntil(60 * 3, [&] { return world.swan().action == SwanAction::Swimming; }), 0);
    world.run(20);
    EXPECT_EQ(state.world.balancePoints - before, 50);
    EXPECT_EQ(world.count(T::PondWeed), 3) << "the weed stays";
}

TEST(SwanTest, ItsNeckReachesForAStickleback_APerchIsPreferred_AndFishOfOtherWaterAreLeft) {
    SwanWorld world;
    TreeGameState& state = world.state();
    world.swanInfo().dynamicInfo.autoAbilitiesPerYear = 2;
    Swan& swan = world.buySwan(0.0f, 1.0f);
    swan.lastHuntT = -1.0f; // it looks at its first step
    // In the box ahead of it: a perch near the surface and a stickleback deeper, out of the beak's way.
    world.stillFish<Perch>(T::Perch, vec2(70.0f, 40.0f));
    world.stillFish<Stickleback>(T::Stickleback, vec2(90.0f, 110.0f));
    const int perchWorth = world.game().entityInfo(T::Perch)->currentCost(state.settings.evolutions);
    const int32_t before = state.world.balancePoints;

    ASSERT_GE(world.stepUntil(60, [&] { return world.swan().action == SwanAction::MovingHeadToTarget; }), 0);
    EXPECT_EQ(world.swan().targetEntityType, T::Perch);
    EXPECT_TRUE(world.swan().isHunting);
    EXPECT_EQ(world.swanInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    ASSERT_GE(world.stepUntil(60 * 2, [&] { return world.count(T::Perch) == 0; }), 0);
    EXPECT_GT(world.posedNeck(world.swan()).y, 0.0f) << "the head is under the surface";
    EXPECT_EQ(state.world.balancePoints - before, perchWorth + 50);
    EXPECT_EQ(world.booked(T::Swan, BPHistoryType::NumberOf, Activity::Hunt), 1);
    EXPECT_FALSE(world.swan().isHunting);

    // Next the stickleback, whose worth is paid with the bonus.
    ASSERT_GE(world.stepUntil(60 * 6, [&] { return world.count(T::Stickleback) == 0; }), 0);
    EXPECT_EQ(world.booked(T::Swan, BPHistoryType::NumberOf, Activity::Hunt), 2);
    EXPECT_EQ(world.swanInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 2);
}

TEST(SwanTest, AClickDipsItsHeadUnderTheSurfaceAndCatchesWhatTheBeakMeetsWithoutTheAllowance) {
    SwanWorld world;
    TreeGameState& state = world.state();
    Swan& swan = world.buySwan(0.0f, -1.0f);
    world.run(2);
    // Where the beak will be, whichever way the head's dip goes.
    world.stillFish<Stickleback>(T::Stickleback, vec2(swan.neckPosition.x - 10.0f, 112.0f));
    const vec2 middle(swan.position.x, swan.position.y - 60.0f);
    ASSERT_TRUE(swan.onClick(state, middle, false));
    EXPECT_EQ(swan.action, SwanAction::MovingHeadToTarget);
    EXPECT_GE(swan.targetPosition.y, 100.0f);
    EXPECT_LE(swan.targetPosition.y, 125.0f);
    EXPECT_FALSE(swan.onClick(state, middle, false)) << "a swan busy with its head ignores a click";

    float deepest = -1000.0f;
    ASSERT_GE(world.stepUntil(60 * 4, [&] {
        deepest = std::max(deepest, world.posedNeck(world.swan()).y);
        return world.swan().action == SwanAction::Swimming;
    }),
              0);
    EXPECT_GT(deepest, 95.0f) << "the head went 100 to 125 under the surface";
    EXPECT_EQ(world.count(T::Stickleback), 0) << "the beak met the fish";
    EXPECT_EQ(world.swanInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0);

    // The eraser takes it and dips nothing; marked already, a second click is a click on a swan again.
    world.swanInfo().dynamicInfo.unlockedCount = 1;
    world.game().world.selectedToolIndex = 0; // the eraser
    const vec2 now(world.swan().position.x, world.swan().position.y - 60.0f);
    ASSERT_TRUE(world.swan().onClick(state, now, false));
    EXPECT_EQ(world.swanInfo().dynamicInfo.unlockedCount, 0);
    EXPECT_EQ(world.swan().action, SwanAction::Swimming);
    ASSERT_TRUE(world.swan().onClick(state, now, false));
    EXPECT_EQ(world.swan().action, SwanAction::MovingHeadToTarget);
    EXPECT_EQ(world.swanInfo().dynamicInfo.unlockedCount, 0);
}

TEST(SwanTest, WithoutWaterItLeavesWithItsCounts) {
    SwanWorld world;
    world.buySwan(0.0f, 1.0f);
    world.swanInfo().dynamicInfo.unlockedCount = 1;
    world.container(T::WaterBody).markEntityForDeletion(0);
    world.run(3);
    EXPECT_EQ(world.count(T::Swan), 0);
    EXPECT_EQ(world.swanInfo().dynamicInfo.unlockedCount, 0);
}

TEST(SwanTest, SwansReadBackTheSameAndJointIndicesThatDoNotFitTheirMeshGiveTheRestPose) {
    SwanWorld first;
    first.buySwan(0.0f, 1.0f);
    first.buySwan(-200.0f, -1.0f);
    first.weedAt(300.0f);
    first.run(45);
    first.swan(1).onClick(first.state(), first.swan(1).position - vec2(0.0f, 60.0f), false);
    first.run(10);
    const std::string saved = first.savedText();

    SwanWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(second.savedText(), saved);
    EXPECT_EQ(second.swan(1).mesh, first.swan(1).mesh);
    first.run(120);
    second.run(120);
    EXPECT_EQ(testing::SavedContainerText(second, T::Swan), testing::SavedContainerText(first, T::Swan));
    EXPECT_EQ(SwanActionFromString("Unknown"), SwanAction::Swimming);

    // A save whose neck index points past the mesh: the swan comes back in its rest pose, posable.
    std::string damaged = saved;
    for (const char* key : {"\"neckJointI\":", "\"backJointI\":"}) {
        const std::size_t at = damaged.find(key);
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = damaged.find_first_of(",}", at);
        damaged.replace(at, end - at, std::string(key) + "4000");
    }
    SwanWorld third;
    ASSERT_EQ(testing::ReadWorldText(third, damaged), "");
    ASSERT_EQ(third.count(T::Swan), 2);
    const Swan& mended = third.swan(0);
    ASSERT_TRUE(mended.jointsFitMesh());
    EXPECT_EQ(mended.mesh.joints[static_cast<std::size_t>(mended.neckJointI)].name, "Neck Top");
    EXPECT_EQ(mended.action, SwanAction::Swimming);
    const vec2 rest = mended.mesh.joints[static_cast<std::size_t>(mended.neckJointI)].position -
                      mended.mesh.joints[static_cast<std::size_t>(mended.rootJointI)].position;
    EXPECT_NEAR(glm::length(third.posedNeck(mended) - (mended.position + rest)), 0.0f, 1e-2f);
    third.run(30);
    EXPECT_EQ(third.count(T::Swan), 2);
}

} // namespace
} // namespace Process
