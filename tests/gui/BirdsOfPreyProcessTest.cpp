// A player watches the eagle and the owl in the real game on a display of its own. A free-play meadow
// is prepared with one broad high branch to sit on, hares in the east and voles in the west, an eagle
// over the hares and an owl over the voles, each kind with one automatic hunt bought for the year. Both
// are seen flying; each dives on its prey, captures it and carries it to the branch, and the eagle eats
// its hare sitting there. The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG); pictures of the two in flight and of the eagle on its perch are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/Vole.h"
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

// The whole sky of the meadow in view: from the ground up to 1,800 above it.
const ScriptedView kSkyView{vec2(0.0f, -750.0f), 0.35f};
constexpr float kPerchX = 0.0f;
constexpr float kPerchY = -850.0f;
constexpr float kRange = 1300.0f;

vec2 SkyToScreen(vec2 world) {
    return kSkyView.toScreen(world);
}

// The eagle's white head and tail, the owl's pale face: colours nothing else in the meadow's sky has.
bool BirdPixel(const unsigned char* p) {
    const bool eagleHead = p[0] > 215 && p[1] > 205 && p[2] > 180 && p[0] >= p[2] + 10;
    const bool owlFace = p[0] > 200 && p[0] < 235 && p[1] > 185 && p[1] < 220 && p[2] > 160 && p[2] < 195;
    return eagleHead || owlFace;
}

int BirdPixelsAround(const Picture& picture, vec2 screen, int half) {
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);
    return PixelsIn(picture, x - half, y - half, x + half, y + half, BirdPixel);
}

void MakeSky(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kSkyView.camera, kSkyView.scale, 20000);
    world.game().world.unlockedChunksWest = 2;
    world.game().world.unlockedChunksEast = 2;
    // A spruce: its dark bark is nothing like the birds' pale heads.
    Tree& tree = world.plant(T::Spruce, vec2(kPerchX, 0.0f));
    testing::MammalTestWorld::SetPath(tree.treeBranches[0], {vec2(kPerchX, 0.0f), vec2(kPerchX, kPerchY - 60.0f)});
    Branch& perch = testing::MammalTestWorld::AddBranch(
        tree, tree.treeBranches, 0, {vec2(kPerchX - 250.0f, kPerchY), vec2(kPerchX + 250.0f, kPerchY)});
    // Lit, so the tree keeps it.
    for (BranchSegmentData& segment : perch.perSegmentData)
        segment.smoothSunshine = vec2(1.0f, 1.0f);
    for (const T kind : {T::Eagle, T::Owl, T::Hare, T::Vole}) {
        EntityInfo& info = world.infoOf(kind);
        info.dynamicInfo.habitatEdgeWest = -kRange;
        info.dynamicInfo.habitatEdgeEast = kRange;
        info.dynamicInfo.unlockedCount = 1;
    }
    for (const float x : {900.0f, 1150.0f}) {
        state.world.cameraCenter = vec2(x, 0.0f);
        ASSERT_TRUE(Hare::Spawn(state, true, vec2(0.0f), 0.0f));
        world.container(T::Hare).last<Hare>().setPosition(state, vec2(x, 0.0f));
    }
    for (const float x : {-900.0f, -1100.0f}) {
        state.world.cameraCenter = vec2(x, 0.0f);
        ASSERT_TRUE(Vole::Spawn(state, true, vec2(0.0f), 0.0f));
        Vole& vole = world.container(T::Vole).last<Vole>();
        vole.position = world.ground().path.pointAtXWithDistance(x, vole.groundOffset);
    }
    // The birds start high over their prey, each with one hunt of its own for the year.
    state.world.cameraCenter = vec2(700.0f, -1000.0f);
    ASSERT_TRUE(Eagle::Spawn(state, true, vec2(0.0f), 0.0f));
    state.world.cameraCenter = vec2(-700.0f, -900.0f);
    ASSERT_TRUE(Owl::Spawn(state, true, vec2(0.0f), 0.0f));
    world.run(2);
    world.infoOf(T::Eagle).dynamicInfo.autoAbilitiesPerYear = 1;
    world.infoOf(T::Owl).dynamicInfo.autoAbilitiesPerYear = 1;
    state.world.cameraCenter = kSkyView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

class BirdsOfPreyProcessTest : public AnimalPanelProcessTest {};

TEST_F(BirdsOfPreyProcessTest, BothFlyTheyCaptureAndCarryTheirPreyAndTheEagleEatsOnItsPerch) {
    MakeSky(_forests + "Sky.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Sky"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Sky", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    // Both in the air: the eagle's white head and the owl's pale face show in the sky.
    const Picture flying = run.shootUntil(PicturePath(_folder, "birds_of_prey_flying.png"), [](const Picture& p) {
        return PixelsIn(p, 0, 0, p.width, p.height / 2 + 100, BirdPixel) > 20;
    });
    EXPECT_GT(PixelsIn(flying, 0, 0, flying.width, flying.height / 2 + 100, BirdPixel), 20);

    ASSERT_TRUE(run.waitFor("A Eagle captured a Hare", 300s)) << run.output();
    ASSERT_TRUE(run.waitFor("A Owl captured a Vole", 300s)) << run.output();
    ASSERT_TRUE(run.waitFor("A Eagle ate a Hare", 300s)) << run.output();
    // The eagle sits on the branch: its figure over the middle of the branch.
    const vec2 perch = SkyToScreen(vec2(kPerchX, kPerchY));
    const Picture sitting = run.shootUntil(PicturePath(_folder, "eagle_on_perch.png"), [&](const Picture& p) {
        return BirdPixelsAround(p, perch, 40) > 10;
    });
    EXPECT_GT(BirdPixelsAround(sitting, perch, 40), 10);

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("bp gained: 200, source: Eagle, activity: Capture, target: Hare"), std::string::npos);
    EXPECT_NE(log.find("bp gained: 100, source: Owl, activity: Capture, target: Vole"), std::string::npos);
    EXPECT_NE(log.find("source: Eagle, activity: Hunt, target: Hare"), std::string::npos);
}

} // namespace
} // namespace Process
