// A player brings a housefly to a meadow with deer droppings in the real game on a display of its own.
// A free-play meadow is prepared with three landed deer droppings under the view (their deer grazing
// out of view); the player buys a
// housefly in the animal panel and it comes in near the view's centre, finds a dropping within its
// reach, settles on it to lay its eggs and is paid 10 for the visit. A picture of the fly on the
// dropping is checked for its red eye and dark body beside the dropping's brown, and kept for a look
// (WILDMERE_TEST_PICTURES). The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/terrain/PooBall.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/EntityNames.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// Close to the ground, so the small fly shows at six times its size.
const ScriptedView kDungView{vec2(0.0f, -50.0f), 6.0f};

void MakeDungMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kDungView.camera, kDungView.scale, 5000);
    // The fly's habitat needs an animal that fertilises: a deer grazing out of view, east of the meadow.
    DynamicEntityInfo& deer = world.deerInfo().dynamicInfo;
    deer.habitatEdgeWest = 550.0f;
    deer.habitatEdgeEast = 790.0f;
    deer.unlockedCount = 1;
    world.put<Deer>(T::Deer, 650.0f, 1.0f);
    DynamicEntityInfo& flies = world.infoOf(T::Housefly).dynamicInfo;
    flies.habitatEdgeWest = -800.0f;
    flies.habitatEdgeEast = 800.0f;
    // It passed the view before: its droppings lie 80 apart under it.
    for (const float x : {-80.0f, 0.0f, 80.0f})
        world.container(T::PooBall).addEntity<PooBall>(vec2(x, -30.0f), vec2(0.0f), 12.0f, PooBall::kDungColor,
                                                       T::Deer, state);
    for (int i = 0; i < 60 * 10; ++i)
        world.step();
    for (int i = 0; i < world.count(T::PooBall); ++i)
        ASSERT_TRUE(world.container(T::PooBall).at<PooBall>(i).hasLanded);
    state.world.cameraCenter = kDungView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Pixels of the fly's red eye and of its dark body, right of the panels' column.
struct FlyPixels {
    int eye = 0;
    int body = 0;
};
FlyPixels FlyPixelsIn(const Picture& picture) {
    FlyPixels found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 80; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            const int r = p[0], g = p[1], b = p[2];
            if (r > 180 && g < 110 && b < 110) ++found.eye;
            if (r < 90 && g < 90 && b < 90 && std::abs(r - g) < 12 && std::abs(g - b) < 12) ++found.body;
        }
    return found;
}

// Where the fly settled last, from the game's own line about it; false when none was told.
bool LastSettle(const std::string& outputPath, vec2& at) {
    std::ifstream in(outputPath);
    const std::string marker = "A Housefly settles on a PooBall at (";
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find(marker);
        float x = 0.0f;
        float y = 0.0f;
        if (start != std::string::npos &&
            std::sscanf(line.c_str() + start + marker.size(), "%f, %f)", &x, &y) == 2) {
            at = vec2(x, y);
            found = true;
        }
    }
    return found;
}

class HouseflyProcessTest : public AnimalPanelProcessTest {};

TEST_F(HouseflyProcessTest, AHouseflyBoughtOverDeerDroppingsSettlesOnOneAndIsPaidTen) {
    MakeDungMeadow(_forests + "DungMeadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "DungMeadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: DungMeadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    const std::string name = EntityTypeToString(T::Housefly);
    ASSERT_TRUE(buy(run, "housefly", name)) << run.output();

    // A visit lasts two seconds of the world's time, and the deer beyond the view drops more: the fly may
    // settle out of the view, or behind the grass. So the game's lines are watched until a visit to a
    // dropping in the view is under way (the game tells where the fly settled, and pays the visit when
    // it leaves), and the picture is taken with the world's clock stopped (see shootMoment): a slow
    // machine's pictures come late in the clock's time, never in the world's.
    const std::string settled = "A Housefly settles on a PooBall";
    const auto visitInView = [&] {
        vec2 at;
        if (!LastSettle(run.outputPath(), at)) return -1;
        const float screenX = kDungView.toScreen(at).x;
        const int visits = CountText(run.outputPath(), settled);
        const bool staying = visits > CountText(run.outputPath(), "source: Housefly, activity: LayEggInPoop");
        return screenX > 100.0f && screenX < 1260.0f && staying ? visits : -1;
    };
    const auto showsFly = [](const Picture& p) {
        const FlyPixels f = FlyPixelsIn(p);
        return f.eye > 20 && f.body > 300;
    };
    // A visit in view comes about once a minute of the world's time; ten minutes' worth.
    const Picture onDung =
        run.shootMoment(PicturePath(_folder, "housefly_on_a_dropping.png"), visitInView, showsFly, 600.0);
    ASSERT_FALSE(onDung.empty()) << "no visit in the view; the game's last lines:\n"
                                 << LastLines(run.outputPath());
    const FlyPixels fly = FlyPixelsIn(onDung);
    EXPECT_GT(fly.eye, 20) << "the fly's red eye shows";
    EXPECT_GT(fly.body, 300) << "and its dark body";
    ASSERT_TRUE(run.waitForWorld(
        [&] {
            return CountText(run.outputPath(),
                             "bp gained: 10, source: Housefly, activity: LayEggInPoop, target: Deer") > 0;
        },
        60.0))
        << "the visit is paid";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Housefly in the forest"), 1);
}

} // namespace
} // namespace Process
