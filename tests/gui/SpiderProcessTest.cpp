// A player brings a spider to a birch in the real game on a display of its own. A free-play meadow is
// prepared with a birch whose branches offer a web place on either side of its stem, and the mosquitoes
// and houseflies a spider needs; the player buys a spider in the animal panel with the view on the
// birch, it settles on the branches and spins its web there: white threads appear across the branches
// where the view showed none. The pictures are kept for a look (WILDMERE_TEST_PICTURES). The game
// tells what its animals do through its debug lines (WILDMERE_LOG_DEBUG).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "entities/invertebrates/SpiderTestWorld.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/EntityNames.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// Close on the branches 200 to 300 high, where the web hangs, at five times their size.
const ScriptedView kWebView{vec2(0.0f, -260.0f), 5.0f};

void MakeWebMeadow(const std::string& path) {
    testing::SpiderTestWorld world;
    TreeGameState& state = world.game();
    GameWorld& meadow = state.world;
    meadow.unlockedChunksWest = 1;
    meadow.unlockedChunksEast = 1;
    meadow.balancePoints = 5000;
    meadow.disableTutorial = true;
    meadow.cameraCenter = kWebView.camera;
    meadow.rawCameraScale = kWebView.scale;
    world.webTree(true);
    // The spider's prey drifts about the meadow.
    for (const T kind : {T::Mosquito, T::Mosquito, T::Housefly})
        ASSERT_TRUE(state.entityTypeRecord(kind).spawn(state, false, vec2(0.0f), 0.0f));
    state.entityInfo(T::Mosquito)->dynamicInfo.unlockedCount = 2;
    state.entityInfo(T::Housefly)->dynamicInfo.unlockedCount = 1;
    // The birch was planted as the game counts it.
    state.entityInfo(T::Birch)->dynamicInfo.unlockedCount = 1;
    world.run(10);
    DynamicEntityInfo& spiders = world.info(T::Spider).dynamicInfo;
    spiders.habitatEdgeWest = state.unlockedWorldWest();
    spiders.habitatEdgeEast = state.unlockedWorldEast();
    ASSERT_TRUE(state.habitatSupports(world.info(T::Spider), 1));
    meadow.cameraCenter = kWebView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Pixels inside the web's triangle, clear of the swaying branches and their leaves, where `before` showed
// open sky and `now` shows it paled by a white thread: redder and less blue than the sky was.
int ThreadPixelsInWebBox(const Picture& now, const Picture& before) {
    const vec2 low = kWebView.toScreen(vec2(-80.0f, -290.0f));
    const vec2 high = kWebView.toScreen(vec2(-20.0f, -220.0f));
    int count = 0;
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(now.height, static_cast<int>(high.y)); ++y)
        for (int x = std::max(80, static_cast<int>(low.x)); x < std::min(now.width, static_cast<int>(high.x)); ++x) {
            const unsigned char* a = now.at(x, y);
            const unsigned char* b = before.at(x, y);
            const bool sky = b[2] > b[0] + 50;
            const bool paled = a[0] > b[0] + 20 && a[2] - a[0] + 15 < b[2] - b[0] && a[2] >= a[1];
            count += sky && paled;
        }
    return count;
}

class SpiderProcessTest : public AnimalPanelProcessTest {};

TEST_F(SpiderProcessTest, ASpiderBoughtByABirchSpinsAVisibleWebOnItsBranches) {
    MakeWebMeadow(_forests + "WebMeadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "WebMeadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: WebMeadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    const Picture bare = run.shoot(PicturePath(_folder, "spider_birch_before.png"));

    const std::string name = EntityTypeToString(T::Spider);
    ASSERT_TRUE(buy(run, "spider", name)) << run.output();
    Drive(run.display(), "mousemove 1200 100");

    // Settled at once or, with the wind against every place, at a retry a second later.
    ASSERT_TRUE(run.waitFor("A spider began a web on a Birch", 180s)) << run.output();
    // The drifting silk alone crosses the middle of the web with some 700 pixels at this size; the
    // frame's V and the thread down from the hub bring well over 1,200.
    const Picture spun = run.shootUntil(PicturePath(_folder, "spider_web_spun.png"),
                                        [&](const Picture& p) { return ThreadPixelsInWebBox(p, bare) > 1200; }, 300s);
    EXPECT_GT(ThreadPixelsInWebBox(spun, bare), 1200) << "white threads across the branches";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Spider in the forest"), 1);
}

} // namespace
} // namespace Process
