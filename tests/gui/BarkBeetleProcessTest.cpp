// A player sets bark beetles on trees in the real game on a display of its own. A free-play forest is
// prepared with two grown birches in view: a healthy one west of the middle and a weakened one east
// of it. Holding the swarm tool, the player presses on the healthy tree's stem: the swarm is refused
// with its reason rising in red over the tree, and nothing is paid. Pressed on the weak tree's stem, it
// starts: the beetles fly in from far off, and once they have arrived the saved forest holds a tree
// with much less health and the points they earned. Pictures are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "gui/AnimalPanelProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/trees/TreeTestWorld.h"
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

// The camera over the wood at a zoom of 1: the view shows x = -640 … 640 and y = -650 … 150.
const vec2 kWoodCamera(0.0f, -250.0f);
constexpr float kHealthyX = -250.0f;
constexpr float kWeakX = 250.0f;
constexpr float kWeakHealth = 0.4f;
// Where on the stems the player presses: 150 up the trunk.
constexpr float kPressHeight = -150.0f;

vec2 WoodToScreen(vec2 world) {
    return world - kWoodCamera + vec2(640.0f, 400.0f);
}

// Presses the stem at `world` (the trees stand where the wood was saved with them) with the armed swarm,
// and waits for the game's answer.
::testing::AssertionResult PressStem(GameOnOwnDisplay& run, vec2 world, const std::string& answer) {
    const int before = CountText(run.outputPath(), answer);
    if (::testing::AssertionResult pressed = run.pressOnWorld(WoodToScreen(world), "Birch"); !pressed)
        return pressed;
    if (WaitForCount(run.outputPath(), answer, before + 1, std::chrono::seconds(60)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no '" << answer << "'; the game's last lines:\n"
                                         << LastLines(run.outputPath());
}

void MakeWood(const std::string& path) {
    testing::TreeTestWorld wood;
    wood.flatGround(0.0f, -2000.0f, 2000.0f);
    wood.normalSoil();
    TreeGameState& state = wood.game();
    GameWorld& world = state.world;
    world.unlockedChunksWest = 1;
    world.unlockedChunksEast = 1;
    world.balancePoints = 5000;
    world.disableTutorial = true;
    world.cameraCenter = kWoodCamera;
    world.rawCameraScale = 1.0f;
    for (const float x : {kHealthyX, kWeakX}) {
        Tree& tree = wood.plant(T::Birch, vec2(x, 0.0f));
        for (int round = 0; round < 16; ++round)
            wood.growShape(tree, 25.0f);
        tree.health = x == kWeakX ? kWeakHealth : 1.0f;
    }
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Pixels of the refusal's red (0.95, 0.2, 0.2) in the screen rectangle, with room for anti-aliasing.
int SwarmRefusalRed(const Picture& picture, vec2 centre) {
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);
    return PixelsIn(picture, x - 200, y - 120, x + 200, y + 20,
                    [](const unsigned char* p) { return p[0] > 190 && p[1] < 100 && p[2] < 100; });
}

class BarkBeetleProcessTest : public AnimalPanelProcessTest {};

TEST_F(BarkBeetleProcessTest, AHealthyTreeRefusesTheSwarmWithItsReasonAndAWeakOneIsEatenByIt) {
    MakeWood(_forests + "Wood.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Wood"}, {"WILDMERE_ARM", "BarkBeetleSwarm"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Holding BarkBeetleSwarm from the start", 120s)) << run.output();
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Wood", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay());

    // The healthy tree: refused with the reason the player reads, rising in red over the press.
    const vec2 onHealthy(kHealthyX, kPressHeight);
    ASSERT_TRUE(PressStem(run, onHealthy, "Bark beetle swarm refused on a Birch"));
    EXPECT_NE(run.output().find("Bark beetle swarm refused on a Birch: Tree too healthy ("),
              std::string::npos)
        << run.output();
    // The message lasts two and a half seconds; a press again brings it back if a picture came late.
    bool seen = false;
    for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
        if (attempt > 0) ASSERT_TRUE(PressStem(run, onHealthy, "Bark beetle swarm refused on a Birch"));
        const Picture refusal = run.shootUntil(
            PicturePath(_folder, "swarm_refused.png"),
            [&](const Picture& p) { return SwarmRefusalRed(p, WoodToScreen(onHealthy)) > 40; }, 20s);
        seen = SwarmRefusalRed(refusal, WoodToScreen(onHealthy)) > 40;
    }
    EXPECT_TRUE(seen) << "the red reason over the healthy tree";
    EXPECT_EQ(run.output().find("Set 400 bark beetles"), std::string::npos);

    // The weak tree: the swarm starts for 1000 × its health.
    ASSERT_TRUE(PressStem(run, vec2(kWeakX, kPressHeight), "Set 400 bark beetles on a Birch"));
    ASSERT_TRUE(run.waitForPlayedSeconds(8)) << "on their way in";
    EXPECT_FALSE(run.shoot(PicturePath(_folder, "swarm_flying_in.png")).empty());
    ASSERT_TRUE(run.waitForPlayedSeconds(4)) << "many have arrived and eat";
    EXPECT_FALSE(run.shoot(PicturePath(_folder, "swarm_on_the_tree.png")).empty());
    ASSERT_TRUE(run.waitForPlayedSeconds(12)) << "all have arrived";

    run.game().signal(SIGTERM);
    ASSERT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Set 400 bark beetles"), 1);

    // What was played is saved on closing: the weak tree lost most of its health (dead, it may already
    // have fallen and gone), the healthy one kept its own, and the beetles' points came in beside the
    // price.
    testing::TreeTestWorld saved;
    ASSERT_EQ(LoadWorldFromFile(_forests + "Wood.zip", saved.game()), "");
    EntityVectorV2& birches = saved.container(T::Birch);
    int healthy = 0;
    for (int i = 0; i < birches.size(); ++i) {
        const Tree& tree = birches.at<Tree>(i);
        if (tree.position.x > 0.0f) {
            EXPECT_LT(tree.health, kWeakHealth - 0.3f) << "eaten by the swarm";
        } else {
            EXPECT_GT(tree.health, 0.7f) << "refused, untouched";
            ++healthy;
        }
    }
    EXPECT_EQ(healthy, 1);
    EXPECT_GT(saved.game().world.balancePoints, 5000 - 400 + 100) << "the price paid, a point per bite earned";
}

} // namespace
} // namespace Process
