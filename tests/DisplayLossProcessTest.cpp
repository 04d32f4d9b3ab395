// The real game loses its display while it plays a forest at speed: the virtual display's server is
// killed under it. The game must end on its own within a generous deadline, saying why, with the forest
// saved as on any closing and the save before it kept as the backup. Before, the X library's own
// ending waited forever for the render thread, which sat inside the same library.
#include "GameProcess.h"
#include "GameWindowTest.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/trees/TreeTestWorld.h"
#include "serialization/SafeFileWriter.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

class DisplayLossProcessTest : public GameWindowTest {};

TEST_F(DisplayLossProcessTest, TheGameEndsAndKeepsTheForestWhenItsDisplayGoes) {
    // The player's forest "Grove", as saved before this run: twelve young trees.
    const std::string save = _forests + "Grove.zip";
    {
        testing::TreeTestWorld world;
        world.plantMixedForest(12, 150.0f);
        world.game().world.cameraCenter = vec2(800.0f, -300.0f);
        world.run(60);
        fs::create_directories(_forests);
        ASSERT_EQ(SaveWorldToFile(save, world.game()), "");
    }
    const std::string before = ReadTextFile(save);
    ASSERT_FALSE(before.empty());

    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Grove"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay());
    // Steps and frames both busy: the display goes while either thread may be inside the X library.
    ASSERT_TRUE(HoldKeyUntil(run.display(), run.outputPath(), "4", "Speed 18: effective speed", 120s))
        << LastLines(run.outputPath());

    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.killDisplay());
    // A game that hangs fails here, and is killed when `run` goes.
    const int status = run.game().waitForExit(30s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    ASSERT_NE(status, -1) << "the game still ran 30 s after its display was killed; its last lines:\n"
                          << LastLines(run.outputPath());
    RecordProperty("seconds_to_end", std::to_string(seconds));
    EXPECT_EQ(status, 1) << "a lost display is an error, not a crash (128 + signal) nor a quit; "
                         << LastLines(run.outputPath());
    const std::string log = run.output();
    EXPECT_NE(log.find("Display lost: "), std::string::npos) << LastLines(run.outputPath());
    EXPECT_NE(log.find("Saved the game before closing: " + save), std::string::npos)
        << LastLines(run.outputPath());
    for (const char* fault : {"had not closed", "Encountered uncaught"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << LastLines(run.outputPath());

    // The forest saved on the way out loads, holds the steps played after the start, and the save it
    // replaced is its backup, byte for byte.
    testing::TreeTestWorld saved;
    ASSERT_EQ(LoadWorldFromFile(save, saved.game()), "");
    EXPECT_GT(saved.game().world.frameNumber, 60u);
    EXPECT_GT(saved.count(EntityType::Birch), 0);
    EXPECT_EQ(ReadTextFile(save + std::string(kBackupFileSuffix)), before);
}

} // namespace
} // namespace Process
