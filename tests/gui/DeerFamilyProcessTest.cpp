// A player meets the deer, the moose and the reindeer in the real game on a display of its own. A
// free-play meadow is prepared whose habitat feeds all three (trees, berry bushes, flowers, grass,
// heather and lichen high in the hills) whose young birches keep leaves within a browser's reach, and
// the whole unlocked meadow in view. In a run for each kind the player buys it in the animal panel; it
// walks, turns at its habitat's edge, browses the birch and, clicked while it browses, drops a dropping
// that lands and pays. In another run the player holds the eraser: a click takes a deer, and its kind's
// counters fall by one. A last one opens the main menu, where a deer walks beside the birch. The game
// tells what its animals do through its debug lines (WILDMERE_LOG_DEBUG); pictures of the three walking
// and of the menu are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the plants,
// animals and tools buttons at x = 30 from y = 590, 44 apart; the animal panel's search button stands at
// (104, 268), the first row a search leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "gui/AnimalPanelProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/smallplants/Lichen.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The meadow lies 2000 up (the reindeer's altitude), its camera over its middle showing the whole
// unlocked stretch from -800 to 800.
constexpr float kGround = -2000.0f;
const ScriptedView kBrowsersView{vec2(0.0f, kGround - 250.0f), 0.8f};

vec2 ToScreen(vec2 world) {
    return kBrowsersView.toScreen(world);
}

// Fills the meadow until every browser's habitat supports one of it, and saves it at `path`.
// With `deer`, one deer already walks there (for the eraser's run).
void MakeMeadow(const std::string& path, bool deer) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(kGround, kBrowsersView.camera, kBrowsersView.scale, 200000);
    const auto spawn = [&](T type, float x) { return world.spawnOnGround(type, x); };
    // Young birches keep leaves low enough for every browser.
    for (const float x : {-620.0f, 420.0f, 700.0f})
        world.plant(T::Birch, vec2(x, kGround));
    for (const float x : {-450.0f, -720.0f})
        world.plant(T::Spruce, vec2(x, kGround));
    for (int i = 0; i < 12; ++i)
        spawn(T::BlueberryBush, -760.0f + 130.0f * static_cast<float>(i));
    for (int i = 0; i < 4; ++i)
        spawn(T::Poppy, -300.0f + 150.0f * static_cast<float>(i));
    for (int i = 0; i < 24; ++i)
        spawn(T::Heather, -700.0f + 60.0f * static_cast<float>(i));
    for (int i = 0; i < 40 && world.count(T::TallGrass) < 130; ++i)
        spawn(T::TallGrass, -780.0f + 40.0f * static_cast<float>(i));
    // The birches grow a while: lichen hangs from a stem a little apart.
    for (int i = 0; i < 40 && world.tree(T::Birch, 2).treeBranches[0].length < 120.0f; ++i)
        world.run(300);
    Tree& host = world.tree(T::Birch, 2);
    const Branch& stem = host.treeBranches[0];
    ASSERT_GE(stem.length, 120.0f);
    for (int i = 0; i < 4; ++i) {
        const float along = 20.0f + 25.0f * static_cast<float>(i);
        PlaceLichenOnTree(state, stem.targetPath.pointAtDistance(along), T::Birch, host.treeId,
                          host.treeBranches.idOfEntity(stem), along, false);
    }
    world.run(30);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    for (const T kind : {T::Deer, T::Moose, T::Reindeer}) {
        EntityInfo& info = world.infoOf(kind);
        info.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
        info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
        ASSERT_TRUE(state.habitatSupports(info, 1))
            << EntityTypeToString(kind) << " " << world.count(T::TallGrass) << " grass, "
            << world.count(T::Heather) << " heather, " << world.count(T::Lichen) << " lichen";
    }
    if (deer) {
        world.put<Deer>(T::Deer, -300.0f, 1.0f);
        world.deerInfo().dynamicInfo.unlockedCount = 1;
        state.world.cameraCenter = kBrowsersView.camera;
        world.run(10);
    }
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// How high above its root each kind's body stands (its body's centre joint at the spawn's middle size).
float BodyHeight(T kind) {
    return kind == T::Deer ? 104.0f : kind == T::Moose ? 170.0f : 113.0f;
}

// A browser's coat: browns and greys warmer than the sky and the leaves (the deer's fawn, the moose's
// dark brown, the reindeer's grey-brown), not the flowers' pinks nor the birches' white.
bool Coat(const unsigned char* c) {
    return c[0] >= c[1] + 6 && c[1] + 10 >= c[2] && c[0] < 235;
}

class DeerFamilyProcessTest : public AnimalPanelProcessTest {
  protected:
    // Stops the world's clock, finds the kind's coat in a picture of the still world around `near` (where
    // the game says its body stands), presses the world well inside it and starts the clock again. `met`
    // tells whether the press went to the kind and brought one more `expected` line (a browser that
    // walked on between the game's line and the stopped clock may be missed).
    ::testing::AssertionResult pressWhereSeen(GameOnOwnDisplay& run, vec2 near, T kind,
                                              const std::string& expected, bool& met) {
        met = false;
        if (::testing::AssertionResult paused = run.pause(); !paused) return paused;
        const Picture still = ShootDisplay(run.display(), PicturePath(_folder, "browser_pressed.png"));
        const int x = static_cast<int>(near.x);
        const int y = static_cast<int>(near.y);
        const ColourSquare body = LargestColourSquare(still, x - 130, y - 100, x + 130, y + 80, Coat);
        if (body.side >= 12) {
            const int before = CountText(run.outputPath(), expected);
            std::string took;
            if (::testing::AssertionResult pressed = run.pressOnWorldTakenBy(body.middle, took); !pressed)
                return pressed;
            met = took == EntityTypeToString(kind) && WaitForAnswer(run.outputPath(), [&] {
                      return CountText(run.outputPath(), expected) > before;
                  });
        }
        return run.resume();
    }
    // Waits for the kind's next browse and answers the screen point of its body then (it stands still
    // while it eats); none when no browse came in time.
    static std::optional<vec2> waitForBrowse(GameOnOwnDisplay& run, T kind) {
        const std::string name = EntityTypeToString(kind);
        const std::string line = name + " standing at";
        const int browses = CountText(run.outputPath(), line);
        if (!WaitForCount(run.outputPath(), line, browses + 1, 240s)) return std::nullopt;
        const std::regex browsed(name + R"( standing at \((-?[0-9]+), (-?[0-9]+)\) browsed)");
        const std::string log = run.output();
        std::smatch last;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), browsed); it != std::sregex_iterator();
             ++it)
            last = *it;
        if (last.empty()) return std::nullopt;
        const vec2 root(std::stof(last[1]), std::stof(last[2]));
        return ToScreen(root - vec2(0.0f, BodyHeight(kind)));
    }
    // The player buys the kind in the animal panel, found by its name; it walks, turns at its habitat's
    // edge and browses a birch's low leaves; clicked while it stands there, it drops a dropping that
    // lands and pays the kind's worth (`paidLine`).
    void meetInTheMeadow(T kind, const std::string& searchText, const std::string& paidLine) {
        MakeMeadow(_forests + "Meadow.zip", false);
        if (HasFatalFailure()) return;
        GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Meadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
        ASSERT_EQ(run.problem(), "");
        ASSERT_TRUE(run.waitFor("Starting level with identifier: Meadow", 120s)) << run.output();
        ASSERT_TRUE(run.waitForPlay()) << run.output();
        const std::string name = EntityTypeToString(kind);
        ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Opened the animal list")) << run.output();
        Drive(run.display(), "mousemove 900 120");
        ShootDisplay(run.display(), PicturePath(_folder, "browsers_list_" + name + ".png"));
        ASSERT_TRUE(search(run, searchText)) << run.output();
        ASSERT_TRUE(press(run, "mousemove 160 325 click 1", "Showing the details of " + name))
            << run.output();
        Drive(run.display(), "mousemove 900 120");
        ShootDisplay(run.display(), PicturePath(_folder, "browsers_details_" + name + ".png"));
        ASSERT_TRUE(press(run, "mousemove 465 353 click 1", "Bought 1 " + name + " in the forest"))
            << run.output();
        // The panel closes with its button; the view is the meadow's again, with no details over it.
        ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Closed the animal list")) << run.output();
        Drive(run.display(), "mousemove 640 120");

        ASSERT_TRUE(run.waitFor(name + " turned at the", 180s)) << run.output();
        bool paid = false;
        for (int attempt = 0; attempt < 4 && !paid; ++attempt) {
            const std::optional<vec2> body = waitForBrowse(run, kind);
            ASSERT_TRUE(body.has_value()) << run.output();
            ASSERT_TRUE(pressWhereSeen(run, *body, kind, "source: " + name + ", activity: Poop", paid));
        }
        ASSERT_TRUE(paid) << run.output();
        ASSERT_TRUE(run.waitFor("A dropping of a " + name + " landed", 60s)) << run.output();
        ShootDisplay(run.display(), PicturePath(_folder, "browsers_" + name + ".png"));
        run.game().signal(SIGTERM);
        EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
        EXPECT_NE(run.output().find(paidLine), std::string::npos) << paidLine;
    }
};

// Each kind in a run of its own, so that each run stays short on a busy machine.
class DeerProcessTest : public DeerFamilyProcessTest {};
class MooseProcessTest : public DeerFamilyProcessTest {};
class ReindeerProcessTest : public DeerFamilyProcessTest {};
class DeerEraserProcessTest : public DeerFamilyProcessTest {};
class MenuDeerProcessTest : public DeerFamilyProcessTest {};

TEST_F(DeerProcessTest, IsBoughtWalksTurnsBrowsesAndDropsADroppingForOnePoint) {
    meetInTheMeadow(T::Deer, "deer", "bp gained: 1, source: Deer, activity: Poop, target: Click");
}

TEST_F(MooseProcessTest, IsBoughtWalksTurnsBrowsesAndDropsADroppingForThreePoints) {
    meetInTheMeadow(T::Moose, "moose", "bp gained: 3, source: Moose, activity: Poop, target: Click");
}

TEST_F(ReindeerProcessTest, IsBoughtWalksTurnsBrowsesAndDropsADroppingForTwoPoints) {
    meetInTheMeadow(T::Reindeer, "reind", "bp gained: 2, source: Reindeer, activity: Poop, target: Click");
}

TEST_F(DeerEraserProcessTest, TakesADeerAndItsCountersFallByOne) {
    MakeMeadow(_forests + "Meadow.zip", true);
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(
        _home, {{"WILDMERE_START_LEVEL", "Meadow"}, {"WILDMERE_ARM", "Eraser"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Meadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitFor("Holding Eraser from the start", 120s)) << run.output();
    // Pressed while it stands browsing, the eraser takes the deer.
    bool removed = false;
    for (int attempt = 0; attempt < 4 && !removed; ++attempt) {
        const std::optional<vec2> body = waitForBrowse(run, T::Deer);
        ASSERT_TRUE(body.has_value()) << run.output();
        ASSERT_TRUE(pressWhereSeen(run, *body, T::Deer, "Removed a Deer", removed));
    }
    ASSERT_TRUE(removed) << run.output();
    ASSERT_TRUE(run.waitFor("Removed a Deer; 0 introduced now", 60s)) << run.output();
    ShootDisplay(run.display(), PicturePath(_folder, "browsers_erased.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Removed a Deer"), 1) << "one deer, taken once";
}

// The main menu opens over the background world, where the deer walks to and fro beside the birch.
TEST_F(MenuDeerProcessTest, WalksToAndFroBesideTheBirch) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    // It reaches an edge of its meadow and turns back; the next turn is at the other edge.
    ASSERT_TRUE(run.waitFor("Deer turned at the", 120s)) << run.output();
    ASSERT_TRUE(WaitForCount(run.outputPath(), "Deer turned at the", 2, 120s)) << run.output();
    const Picture menu = ShootDisplay(run.display(), PicturePath(_folder, "menu_deer.png"));
    EXPECT_FALSE(menu.empty());
    const std::string log = run.output();
    EXPECT_NE(log.find("Deer turned at the east edge of its habitat"), std::string::npos) << log;
    EXPECT_NE(log.find("Deer turned at the west edge of its habitat"), std::string::npos) << log;
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
