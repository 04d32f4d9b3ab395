// A player meets the forest floor's animals in the real game on a display of its own. A free-play
// meadow is prepared with each of them placed: a wood grouse in the middle of the view, standing on the
// spot (it was saved with no walking speed, so the pointer finds it where it was put), its walk still
// playing; a newt walking on the spot to its west, an earthworm under a birch beyond it, and an adder
// slithering away east. The player clicks the bird: it lays an egg for two balance points, the egg
// flies out behind it and lands on the ground. Pictures of the meadow before and of the bird with its
// egg are kept for a look (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "entities/GroundLifeTestWorld.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/coldblooded/Snake.h"
#include "entities/invertebrates/Earthworm.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

constexpr float kGroundLifeGround = 0.0f;
const vec2 kGroundLifeCamera(0.0f, kGroundLifeGround - 150.0f);
constexpr float kGroundLifeScale = 1.6f;

vec2 GroundLifeToScreen(vec2 world) {
    return (world - kGroundLifeCamera) * kGroundLifeScale + vec2(640.0f, 400.0f);
}

// The meadow with the grouse at x = 0, facing east; saved at `path`. Answers the screen point of the
// bird's body.
vec2 MakeMeadow(const std::string& path) {
    testing::GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    state.world.balancePoints = 5000;
    state.world.disableTutorial = true;
    EntityInfo& info = world.info(T::WoodGrouse);
    info.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    WoodGrouse& bird = world.buy<WoodGrouse>(T::WoodGrouse, 0.0f);
    bird.setPosition(state, vec2(0.0f, kGroundLifeGround));
    bird.speed = 0.0f;
    info.dynamicInfo.unlockedCount = 1;

    for (const T kind : {T::Salamander, T::Snake, T::Earthworm}) {
        DynamicEntityInfo& range = world.info(kind).dynamicInfo;
        range.habitatEdgeWest = state.unlockedWorldWest();
        range.habitatEdgeEast = state.unlockedWorldEast();
        range.unlockedCount = 1;
    }
    Salamander& newt = world.buy<Salamander>(T::Salamander, -180.0f);
    newt.setPosition(state, vec2(-180.0f, kGroundLifeGround));
    newt.animator.speed = 0.0f;
    world.buy<Snake>(T::Snake, 250.0f).setPosition(state, vec2(250.0f, kGroundLifeGround));
    world.at<Snake>(T::Snake).directionX = 1.0f;
    world.plant(T::Birch, vec2(-330.0f, kGroundLifeGround));
    EXPECT_TRUE(state.entityTypeRecord(T::Earthworm).spawn(state, false, vec2(0.0f), 0.0f));
    world.step();
    EXPECT_EQ(world.count(T::Salamander) + world.count(T::Snake) + world.count(T::Earthworm), 3);
    const Mesh& placed = world.at<WoodGrouse>(T::WoodGrouse).posedMesh();
    const vec2 body = placed.pose[static_cast<std::size_t>(placed.jointIndex("Body"))].position;
    state.world.cameraCenter = kGroundLifeCamera;
    state.world.rawCameraScale = kGroundLifeScale;
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(SaveWorldToFile(path, state), "");
    return GroundLifeToScreen(body);
}

class GroundLifeProcessTest : public AnimalPanelProcessTest {};

TEST_F(GroundLifeProcessTest, AClickOnTheGrouseLaysAnEggThatLandsBesideIt) {
    const vec2 body = MakeMeadow(_forests + "Meadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Meadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Meadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    const Picture before = run.shoot(PicturePath(_folder, "ground_life_placed.png"));
    // The eggs are cream: pale, warm, a little less blue than red.
    const auto eggPixels = [&](const Picture& p) {
        return PixelsIn(p, static_cast<int>(body.x) - 250, static_cast<int>(body.y) - 150,
                        static_cast<int>(body.x) + 250, static_cast<int>(body.y) + 150,
                        [](const unsigned char* c) { return c[0] > 180 && c[1] > 165 && c[2] > 120 && c[0] > c[2] + 15; });
    };
    const int creamBefore = eggPixels(before);
    // The bird stands where it was put (saved with no walking speed).
    ASSERT_TRUE(run.pressOnWorld(body, "WoodGrouse"));
    ASSERT_TRUE(run.waitFor("source: WoodGrouse, activity: LayEgg, target: Click", 60s)) << run.output();
    ASSERT_TRUE(run.waitFor("An egg of a WoodGrouse landed", 60s)) << run.output();
    Drive(run.display(), "mousemove 1200 100");
    // The egg lies on the ground beside the bird.
    const Picture after = run.shootUntil(PicturePath(_folder, "grouse_with_egg.png"),
                                         [&](const Picture& p) { return eggPixels(p) > creamBefore + 40; });
    EXPECT_GT(eggPixels(after), creamBefore + 40);
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_NE(run.output().find("bp gained: 2, source: WoodGrouse, activity: LayEgg, target: Click"),
              std::string::npos);
}

} // namespace
} // namespace Process
