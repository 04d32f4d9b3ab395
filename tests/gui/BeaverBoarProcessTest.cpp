// A player meets the beaver and the wild boar in the real game on a display of its own. A free-play
// forest is prepared with a lake in view (its bed 200 deep, the water from x = 600 to 1600), water lilies
// on its bed, trees, cow parsley and fly agarics on the shore west of it, and a beaver walking towards
// the lake with a tall pine at its head and a yearly allowance of fellings. The player buys a beaver and
// a wild boar in the animal panel; both come down by the lake. Meanwhile the beaver of the forest fells
// the pine, pushes the trunk into the lake and builds a lodge there: a picture of the lodge in the lake
// is kept (WILDMERE_TEST_PICTURES) and checked for the pine's reddish-brown chips on the water.
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/BeaverBoarTestWorld.h"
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

const ScriptedView kLakeView{vec2(550.0f, -150.0f), 0.6f};

void MakeLakeside(const std::string& path) {
    testing::BeaverBoarWorld world;
    TreeGameState& state = world.game();
    GameWorld& w = state.world;
    w.unlockedChunksWest = 2;
    w.unlockedChunksEast = 3;
    w.balancePoints = 200000;
    w.disableTutorial = true;
    for (float x = 900.0f; x <= 1300.0f; x += 80.0f)
        EXPECT_TRUE(world.spawnOnGround(T::WaterLily, x)) << x;
    for (const float x : {-1400.0f, -1200.0f, -1000.0f, -800.0f})
        world.plant(T::Birch, vec2(x, 0.0f));
    for (float x = -1500.0f; x <= -600.0f; x += 150.0f) {
        EXPECT_TRUE(world.spawnOnGround(T::CowParsley, x)) << x;
        EXPECT_TRUE(world.spawnOnGround(T::FlyAgaric, x + 60.0f)) << x;
    }
    for (const T kind : {T::Beaver, T::WildBoar, T::Pine}) {
        world.infoOf(kind).dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
        world.infoOf(kind).dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    }
    world.beaverInfo().dynamicInfo.autoAbilitiesPerYear = 2;
    world.beaverInfo().dynamicInfo.unlockedCount = 1;
    Beaver& beaver = world.putBeaver(150.0f, 1.0f);
    world.treeAtHead(T::Pine, beaver);
    world.beaver().lastHuntT = -10.0f; // it looks for a tree at once
    world.run(2);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    EXPECT_TRUE(state.habitatSupports(world.beaverInfo(), 2)) << "the lakeside feeds a second beaver";
    EXPECT_TRUE(state.habitatSupports(world.boarInfo(), 1)) << "and a boar";
    w.cameraCenter = kLakeView.camera;
    w.rawCameraScale = kLakeView.scale;
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(SaveWorldToFile(path, state), "");
}

// The pine's chips: reddish brown, redder than green and much redder than blue.
bool PineChip(const unsigned char* p) {
    return p[0] > 70 && p[0] < 170 && p[0] > p[1] + 25 && p[0] > p[2] + 45;
}

class BeaverBoarProcessTest : public AnimalPanelProcessTest {};

TEST_F(BeaverBoarProcessTest, ABeaverAndABoarArePlacedByTheLakeAndALodgeRisesInIt) {
    MakeLakeside(_forests + "Lakeside.zip");
    if (HasFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Lakeside"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Lakeside", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    ASSERT_TRUE(buy(run, "beaver", "Beaver")) << run.output();
    ASSERT_TRUE(buy(run, "boar", "WildBoar")) << run.output();
    // Both come down by the lake's western shore, where the view looks.
    for (const std::string& kind : {std::string("beaver"), std::string("wild boar")}) {
        const std::string cameIn = "A " + kind + " came in at (";
        ASSERT_TRUE(run.waitFor(cameIn, 60s)) << run.output();
        const std::string log = run.output();
        const float x = std::stof(log.substr(log.find(cameIn) + cameIn.size()));
        EXPECT_NEAR(x, testing::BeaverBoarWorld::kLakeWest, 300.0f) << "the bought " << kind << " came in at x " << x;
    }

    ASSERT_TRUE(run.waitFor("A beaver built a lodge of Pine at x", 300s)) << run.output();
    const std::string log = run.output();
    const std::string built = "A beaver built a lodge of Pine at x ";
    const float lodgeX = std::stof(log.substr(log.rfind(built) + built.size()));
    EXPECT_GT(lodgeX, testing::BeaverBoarWorld::kLakeWest);
    const vec2 a = kLakeView.toScreen(vec2(lodgeX - 200.0f, -200.0f));
    const vec2 b = kLakeView.toScreen(vec2(lodgeX + 200.0f, 30.0f));
    auto chips = [a, b](const Picture& p) {
        return PixelsIn(p, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y),
                        PineChip);
    };
    const Picture lodge = run.shootUntil(PicturePath(_folder, "beaver_lodge.png"),
                                         [&](const Picture& p) { return chips(p) > 800; }, 120s);
    EXPECT_GT(chips(lodge), 800) << "the lodge's chips on the water";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Beaver in the forest"), 1);
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 WildBoar in the forest"), 1);
}

} // namespace
} // namespace Process
