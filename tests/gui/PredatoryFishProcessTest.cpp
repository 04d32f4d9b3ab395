// A player brings a catfish to a deep lake in the real game on a display of its own. A free-play forest
// is prepared with a lake 2000 deep, sticklebacks, perches and the two pikes a catfish needs, the lake
// in view; the player buys a catfish in the animal panel and it comes into the lake at the view's
// centre. Pictures of the lake show a pike and the catfish, each by its own colours, and show both
// swimming. Pictures are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "gui/AnimalPanelProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/FishLakeTestWorld.h"
#include "serialization/EntityNames.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The whole lake, from its surface to its floor 2000 down: a fish seen once stays in view however long
// the purchase took (a catfish keeps to the deep, below the upper half's view).
const vec2 kLakeCamera(0.0f, 1000.0f);
constexpr float kLakeRawScale = 0.4f;

void MakeDeepLake(const std::string& path) {
    testing::FishLakeTestWorld world;
    TreeGameState& state = world.game();
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 1;
    state.world.balancePoints = 5000;
    state.world.disableTutorial = true;
    state.world.cameraCenter = kLakeCamera;
    state.world.rawCameraScale = kLakeRawScale;
    // They swim without hunting, so every kind stays to be seen.
    for (T kind : {T::Stickleback, T::Perch, T::Pike, T::Catfish})
        state.entityInfo(kind)->dynamicInfo.autoAbilitiesPerYear = 0;
    for (int i = 0; i < 6; ++i)
        world.sticklebackAt(vec2(-450.0f + 180.0f * static_cast<float>(i), 250.0f)).nextJumpT = 0.0f;
    for (int i = 0; i < 3; ++i)
        world.perchAt(vec2(-400.0f + 350.0f * static_cast<float>(i), 350.0f)).nextJumpT = 0.0f;
    world.pikeAt(vec2(-250.0f, 550.0f)).nextJumpT = 0.0f;
    world.pikeAt(vec2(250.0f, 650.0f)).nextJumpT = 0.0f;
    world.introduce(T::Stickleback, 6);
    world.introduce(T::Perch, 3);
    world.introduce(T::Pike, 2);
    world.run(60);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Each kind's body in the lake's part of the picture (right of the panels' column), by its mesh's
// colour under the water's layer over it (a fifth of the way to the water's blue for the pike, an
// eighth for the catfish): the pike's green back, the catfish's brown one, nearly grey, which neither
// the banks nor the other fish show. (The perches are there too, but at this zoom their warning
// circles cover them; their drawing has its own screenshot test.)
struct FishPixels {
    std::vector<int> pike; // y · width + x of each pixel
    std::vector<int> catfish;
};
bool Near(const unsigned char* p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 6 && std::abs(p[1] - g) <= 6 && std::abs(p[2] - b) <= 6;
}
FishPixels FishPixelsIn(const Picture& picture) {
    FishPixels found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 80; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            const int at = y * picture.width + x;
            if (Near(p, 82, 117, 89)) found.pike.push_back(at);
            if (Near(p, 72, 70, 68)) found.catfish.push_back(at);
        }
    return found;
}

class PredatoryFishProcessTest : public AnimalPanelProcessTest {};

TEST_F(PredatoryFishProcessTest, ACatfishIsBoughtIntoADeepLakeAndItAndAPikeAreSeenSwimming) {
    MakeDeepLake(_forests + "DeepLake.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "DeepLake"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: DeepLake", 120s)) << run.output();

    const std::string name = EntityTypeToString(T::Catfish);
    ASSERT_TRUE(buy(run, "catfish", name)) << run.output();

    // The panel closes over a few frames: the first shot that shows all three is the one compared.
    const auto showsAll = [](const FishPixels& f) {
        return f.pike.size() > 20 && f.catfish.size() > 40;
    };
    FishPixels first;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // A new look only once the game has drawn another frame: the same frame shows nothing new.
    while (!showsAll(first) && std::chrono::steady_clock::now() < deadline) {
        WaitForFrames(run.outputPath(), 1);
        first = FishPixelsIn(ShootDisplay(run.display(), PicturePath(_folder, "deep_lake_bought.png")));
    }
    ASSERT_GT(first.pike.size(), 20u) << "a pike shows in the lake";
    ASSERT_GT(first.catfish.size(), 40u) << "and the catfish";

    // Each swims: its pixels are soon elsewhere.
    bool pikeMoved = false;
    bool catfishMoved = false;
    while (!(pikeMoved && catfishMoved) && std::chrono::steady_clock::now() < deadline + 60s) {
        WaitForFrames(run.outputPath(), 1);
        const FishPixels now = FishPixelsIn(ShootDisplay(run.display(), PicturePath(_folder, "deep_lake_later.png")));
        pikeMoved |= !now.pike.empty() && now.pike != first.pike;
        catfishMoved |= !now.catfish.empty() && now.catfish != first.catfish;
    }
    EXPECT_TRUE(pikeMoved);
    EXPECT_TRUE(catfishMoved);

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Catfish in the forest"), 1);
}

} // namespace
} // namespace Process
