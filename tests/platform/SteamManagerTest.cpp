/*
 * Drives a SteamManager through its public calls and judges it by what comes out: the log when it
 * has no client, and the recorded call list when it has one. setup() starts the client, installs
 * the handlers and asks for the statistics; runCallbacks() then delivers the queued answers, and
 * achievements go out once the right answer has arrived. The manager owns its client, so a test
 * that inspects it takes a raw pointer before the move, good only while that manager lives.
 */
#include "platform/SteamManager.h"

#include "TempFolder.h"
#include "TestFiles.h"
#include "base/Logging.h"
#include "model/Achievement.h"
#include "platform/RecordingPlatformClient.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(SteamManager, WithoutThePlatformSetUpReportsZeroAndEveryCallDoesNothing) {
    const Testing::TempFolder folder;
    const std::string logPath = folder / "logs.txt";
    // Logging starts before the manager is made, and the file is read only after
    // ShutdownLogging().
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
    // Zero from init() means success, so 1 makes setup() fail. After that the call list must stay
    // at "init" alone: no handlers, no callbacks, no achievement.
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
    // The order counts: the handlers are in place before the statistics are requested, so an
    // answer has somewhere to go.
    EXPECT_EQ(client->calls,
              (std::vector<std::string>{"init", "setHandlers", "requestCurrentStats", "runCallbacks"}));
}

TEST(SteamManager, AchievementsAreSentOnlyOnceTheUserStatisticsHaveArrived) {
    auto owned = std::make_unique<Testing::RecordingPlatformClient>();
    Testing::RecordingPlatformClient* client = owned.get();
    SteamManager steam(std::move(owned));
    ASSERT_TRUE(steam.setup());
    // Drops the calls made by setup(), so the empty list below speaks for setAchievement() alone.
    client->calls.clear();
    steam.setAchievement(ACH_TREE_HEIGHT_20);
    EXPECT_TRUE(client->calls.empty());

    // Another game's answer is ignored; ours makes the statistics ready.
    client->pendingAnswers.push_back([](PlatformHandlers& h) { h.userStatsReceived(7, kPlatformResultOk); });
    // Both answers are delivered in order by one runCallbacks(). The first carries app id 7 with
    // an OK result, so its id is the reason to ignore it; the second carries the client's own id,
    // 480 by default.
    client->pendingAnswers.push_back([&](PlatformHandlers& h) { h.userStatsReceived(client->gameAppId, 1); });
    steam.runCallbacks();
    ASSERT_TRUE(steam.achievements()->statsReady());
    EXPECT_EQ(steam.achievements()->name(ACH_TREE_HEIGHT_20), "name of ACH_TREE_HEIGHT_20");
    client->calls.clear();
    steam.setAchievement(ACH_TREE_HEIGHT_20);
    steam.setCampaignLevelCompleteAchievement("level_golden_meadow");
    steam.setCampaignLevelCompleteAchievement("freeplay");
    // Each achievement is followed by its own storeStats, and "freeplay", which is no campaign
    // level, adds no call.
    EXPECT_EQ(client->calls,
              (std::vector<std::string>{"setAchievement ACH_TREE_HEIGHT_20", "storeStats",
                                        "setAchievement ACH_LEVEL_GOLDEN_MEADOW", "storeStats"}));
}

TEST(SteamManager, ThePlatformLanguageMapsToAnInterfaceLanguage) {
    struct Case {
        const char* name;
        Language expected;
    };
    for (const Case& c : {Case{"latam", Language::Spanish}, Case{"brazilian", Language::Portuguese},
                          Case{"schinese", Language::ChineseSimplified}, Case{"klingon", Language::Count}}) {
        // The language is set before the client is handed over. An unknown name such as "klingon"
        // gives Language::Count, the same answer as a manager without a client.
        auto owned = std::make_unique<Testing::RecordingPlatformClient>();
        owned->language = c.name;
        SteamManager steam(std::move(owned));
        steam.setup();
        EXPECT_EQ(steam.currentLanguage(), c.expected) << c.name;
    }
    SteamManager absent;
    EXPECT_EQ(absent.currentLanguage(), Language::Count);
}

} // namespace
} // namespace Process
