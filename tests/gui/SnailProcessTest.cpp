// A player brings a snail to a meadow in the real game on a display of its own. A free-play meadow is
// prepared with what a snail needs (tall grass, a fallen trunk, a mushroom); the player buys a snail in
// the animal panel, it comes in near the view's centre and creeps along the ground; clicked, it curls
// into its shell for 30 balance points. Pictures of the snail creeping and curled are kept for a look
// (WILDMERE_TEST_PICTURES). The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/EntityNames.h"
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

// Close to the ground: the small snail shows at twice its size, and a snail that comes in near the
// view's edge creeping outwards stays in sight for some seconds even on a slow machine.
const ScriptedView kSnailView{vec2(0.0f, -120.0f), 2.0f};
// Pixels of shell colour that tell the shell is drawn (it has several hundred at this view).
constexpr int kShellPixels = 150;

void MakeSnailMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kSnailView.camera, kSnailView.scale, 5000);
    // Its habitat: tall grass out of the view's middle, a fallen oak trunk and a fly agaric beside it.
    for (int i = 0; i < 30 && world.count(T::TallGrass) < 30; ++i)
        world.spawnOnGround(T::TallGrass, (i % 2 == 0 ? -700.0f : 300.0f) + 20.0f * static_cast<float>(i / 2));
    Branch wood;
    wood.widthToLength = 30.0f / 300.0f;
    testing::TreeTestWorld::SetPath(wood, {vec2(-900.0f, -15.0f), vec2(-750.0f, -15.0f), vec2(-600.0f, -15.0f)});
    EntityVectorV2& pieces = world.container(T::FallingBranch);
    pieces.addEntity<FallingBranch>(state.world.random, wood, T::Oak).health = 1.0f;
    world.container(T::FallenTrunk).addEntity<FallenTrunk>().fallingBranchId = pieces.lastEntityId();
    world.plant(T::Birch, vec2(-450.0f, 0.0f));
    world.spawnOnGround(T::FlyAgaric, -400.0f);
    world.run(10);
    // The trunk fell and the fly agaric was placed as the game counts them.
    state.entityInfo(T::FallenTrunk)->dynamicInfo.unlockedCount = 1;
    state.entityInfo(T::FlyAgaric)->dynamicInfo.unlockedCount = 1;
    DynamicEntityInfo& snails = world.infoOf(T::Snail).dynamicInfo;
    snails.habitatEdgeWest = state.unlockedWorldWest();
    snails.habitatEdgeEast = state.unlockedWorldEast();
    ASSERT_TRUE(state.habitatSupports(world.infoOf(T::Snail), 1))
        << world.count(T::TallGrass) << " blades, " << world.count(T::FallenTrunk) << " trunks, "
        << world.count(T::FlyAgaric) << " fly agarics";
    state.world.cameraCenter = kSnailView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// The shell's browns and oranges: red well over blue, green between.
bool ShellColour(const unsigned char* c) {
    return c[0] > 130 && c[0] > c[2] + 70 && c[1] > 75 && c[1] + 25 < c[0];
}

// The middle of the shell's pixels within 300 pixels of `near`, and how many there are.
struct ShellSpot {
    vec2 middle{0.0f};
    int pixels = 0;
};
ShellSpot FindShell(const Picture& p, vec2 near) {
    ShellSpot spot;
    vec2 sum(0.0f);
    for (int y = std::max(0, static_cast<int>(near.y) - 300); y < std::min(p.height, static_cast<int>(near.y) + 300); ++y)
        for (int x = std::max(80, static_cast<int>(near.x) - 300); x < std::min(p.width, static_cast<int>(near.x) + 300); ++x)
            if (ShellColour(p.at(x, y))) {
                sum += vec2(static_cast<float>(x), static_cast<float>(y));
                ++spot.pixels;
            }
    if (spot.pixels > 0) spot.middle = sum / static_cast<float>(spot.pixels);
    return spot;
}

class SnailProcessTest : public AnimalPanelProcessTest {};

TEST_F(SnailProcessTest, ASnailBoughtInTheMeadowCreepsAndCurlsUpWhenClicked) {
    MakeSnailMeadow(_forests + "SnailMeadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "SnailMeadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: SnailMeadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    const Picture empty = run.shoot(PicturePath(_folder, "snail_meadow.png"));

    const std::string name = EntityTypeToString(T::Snail);
    ASSERT_TRUE(buy(run, "snail", name)) << run.output();

    std::smatch came;
    const std::string log = run.output();
    ASSERT_TRUE(std::regex_search(
        log, came, std::regex(R"(A snail came in at \((-?[0-9]+), (-?[0-9]+)\) creeping (east|west))")))
        << log;
    const vec2 arrived = kSnailView.toScreen(vec2(std::stof(came[1]), std::stof(came[2])));
    const int shellBefore = FindShell(empty, arrived).pixels;
    const Picture creeping = run.shootUntil(PicturePath(_folder, "snail_creeping.png"), [&](const Picture& p) {
        return FindShell(p, arrived).pixels > shellBefore + kShellPixels;
    });
    ASSERT_GT(FindShell(creeping, arrived).pixels, shellBefore + kShellPixels)
        << "its shell shows where it came in";

    // The snail is pressed with the world's clock stopped, where a picture of the still world shows its
    // shell: a press aimed from an older picture could come after it crept on (a busy machine's picture
    // is a second or more old, and the snail creeps across its own box in about one). A snail that is
    // eating takes a press and does nothing (it only curls up while creeping): the world runs on a second
    // and the snail is looked for and pressed again, for three minutes of the world's time.
    const std::string curlLine = "source: Snail, activity: CurlUp";
    bool curled = false;
    int presses = 0;
    vec2 near = FindShell(creeping, arrived).middle;
    const double until = run.playedSeconds() + 180.0;
    while (!curled && run.playedSeconds() < until) {
        ASSERT_TRUE(run.pause());
        const ShellSpot shell =
            FindShell(ShootDisplay(run.display(), PicturePath(_folder, "snail_before_click.png")), near);
        ASSERT_GT(shell.pixels, 0) << "the snail went out of the view near x " << near.x << " after "
                                   << presses << " presses\n"
                                   << run.output();
        near = shell.middle;
        const int curlsBefore = CountText(run.outputPath(), curlLine);
        ASSERT_TRUE(run.pressOnWorld(shell.middle, name)) << "after " << presses << " presses";
        ++presses;
        // The curl is told in the press's own frame; a snail busy eating says nothing.
        curled = CountText(run.outputPath(), curlLine) > curlsBefore;
        Drive(run.display(), "mousemove 1200 100");
        ASSERT_TRUE(run.resume());
        if (!curled) ASSERT_TRUE(run.waitForPlayedSeconds(1));
    }
    ASSERT_TRUE(curled) << presses << " presses on the snail\n" << run.output();
    Drive(run.display(), "mousemove 1200 100");
    const Picture inShell = run.shoot(PicturePath(_folder, "snail_curled.png"));
    EXPECT_GT(FindShell(inShell, near).pixels, kShellPixels) << "curled, its shell still shows";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "bp gained: 30, source: Snail, activity: CurlUp, target: None"), 1)
        << run.output();
}

} // namespace
} // namespace Process
