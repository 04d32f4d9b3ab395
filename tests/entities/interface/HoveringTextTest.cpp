#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"

#include "HeadlessDriver.h"
#include "TreeGameState.h"

#include <gtest/gtest.h>

#include <string>

namespace Process {
namespace {

TEST(HoveringTextTest, ATextKeepsItsAlphaForSeventyPercentOfItsLifeThenFadesOut) {
    struct Case {
        float now, fade;
    };
    for (const Case& c :
         {Case{0.0f, 1.0f}, Case{1.05f, 1.0f}, Case{1.275f, 0.5f}, Case{1.5f, 0.0f}, Case{9.0f, 0.0f}})
        EXPECT_NEAR(HoveringTextFade(HoveringTextProgress(c.now, 0.0f, 1.5f)), c.fade, 1e-4f) << c.now;
}

TEST(HoveringTextTest, GainedPointsShowOnlyOnScreenAndWhileSuchTextsAreWanted) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.viewSize = vec2(800.0f, 600.0f);
    EntityVectorV2& texts = state.world.entities[ToInt(EntityType::HoveringText)];
    const int before = texts.size();
    const vec2 onScreen = state.screenToWorld(vec2(400.0f, 300.0f));
    ShowBalancePointsGained(state, 3, state.screenToWorld(vec2(-100.0f, 300.0f)), 0.5f);
    EXPECT_EQ(texts.size(), before);
    ShowBalancePointsGained(state, 3, onScreen, 0.5f);
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(std::string(texts.last<HoveringText>().text.data()), "+3 BP") << "as every other place says";

    state.settings.disableBPAndWarningPopups = true;
    ShowBalancePointsGained(state, 3, onScreen, 0.5f);
    ShowWarningText(state, std::string(80, 'x'), onScreen);
    ASSERT_EQ(texts.size(), before + 2);
    EXPECT_EQ(std::string(texts.last<HoveringText>().text.data()).size(), 63u);
}

TEST(HoveringTextTest, TableTextsFillOnlyTheirFirstMarker) {
    EXPECT_EQ(FormatWithNumber("You need %d bp", 40), "You need 40 bp");
    EXPECT_EQ(FormatWithNumber("%s %n %d %d", 7), "%s %n 7 %d");
    EXPECT_EQ(FormatWithText("A %s!", "Fox"), "A Fox!");
}

} // namespace
} // namespace Process
