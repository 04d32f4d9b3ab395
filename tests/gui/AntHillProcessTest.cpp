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

#include <cmath>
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

vec2 GladeToScreen(vec2 world) {
    return world - kGladeCamera + vec2(640.0f, 400.0f);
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

    // A press a little above its foot and a little east of its crest, beside any stem there, once the
    // mound has grown over it.
    float x = foot.x + 12.0f;
    for (const float stem : kGladeTrees)
        if (std::abs(x - stem) < 30.0f) x = stem + (x < stem ? -30.0f : 30.0f);
    const vec2 at = GladeToScreen(vec2(x, foot.y - 8.0f));
    const std::string click = "mousemove " + std::to_string(static_cast<int>(std::lround(at.x))) + " " +
                              std::to_string(static_cast<int>(std::lround(at.y))) + " click 1";
    const bool sent = DriveUntil(run.display(), click, run.outputPath(), "An ant hill sent out", 90s);
    if (!sent) ShootDisplay(run.display(), PicturePath(_folder, "ant_hill_not_answering.png"));
    ASSERT_TRUE(sent) << "pressed at " << at.x << ", " << at.y << "\n" << run.output();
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
