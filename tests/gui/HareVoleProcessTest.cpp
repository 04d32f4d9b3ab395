// A player meets a hare and a vole in the real game on a display of its own. A free-play meadow is
// prepared with a hare hopping to and fro across its middle and a vole beside a birch whose root runs
// under it, with the vole's digging allowance bought. The vole digs down by itself and its tunnel shows
// as a dark shaft under the ground; the player clicks where the hare passes until it jumps, dropping a
// dropping that pays. The game tells what its animals do through its debug lines (WILDMERE_LOG_DEBUG);
// the pictures are kept for a look (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "gui/AnimalPanelProcess.h"
#include "TempFolder.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/Vole.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <chrono>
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

constexpr float kMeadowGround = -500.0f;
const ScriptedView kMeadowView{vec2(-150.0f, kMeadowGround + 20.0f), 1.5f};
// The birch whose root the vole digs to, and where the vole starts.
constexpr float kBirchX = -420.0f;
constexpr float kVoleX = -470.0f;

vec2 MeadowToScreen(vec2 world) {
    return kMeadowView.toScreen(world);
}

void MakeHareMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(kMeadowGround, kMeadowView.camera, kMeadowView.scale, 5000);
    const Path& ground = state.world.ground().path;
    const auto spawn = [&](T type, float x) { return world.spawnOnGround(type, x); };
    // The habitat of both: tall grass, flowers and the birch, spread over the meadow.
    for (int i = 0; i < 4; ++i)
        spawn(T::Poppy, -700.0f + 450.0f * static_cast<float>(i));
    for (int i = 0; i < 40 && world.count(T::TallGrass) < 90; ++i)
        spawn(T::TallGrass, -780.0f + 40.0f * static_cast<float>(i));
    Tree& birch = world.plant(T::Birch, vec2(kBirchX, kMeadowGround));
    testing::MammalTestWorld::AddBranch(birch, birch.rootBranches, 0,
                                        {vec2(kBirchX - 160.0f, kMeadowGround + 70.0f), vec2(kBirchX + 160.0f, kMeadowGround + 70.0f)});
    world.run(10);

    state.world.cameraCenter = vec2(0.0f, kMeadowGround);
    ASSERT_TRUE(Hare::Spawn(state, true, vec2(0.0f), 0.0f));
    state.world.cameraCenter = vec2(kVoleX, kMeadowGround);
    ASSERT_TRUE(Vole::Spawn(state, true, vec2(0.0f), 0.0f));
    Vole& vole = world.container(T::Vole).last<Vole>();
    vole.position = ground.pointAtXWithDistance(kVoleX, vole.groundOffset);
    vole.directionX = 1.0f;
    world.infoOf(T::Hare).dynamicInfo.unlockedCount = 1;
    world.infoOf(T::Vole).dynamicInfo.unlockedCount = 1;
    world.infoOf(T::Vole).dynamicInfo.autoAbilitiesPerYear = 4;
    state.world.cameraCenter = kMeadowView.camera;
    world.run(2);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// How much darker the pixels in the box are than those in the same box `shift` pixels aside.
double Darkening(const Picture& picture, vec2 top, int halfWidth, int height, int shift) {
    const auto sum = [&](int dx) {
        double total = 0.0;
        for (int y = static_cast<int>(top.y); y < static_cast<int>(top.y) + height; ++y)
            for (int x = static_cast<int>(top.x) - halfWidth + dx; x <= static_cast<int>(top.x) + halfWidth + dx; ++x) {
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
                const unsigned char* p = picture.at(x, y);
                total += p[0] + p[1] + p[2];
            }
        return total;
    };
    return sum(shift) - sum(0);
}

class HareVoleProcessTest : public AnimalPanelProcessTest {};

TEST_F(HareVoleProcessTest, AVoleTunnelsUnderTheBirchAndAHareJumpsWhenClicked) {
    MakeHareMeadow(_forests + "Meadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Meadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Meadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    // The vole digs by itself within its allowance: its shaft shows darker than the soil beside it.
    ASSERT_TRUE(run.waitFor("Vole started digging at (", 180s)) << run.output();
    // The vole digs a few times within its allowance: the last dig told is the one to look at.
    const std::regex started(R"(Vole started digging at \((-?[0-9]+), (-?[0-9]+)\))");
    const auto lastShaftTop = [&] {
        const std::string log = run.output();
        std::smatch last;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), started); it != std::sregex_iterator(); ++it)
            last = *it;
        return last.empty() ? vec2(-1000.0f) : MeadowToScreen(vec2(std::stof(last[1]), std::stof(last[2])));
    };
    // Darker than the soil 40 pixels aside, a few pixels under the top, in some column near it.
    const auto showsShaft = [&](const Picture& p, vec2 top) {
        for (int dx = -6; dx <= 6; dx += 3)
            if (Darkening(p, top + vec2(static_cast<float>(dx), 6.0f), 2, 16, 40) > 20.0 * 5 * 16)
                return true;
        return false;
    };
    // The shaft a picture was looked at for: the vole may tell a new dig before the picture is checked.
    vec2 lookedAt(-1000.0f);
    const Picture tunnel = run.shootUntil(
        PicturePath(_folder, "vole_tunnel.png"),
        [&](const Picture& p) { return !p.empty() && showsShaft(p, lookedAt = lastShaftTop()); }, 180s);
    ASSERT_FALSE(tunnel.empty());
    EXPECT_TRUE(showsShaft(tunnel, lookedAt)) << "the shaft under " << lookedAt.x << ", " << lookedAt.y;

    // The hare hops to and fro across the meadow's middle; the player clicks where it passes, for three
    // minutes of the world's time, however long a slow machine takes for them.
    ASSERT_TRUE(
        run.pressWhereItPasses(MeadowToScreen(vec2(0.0f, kMeadowGround - 15.0f)), "Hare jumped at", 180.0));
    ASSERT_TRUE(run.waitForWorld(
        [&] { return CountText(run.outputPath(), "source: Hare, activity: Poop, target: Click") > 0; },
        30.0));
    run.shoot(PicturePath(_folder, "hare_jump.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
