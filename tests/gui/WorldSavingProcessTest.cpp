// A player pauses the real game with Space and leaves it standing while an autosave (every minute here)
// comes and goes: the world's clock stays stopped and the date in the corner does not move until the
// player starts it again. The game tells its speed once a second only while the world runs, so no such
// line may come while it stands. Pictures of the date before and after the save are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

// The date in the top left corner (the balance points below it are left out).
constexpr int kDateRight = 420;
constexpr int kDateBottom = 34;

int DateDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.empty()) return -1;
    int different = 0;
    for (int y = 0; y < kDateBottom; ++y)
        for (int x = 0; x < kDateRight; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.rgb[at + c] - b.rgb[at + c]) > 8) {
                    ++different;
                    break;
                }
        }
    return different;
}

class PausedAutosaveProcessTest : public AnimalPanelProcessTest {};

TEST_F(PausedAutosaveProcessTest, AnAutosaveWhileThePlayerPausedLeavesTheClockStopped) {
    std::ofstream(_home + "Oakhaven/Wildmere/user_settings.json")
        << R"({"settings": {"hasShownBalancePointsInfo": true, "hasShownPlantsAndAnimalsMenuInfo": true,)"
        << R"( "hasShownToolsMenuInfo": true, "autoSaveIntervalInMinutes": 1}})";
    const std::string save = _forests + "Standing.zip";
    {
        testing::MammalTestWorld world;
        world.scriptedMeadow(0.0f, vec2(0.0f, -300.0f), 0.5f, 5000);
        world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
        fs::create_directories(_forests);
        ASSERT_EQ(SaveWorldToFile(save, world.game()), "");
    }
    const auto savedAt = fs::last_write_time(save);
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Standing"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    // The first step scheduled the autosave a minute ahead; the player pauses well before it.
    ASSERT_TRUE(run.pause());
    ASSERT_EQ(CountText(run.outputPath(), "Auto-saving the game"), 0) << "paused before the autosave";
    const int speedLines = CountText(run.outputPath(), ": effective speed");
    const Picture before = run.shoot(PicturePath(_folder, "paused_before_autosave.png"));

    ASSERT_TRUE(run.waitFor("Auto-saving the game", 300s)) << run.output();
    // Written once the forest's file is replaced; the frames after it are the ones that restarted the
    // clock (the first frame after the save ends), and a running clock is told within a second.
    ASSERT_TRUE(WaitUntil([&] { return fs::last_write_time(save) != savedAt; }, 120s))
        << "the save was written";
    ASSERT_TRUE(WaitForFrames(run.outputPath(), 80)) << run.output();
    const Picture after = run.shoot(PicturePath(_folder, "paused_after_autosave.png"));
    EXPECT_EQ(CountText(run.outputPath(), ": effective speed"), speedLines) << "the clock stayed stopped";
    EXPECT_EQ(CountText(run.outputPath(), "Game resumed"), 0);
    EXPECT_EQ(DateDifference(before, after), 0) << "the date did not move";

    // Space starts it again, and the date moves on.
    ASSERT_TRUE(run.resume());
    ASSERT_TRUE(run.waitForPlayedSeconds(3)) << run.output();
    const Picture later = run.shoot(PicturePath(_folder, "resumed_after_autosave.png"));
    EXPECT_GT(DateDifference(before, later), 0) << "the date moves on once the player resumes";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
