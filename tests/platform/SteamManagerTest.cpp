#include "platform/SteamManager.h"

#include "TempFolder.h"
#include "base/Logging.h"
#include "platform/RecordingPlatformClient.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(SteamManager, WithoutThePlatformSetUpReportsZeroAndEveryCallDoesNothing) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "logs.txt";
    SetupLogging(logPath);
    SteamManager steam;
    EXPECT_FALSE(steam.setup());
    steam.runCallbacks();
    steam.setAchievement(11);
    steam.setCampaignLevelCompleteAchievement("level_old_grove");
    DumpLogBacktrace();
    ShutdownLogging();

    const std::string text = Testing::ReadTextFile(logPath);
    EXPECT_NE(text.find("[info] [SteamManager.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("steam init result: 0"), std::string::npos) << text;
    EXPECT_NE(text.find("setCampaignLevelCompleteAchievement: level_old_grove"), std::string::npos) << text;
    EXPECT_NE(
        text.find("Unable to setCampaignLevelCompleteAchievement since g_SteamAchievements not initialized"),
        std::string::npos)
        << text;
}

TEST(SteamManager, TalksToThePlatformOnlyOnceItHasInitialised) {
    auto failing = std::make_unique<Testing::RecordingPlatformClient>();
    failing->initResult = 1;
    Testing::RecordingPlatformClient* failed = failing.get();
    SteamManager absent(std::move(failing));
    EXPECT_FALSE(absent.setup());
    absent.runCallbacks();
    absent.setAchievement(0);
    EXPECT_EQ(failed->calls, std::vector<std::string>{"init"});

    auto working = std::make_unique<Testing::RecordingPlatformClient>();
    Testing::RecordingPlatformClient* client = working.get();
    SteamManager present(std::move(working));
    EXPECT_TRUE(present.setup());
    EXPECT_TRUE(present.initialized());
    present.runCallbacks();
    EXPECT_EQ(client->calls, (std::vector<std::string>{"init", "runCallbacks"}));
}

} // namespace
} // namespace Process
