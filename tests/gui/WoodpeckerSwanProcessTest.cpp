// A woodpecker and a swan in the real game on a display of its own. A free-play forest is prepared with a
// lake in the middle of the bought land and a tall birch east of it; a woodpecker flies about and a swan
// swims to and fro in the middle of the lake (its range held narrow, so it stays where the player clicks).
// The woodpecker reaches its spot on the birch's stem and pecks; the player clicks the swan, which dips its
// head under the surface, its neck reaching down into the water. Pictures of the swan before the click and
// with its neck in the water are kept for a look (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/WaterLifeTestWorld.h"
#include "entities/birds/Swan.h"
#include "entities/birds/Woodpecker.h"
#include "entities/trees/Branch.h"
#include "entities/trees/TreeTestWorld.h"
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

// The lake (-600 to 600, its surface at 0) and the birch at 800 with its stem up to 2000.
const ScriptedView kLakeView{vec2(200.0f, -380.0f), 0.62f};
constexpr float kSwanRange = 60.0f;

void MakeSwanLake(const std::string& path) {
    testing::WaterLifeTestWorld world;
    TreeGameState& state = world.game();
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 1;
    state.world.balancePoints = 20000;
    state.world.disableTutorial = true;
    state.world.cameraCenter = kLakeView.camera;
    state.world.rawCameraScale = kLakeView.scale;

    // A birch whose stem rises straight to 2000, thick enough to peck 1000 up; it neither grows nor breaks.
    Tree& tree = world.plant(T::Birch, vec2(800.0f, 0.0f));
    Branch& stem = tree.treeBranches[0];
    testing::TreeTestWorld::SetPath(stem, {vec2(800.0f, 0.0f), vec2(800.0f, -1000.0f), vec2(800.0f, -2000.0f)});
    stem.widthToLength = 0.03f;
    tree.autoBuildPath = false;
    for (Branch& branch : tree.treeBranches.entities()) {
        branch.autoBuildPath = false;
        branch.isImmuneToBreaking = true;
    }
    testing::TreeTestWorld::Refresh(tree.treeBranches);

    EntityInfo& swans = *state.entityInfo(T::Swan);
    swans.dynamicInfo.habitatEdgeWest = -kSwanRange;
    swans.dynamicInfo.habitatEdgeEast = kSwanRange;
    swans.dynamicInfo.autoAbilitiesPerYear = 0;
    ASSERT_TRUE(state.entityTypeRecord(T::Swan).spawn(state, false, vec2(0.0f), 0.0f));
    EntityInfo& woodpeckers = *state.entityInfo(T::Woodpecker);
    woodpeckers.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    woodpeckers.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    woodpeckers.dynamicInfo.autoAbilitiesPerYear = 0;
    ASSERT_TRUE(state.entityTypeRecord(T::Woodpecker).spawn(state, true, vec2(0.0f), 0.0f));
    swans.dynamicInfo.unlockedCount += 1;
    woodpeckers.dynamicInfo.unlockedCount += 1;
    world.run(10);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// The swan's white seen through the water under the surface (paler than the water, bluer than the
// swan), near the middle of the lake: at least this many such pixels show the neck reaching down.
int NeckPixelsUnderWater(const Picture& picture) {
    const vec2 from = kLakeView.toScreen(vec2(-kSwanRange - 140.0f, 25.0f));
    const vec2 to = kLakeView.toScreen(vec2(kSwanRange + 140.0f, 140.0f));
    return PixelsIn(picture, static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                    static_cast<int>(to.y), [](const unsigned char* c) { return c[0] > 100 && c[1] > 135 && c[2] > 170 && c[2] > c[0] + 20; });
}

class WoodpeckerSwanProcessTest : public AnimalPanelProcessTest {};

TEST_F(WoodpeckerSwanProcessTest, AWoodpeckerPecksAtTheBirchAndAClickMakesTheSwanDipItsNeckIntoTheWater) {
    MakeSwanLake(_forests + "SwanLake.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "SwanLake"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: SwanLake", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    ASSERT_TRUE(run.waitFor("A Woodpecker reached its spot on a Birch", 180s)) << run.output();
    const Picture before = ShootDisplay(run.display(), PicturePath(_folder, "swan_swimming.png"));
    EXPECT_LT(NeckPixelsUnderWater(before), 150) << "a swimming swan holds its head high";

    // The swan swims within 60 of the lake's middle: it is pressed with the world's clock stopped, well
    // inside the white a picture of the still world shows above the water there.
    ASSERT_TRUE(run.pause());
    const Picture still = ShootDisplay(run.display(), PicturePath(_folder, "swan_pressed.png"));
    const vec2 from = kLakeView.toScreen(vec2(-kSwanRange - 200.0f, -250.0f));
    const vec2 to = kLakeView.toScreen(vec2(kSwanRange + 200.0f, 0.0f));
    const ColourSquare body =
        LargestColourSquare(still, static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                            static_cast<int>(to.y),
                            [](const unsigned char* c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; });
    ASSERT_GE(body.side, 8) << "the swan shows; see " << PicturePath(_folder, "swan_pressed.png");
    const std::string dips = "A Swan was clicked: it dips its head";
    ASSERT_TRUE(run.pressOnWorld(body.middle, "Swan"));
    ASSERT_TRUE(run.waitFor(dips, 60s)) << run.output();
    ASSERT_TRUE(run.input("mousemove 640 60"));
    ASSERT_TRUE(run.resume());
    // The dip lasts three seconds of the world's time: it is pictured with the world's clock stopped
    // (see shootMoment), so a slow machine's pictures cannot all come after it.
    const Picture dipped = run.shootMoment(
        PicturePath(_folder, "swan_neck_in_water.png"),
        [&] { return CountText(run.outputPath(), dips) > 0 ? 1 : -1; },
        [](const Picture& p) { return NeckPixelsUnderWater(p) >= 250; }, 10.0);
    EXPECT_GE(NeckPixelsUnderWater(dipped), 250) << "its neck reaches down into the water";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
