// A player watches a badger dig into a hill in the real game on a display of its own. A free-play forest
// is prepared: ground falling gently westward to the foot of a steep hill, a birch on the hilltop whose
// roots reach down into the hill, stones and groundwater in the soil, and a badger whose habitat keeps it
// on the slope at the hill's foot, with a yearly allowance of digs. Nothing below the surface shows while
// it walks; once it digs into the hill by itself, the view opens the ground: the soil's bands, the
// stones and the water in it and the birch's roots appear, and inside the hill its den shows as a dark
// tunnel (pictures of all three are kept). The game tells
// what its badger does through its debug lines (WILDMERE_LOG_DEBUG); pictures are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "entities/mammals/MustelidTestWorld.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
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

const ScriptedView kHillView{vec2(560.0f, -180.0f), 0.6f};
// The stones lie in the soil west of the hill, where the view shows only the ground's body until it
// opens.
const vec2 kStoneA(60.0f, 200.0f);
const vec2 kStoneB(330.0f, 260.0f);
// Around a stone's middle: inside every stone's outline.
constexpr float kStoneCore = 15.0f;

// The hillside, saved at `path`. The ground falls 6 from the hill's foot at 600 to x 200 and is level
// beyond: at its foot, whichever way it faces, the badger finds the hill (ahead, or behind it where the
// ground ahead lies lower). The hill rises 300 over each of the next two key frames.
void MakeHillside(const std::string& path) {
    testing::MustelidWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kHillView.camera, kHillView.scale, 20000);
    state.world.unlockedChunksEast = 3; // the whole hill is the forest's
    world.groundOf([](float x) {
        return x <= 200.0f ? 6.0f : x <= 400.0f ? 3.0f : x <= 600.0f ? 0.0f : x <= 800.0f ? -300.0f : -600.0f;
    });
    Tree& birch = world.plant(T::Birch, vec2(1000.0f, -600.0f));
    testing::TreeTestWorld::AddBranch(birch, birch.rootBranches, 0,
                                      {vec2(1000.0f, -590.0f), vec2(900.0f, -300.0f), vec2(780.0f, 60.0f)});
    testing::TreeTestWorld::AddBranch(birch, birch.rootBranches, 0,
                                      {vec2(1000.0f, -590.0f), vec2(1120.0f, -250.0f), vec2(1200.0f, 0.0f)});
    for (const vec2 stone : {kStoneA, kStoneB})
        ASSERT_TRUE(state.entityTypeRecord(T::Stone).spawn(state, false, stone, 0.0f));
    world.addGroundwater(vec2(-150.0f, 330.0f), 140.0f);
    Badger& badger = world.putBadger(520.0f, -1.0f);
    EntityInfo& info = world.badgerInfo();
    info.dynamicInfo.habitatEdgeWest = 470.0f;
    info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    info.dynamicInfo.autoAbilitiesPerYear = 4;
    info.dynamicInfo.unlockedCount = 1;
    world.run(2);
    // Its first try for a den comes a little while after the forest opens: long enough for a picture of
    // the hillside with the ground closed.
    badger.lastChewT = state.world.t + 12.0f;
    state.world.cameraCenter = kHillView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// The pixels of the box over a stone's middle that are as light and grey as a stone, not the ground's
// brown body. (A first-time marker may stand just under a stone's middle.)
int StonePixels(const Picture& picture, vec2 stone) {
    const vec2 a = kHillView.toScreen(stone - vec2(kStoneCore, 25.0f));
    const vec2 b = kHillView.toScreen(stone + vec2(kStoneCore, 5.0f));
    return PixelsIn(picture, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                    static_cast<int>(b.y), [](const unsigned char* p) {
                        const int r = p[0], g = p[1], b = p[2];
                        return std::abs(r - g) < 18 && std::abs(g - b) < 18 && r > 90;
                    });
}
bool ShowsTheStones(const Picture& picture) {
    return StonePixels(picture, kStoneA) > 80 && StonePixels(picture, kStoneB) > 80;
}

// The den's dark tunnel: pixels of the hillside at the feet's height around `x`, darker than the hill's
// soil.
int DarkDenPixels(const Picture& picture, float x) {
    const vec2 a = kHillView.toScreen(vec2(x - 60.0f, -80.0f));
    const vec2 b = kHillView.toScreen(vec2(x + 60.0f, -15.0f));
    return PixelsIn(picture, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                    static_cast<int>(b.y), [](const unsigned char* p) { return p[0] + p[1] + p[2] < 150; });
}

class BadgerProcessTest : public AnimalPanelProcessTest {};

TEST_F(BadgerProcessTest, ABadgerDiggingIntoAHillOpensTheGroundBelow) {
    MakeHillside(_forests + "Hillside.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Hillside"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    Drive(run.display(), "mousemove 640 60"); // the pointer over the sky, not under the ground

    // Walking at the hill's foot: the ground keeps what lies below to itself.
    const Picture walking = run.shoot(PicturePath(_folder, "badger_walking.png"));
    ASSERT_EQ(CountText(run.outputPath(), "A badger digs a den from x"), 0) << "the picture came too late";
    EXPECT_EQ(StonePixels(walking, kStoneA), 0);
    EXPECT_EQ(StonePixels(walking, kStoneB), 0);

    ASSERT_TRUE(run.waitFor("A badger digs a den from x", 180s)) << run.output();
    const Picture digging = run.shootUntil(PicturePath(_folder, "badger_digging.png"), ShowsTheStones, 120s);
    EXPECT_TRUE(ShowsTheStones(digging)) << "the stones in the soil show while it digs";
    // Inside the hill its den shows as a dark tunnel behind it, the ground still open.
    const std::string log = run.output();
    const std::size_t at = log.rfind("A badger digs a den from x ");
    const float entrance = std::stof(log.substr(at + std::string("A badger digs a den from x ").size()));
    const auto inTheDen = [entrance](const Picture& p) {
        return DarkDenPixels(p, entrance + 200.0f) > 150 && ShowsTheStones(p);
    };
    const Picture den = run.shootUntil(PicturePath(_folder, "badger_den.png"), inTheDen, 120s);
    EXPECT_TRUE(inTheDen(den)) << "the den shows in the hillside";
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
