// A player meets the bear in the real game on a display of its own. A free-play forest is prepared with a
// tall birch (a low, short side branch and seeds on it) and two bears: one walks to and fro between its
// habitat's edges, the other stands with its back to the birch. The walking bear turns at an edge; the
// player clicks the standing one, which rears up against the trunk and rubs it: the low branch falls, the
// seeds fly, and the rub is paid and counted. The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG); pictures of the walking bears and of the rub are kept for a look
// (WILDMERE_TEST_PICTURES).
//
// A second forest has no bear yet: a grove of tall young birches stands close together over the whole view,
// and what a bear needs (ant hills, blueberries, a moose, fish in a pond, bee hives) lies west of it. The
// player buys a bear in the animal panel; it comes down in the middle of the view and walks. A bear does
// not walk to a tree: clicked, it rubs its back on a tree whose foot stands where its back is, or else
// leaves a dropping. In this grove one always stands there, so the clicked bear rears up and rubs.
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "ScreenshotWindow.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/invertebrates/BeeHive.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Seed.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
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

const ScriptedView kBearView{vec2(0.0f, -380.0f), 0.7f};
// The walking bear keeps to the west; the standing one waits beyond the east edge, out of its way.
constexpr float kBearWestEdge = -750.0f;
constexpr float kBearEastEdge = 50.0f;
constexpr float kBearStemHeight = 900.0f;

vec2 BearScreenPoint(vec2 world) {
    return kBearView.toScreen(world);
}

// Where the player and the picture look: the standing bear's body and the birch's foot.
struct BearForest {
    vec2 standingBody;
    float trunkX = 0.0f;
};

// A birch with a tall stem, branches up it and a low short one, seeds on them.
void GrowRubbedBirch(testing::MammalTestWorld& world, float x) {
    Tree& tree = world.plant(T::Birch, vec2(x, 0.0f));
    using W = testing::MammalTestWorld;
    W::SetPath(tree.treeBranches[0], {vec2(x, 0.0f), vec2(x + 10.0f, -0.5f * kBearStemHeight),
                                      vec2(x - 5.0f, -kBearStemHeight)});
    tree.treeBranches[0].widthToLength = 50.0f / kBearStemHeight;
    struct Side {
        float offset;
        float reach;
        float rise;
    };
    for (const Side side : {Side{140.0f, 220.0f, -40.0f}, Side{380.0f, -320.0f, -120.0f},
                            Side{520.0f, 300.0f, -140.0f}, Side{680.0f, -220.0f, -120.0f}}) {
        const float y = -side.offset;
        W::AddBranch(tree, tree.treeBranches, 0,
                     {vec2(x, y), vec2(x + 0.5f * side.reach, y + 0.4f * side.rise), vec2(x + side.reach, y + side.rise)});
        Branch& added = tree.treeBranches[tree.treeBranches.size() - 1];
        added.parentOffset = side.offset;
        added.widthToLength = 0.05f;
    }
    W::Refresh(tree.treeBranches);
    tree.autoBuildPath = false;
    for (Branch& branch : tree.treeBranches.entities()) {
        branch.autoBuildPath = false;
        branch.isImmuneToBreaking = true;
    }
    // Seeds hang along every side branch.
    EntityVectorV2& seeds = world.container(T::Seed);
    for (int32_t index = 1; index < tree.treeBranches.size(); ++index) {
        for (const float along : {60.0f, 140.0f}) {
            Seed& seed = seeds.addEntity<Seed>();
            const uint64_t id = seeds.lastEntityId();
            Branch& branch = tree.treeBranches[index];
            seed.treeId = tree.treeId;
            seed.treeEntityType = tree.treeEntityType;
            seed.branchId = tree.treeBranches.idOfEntityAtIndex(index);
            seed.branchOffset = along;
            seed.position = branch.targetPath.pointAtDistance(along);
            seed.randomSeed = 4321.0f;
            branch.seedIds.push_back(id);
        }
    }
}

BearForest MakeBearForest(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kBearView.camera, kBearView.scale, 20000);
    EntityInfo& bears = world.infoOf(T::Bear);
    bears.dynamicInfo.habitatEdgeWest = kBearWestEdge;
    bears.dynamicInfo.habitatEdgeEast = kBearEastEdge;
    bears.dynamicInfo.unlockedCount = 2;
    world.put<Bear>(T::Bear, -500.0f, 1.0f);
    Bear& standing = world.put<Bear>(T::Bear, 450.0f, -1.0f);
    standing.animator.speed = 0.0f; // it waits for the player with its back to the birch
    BearForest forest;
    forest.trunkX = standing.animator.backTargetPosition(standing.mesh, standing.scale).x;
    GrowRubbedBirch(world, forest.trunkX);
    world.run(2);
    const Bear& still = world.container(T::Bear).at<Bear>(1);
    forest.standingBody = still.mesh.posedPosition(still.animator._bodyCenterJointI);
    state.world.cameraCenter = kBearView.camera;
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(SaveWorldToFile(path, state), "");
    return forest;
}

class BearProcessTest : public AnimalPanelProcessTest {};

TEST_F(BearProcessTest, ABearWalksAndTurnsAndAClickedBearRearsUpAndRubsItsBackOnABirch) {
    const BearForest forest = MakeBearForest(_forests + "Bears.zip");
    if (HasFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Bears"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Bears", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    ASSERT_TRUE(run.waitFor("Bear turned at the east edge", 240s)) << run.output();
    ShootDisplay(run.display(), PicturePath(_folder, "bears_walk.png"));

    // The standing bear and the trunk behind it, on the screen: the rub changes the bear's pose there.
    const vec2 body = BearScreenPoint(forest.standingBody);
    const vec2 trunk = BearScreenPoint(vec2(forest.trunkX, 0.0f));
    const int x0 = static_cast<int>(body.x) - 130;
    const int x1 = static_cast<int>(trunk.x) + 20;
    const int y0 = static_cast<int>(body.y) - 130;
    const int y1 = static_cast<int>(trunk.y);
    const auto brown = [&](const Picture& picture) {
        return PixelsIn(picture, x0, y0, x1, y1, [](const unsigned char* p) {
            return p[0] > p[2] + 25 && p[0] < 170 && p[1] < 130; // the bear's coat
        });
    };
    const auto changed = [&](const Picture& a, const Picture& b) {
        int differ = 0;
        for (int y = std::max(0, y0); y < std::min(y1, a.height); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, a.width); ++x)
                if (std::abs(int(a.at(x, y)[0]) - int(b.at(x, y)[0])) > 30) ++differ;
        return differ;
    };
    const Picture standing = ShootDisplay(run.display(), PicturePath(_folder, "bear_before_rub.png"));
    ASSERT_GT(brown(standing), 500) << "the standing bear is drawn where the test looks";

    // Pressed well inside its coat, where the picture shows it standing.
    const std::string rears = "A bear rears up to rub its back on Birch";
    const ColourSquare coat = LargestColourSquare(standing, x0, y0, x1, y1, [](const unsigned char* p) {
        return p[0] > p[2] + 25 && p[0] < 170 && p[1] < 130;
    });
    ASSERT_GE(coat.side, 10) << "the standing bear shows";
    ASSERT_TRUE(run.pressOnWorld(coat.middle, "Bear"));
    ASSERT_TRUE(run.waitFor(rears, 60s)) << run.output();
    const auto rubbing = [&](const Picture& picture) {
        return !picture.empty() && picture.width == standing.width && brown(picture) > 500 &&
               changed(standing, picture) > 400;
    };
    // Rearing up, rubbing and coming down take a few seconds of the world's time: the bear is pictured
    // with the world's clock stopped (see shootMoment), so a slow machine's pictures cannot all come after.
    const Picture rub = run.shootMoment(
        PicturePath(_folder, "bear_rubs_birch.png"),
        [&] { return CountText(run.outputPath(), rears) > 0 ? 1 : -1; }, rubbing, 60.0);
    EXPECT_TRUE(rubbing(rub)) << "the bear, reared up against the trunk, no longer stands as it stood";
    ASSERT_TRUE(run.waitFor("A bear rubbed Birch", 120s)) << run.output();

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("bp gained: 100, source: Bear, activity: BackRub, target: Birch, isClick: 1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("source: Bear, activity: ReleaseSeed"), std::string::npos) << "the seeds flew";
    EXPECT_NE(log.find("1 branches broke"), std::string::npos) << "the low branch fell";
}

// ----- A bear bought in the panel

const ScriptedView kGroveView{vec2(-100.0f, -300.0f), 0.7f};
constexpr float kGroveWest = -950.0f; // the grove runs from here to the forest's eastern end
constexpr float kGroveSpacing = 36.0f;

void MakeBirchGrove(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kGroveView.camera, kGroveView.scale, 20000);
    // Level ground with a pond 100 deep far west, between x = -2400 and -1800.
    std::vector<float> heights;
    for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
        heights.push_back(x > -2400.0f && x < -1800.0f ? 100.0f : 0.0f);
    world.setProfile(-4000.0f, heights);
    world.normalSoil();
    world.addWater(-2400.0f, -1800.0f, 0.0f, 100.0f);
    state.world.unlockedChunksWest = 3;
    state.world.unlockedChunksEast = 1;
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    for (int v = ToInt(T::Birch); v <= ToInt(T::MountainBirch); ++v) {
        world.species(ToEntityType(v)).info.dynamicInfo.habitatEdgeWest = west;
        world.species(ToEntityType(v)).info.dynamicInfo.habitatEdgeEast = east;
    }
    // Stems 600 tall, 36 apart: wherever a bear stands in the grove, a foot lies within reach of its back
    // (half the foot's width and 20 more on either side), however thin the stems grow.
    for (float x = kGroveWest; x < east; x += kGroveSpacing) {
        Tree& tree = world.plant(T::Birch, vec2(x, 0.0f));
        testing::MammalTestWorld::SetPath(tree.treeBranches[0], {vec2(x, 0.0f), vec2(x, -300.0f), vec2(x, -600.0f)});
        tree.treeBranches[0].widthToLength = 40.0f / 600.0f;
        tree.autoBuildPath = false;
        for (Branch& branch : tree.treeBranches.entities())
            branch.autoBuildPath = false;
    }
    // What a bear needs, west of the view.
    for (const T kind : {T::AntHill, T::BlueberryBush, T::BeeHive, T::Moose, T::Stickleback}) {
        world.infoOf(kind).dynamicInfo.habitatEdgeWest = west;
        world.infoOf(kind).dynamicInfo.habitatEdgeEast = -1300.0f;
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(world.spawnOnGround(T::AntHill, -1700.0f + 250.0f * static_cast<float>(i))) << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(world.spawnOnGround(T::BlueberryBush, -1780.0f + 30.0f * static_cast<float>(i))) << i;
    world.infoOf(T::BeeHive).dynamicInfo.habitatEdgeEast = kGroveWest + 1.0f;
    for (int i = 0; i < 2; ++i) {
        state.world.cameraCenter = vec2(kGroveWest, 0.0f);
        EXPECT_TRUE(BeeHive::Spawn(state, true, vec2(0.0f), 0.0f)) << i;
    }
    world.put<Moose>(T::Moose, -1500.0f, -1.0f);
    const uint64_t pond = world.container(T::WaterBody).idOfEntityAtIndex(0);
    for (int i = 0; i < 10; ++i) {
        Stickleback& fish = world.container(T::Stickleback).addEntity<Stickleback>();
        fish.position = fish.lastPos = vec2(-2300.0f + 50.0f * static_cast<float>(i), 50.0f);
        fish.waterBodyId = pond;
        fish.fitBounds(Stickleback::Model());
    }
    for (const T kind : {T::AntHill, T::BlueberryBush, T::BeeHive, T::Moose, T::Stickleback})
        world.infoOf(kind).dynamicInfo.unlockedCount = world.count(kind);
    world.run(2);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    // What the animal list sees of a bear not yet bought: the whole forest as its habitat.
    EntityInfo& bears = world.infoOf(T::Bear);
    bears.dynamicInfo.habitatEdgeWest = west;
    bears.dynamicInfo.habitatEdgeEast = east;
    EXPECT_TRUE(state.habitatSupports(bears, 1)) << "the forest feeds a bear";
    state.world.cameraCenter = kGroveView.camera;
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(SaveWorldToFile(path, state), "");
}

// The bear's dark brown coat near (95, 60, 35), not the ant hills' lighter (150, 110, 75).
bool BearCoat(const unsigned char* p) {
    return p[0] > 70 && p[0] < 135 && p[1] < 95 && p[0] > p[2] + 40;
}

TEST_F(BearProcessTest, ABearBoughtInThePanelRubsItsBackOnTheBirchBehindItWhenClicked) {
    MakeBirchGrove(_forests + "Grove.zip");
    if (HasFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Grove"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Grove", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    ASSERT_TRUE(buy(run, "bear", "Bear")) << run.output();
    const std::string cameIn = "A bear came in at (";
    ASSERT_TRUE(run.waitFor(cameIn, 60s)) << run.output();
    {
        const std::string log = run.output();
        const float x = std::stof(log.substr(log.find(cameIn) + cameIn.size()));
        EXPECT_NEAR(x, kGroveView.camera.x, 150.0f) << "the bought bear came down in the middle of the view";
    }

    // The bear walks through the grove (and out of the view and back, on a slow machine).
    const int groundY = static_cast<int>(kGroveView.toScreen(vec2(0.0f, 0.0f)).y);
    const int top = groundY - 200;
    const auto coat = [&](const Picture& p) { return PixelsIn(p, 80, top, 1280, groundY - 2, BearCoat); };
    const auto seen = [&](const Picture& p) { return coat(p) > 400; };
    const std::string rears = "A bear rears up to rub its back on Birch";
    bool reared = false;
    // The walking bear is clicked with the world's clock stopped, where a picture of the still world shows
    // it: a click aimed at a moving bear could come after it walked on. A click that meets no trunk behind
    // its back is a dropping, and the bear walks on to the next try.
    for (int attempt = 0; attempt < 16 && !reared; ++attempt) {
        const Picture walking = run.shootUntil(PicturePath(_folder, "bought_bear_walks.png"), seen, 180s);
        ASSERT_TRUE(seen(walking)) << "the bought bear walks in the view";
        ASSERT_TRUE(run.pause());
        const Picture still = ShootDisplay(run.display(), PicturePath(_folder, "bought_bear_walks.png"));
        if (seen(still)) {
            const int before = CountText(run.outputPath(), rears);
            ASSERT_TRUE(run.pressOnWorld(
                LargestColourSquare(still, 80, top, still.width, groundY - 2, BearCoat).middle, "Bear"));
            reared = CountText(run.outputPath(), rears) > before;
            ASSERT_TRUE(run.input("mousemove 640 60"));
        }
        ASSERT_TRUE(run.resume());
        if (!reared) ASSERT_TRUE(run.waitForPlayedSeconds(1));
    }
    ASSERT_TRUE(reared) << run.output();
    ASSERT_TRUE(run.waitFor("A bear rubbed Birch", 120s)) << run.output();
    const Picture rub = run.shootUntil(PicturePath(_folder, "bought_bear_rubs.png"),
                                       [&](const Picture& p) { return coat(p) > 400; });
    EXPECT_GT(coat(rub), 400) << "the bear rubs in the view";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Bear in the forest"), 1);
}

} // namespace
} // namespace Process
