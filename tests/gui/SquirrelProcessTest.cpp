// A player meets the squirrel in the real game on a display of its own. A free-play wood is prepared
// with two birches east of the middle of the view: the first holds a seed on its side branch, the second
// a long low branch where a squirrel leaping from the first comes down, with a seed near its end. The
// player buys a squirrel in the animal panel; it runs to the first birch, climbs it, takes the seed,
// leaps onto the second birch's branch carrying it (a picture is kept of that), takes that seed too and
// jumps down. Clicked as it runs back past, it lets the seed fly. The game tells what its squirrels do through
// its debug lines (WILDMERE_LOG_DEBUG); pictures are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's first row after a search stands at (160, 325) and the details'
// purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/SquirrelTestWorld.h"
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

const vec2 kWoodCamera(0.0f, -250.0f);
constexpr float kWoodRawScale = 0.8f;

vec2 WoodToScreen(vec2 world) {
    return (world - kWoodCamera) * kWoodRawScale + vec2(640.0f, 400.0f);
}

// The wood, saved at `path`. A squirrel bought near the middle of the view (x within 100 of 0) has every
// tree east of it, so it runs east.
void MakeSquirrelWood(const std::string& path) {
    testing::SquirrelWorld world;
    TreeGameState& state = world.game();
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 1;
    state.world.balancePoints = 200000;
    state.world.disableTutorial = true;
    state.world.cameraCenter = kWoodCamera;
    state.world.rawCameraScale = kWoodRawScale;
    // The seed hangs 100 along the first birch's branch, at (200, -300); the leap from there comes down
    // on the second birch's branch (at -250, from 350 to 750) at about x = 600, short of its seed.
    Tree& first = world.birchWithBranch(100.0f, -300.0f, 150.0f, 2000.0f);
    world.hangSeed(first, 1, 100.0f);
    Tree& second = world.birchWithBranch(350.0f, -250.0f, 400.0f, 2000.0f);
    world.hangSeed(second, 1, 350.0f);
    world.run(2);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    EntityInfo& info = world.infoOf(T::Squirrel);
    info.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    ASSERT_TRUE(state.habitatSupports(info, 1));
    ASSERT_EQ(world.count(T::Seed), 2);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

class SquirrelProcessTest : public AnimalPanelProcessTest {};

TEST_F(SquirrelProcessTest, IsBoughtClimbsASeedingBirchLeapsToAnotherAndLetsItsSeedFlyWhenClicked) {
    MakeSquirrelWood(_forests + "Wood.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Wood"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Wood", 120s)) << run.output();
    // The second birch grows seeds of its own as the world runs, and a squirrel that comes later takes
    // the nearest of those instead of the one hung for it: the squirrel is bought with the world's clock
    // stopped, so a slow machine's purchase comes as early in the world's time as a fast one's.
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    ASSERT_TRUE(run.pause());
    ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Opened the animal list")) << run.output();
    ASSERT_TRUE(search(run, "squirrel")) << run.output();
    ASSERT_TRUE(press(run, "mousemove 160 325 click 1", "Showing the details of Squirrel")) << run.output();
    ASSERT_TRUE(press(run, "mousemove 465 353 click 1", "Bought 1 Squirrel in the forest")) << run.output();
    ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Closed the animal list")) << run.output();
    Drive(run.display(), "mousemove 640 60");
    ASSERT_TRUE(run.resume());

    ASSERT_TRUE(run.waitFor("A squirrel climbs Birch", 180s)) << run.output();
    ASSERT_TRUE(run.waitFor("A squirrel took a seed of Birch at (200, -300)", 180s)) << run.output();
    ASSERT_TRUE(run.waitFor("A squirrel landed on a branch of Birch", 120s)) << run.output();
    EXPECT_NE(run.output().find("with its seed"), std::string::npos) << "it kept the birch seed on a birch";
    // It runs a second along the branch to the next seed, the first one in its mouth.
    run.shoot(PicturePath(_folder, "squirrel_on_branch_with_seed.png"));
    ASSERT_TRUE(run.waitFor("A squirrel took a seed of Birch at (700, -250)", 120s)) << run.output();

    // It leaps off east with the seed and comes down beyond the habitat's edge, turns and runs back
    // west to climb the second birch again (which grows seeds of its own by then): on the ground east of
    // that birch it passes with a seed in its mouth. The pointer waits there, and a press is made again
    // until one meets the squirrel.
    ASSERT_TRUE(run.pressWhereItPasses(WoodToScreen(vec2(650.0f, -30.0f)), "seeds of Birch fly from", 300.0));
    ASSERT_TRUE(run.waitFor("bp gained", 30s));
    run.shoot(PicturePath(_folder, "squirrel_seeds_flying.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("source: Squirrel, activity: TakeSeed"), std::string::npos);
    EXPECT_NE(log.find("source: Squirrel, activity: ReleaseSeed"), std::string::npos);
}

} // namespace
} // namespace Process
