// A saved free-play forest opened by name from the start (as the measurements over a grown forest do),
// played at speed 18 from the keyboard, with the speed the player really gets written to the log once a
// second.
#include "GameProcess.h"
#include "GameWindowTest.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/trees/TreeTestWorld.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

class GameSpeedProcessTest : public GameWindowTest {};

TEST_F(GameSpeedProcessTest, ASavedForestOpensByNameAndLogsItsSpeedAt18) {
    // Twelve young trees, one of each species, saved as the player's forest "Grove".
    {
        testing::TreeTestWorld world;
        world.plantMixedForest(12, 150.0f);
        world.game().world.cameraCenter = vec2(800.0f, -300.0f);
        world.run(60);
        fs::create_directories(_forests);
        ASSERT_EQ(SaveWorldToFile(_forests + "Grove.zip", world.game()), "");
    }
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Grove"}});
    ASSERT_EQ(run.problem(), "");
    const std::string& output = run.outputPath();
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Grove, is started: 1", 120s)) << run.output();
    // Without a window manager the window gets the keyboard only when given the focus (HoldKey gives it).
    ASSERT_TRUE(HoldKeyUntil(run.display(), output, "4", "Speed 18: effective speed", 120s)) << run.output();
    // At speed 18 the world's clock moves on: a second of play that ran steps. How fast it ran is the
    // benchmarks' business (a loaded machine may give a fraction of the chosen speed).
    const std::regex second("Speed 18: effective speed ([0-9.]+), slow-down speed ([0-9.]+), "
                            "[0-9.]+ frames a second, ([0-9]+) steps in ([0-9]+) frames");
    double effective = 0.0;
    int frames = 0;
    const auto steppedSecond = [&] {
        const std::string log = run.output();
        for (auto it = std::sregex_iterator(log.begin(), log.end(), second); it != std::sregex_iterator();
             ++it)
            if (std::stoi((*it)[3]) > 0) {
                effective = std::stod((*it)[1]);
                frames = std::stoi((*it)[4]);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(WaitUntil(steppedSecond, 120s))
        << "no second at speed 18 ran a step; the game's last lines:\n"
        << LastLines(output);
    // The figures of that second agree with each other: the world's time moved and frames were drawn.
    EXPECT_GT(effective, 0.0);
    EXPECT_GT(frames, 0);
    ShootDisplay(run.display(), PicturePath(_folder, "speed_18_grove.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(run.output().find("cannot be read"), std::string::npos) << "the save is opened, not replaced";
}

// A name the forest list could not show, or a forest without a save, starts nothing.
TEST_F(GameSpeedProcessTest, AStartNameThatIsNoLevelNorSavedForestIsRefused) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "../campaign/level_a_new_seed"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor(
        "There is no campaign level or saved free-play forest '../campaign/level_a_new_seed'", 120s))
        << run.output();
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(run.output().find("Starting level with identifier"), std::string::npos) << run.output();
}

} // namespace
} // namespace Process
