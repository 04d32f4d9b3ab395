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

// How far along its way each press of a sweep goes past the last: less than its box's width (72
// pixels at this view), more than it creeps between two answered presses on a slow machine.
constexpr float kSweepStep = 60.0f;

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
    const float direction = came[3] == "east" ? 1.0f : -1.0f;
    const int shellBefore = FindShell(empty, arrived).pixels;
    const Picture creeping = run.shootUntil(PicturePath(_folder, "snail_creeping.png"), [&](const Picture& p) {
        return FindShell(p, arrived).pixels > shellBefore + kShellPixels;
    });
    ASSERT_GT(FindShell(creeping, arrived).pixels, shellBefore + kShellPixels)
        << "its shell shows where it came in";

    // A picture is old when the press comes: a second or more on a busy machine, while the snail creeps
    // across its own box in about one. So the presses sweep along its way from where the shell was drawn,
    // each one answered by the game's line for it before the next, gaining on the snail until one lands
    // on it. A snail that is eating takes a press and does nothing (it only curls up while creeping): the
    // sweep starts again from a new picture.
    const std::string pressLine = "A press on the world at";
    const std::string curlLine = "source: Snail, activity: CurlUp";
    bool curled = false;
    int presses = 0;
    int unanswered = 0;
    const auto deadline = std::chrono::steady_clock::now() + 180s;
    ShellSpot shell = FindShell(creeping, arrived);
    vec2 near = shell.middle;
    while (!curled && std::chrono::steady_clock::now() < deadline) {
        if (presses > 0) shell = FindShell(run.shoot(PicturePath(_folder, "snail_before_click.png")), near);
        ASSERT_GT(shell.pixels, 0) << "the snail went out of the view near x " << near.x << " after "
                                   << presses << " presses\n"
                                   << run.output();
        near = shell.middle;
        for (float x = shell.middle.x; !curled && x > 90.0f && x < 1270.0f; x += direction * kSweepStep) {
            const int pressesBefore = CountText(run.outputPath(), pressLine);
            const int curlsBefore = CountText(run.outputPath(), curlLine);
            Drive(run.display(), "mousemove " + std::to_string(static_cast<int>(x)) + " " +
                                     std::to_string(static_cast<int>(shell.middle.y)) + " click 1");
            ++presses;
            // A press that the world does not answer (the interface took it, or the view moved under it)
            // is not repeated blind: a new picture shows where the snail is now.
            if (!WaitForCount(run.outputPath(), pressLine, pressesBefore + 1, 30s)) {
                ++unanswered;
                break;
            }
            const std::string out = run.output();
            const std::string last = out.substr(out.rfind(pressLine));
            if (last.substr(0, last.find('\n')).find("goes to " + name) == std::string::npos) continue;
            // The curl is told in the press's own frame; a snail busy eating says nothing.
            curled = WaitForAnswer(run.outputPath(),
                                   [&] { return CountText(run.outputPath(), curlLine) > curlsBefore; });
            if (curled) near = vec2(x, shell.middle.y); // it stays where the press found it
            break;
        }
    }
    ASSERT_TRUE(curled) << presses << " presses, " << unanswered << " not taken by the world\n" << run.output();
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
