// The first level as a new player meets it, with the shipped values: planting the four trees the goals
// name well apart, then what the deer and the hares need, buying them as the points allow and clicking
// the seeds that ripen, wins the level well within ten minutes of play at speed 3 (1,800 seconds of
// world time), and the trees planted live to see it.
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "campaign/FirstLevelPlayer.h"
#include "model/Campaign.h"
#include "platform/UserFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace Process::testing {
namespace {

class FirstLevelPaceTest : public ::testing::Test {
  protected:
    Testing::TempFolder userFolder;
    std::string previousAssets = AssetFolder();

    void SetUp() override {
        SetAssetFolder(std::string(WILDMERE_SOURCE_DIR) + "/assets/");
        SetApplicationDataFolderOverride(userFolder.path());
    }
    void TearDown() override {
        SetApplicationDataFolderOverride({});
        SetAssetFolder(previousAssets);
    }
};

std::string Diary(const FirstLevelOutcome& outcome) {
    std::string text;
    for (const std::string& line : outcome.diary)
        text += line + "\n";
    return text;
}

TEST_F(FirstLevelPaceTest, ANewPlayerWinsTheFirstLevelWithinTenMinutesAtSpeedThreeAndTheTreesLive) {
    // Ten minutes of play at speed 3.
    constexpr float kTenMinutesAtSpeedThree = 600.0f * 3.0f;
    FirstLevelPlayer player;
    const FirstLevelOutcome outcome = player.play(kTenMinutesAtSpeedThree);
    // The closing note reads the times from here.
    std::printf("First level won: %d after %.0f s of world time (%.1f minutes at speed 3), %.0f s here; "
                "%d seeds clicked for %d BP, %d trees in the forest\n",
                outcome.won ? 1 : 0, outcome.worldSeconds, outcome.worldSeconds / 3.0f / 60.0f,
                outcome.wallSeconds, outcome.seedClicks, outcome.pointsFromSeeds, outcome.trees);
    ASSERT_TRUE(outcome.won) << Diary(outcome);
    EXPECT_EQ(outcome.plantedTreesAlive, 4) << Diary(outcome);
    EXPECT_GE(outcome.balancePoints, 1000);
    // The points came from the seeds, as the welcome notice tells.
    EXPECT_GT(outcome.pointsFromSeeds, 1000) << Diary(outcome);
    EXPECT_TRUE(player.state().settings.levelProgress["level_a_new_seed"].completed);
    // The second and third levels open after it.
    Campaign& campaign = player.state().campaign;
    campaign.levelByKey("level_a_new_seed")->completed = true;
    EXPECT_TRUE(campaign.levelByKey("level_hunting_grounds")->isUnlocked(campaign));
    EXPECT_TRUE(campaign.levelByKey("level_old_grove")->isUnlocked(campaign));
}

} // namespace
} // namespace Process::testing
