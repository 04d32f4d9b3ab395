// A player meets the chaffinch in the real game on a display of its own. A free-play wood is prepared
// with a birch east of the middle of the view whose side branch runs level 300 above the ground,
// and, as butterflies are not in the game yet, four butterflies counted as introduced. The player buys a
// chaffinch in the animal panel; it appears in the middle of the view and flies to a nest halfway along
// the branch (a picture is kept of it in flight), builds it and sits; two clicks on the nest hatch two
// chicks that fly off (a picture is kept of the nest with them). The game tells what its chaffinches do
// through its debug lines (WILDMERE_LOG_DEBUG); pictures are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's first row after a search stands at (160, 325) and the details'
// purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/birds/ChaffinchTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The bird appears at the view's middle, 300 above the ground, and flies 650 east to its nest.
const ScriptedView kFinchView{vec2(400.0f, -300.0f), 0.8f};

// The wood, saved at `path`: the birch at 900 carries its nest branch from (900, -300) eastward.
void MakeFinchWood(const std::string& path) {
    testing::ChaffinchTestWorld world;
    TreeGameState& state = world.game();
    world.flatGround(0.0f, -4000.0f, 4000.0f);
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 2;
    state.world.balancePoints = 200000;
    state.world.disableTutorial = true;
    state.world.cameraCenter = kFinchView.camera;
    state.world.rawCameraScale = kFinchView.scale;
    world.nestTree(900.0f);
    DynamicEntityInfo& butterflies = state.entityInfo(T::Butterfly)->dynamicInfo;
    butterflies.unlockedCount = 4;
    butterflies.habitatEdgeWest = state.unlockedWorldWest();
    butterflies.habitatEdgeEast = state.unlockedWorldEast();
    world.run(2);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    EntityInfo& info = world.info(T::Chaffinch);
    info.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    ASSERT_TRUE(state.habitatSupports(info, 1));
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// The world point of the last line "<what> at (x, y)" of the output, when there is one.
std::optional<vec2> LastPoint(const std::string& log, const std::string& what) {
    const std::regex line(what + R"( at \((-?[0-9]+), (-?[0-9]+)\))");
    std::smatch last;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        last = *it;
    if (last.empty()) return std::nullopt;
    return vec2(std::stof(last[1]), std::stof(last[2]));
}

// The chaffinch's rosy-brown body and the nest's brown twigs, as drawn.
bool NearColour(const unsigned char* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 14 && std::abs(p[1] - g) < 14 && std::abs(p[2] - b) < 14;
}
bool IsFinchBody(const unsigned char* p) {
    return NearColour(p, 200, 120, 95);
}
bool IsNestTwig(const unsigned char* p) {
    return NearColour(p, 120, 90, 55);
}
int PixelsAround(const Picture& picture, vec2 screen, int half, bool (*counts)(const unsigned char*)) {
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);
    return PixelsIn(picture, x - half, y - half, x + half, y + half, counts);
}

class ChaffinchProcessTest : public AnimalPanelProcessTest {};

TEST_F(ChaffinchProcessTest, IsBoughtFliesToItsNestOnTheBirchAndClicksOnTheNestHatchChicks) {
    MakeFinchWood(_forests + "Finches.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Finches"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Finches", 120s)) << run.output();
    ASSERT_TRUE(buy(run, "chaff", "Chaffinch")) << run.output();

    // Bought in the middle of the view, it flies to a nest halfway along the birch's branch.
    const std::optional<vec2> site = LastPoint(run.output(), "A chaffinch chose a nest site on Birch");
    ASSERT_TRUE(site.has_value()) << run.output();
    EXPECT_NEAR(site->x, 1050.0f, 5.0f);
    EXPECT_NEAR(site->y, -315.0f, 5.0f);
    // In flight between the middle of the view and the nest: its body shows there, in the sky.
    const vec2 from = kFinchView.toScreen(vec2(400.0f, -300.0f));
    const vec2 to = kFinchView.toScreen(*site);
    const auto inFlight = [&](const Picture& p) {
        return PixelsIn(p, static_cast<int>(from.x) - 30, static_cast<int>(from.y) - 170, static_cast<int>(to.x) - 40,
                        static_cast<int>(from.y) + 60, [](const unsigned char* c) { return IsFinchBody(c); });
    };
    // The flight lasts a few seconds of the world's time: it is pictured with the world's clock stopped
    // (see shootMoment), so a slow machine's pictures cannot all come after it.
    const auto flight = [&] {
        return CountText(run.outputPath(), "A chaffinch built its nest on Birch") == 0 ? 1 : -1;
    };
    const Picture flying = run.shootMoment(
        PicturePath(_folder, "chaffinch_in_flight.png"), flight,
        [&](const Picture& p) { return inFlight(p) > 20; }, 60.0);
    EXPECT_GT(inFlight(flying), 20) << "a chaffinch in flight";

    ASSERT_TRUE(run.waitFor("A chaffinch built its nest on Birch", 180s)) << run.output();
    ASSERT_TRUE(run.waitFor("source: Chaffinch, activity: CreateNest", 30s)) << run.output();
    // Two presses on the nest where a picture shows its twigs, each answered by a chick. A chick flies
    // off the moment it hatches, and shows only once the world has run a step with it. So both presses
    // are made with the world's clock stopped (presses on the world are taken while it stands), and the
    // picture is taken with the clock stopped again a few frames after it started (see shootMoment): the
    // chicks have left the nest by no more than those frames' flight, however slow the machine.
    ASSERT_TRUE(run.pause());
    const Picture built = ShootDisplay(run.display(), PicturePath(_folder, "chaffinch_nest_built.png"));
    const ColourSpot twigs = FindColour(built, 0, 0, built.width, built.height, IsNestTwig);
    ASSERT_GT(twigs.pixels, 40) << "the nest shows; see " << PicturePath(_folder, "chaffinch_nest_built.png");
    for (const std::string hatched : {"A chaffinch chick hatched", "chick 2 of its nest"}) {
        ASSERT_TRUE(run.pressOnWorld(twigs.middle, "ChaffinchNest"));
        ASSERT_TRUE(run.waitFor(hatched, 60s)) << run.output();
    }
    ASSERT_TRUE(run.input("mousemove 640 60"));
    ASSERT_TRUE(run.resume());
    const vec2 nestScreen = twigs.middle;
    const auto shows = [&](const Picture& p) {
        return PixelsAround(p, nestScreen, 30, IsNestTwig) > 10 && PixelsAround(p, nestScreen, 90, IsFinchBody) > 40;
    };
    const Picture withChicks = run.shootMoment(
        PicturePath(_folder, "chaffinch_nest_with_chicks.png"), [] { return 1; }, shows, 30.0);
    EXPECT_GT(PixelsAround(withChicks, nestScreen, 30, IsNestTwig), 10) << "the nest is drawn";
    EXPECT_GT(PixelsAround(withChicks, nestScreen, 90, IsFinchBody), 40) << "the bird and its chicks at the nest";
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_NE(run.output().find("source: Chaffinch, activity: SpawnChicks"), std::string::npos);
}

} // namespace
} // namespace Process
