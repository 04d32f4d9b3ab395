// A player brings ants to a glade in the real game on a display of its own. A free-play forest is
// prepared with two young birches and a pine in view (the broadleaf and the conifer an ant hill needs)
// and, as butterflies are not in the game yet, four butterflies counted as introduced. The player buys
// an ant hill in the animal panel: it rises in view near the trees. Once it has grown, a click on it
// sends out three ants for a point. The pictures are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "gui/AnimalPanelProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/invertebrates/AntTestWorld.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The camera over the glade at a zoom of 1: the view shows x = -640 … 640.
const vec2 kGladeCamera(0.0f, -250.0f);
// The trees' feet: every point of the view lies within an ant's reach (500) of one of them.
constexpr float kGladeTrees[] = {-300.0f, 0.0f, 300.0f};
// The mound is told by its width a little above the blades: it grows to 100 or more tall and wider
// still over half a minute of the world's time, while a trunk of the glade's size in its browns (the
// pine's bark, lit) stays under 50 wide.
constexpr int kHillAbove = 30;
constexpr int kHillWidth = 60;

vec2 GladeToScreen(vec2 world) {
    return world - kGladeCamera + vec2(640.0f, 400.0f);
}

// The mound's browns: its colour gradient, orange while it is young and duller as it grows (lighter
// than the soil; the grass, the sky and the birches' bark are not brown).
bool HillBrown(const unsigned char* c) {
    return c[0] >= 95 && c[0] <= 190 && c[1] >= 65 && c[1] <= 130 && c[2] >= 30 && c[2] <= 95 &&
           c[0] > c[1] + 15 && c[1] > c[2] + 15;
}

// Where the mound shows: the longest run of its browns on the row `kHillAbove` over the ground line
// between the columns `x0` and `x1` (its middle, and its width; none is 0 wide).
struct HillRun {
    int middle = -1;
    int width = 0;
};
HillRun FindHill(const Picture& p, int x0, int x1) {
    const int y = static_cast<int>(GladeToScreen(vec2(0.0f)).y) - kHillAbove;
    HillRun best;
    int start = -1;
    for (int x = std::max(0, x0); x <= std::min(p.width, x1); ++x) {
        const bool brown = x < std::min(p.width, x1) && HillBrown(p.at(x, y));
        if (brown && start < 0) start = x;
        if (!brown && start >= 0) {
            if (x - start > best.width) best = HillRun{(start + x) / 2, x - start};
            start = -1;
        }
    }
    return best;
}

void MakeGlade(const std::string& path) {
    testing::AntTestWorld glade(false);
    TreeGameState& state = glade.game();
    GameWorld& world = state.world;
    world.unlockedChunksWest = 1;
    world.unlockedChunksEast = 1;
    world.balancePoints = 5000;
    world.disableTutorial = true;
    world.cameraCenter = kGladeCamera;
    world.rawCameraScale = 1.0f;
    for (const float x : kGladeTrees) {
        Tree& tree = glade.plant(x == 300.0f ? T::Pine : T::Birch, vec2(x, 0.0f));
        for (int round = 0; round < 16; ++round)
            glade.growShape(tree, 25.0f);
    }
    DynamicEntityInfo& butterflies = state.entityInfo(T::Butterfly)->dynamicInfo;
    butterflies.unlockedCount = 4;
    butterflies.habitatEdgeWest = -800.0f;
    butterflies.habitatEdgeEast = 800.0f;
    glade.run(60);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

class AntHillProcessTest : public AnimalPanelProcessTest {};

TEST_F(AntHillProcessTest, AnAntHillIsBoughtAndAClickOnItSendsOutThreeAntsForAPoint) {
    MakeGlade(_forests + "Glade.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Glade"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Glade", 120s)) << run.output();

    ASSERT_TRUE(buy(run, "ants", "AntHill")) << run.output();

    // Where it rose: in view, near the trees.
    std::smatch placed;
    const std::string output = run.output();
    ASSERT_TRUE(
        std::regex_search(output, placed, std::regex(R"(Placed an ant hill at \((-?\d+), (-?\d+)\))")))
        << output;
    const vec2 foot(std::stof(placed[1].str()), std::stof(placed[2].str()));
    EXPECT_GE(foot.x, -640.0f);
    EXPECT_LE(foot.x, 640.0f);

    // A hill that rose at the view's edge may stand under the interface (the button column on the west,
    // where a press opens the animal list): the view is dragged by the sky to bring it to the middle.
    // The mound is looked for over the columns around its foot: the pine's trunk elsewhere in the view
    // shows browns of the same range.
    const vec2 rose = GladeToScreen(foot);
    int x0 = static_cast<int>(rose.x) - 120;
    int x1 = static_cast<int>(rose.x) + 120;
    if (!run.onWorld(rose + vec2(-60.0f, -10.0f)) || !run.onWorld(rose + vec2(60.0f, -10.0f))) {
        const float from = rose.x < 640.0f ? 300.0f : 980.0f;
        ASSERT_TRUE(run.dragWorld(vec2(from, 150.0f), vec2(from + 640.0f - rose.x, 150.0f))) << run.output();
        // Brought to the middle, or as far towards it as the world's edge lets the view go.
        x0 = std::min(x0, 640 - 120);
        x1 = std::max(x1, 640 + 120);
    }
    // Pressed where a picture shows the mound (it grows from nothing), well inside it.
    const Picture view = run.shootUntil(
        PicturePath(_folder, "ant_hill.png"),
        [x0, x1](const Picture& p) { return FindHill(p, x0, x1).width >= kHillWidth; }, 120s);
    const HillRun hill = FindHill(view, x0, x1);
    ASSERT_GE(hill.width, kHillWidth) << "the mound shows; see " << PicturePath(_folder, "ant_hill.png");
    const float ground = GladeToScreen(vec2(0.0f)).y;
    ASSERT_TRUE(run.pressOnWorld(vec2(static_cast<float>(hill.middle), ground - kHillAbove), "AntHill"));
    ASSERT_TRUE(run.waitFor("An ant hill sent out", 60s)) << run.output();
    ShootDisplay(run.display(), PicturePath(_folder, "ant_hill_clicked.png"));

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 AntHill in the forest"), 1);
    EXPECT_GE(CountText(run.outputPath(), "An ant hill sent out 3 ants for 1 BP"), 1) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "An ant hill sent out"),
              CountText(run.outputPath(), "An ant hill sent out 3 ants for 1 BP"))
        << "every click sends three";
}

} // namespace
} // namespace Process
