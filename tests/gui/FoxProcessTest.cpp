// A player meets the fox and the hedgehog in the real game on a display of its own. A free-play meadow
// is prepared where a fox walks to and fro with automatic hunts bought for the year and a hedgehog
// stands still in its path, the player owning the evolution that doubles hunting points. The player
// clicks the hedgehog, which rolls up and pays its block points; the fox reaches it, crouches, leaps
// and is fended off, paid the block points and its extra points (not doubled). Later the player clicks
// the walking fox, and it pounces. The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG); pictures of the leap over the curled hedgehog and of the clicked pounce are kept
// for a look (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

const ScriptedView kDenView{vec2(0.0f, -250.0f), 0.8f};
constexpr float kHabitatEdge = 700.0f;

vec2 FoxToScreen(vec2 world) {
    return kDenView.toScreen(world);
}

// The fox's orange coat (its white front and tail tip aside), not the poppies' red.
bool FoxOrange(const unsigned char* c) {
    return c[0] > 180 && c[1] > 75 && c[1] < 140 && c[2] < 80;
}

// Where the player clicks: the middle of the still hedgehog.
struct Den {
    vec2 hedgehog;
};

// The meadow: the fox far west walking east, the hedgehog standing in its way.
Den MakeDen(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kDenView.camera, kDenView.scale, 20000);
    for (EntityInfo* info : {&world.infoOf(T::Fox), &world.infoOf(T::Hedgehog)}) {
        info->dynamicInfo.habitatEdgeWest = -kHabitatEdge;
        info->dynamicInfo.habitatEdgeEast = kHabitatEdge;
        info->dynamicInfo.unlockedCount = 1;
    }
    world.infoOf(T::Fox).dynamicInfo.autoAbilitiesPerYear = 3;
    world.put<Fox>(T::Fox, -800.0f, 1.0f);
    Hedgehog& hedgehog = world.put<Hedgehog>(T::Hedgehog, 300.0f, -1.0f);
    hedgehog.animator.speed = 0.0f; // it stands still, so the player can find it
    world.run(2);
    Den den;
    const Hedgehog& still = world.container(T::Hedgehog).at<Hedgehog>(0);
    den.hedgehog = (still.boundsMin + still.boundsMax) * 0.5f;
    state.world.cameraCenter = kDenView.camera;
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(SaveWorldToFile(path, state), "");
    return den;
}

class FoxProcessTest : public AnimalPanelProcessTest {
  protected:
    void SetUp() override {
        AnimalPanelProcessTest::SetUp();
        if (IsSkipped()) return;
        writeSettings(R"("evolutions": ["MorePointsFromHunting"])");
    }
};

TEST_F(FoxProcessTest, AClickCurlsTheHedgehogThatFendsTheHuntingFoxOffAndAClickMakesTheFoxPounce) {
    const Den den = MakeDen(_forests + "Den.zip");
    if (HasFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Den"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Den", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    // The hedgehog rolls up before the fox comes near.
    ASSERT_TRUE(run.pressOnWorld(FoxToScreen(den.hedgehog), "Hedgehog"));
    ASSERT_TRUE(run.waitFor("A hedgehog curled up: 100 points", 60s)) << run.output();
    ASSERT_TRUE(run.waitFor("A Fox attacks a Hedgehog", 120s)) << run.output();
    ASSERT_TRUE(WaitForCount(run.outputPath(), "A Fox leaps", 1, 60s)) << run.output();
    ShootDisplay(run.display(), PicturePath(_folder, "fox_leaps_at_curled_hedgehog.png"));
    ASSERT_TRUE(run.waitFor("A Hedgehog fended off a Fox: 150 points", 60s)) << run.output();

    // Clicked while it walks on, the fox pounces. It is pressed with the world's clock stopped, where a
    // picture of the still world shows its coat (a press aimed from a picture of a moving fox could come
    // after it walked on); a fox that is busy otherwise (chewing, turning) does not pounce, and the world
    // runs on a second before it is looked for again.
    const int groundY = static_cast<int>(FoxToScreen(vec2(0.0f)).y);
    bool pounced = false;
    int leaps = 0;
    for (int attempt = 0; attempt < 8 && !pounced; ++attempt) {
        ASSERT_TRUE(run.pause());
        const Picture still = ShootDisplay(run.display(), PicturePath(_folder, "fox_before_click.png"));
        const ColourSquare fox =
            LargestColourSquare(still, 0, groundY - 200, still.width, groundY, FoxOrange);
        if (fox.side >= 5) {
            const int before = CountText(run.outputPath(), "A Fox pounces at a click");
            leaps = CountText(run.outputPath(), "A Fox leaps");
            ASSERT_TRUE(run.pressOnWorld(fox.middle, "Fox"));
            pounced = CountText(run.outputPath(), "A Fox pounces at a click") > before;
        }
        ASSERT_TRUE(run.input("mousemove 1200 100"));
        ASSERT_TRUE(run.resume());
        if (!pounced) ASSERT_TRUE(run.waitForPlayedSeconds(1));
    }
    ASSERT_TRUE(pounced) << run.output();
    ASSERT_TRUE(WaitForCount(run.outputPath(), "A Fox leaps", leaps + 1, 60s)) << run.output();
    ShootDisplay(run.display(), PicturePath(_folder, "fox_pounces_at_a_click.png"));

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("bp gained: 100, source: Hedgehog, activity: CurlUp"), std::string::npos) << log;
    EXPECT_NE(log.find("bp gained: 150, source: Fox, activity: Hunt, target: Hedgehog"), std::string::npos)
        << "block points plus the fox's extra points, not doubled";
    EXPECT_EQ(CountText(run.outputPath(), "A hedgehog curled up"), 1);
}

} // namespace
} // namespace Process
