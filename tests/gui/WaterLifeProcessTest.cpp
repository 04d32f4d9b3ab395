// A player brings water life to a pond in the real game on a display of its own. A free-play forest is
// prepared with a lake, two rows of green algae on its bed and an alder on its shore (what the water
// louse needs), the lake in view. The player buys three water lice and then a stickleback in the animal
// panel; the pictures of the lake show both kinds and show them moving. Pictures are kept for a look
// (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "gui/AnimalPanelProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/WaterLifeTestWorld.h"
#include "serialization/EntityNames.h"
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

const vec2 kCamera(0.0f, 60.0f);
constexpr float kRawScale = 1.6f;

void MakePond(const std::string& path) {
    testing::WaterLifeTestWorld world;
    TreeGameState& state = world.game();
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 1;
    state.world.balancePoints = 5000;
    state.world.disableTutorial = true;
    state.world.cameraCenter = kCamera;
    state.world.rawCameraScale = kRawScale;
    world.plant(T::Alder, vec2(-700.0f, 0.0f));
    for (float x : {-120.0f, 100.0f})
        world.algaeAt(x);
    world.run(120);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// The pixels of the sticklebacks' red bellies and of the lice's grey brown, inside the lake's part of
// the picture (under the surface line, above the panels' column).
struct Animals {
    std::vector<int> bellies; // y · width + x of each pixel
    std::vector<int> lice;
};
Animals AnimalsIn(const Picture& picture) {
    Animals found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 80; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            const int r = p[0], g = p[1], b = p[2];
            if (r > 150 && r > g + 60 && r > b + 60) found.bellies.push_back(y * picture.width + x);
            if (r > 125 && g > 110 && b > 85 && r > b + 25 && std::abs(r - g) < 30)
                found.lice.push_back(y * picture.width + x);
        }
    return found;
}

class WaterLifeProcessTest : public AnimalPanelProcessTest {
  protected:
    // Buys `count` of the kind found by `text`, one press each, and closes the panel.
    static bool buy(GameOnOwnDisplay& run, T kind, const std::string& text, int count) {
        return AnimalPanelProcessTest::buy(run, text, EntityTypeToString(kind), count);
    }
};

TEST_F(WaterLifeProcessTest, LiceAndASticklebackAreBoughtIntoAPondAndSeenMoving) {
    MakePond(_forests + "Pond.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Pond"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Pond", 120s)) << run.output();

    ASSERT_TRUE(buy(run, T::WaterLouse, "louse", 3)) << run.output();
    ASSERT_TRUE(buy(run, T::Stickleback, "stickle", 1)) << run.output();

    // The panel closes over a few frames: the first shot that shows the fish is the one compared.
    Animals first;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // A new look only once the game has drawn another frame: the same frame shows nothing new.
    while (first.bellies.empty() && std::chrono::steady_clock::now() < deadline) {
        WaitForFrames(run.outputPath(), 1);
        first = AnimalsIn(ShootDisplay(run.display(), PicturePath(_folder, "pond_bought.png")));
    }
    ASSERT_FALSE(first.bellies.empty()) << "the stickleback shows in the lake";
    EXPECT_FALSE(first.lice.empty()) << "so do the lice";

    // Both kinds move: the fish darts and the lice hop, so their pixels are soon elsewhere.
    bool fishMoved = false;
    bool liceMoved = false;
    while (!(fishMoved && liceMoved) && std::chrono::steady_clock::now() < deadline + 60s) {
        WaitForFrames(run.outputPath(), 1);
        const Animals now = AnimalsIn(ShootDisplay(run.display(), PicturePath(_folder, "pond_later.png")));
        fishMoved |= !now.bellies.empty() && now.bellies != first.bellies;
        liceMoved |= !now.lice.empty() && now.lice != first.lice;
    }
    EXPECT_TRUE(fishMoved);
    EXPECT_TRUE(liceMoved);

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 WaterLouse in the forest"), 3);
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Stickleback in the forest"), 1);
}

} // namespace
} // namespace Process
