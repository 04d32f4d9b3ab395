// First-time notices: a kind's notice shows only while the text table has its text, in the language
// shown or in English, and follows every later load of the table and switch of language.
#include "TestWorld.h"

#include "TreeGameState.h"
#include "entities/interface/InfoPopup.h"
#include "model/Reproduction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process::testing {
namespace {

const std::string kHeader = "key\tComment\ten\tzh\tsv\tja\tfr\tde\tru\tes\tpt\n";

std::string Row(const std::string& key, const std::string& en, const std::string& sv = "") {
    return key + "\t\t" + en + "\t\t" + sv + "\t\t\t\t\t\t\n";
}

TEST(FirstTimeNotices, ShowOnceTheirTextIsThereAndFollowTheTableAndTheLanguage) {
    TestWorld world;
    world.plant(EntityType::Birch, vec2(0.0f));
    TreeGameState& game = world.game();
    game.settings.shownEntityPopups.clear();
    game.settings.shownAttributePopups.clear();
    const auto noticesOnTheBirch = [&] {
        ShowFirstTimeNotices(game);
        std::vector<std::string> keys;
        EntityVectorV2& popups = world.container(EntityType::InfoPopup);
        for (int i = 0; i < popups.size(); ++i)
            if (popups.at<InfoPopup>(i).targetType == EntityType::Birch)
                keys.push_back(popups.at<InfoPopup>(i).textKey);
        return keys;
    };
    using Keys = std::vector<std::string>;

    game.localization.setupFromText(kHeader + Row("Birch_info", "", "En björk"));
    EXPECT_EQ(noticesOnTheBirch(), Keys{}) << "a text only in a language not shown";
    game.localization.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_EQ(noticesOnTheBirch(), Keys{"Birch_info"});
    EXPECT_EQ(noticesOnTheBirch(), Keys{"Birch_info"}) << "shown once";
    game.localization.setupFromText(kHeader + Row("Tree_info_first", "Trees"));
    EXPECT_EQ(noticesOnTheBirch(), (Keys{"Birch_info", "Tree_info_first"}));
}

} // namespace
} // namespace Process::testing
