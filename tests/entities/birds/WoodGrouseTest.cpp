// The wood grouse and its eggs as a player meets them, stepped through the game's own simulation step:
// where a bought bird stands, how it walks, floats and turns, the eggs it lays by itself and on a
// click, how an egg flies, lands and rots away, the soil an eaten egg leaves, and a save.
#include "entities/GroundLifeTestWorld.h"

#include "base/ProcessReset.h"

#include "entities/birds/WoodGrouse.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/SoilRange.h"
#include "model/Evolution.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;

// A point inside the posed body, where a click on the bird lands.
vec2 BodyPoint(WoodGrouse& bird) {
    const Mesh& body = bird.posedMesh();
    return body.pose[static_cast<std::size_t>(body.jointIndex("Body"))].position;
}

int EggHints(GroundLifeTestWorld& world) {
    int count = 0;
    for (int i = 0; i < world.count(T::InfoPopup); ++i)
        count += world.at<InfoPopup>(T::InfoPopup, i).textKey == "egg_ground_info" ? 1 : 0;
    return count;
}

TEST(WoodGrouseTest, ABoughtBirdStandsNearTheViewAndWalksEastUntilTheEdgeTurnsIt) {
    GroundLifeTestWorld world;
    WoodGrouse& bird = world.buy<WoodGrouse>(T::WoodGrouse, 500.0f);
    EXPECT_NEAR(bird.position.x, 500.0f, 100.0f);
    EXPECT_NEAR(bird.position.y, 0.0f, 1e-3f);
    EXPECT_EQ(bird.directionX, 1.0f);
    EXPECT_GE(bird.scale, 0.22f);
    EXPECT_LE(bird.scale, 0.24f);
    // The mesh was modelled facing west: mirrored, the head is east of the feet.
    const Mesh& posed = bird.posedMesh();
    EXPECT_GT(posed.pose[static_cast<std::size_t>(posed.jointIndex("Head"))].position.x, bird.position.x);

    const float x0 = bird.position.x;
    world.run(60);
    EXPECT_NEAR(world.at<WoodGrouse>(T::WoodGrouse).position.x - x0, 120.0f, 3.0f) << "a second at 120";

    world.info(T::WoodGrouse).dynamicInfo.habitatEdgeEast = x0 + 150.0f;
    ASSERT_GE(world.stepUntil(120, [&] { return world.at<WoodGrouse>(T::WoodGrouse).directionX < 0.0f; }), 0);
    WoodGrouse& turned = world.at<WoodGrouse>(T::WoodGrouse);
    EXPECT_LT(turned.speed, 0.0f);
    const Mesh& turnedBody = turned.posedMesh();
    EXPECT_LT(turnedBody.pose[static_cast<std::size_t>(turnedBody.jointIndex("Head"))].position.x,
              turned.position.x)
        << "the mesh is mirrored with the turn";
    EXPECT_GT(turned.boundsMax.x - turned.position.x, turned.position.x - turned.boundsMin.x)
        << "facing west, the tail side of the box is the east one";
}

TEST(WoodGrouseTest, EggsOfItsOwnComeWhileTheYearsAllowanceLastsAndNeverWhileItFloats) {
    GroundLifeTestWorld world;
    world.addWater(-200.0f, 200.0f, -100.0f, 0.0f);
    EntityInfo& info = world.info(T::WoodGrouse);
    info.dynamicInfo.autoAbilitiesPerYear = 1;

    // On dry ground a new bird (its count-down at 0) lays at once, and only once.
    world.buy<WoodGrouse>(T::WoodGrouse, 1500.0f);
    world.step();
    EXPECT_EQ(world.count(T::Egg), 1);
    EXPECT_EQ(info.dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    EXPECT_EQ(world.last<Egg>(T::Egg).animalType, T::WoodGrouse);
    EXPECT_EQ(world.last<Egg>(T::Egg).basePoints, world.state().parameters.animals.woodGrouse.eggValue);
    world.run(30);
    EXPECT_EQ(world.count(T::Egg), 1) << "the year's allowance is used up";

    // A floating bird keeps its egg until it is out of the water, then lays at once.
    info.dynamicInfo.autoAbilitiesTriggeredThisYear = 0;
    WoodGrouse& swimmer = world.at<WoodGrouse>(T::WoodGrouse);
    swimmer.setPosition(world.state(), vec2(-150.0f, 0.0f));
    swimmer.timeUntilNextAutoPoop = -1.0f;
    world.step();
    const WoodGrouse& floating = world.at<WoodGrouse>(T::WoodGrouse);
    EXPECT_TRUE(floating.isSwimming);
    EXPECT_NEAR(floating.position.y, -30.0f, 1e-3f) << "its feet 70 under the surface";
    EXPECT_EQ(world.count(T::Egg), 1);
    const int steps = world.stepUntil(400, [&] { return world.count(T::Egg) == 2; });
    ASSERT_GE(steps, 0);
    EXPECT_FALSE(world.at<WoodGrouse>(T::WoodGrouse).isSwimming);
    EXPECT_GT(world.at<WoodGrouse>(T::WoodGrouse).position.x, 200.0f);
}

TEST(WoodGrouseTest, AClickLaysAnEggThatFliesLandsAndRotsAwayAtItsAge) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    world.buy<WoodGrouse>(T::WoodGrouse, 0.0f);
    world.step();
    const int32_t before = state.world.balancePoints;
    state.settings.evolutions.insert(Evolution::MoreBPPerClick);
    const vec2 body = BodyPoint(world.at<WoodGrouse>(T::WoodGrouse));
    EXPECT_TRUE(world.at<WoodGrouse>(T::WoodGrouse).onClick(state, body, true));
    EXPECT_EQ(world.count(T::Egg), 0) << "a hit test lays nothing";
    ASSERT_TRUE(world.at<WoodGrouse>(T::WoodGrouse).onClick(state, body, false));
    ASSERT_EQ(world.count(T::Egg), 1);
    EXPECT_EQ(state.world.balancePoints - before, 4) << "2 points, doubled by the click evolution";

    Egg& egg = world.last<Egg>(T::Egg);
    EXPECT_FALSE(egg.hasLanded);
    EXPECT_LT(egg.position.y, -10.0f) << "thrown out from beyond the back";
    EXPECT_GE(egg.size.x, 15.0f);
    EXPECT_LE(egg.size.x, 20.0f);
    EXPECT_FLOAT_EQ(egg.size.y, 0.8f * egg.size.x);
    ASSERT_GE(world.stepUntil(120, [&] { return world.last<Egg>(T::Egg).hasLanded; }), 0);
    const Egg& landed = world.last<Egg>(T::Egg);
    EXPECT_NEAR(landed.position.y, 0.0f, 1e-3f);
    const vec2 restingAt = landed.position;
    world.run(10);
    EXPECT_EQ(world.last<Egg>(T::Egg).position, restingAt) << "a landed egg never moves again";

    // The step marks and removes together: the egg stays through the step that leaves it just short of
    // its age and is gone after the step that carries it past.
    world.last<Egg>(T::Egg).age = state.parameters.animals.egg.maxAge - state.stepLength * 1.5f;
    world.step();
    EXPECT_EQ(world.count(T::Egg), 1) << "half a step short of its age, the egg stays";
    world.step();
    EXPECT_EQ(world.count(T::Egg), 0) << "half a step past its age, the egg is gone";
}

TEST(WoodGrouseTest, AnEggLaidOverWaterSinksToTheBedAndAnEatenEggEnrichesTheSoilOnce) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    state.world.disableTutorial = false;
    state.settings.shownEntityPopups.clear();
    Egg& egg = world.container(T::Egg).addEntity<Egg>();
    egg.position = vec2(300.0f, -200.0f);
    egg.size = vec2(16.0f, 12.8f);
    world.addWater(200.0f, 400.0f, -50.0f, 0.0f);
    ASSERT_GE(world.stepUntil(200, [&] { return world.last<Egg>(T::Egg).hasLanded; }), 0);
    EXPECT_NEAR(world.last<Egg>(T::Egg).position.y, 0.0f, 1e-3f) << "through the surface to the ground";

    const float s = world.last<Egg>(T::Egg).groundOffset;
    const std::vector<SoilRange>& soil = world.ground().soil;
    ASSERT_TRUE(world.container(T::Egg).markEntityForDeletion<Egg>(world.last<Egg>(T::Egg)));
    Egg::fertilizeGround(world.last<Egg>(T::Egg), state);
    EXPECT_TRUE(SoilFertilizersAt(soil, s).contains(T::WoodGrouse));
    EXPECT_TRUE(SoilFertilizersAt(soil, s + 49.0f).contains(T::WoodGrouse));
    EXPECT_FALSE(SoilFertilizersAt(soil, s + 60.0f).contains(T::WoodGrouse));
    EXPECT_EQ(SoilTypeAt(soil, s), SoilNutrientLevel::NutrientNormal) << "one kind of fertiliser";
    EXPECT_EQ(EggHints(world), 1);
    Egg::fertilizeGround(world.last<Egg>(T::Egg), state);
    EXPECT_EQ(EggHints(world), 1) << "the note comes once per player";
}

TEST(WoodGrouseTest, ABirdWithoutItsBackJointLaysNothingButTheClickIsStillTaken) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    WoodGrouse& bird = world.buy<WoodGrouse>(T::WoodGrouse, 0.0f);
    for (Joint& joint : bird.mesh.joints)
        if (joint.name == "Back") joint.name = "Spine";
    world.step();
    const int32_t before = state.world.balancePoints;
    WoodGrouse& same = world.at<WoodGrouse>(T::WoodGrouse);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(same.onClick(state, BodyPoint(same), false));
    EXPECT_FALSE(same.layEgg(state, std::nullopt));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Found no joints or collapsed joints!\nFound no joints or collapsed joints!\n")
        << "each try says why on the console";
    EXPECT_EQ(world.count(T::Egg), 0);
    EXPECT_EQ(state.world.balancePoints, before) << "no egg, no points";
}

TEST(WoodGrouseTest, TheEraserTakesTheBirdAndAFloatingBirdIsOnlyTheErasersToClick) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    world.addWater(-200.0f, 200.0f, -100.0f, 0.0f);
    world.buy<WoodGrouse>(T::WoodGrouse, 0.0f).setPosition(state, vec2(0.0f, 0.0f));
    world.step();
    WoodGrouse& bird = world.at<WoodGrouse>(T::WoodGrouse);
    ASSERT_TRUE(bird.isSwimming);
    EXPECT_FALSE(bird.onClick(state, BodyPoint(bird), false));
    EXPECT_EQ(world.count(T::Egg), 0);
    world.hold(T::Eraser);
    const int32_t count = world.info(T::WoodGrouse).dynamicInfo.unlockedCount;
    EXPECT_TRUE(bird.onClick(state, BodyPoint(bird), false));
    EXPECT_EQ(world.info(T::WoodGrouse).dynamicInfo.unlockedCount, count - 1);
    world.step();
    EXPECT_EQ(world.count(T::WoodGrouse), 0);
    EXPECT_EQ(world.count(T::Egg), 0);
}

// A step only notes what the pose is made of; the mesh is posed when read. Read after every step or
// only when an egg is laid and at the save, through a turn that mirrors the mesh, the birds and their
// eggs come out the same. (The two runs go one after the other from the process's starting values.)
TEST(WoodGrouseTest, ItsMeshIsPosedAsItsLastStepLeftItWheneverItIsRead) {
    const auto run = [](bool readEveryStep) {
        ResetProcessWideValues();
        GroundLifeTestWorld world;
        world.buy<WoodGrouse>(T::WoodGrouse, 0.0f);
        world.info(T::WoodGrouse).dynamicInfo.habitatEdgeEast =
            world.at<WoodGrouse>(T::WoodGrouse).position.x + 60.0f;
        for (int i = 0; i < 120; ++i) {
            world.step();
            if (readEveryStep) world.at<WoodGrouse>(T::WoodGrouse).posedMesh();
            if (i % 40 == 39) world.at<WoodGrouse>(T::WoodGrouse).layEgg(world.state(), std::nullopt);
        }
        EXPECT_LT(world.at<WoodGrouse>(T::WoodGrouse).directionX, 0.0f) << "it turned";
        EXPECT_EQ(world.count(T::Egg), 3);
        return testing::SavedContainerText(world, T::WoodGrouse) + testing::SavedContainerText(world, T::Egg);
    };
    const std::string everyStep = run(true);
    EXPECT_EQ(run(false), everyStep);
}

TEST(WoodGrouseTest, BirdsAndEggsReadBackTheSameAndGoOnTheSame) {
    GroundLifeTestWorld first;
    first.info(T::WoodGrouse).dynamicInfo.autoAbilitiesPerYear = 2;
    first.buy<WoodGrouse>(T::WoodGrouse, 0.0f);
    first.buy<WoodGrouse>(T::WoodGrouse, -900.0f);
    first.run(40);
    first.at<WoodGrouse>(T::WoodGrouse).layEgg(first.state(), vec2(0.0f, -50.0f)); // still flying
    first.step();
    ASSERT_EQ(first.count(T::Egg), 3);
    const std::string saved = first.savedText();

    GroundLifeTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(second.savedText(), saved);
    EXPECT_EQ(second.at<WoodGrouse>(T::WoodGrouse, 1).posedMesh(),
              first.at<WoodGrouse>(T::WoodGrouse, 1).posedMesh());
    first.run(90);
    second.run(90);
    EXPECT_EQ(testing::SavedContainerText(second, T::WoodGrouse),
              testing::SavedContainerText(first, T::WoodGrouse));
    EXPECT_EQ(testing::SavedContainerText(second, T::Egg), testing::SavedContainerText(first, T::Egg));
}

TEST(WoodGrouseTest, ASavedBirdWhoseMeshIsDamagedIsDressedAfresh) {
    GroundLifeTestWorld first;
    first.buy<WoodGrouse>(T::WoodGrouse, 0.0f);
    first.step();
    std::string saved = first.savedText();
    // Every triangle of the saved body names a vertex far beyond its list.
    const std::string from = "\"indices\":[";
    for (std::size_t at = saved.find(from); at != std::string::npos; at = saved.find(from, at + 1))
        saved.insert(at + from.size(), "999999");
    GroundLifeTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    ASSERT_EQ(second.count(T::WoodGrouse), 1);
    const WoodGrouse& bird = second.at<WoodGrouse>(T::WoodGrouse);
    EXPECT_FALSE(bird.mesh.joints.empty());
    EXPECT_EQ(bird.mesh.vertices.size(),
              second.state().loadMesh(WoodGrouse::kMeshFile, 1.0f).vertices.size());
    second.run(5);
    EXPECT_TRUE(second.at<WoodGrouse>(T::WoodGrouse).layEgg(second.state(), std::nullopt));
}

} // namespace
} // namespace Process
