// A player brings bees to a meadow in the real game on a display of its own. A free-play forest is
// prepared with a grown birch in view and daisies around it (the tree and the four flowers a hive
// needs). The player buys bees in the animal panel: the hive hangs on the birch, is built, sends out
// bees that fly about it and to the daisies, and a click on it sends one more for a point. The pictures
// are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/invertebrates/BeeTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

const ScriptedView kMeadowView{vec2(0.0f, -250.0f), 1.0f};
constexpr float kMeadowDaisies[] = {-450.0f, -300.0f, -180.0f, 220.0f, 340.0f, 480.0f};

void MakeBeeMeadow(const std::string& path) {
    testing::BeeTestWorld meadow;
    TreeGameState& state = meadow.game();
    GameWorld& world = state.world;
    world.unlockedChunksWest = 1;
    world.unlockedChunksEast = 1;
    world.balancePoints = 5000;
    world.disableTutorial = true;
    world.cameraCenter = kMeadowView.camera;
    world.rawCameraScale = kMeadowView.scale;
    const Path& ground = world.ground().path;
    for (const float x : kMeadowDaisies)
        ASSERT_TRUE(state.entityTypeRecord(T::Daisy).spawn(state, false, vec2(x, ground.pointAtX(x).y),
                                                           ground.distanceAtX(x)));
    meadow.run(60);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Pixels of the bee's yellow at least `away` from the point (the hive's own bands are a duller yellow).
int BeeYellowAwayFrom(const Picture& picture, vec2 point, float away) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            if (std::abs(p[0] - 0xe0) > 10 || std::abs(p[1] - 0xca) > 10 || std::abs(p[2] - 0x59) > 14) continue;
            if (glm::distance(vec2(static_cast<float>(x), static_cast<float>(y)), point) >= away) ++count;
        }
    return count;
}

// The hive's two golden bands (the bees' own yellow is paler and greener, the daisies' hearts brighter).
bool HiveGold(const unsigned char* c) {
    return c[0] >= 180 && c[0] <= 230 && c[1] >= 135 && c[1] <= 190 && c[2] >= 55 && c[2] <= 105 &&
           c[0] > c[1] + 28 && c[1] > c[2] + 60;
}

class BeeHiveProcessTest : public AnimalPanelProcessTest {};

TEST_F(BeeHiveProcessTest, AHiveIsBoughtOnTheBirchAndItsBeesFlyOut) {
    MakeBeeMeadow(_forests + "Meadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Meadow"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Meadow", 120s)) << run.output();

    ASSERT_TRUE(buy(run, "bees", "BeeHive")) << run.output();

    ASSERT_TRUE(run.waitFor("A bee hive hangs on a Birch at (", 60s)) << run.output();
    ASSERT_TRUE(run.waitFor("is built and sends out bees", 120s)) << run.output();

    // A press in the middle of the hive, where a picture shows it, sends one more bee for a point.
    const auto hive = [](const Picture& p) {
        return LargestColourSquare(p, 0, 0, p.width, p.height, HiveGold);
    };
    const Picture built = run.shootUntil(PicturePath(_folder, "bee_hive_built.png"),
                                         [&](const Picture& p) { return hive(p).side >= 16; });
    const vec2 hiveOnScreen = hive(built).middle;
    ASSERT_GE(hive(built).side, 16) << "the hive shows; see " << PicturePath(_folder, "bee_hive_built.png");
    ASSERT_TRUE(run.pressOnWorld(hiveOnScreen, "BeeHive"));
    ASSERT_TRUE(run.waitFor("A click on a bee hive sent out 1 more bee(s) for 1 BP", 60s)) << run.output();
    Drive(run.display(), "mousemove 640 60");

    // Bees out over the meadow, away from the hive.
    const Picture flying = ShootUntil(
        run.display(), PicturePath(_folder, "bee_hive_with_bees.png"),
        [&](const Picture& p) { return BeeYellowAwayFrom(p, hiveOnScreen, 60.0f) >= 60; }, 120s);
    ASSERT_FALSE(flying.empty());
    EXPECT_GE(BeeYellowAwayFrom(flying, hiveOnScreen, 60.0f), 60) << "bees flying about";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 BeeHive in the forest"), 1);
}

} // namespace
} // namespace Process
