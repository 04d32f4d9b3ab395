// A player's free-play forest holding one of the largest trees the game's rules grow (a spruce whose
// roots reach 24 groundwater pockets, grown two years through the game's own step) is opened in the
// real game, saved with Ctrl+S, and the game is closed and opened again: the forest comes back from its
// save with the tree, branch for branch and root for root, and no file is set aside as unreadable.
// Pictures of the tree before the save and after the reopening are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "GameWindowTest.h"
#include "ScreenshotWindow.h"
#include "entities/trees/GiantTrees.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Testing::CountText;
using Testing::WaitUntil;

// The branches and roots of the world's first spruce, e.g. "837+1682"; empty when it holds none.
std::string GiantCounts(TreeGameState& state) {
    for (const Tree& tree : AllTrees(state.world))
        if (tree.treeEntityType == EntityType::Spruce)
            return std::to_string(tree.treeBranches.size()) + "+" + std::to_string(tree.rootBranches.size());
    return {};
}

class GiantTreeProcessTest : public Testing::GameWindowTest {};

TEST_F(GiantTreeProcessTest, AForestWithAGiantTreeComesBackFromItsSaveAfterTheGameIsClosed) {
    fs::create_directories(_forests);
    writeSettings(R"("hasShownGroundwaterInfo": true)");
    const std::string save = _forests + "Old giant.zip";
    std::string grownCounts;
    size_t grownBranches = 0, grownRoots = 0;
    {
        testing::TreeTestWorld world;
        world.flatGround(0.0f, -8000.0f, 8000.0f);
        testing::PlantGiantTree(world, 0.0f);
        world.runYears(2.0f);
        grownCounts = GiantCounts(world.game());
        grownBranches = world.tree(EntityType::Spruce, 0).treeBranches.size();
        grownRoots = world.tree(EntityType::Spruce, 0).rootBranches.size();
        // The forest bought as far as the tree's crown reaches, and the view over the whole tree, zoomed out
        // as far as the wheel goes.
        world.game().world.unlockedChunksWest = 8;
        world.game().world.unlockedChunksEast = 8;
        world.game().world.cameraCenter = vec2(0.0f, -3500.0f);
        world.game().world.rawCameraScale = 1.0f / 16.0f;
        world.game().world.targetT = world.game().world.t;
        ASSERT_EQ(SaveWorldToFile(save, world.game()), "");
    }

    {
        Testing::GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Old giant"}});
        ASSERT_EQ(run.problem(), "");
        ASSERT_TRUE(run.waitForPlay()) << run.output();
        EXPECT_EQ(CountText(run.outputPath(), "cannot be read"), 0) << run.output();
        run.shoot(picture("giant_tree_opened.png"));
        const auto before = fs::last_write_time(save);
        ASSERT_TRUE(Testing::HoldKeyUntil(run.display(), run.outputPath(), "ctrl+s", "Saving the game manually", 60s))
            << run.output();
        ASSERT_TRUE(WaitUntil([&] { return fs::last_write_time(save) != before; }, 120s)) << "the save was written";
        run.game().signal(SIGTERM);
        EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    }

    Testing::GameOnOwnDisplay reopened(_home, {{"WILDMERE_START_LEVEL", "Old giant"}});
    ASSERT_EQ(reopened.problem(), "");
    ASSERT_TRUE(reopened.waitForPlay()) << reopened.output();
    EXPECT_EQ(CountText(reopened.outputPath(), "cannot be read"), 0) << reopened.output();
    EXPECT_EQ(CountText(reopened.outputPath(), "Starting level with identifier: Old giant, is started: 1"), 1);
    const Testing::Picture reopenedShot = reopened.shoot(picture("giant_tree_reopened.png"));
    EXPECT_FALSE(reopenedShot.empty());
    reopened.game().signal(SIGTERM);
    EXPECT_EQ(reopened.game().waitForExit(60s), 0) << reopened.output();

    // What the game wrote last holds the tree, grown on a little while the game ran, and nothing was set
    // aside as unreadable.
    testing::TreeTestWorld read;
    ASSERT_EQ(LoadWorldFromFile(save, read.game()), "");
    const Tree& giant = read.tree(EntityType::Spruce, 0);
    EXPECT_GE(giant.treeBranches.size() + giant.rootBranches.size(), 2000) << GiantCounts(read.game())
                                                                             << " grown " << grownCounts;
    // The tree as saved, not a part of it: its roots only grow on, and at the turn of its third year, where
    // the game opens it, the spruce sheds its shaded branches, about a third of them (as it does run on
    // without a save), never half.
    EXPECT_GE(giant.rootBranches.size(), grownRoots) << GiantCounts(read.game()) << " grown " << grownCounts;
    EXPECT_GE(giant.treeBranches.size() * 2, grownBranches)
        << GiantCounts(read.game()) << " grown " << grownCounts;
    EXPECT_EQ(giant.groundwaterCount, testing::kGiantTreePockets);
    for (const fs::directory_entry& entry : fs::directory_iterator(_forests))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

} // namespace
} // namespace Process
