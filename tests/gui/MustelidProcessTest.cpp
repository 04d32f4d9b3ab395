// A player meets the marten and the badger in the real game on a display of its own. A free-play valley
// is prepared: flat ground between two hills, a birch with a squirrel sitting on its side branch, a
// marten walking there, and the earthworms, hedgehog and snake a badger needs. The player clicks the
// marten away from the birch (it says it must be close to a tree with prey), then beside the birch (it
// climbs to the squirrel; a picture is kept of it in the tree), and buys a badger in the animal panel
// with a yearly allowance of digs: it digs into the east hill, and its den shows as a dark tunnel in
// the hillside (a picture is kept). The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG); pictures are kept for a look (WILDMERE_TEST_PICTURES).
//
// The marten is in the saved valley rather than bought: its habitat asks for chaffinches, which are not
// in the game yet.
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MustelidTestWorld.h"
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

const ScriptedView kValleyView{vec2(0.0f, -300.0f), 0.55f};

// The valley, saved at `path`: nearly flat from -600 to 600, a steep hill rising 600 on each side. The
// birch stands at -300 with its branch 350 up reaching east; the marten walks between the hills' feet,
// which are too steep for it, so it passes the birch again and again. Toward the east hill's foot the
// floor falls by 6 to the west: a badger there finds the hill whichever way it faces (ahead, or behind
// it where the ground ahead lies lower).
void MakeValley(const std::string& path) {
    testing::MustelidWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kValleyView.camera, kValleyView.scale, 200000);
    world.groundOf([](float x) {
        const float a = std::abs(x);
        if (a > 600.0f) return a <= 800.0f ? -300.0f : -600.0f;
        return x <= 200.0f ? 6.0f : x <= 400.0f ? 3.0f : 0.0f;
    });
    Tree& birch = world.birchWithBranch(-300.0f, -350.0f, 300.0f, 2000.0f);
    world.squirrelOnBranch(birch, 250.0f);
    world.putMarten(300.0f, -1.0f);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(world.spawnOnGround(T::Earthworm, -500.0f + 100.0f * static_cast<float>(i)));
    // The hedgehog and the snake keep to the valley's ends, clear of the presses meant for the marten: a
    // hedgehog there would take them first (it curls up).
    const auto nearHill = [&](T type, float x, float west, float east) {
        EntityInfo& info = world.infoOf(type);
        info.dynamicInfo.habitatEdgeWest = west;
        info.dynamicInfo.habitatEdgeEast = east;
        state.world.cameraCenter = vec2(x, 0.0f); // bought near the view's middle
        ASSERT_TRUE(state.entityTypeRecord(type).spawn(state, true, vec2(0.0f), 0.0f));
    };
    nearHill(T::Hedgehog, 530.0f, 460.0f, state.unlockedWorldEast());
    nearHill(T::Snake, -530.0f, state.unlockedWorldWest(), -460.0f);
    world.run(2);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    // The valley's animals stand as bought ones: the worms, the hedgehog and the snake are counted for the
    // badger's habitat by how many of them the forest holds as bought, not by where they walk.
    for (const T type : {T::Squirrel, T::Marten, T::Badger, T::Earthworm, T::Hedgehog, T::Snake}) {
        EntityInfo& info = world.infoOf(type);
        if (type != T::Hedgehog && type != T::Snake) {
            info.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
            info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
        }
        info.dynamicInfo.unlockedCount = world.container(type).size();
    }
    world.badgerInfo().dynamicInfo.autoAbilitiesPerYear = 4;
    ASSERT_TRUE(state.habitatSupports(world.badgerInfo(), 1));
    // The badger keeps to the east hill's foot, where every one of its tries for a den (every four
    // seconds) finds the hill.
    world.badgerInfo().dynamicInfo.habitatEdgeWest = 440.0f;
    // Putting the marten down moved the view over it: the player's view is the valley's.
    state.world.cameraCenter = kValleyView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// The den's dark tunnel: pixels of the hillside band at the feet's height, darker than the hill's soil
// around it.
int DarkDenPixels(const Picture& picture, float denX) {
    const vec2 a = kValleyView.toScreen(vec2(denX - 120.0f, -80.0f));
    const vec2 b = kValleyView.toScreen(vec2(denX + 120.0f, -10.0f));
    return PixelsIn(picture, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                    static_cast<int>(b.y), [](const unsigned char* p) { return p[0] + p[1] + p[2] < 150; });
}

class MustelidProcessTest : public AnimalPanelProcessTest {};

TEST_F(MustelidProcessTest, AMartenWarnsAwayFromPreyClimbsToASquirrelAndABadgerDigsADenIntoAHill) {
    MakeValley(_forests + "Valley.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Valley"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    run.shoot(PicturePath(_folder, "valley.png"));

    // Away from the birch: pressed where the marten passes, until one press meets it.
    ASSERT_TRUE(run.pressWhereItPasses(kValleyView.toScreen(vec2(350.0f, -40.0f)),
                                       "A marten found no tree with prey", 300.0));
    run.shoot(PicturePath(_folder, "marten_warning.png"));
    // Beside the birch: it climbs to the squirrel.
    ASSERT_TRUE(run.pressWhereItPasses(kValleyView.toScreen(vec2(-250.0f, -40.0f)),
                                       "A marten climbs a Birch for a Squirrel", 300.0));
    Drive(run.display(), "mousemove 640 60");
    const auto upInTheTree = [](const Picture& p) {
        // The marten's brown body up by the branch, above the ground.
        const vec2 a = kValleyView.toScreen(vec2(-420.0f, -420.0f));
        const vec2 b = kValleyView.toScreen(vec2(0.0f, -150.0f));
        return PixelsIn(p, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y),
                        [](const unsigned char* c) { return c[0] > 80 && c[0] < 140 && c[1] > 45 && c[1] < 90 && c[2] < 60; }) > 20;
    };
    // The climb lasts until the catch, a few seconds of the world's time: it is pictured with the world's
    // clock stopped (see shootMoment), so a slow machine's pictures cannot all come after it.
    const auto climbing = [&] {
        return CountText(run.outputPath(), "A marten caught a Squirrel") == 0 ? 1 : -1;
    };
    const Picture inTree =
        run.shootMoment(PicturePath(_folder, "marten_in_tree.png"), climbing, upInTheTree, 60.0);
    EXPECT_TRUE(upInTheTree(inTree)) << "the marten climbs the birch";
    ASSERT_TRUE(run.waitFor("A marten caught a Squirrel", 180s)) << run.output();

    // The badger, bought near the middle of the view, walks to the east hill's foot and digs into it.
    ASSERT_TRUE(buy(run, "badger", "Badger")) << run.output();
    // It looks for a hill every four world seconds: the wait runs at three times the speed, and the den
    // is looked at in speed 1 again.
    ASSERT_TRUE(HoldKeyUntil(run.display(), run.outputPath(), "2", "Speed 3: effective speed", 60s))
        << run.output();
    ASSERT_TRUE(run.waitFor("A badger digs a den from x", 300s)) << run.output();
    ASSERT_TRUE(HoldKeyUntil(run.display(), run.outputPath(), "1", "Speed 1: effective speed", 60s))
        << run.output();
    const std::string log = run.output();
    const std::size_t at = log.rfind("A badger digs a den from x ");
    const float start = std::stof(log.substr(at + std::string("A badger digs a den from x ").size()));
    const float into = start < 0.0f ? start - 250.0f : start + 250.0f;
    const Picture den = run.shootUntil(PicturePath(_folder, "badger_den.png"),
                                       [into](const Picture& p) { return DarkDenPixels(p, into) > 200; }, 120s);
    EXPECT_GT(DarkDenPixels(den, into), 200) << "the den shows in the hillside";
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
