// A player meets the bear in the real game on a display of its own. A free-play forest is prepared with a
// tall birch (a low, short side branch and seeds on it) and two bears: one walks to and fro between its
// habitat's edges, the other stands with its back to the birch. The walking bear turns at an edge; the
// player clicks the standing one, which rears up against the trunk and rubs it: the low branch falls, the
// seeds fly, and the rub is paid and counted. The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG); pictures of the walking bears and of the rub are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "ScreenshotWindow.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/trees/Seed.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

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

std::string BearClickAt(vec2 world) {
    const vec2 s = BearScreenPoint(world);
    return "mousemove " + std::to_string(static_cast<int>(s.x)) + " " + std::to_string(static_cast<int>(s.y)) +
           " sleep 0.15 click 1";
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
    forest.standingBody = still.mesh.pose[static_cast<size_t>(still.animator._bodyCenterJointI)].position;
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

    ASSERT_TRUE(press(run, BearClickAt(forest.standingBody), "A bear rears up to rub its back on Birch"))
        << run.output();
    ASSERT_TRUE(run.waitFor("A bear rubbed Birch", 120s)) << run.output();
    const auto rubbing = [&](const Picture& picture) {
        return !picture.empty() && picture.width == standing.width && brown(picture) > 500 &&
               changed(standing, picture) > 400;
    };
    const Picture rub = run.shootUntil(PicturePath(_folder, "bear_rubs_birch.png"), rubbing, 60s);
    EXPECT_TRUE(rubbing(rub)) << "the bear, reared up against the trunk, no longer stands as it stood";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("bp gained: 100, source: Bear, activity: BackRub, target: Birch, isClick: 1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("source: Bear, activity: ReleaseSeed"), std::string::npos) << "the seeds flew";
    EXPECT_NE(log.find("1 branches broke"), std::string::npos) << "the low branch fell";
}

} // namespace
} // namespace Process
