// A player buys land to the west in the real game, on a display of its own, with a bear, a beaver and a
// marten standing near the forest's west edge in view. A free-play forest is prepared with the three
// standing still (their walking speed 0), so that a picture taken before and one taken after show them in
// the same place when nothing moved them. The player buys a piece of forest with the west "Expand the
// forest" button, then zooms out a notch and back in at the same spot, which grows the ground in the
// west (the game tells how much); once the world has run on a second, the three still stand where they
// stood: in the picture, and where a press on each lands (the game's debug line tells the world point
// and what took the press). Before every walking kind's arc length followed the growth, the bear, the
// beaver and the marten jumped west by its length at their next step.
//
// At an interface scale of 1 on the 1280 × 800 display the forest's west edge lies at screen x 290 and
// its button, a green one, left of it below the view's upper third.
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/WalkingKinds.h"
#include "entities/mammals/MammalTestWorld.h"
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

const ScriptedView kWestEdgeView{vec2(-450.0f, -150.0f), 1.0f};

struct StandingAnimal {
    T type;
    float x;
    const char* name;
};
const StandingAnimal kStanding[] = {
    {T::Bear, -650.0f, "Bear"}, {T::Beaver, -350.0f, "Beaver"}, {T::Marten, -100.0f, "Marten"}};

// The forest, saved at `path`: flat ground reaching a little beyond what the view needs in the west (the
// view reaches two of its widths from its centre), one piece of forest bought on each side (its west edge
// at -800), points for more, and the three animals standing east of the edge.
void MakeWestEdge(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kWestEdgeView.camera, kWestEdgeView.scale, 100000);
    world.flatGround(0.0f, -3100.0f, 4000.0f);
    world.normalSoil();
    for (const StandingAnimal& animal : kStanding) {
        world.infoOf(animal.type).dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
        world.infoOf(animal.type).dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
        ASSERT_TRUE(world.spawnOnGround(animal.type, animal.x)) << animal.name;
        // Put where the test looks for it, as the move tool puts an animal down.
        Entity& spawned = *state.entityTypeRecord(animal.type).begin();
        spawned.setPosition(state, vec2(animal.x, 0.0f));
    }
    ForEachWalkAnimator(state.world, [](EntityType, WalkAnimator& animator) {
        animator.speed = 0.0f; // standing: only a jump could move it
        animator.startMoving();
    });
    world.run(2);
    state.world.cameraCenter = kWestEdgeView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

bool Fur(const unsigned char* p) {
    return p[0] > 70 && p[0] < 150 && p[1] > 35 && p[1] < 100 && p[2] > 10 && p[2] < 75 && p[0] > p[1] + 15 &&
           p[1] > p[2] + 5;
}

// The fur around where the animal stands on the screen: how many pixels, and their middle.
struct FurSeen {
    int count = 0;
    vec2 middle{-1.0f};
};
FurSeen FurOf(const Picture& picture, float worldX) {
    const vec2 a = kWestEdgeView.toScreen(vec2(worldX - 120.0f, -280.0f));
    const vec2 b = kWestEdgeView.toScreen(vec2(worldX + 120.0f, 5.0f));
    FurSeen seen;
    vec2 sum(0.0f);
    for (int y = std::max(0, static_cast<int>(a.y)); y < std::min(picture.height, static_cast<int>(b.y)); ++y)
        for (int x = std::max(0, static_cast<int>(a.x)); x < std::min(picture.width, static_cast<int>(b.x));
             ++x)
            if (Fur(picture.at(x, y))) {
                sum += vec2(static_cast<float>(x), static_cast<float>(y));
                ++seen.count;
            }
    if (seen.count > 0) seen.middle = sum / static_cast<float>(seen.count);
    return seen;
}

// The west button's green, in the band left of the forest's edge where it stands.
vec2 WestButton(const Picture& picture) {
    const int edge = static_cast<int>(kWestEdgeView.toScreen(vec2(-800.0f, 0.0f)).x);
    vec2 sum(0.0f);
    int n = 0;
    for (int y = 300; y < 500 && y < picture.height; ++y)
        for (int x = 0; x < edge; ++x) {
            const unsigned char* p = picture.at(x, y);
            if (p[1] > 150 && p[0] < 90 && p[2] < 90) {
                sum += vec2(static_cast<float>(x), static_cast<float>(y));
                ++n;
            }
        }
    return n > 200 ? sum / static_cast<float>(n) : vec2(-1.0f);
}

std::string At(vec2 screen) {
    return std::to_string(static_cast<int>(screen.x)) + " " + std::to_string(static_cast<int>(screen.y));
}

// The world point of the last press the game gave to `name`.
vec2 LastPressOn(const std::string& log, const std::string& name) {
    const std::string tail = ") goes to " + name;
    const std::size_t end = log.rfind(tail);
    if (end == std::string::npos) return vec2(1e9f);
    const std::size_t start = log.rfind("A press on the world at (", end);
    float x = 0.0f;
    float y = 0.0f;
    if (std::sscanf(log.c_str() + start, "A press on the world at (%f, %f)", &x, &y) != 2) return vec2(1e9f);
    return vec2(x, y);
}

class WestwardGrowthProcessTest : public AnimalPanelProcessTest {};

TEST_F(WestwardGrowthProcessTest, ABearABeaverAndAMartenStayWhereTheyStoodWhenTheGroundGrowsWest) {
    MakeWestEdge(_forests + "WestEdge.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "WestEdge"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    const auto allSeen = [](const Picture& p) {
        for (const StandingAnimal& animal : kStanding)
            if (FurOf(p, animal.x).count < 60) return false;
        return true;
    };
    const Picture first = run.shootUntil(PicturePath(_folder, "west_edge_first.png"), allSeen);
    ASSERT_TRUE(allSeen(first)) << "the three stand in the view";

    // Each pressed where the picture shows it: the game tells the world point the press took.
    auto pressEach = [&](const Picture& picture, std::vector<vec2>& pressed) {
        for (const StandingAnimal& animal : kStanding) {
            const vec2 at = FurOf(picture, animal.x).middle;
            ASSERT_TRUE(run.pressOnWorld(at, animal.name));
            pressed.push_back(LastPressOn(run.output(), animal.name));
        }
        ASSERT_TRUE(run.input("mousemove 640 60"));
    };
    std::vector<vec2> before;
    pressEach(first, before);
    if (HasFatalFailure()) return;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(before[i].x, kStanding[i].x, 100.0f) << kStanding[i].name;
    // The picture to compare with, taken after the presses (the bear dropped a dropping).
    ASSERT_TRUE(run.waitForPlayedSeconds(1));
    const Picture standing = run.shoot(PicturePath(_folder, "west_edge_before.png"));
    ASSERT_TRUE(allSeen(standing));

    // The west button buys a piece of forest.
    const vec2 button = WestButton(standing);
    ASSERT_GT(button.x, 0.0f) << "the west \"Expand the forest\" button is in the picture";
    ASSERT_TRUE(run.input("mousemove " + At(button)));
    ASSERT_TRUE(press(run, "click 1", "Bought 1 piece(s) of forest in the west")) << run.output();

    // A notch out and back in over the beaver: the view reaches further west, and the ground grows there.
    const int grown = CountText(run.outputPath(), "The ground grew");
    const vec2 anchor = kWestEdgeView.toScreen(vec2(-350.0f, -300.0f));
    ASSERT_TRUE(run.onWorld(anchor));
    ASSERT_TRUE(run.input("mousemove " + At(anchor)));
    ASSERT_TRUE(run.input("click 5"));
    ASSERT_TRUE(WaitForCount(run.outputPath(), "The ground grew", grown + 1, 60s)) << run.output();
    ASSERT_TRUE(run.input("click 4"));
    ASSERT_TRUE(run.input("mousemove 640 60"));
    ASSERT_TRUE(run.waitForPlayedSeconds(1));

    const Picture after = run.shoot(PicturePath(_folder, "west_edge_after.png"));
    for (const StandingAnimal& animal : kStanding) {
        SCOPED_TRACE(animal.name);
        const FurSeen was = FurOf(standing, animal.x);
        const FurSeen is = FurOf(after, animal.x);
        EXPECT_GT(is.count, was.count / 2) << "still in the picture where it stood";
        EXPECT_LT(glm::length(is.middle - was.middle), 12.0f);
    }
    std::vector<vec2> afterwards;
    pressEach(after, afterwards);
    if (HasFatalFailure()) return;
    for (std::size_t i = 0; i < afterwards.size(); ++i)
        EXPECT_NEAR(afterwards[i].x, before[i].x, 15.0f)
            << kStanding[i].name << " was pressed at the same world x";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
