// A player meets the fox and the hedgehog in the real game on a display of its own. A free-play meadow
// is prepared where a fox walks to and fro with automatic hunts bought for the year and a hedgehog
// stands still in its path, the player owning the evolution that doubles hunting points. The player
// clicks the hedgehog, which rolls up and pays its block points; the fox reaches it, crouches, leaps
// and is fended off, paid the block points and its extra points (not doubled). Later the player clicks
// the fox just after it turns at its habitat's edge, and it pounces. The game tells what its animals
// do through its debug lines (WILDMERE_LOG_DEBUG); pictures of the leap over the curled hedgehog and of
// the clicked pounce are kept for a look (WILDMERE_TEST_PICTURES).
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
#include <thread>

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

// The pointer moved over a world point; the press follows once the game has drawn the pointer there.
std::string FoxMoveTo(vec2 world) {
    const vec2 s = FoxToScreen(world);
    return "mousemove " + std::to_string(static_cast<int>(s.x)) + " " + std::to_string(static_cast<int>(s.y));
}

// Where the player clicks: the middle of the still hedgehog, and how high above the ground the fox's
// root stands.
struct Den {
    vec2 hedgehog;
    float foxRootHeight = 0.0f;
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
    den.foxRootHeight = -world.container(T::Fox).at<Fox>(0).position.y;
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
    ASSERT_TRUE(run.input(FoxMoveTo(den.hedgehog)));
    ASSERT_TRUE(press(run, "click 1", "A hedgehog curled up: 100 points")) << run.output();
    ASSERT_TRUE(run.waitFor("A Fox attacks a Hedgehog", 120s)) << run.output();
    ASSERT_TRUE(WaitForCount(run.outputPath(), "A Fox leaps", 1, 60s)) << run.output();
    ShootDisplay(run.display(), PicturePath(_folder, "fox_leaps_at_curled_hedgehog.png"));
    ASSERT_TRUE(run.waitFor("A Hedgehog fended off a Fox: 150 points", 60s)) << run.output();

    // Clicked right after it turns at the east edge of its habitat, the fox pounces. The pointer rests
    // a little west of the edge beforehand, where the fox walks after the turn, so only the press itself
    // follows the turn, and a press that comes up to a second late on a busy machine still meets it. The
    // press is answered in the frame that takes it: it missed once the game has drawn the frames that
    // would have answered it.
    bool pounced = false;
    int leaps = 0;
    const vec2 edge = FoxToScreen(vec2(kHabitatEdge - 80.0f, -den.foxRootHeight - 20.0f));
    ASSERT_TRUE(run.input("mousemove " + std::to_string(static_cast<int>(edge.x)) + " " +
                          std::to_string(static_cast<int>(edge.y))));
    for (int attempt = 0; attempt < 6 && !pounced; ++attempt) {
        const int turns = CountText(run.outputPath(), "Fox turned at the east edge");
        ASSERT_TRUE(WaitForCount(run.outputPath(), "Fox turned at the east edge", turns + 1, 120s))
            << run.output();
        const int before = CountText(run.outputPath(), "A Fox pounces at a click");
        leaps = CountText(run.outputPath(), "A Fox leaps");
        Drive(run.display(), "click 1");
        pounced = WaitForAnswer(run.outputPath(), [&] {
            return CountText(run.outputPath(), "A Fox pounces at a click") > before;
        });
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
