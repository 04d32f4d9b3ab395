#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"

#include "HeadlessDriver.h"
#include "TreeGameState.h"
#include "text/Localization.h"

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
    ShowWarningText(state, std::string(200, 'x'), onScreen);
    ASSERT_EQ(texts.size(), before + 2);
    EXPECT_EQ(std::string(texts.last<HoveringText>().text.data()).size(), kMessageCharacters);
    // A longer text of two-byte characters keeps as many characters, cut before one, never inside.
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += "\u0436";
    ShowWarningText(state, "x" + cyrillic, onScreen);
    EXPECT_EQ(std::string(texts.last<HoveringText>().text.data()), "x" + cyrillic.substr(0, 2 * 62));
}

// Every maker, not only the gained points', adds its text only for a point on the screen (edges
// included); a warning stands 20 pixels over its point whatever the zoom and the interface scale.
TEST(HoveringTextTest, EveryMakerNeedsItsPointOnScreenAndAWarningStandsTwentyPixelsOverIt) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.viewSize = vec2(800.0f, 600.0f);
    state.world.cameraScale = 2.0f;
    state.uiScale = 1.5f;
    EntityVectorV2& texts = state.world.entities[ToInt(EntityType::HoveringText)];
    const vec2 off = state.screenToWorld(vec2(400.0f, 601.0f));
    const vec2 corner = state.screenToWorld(vec2(800.0f, 600.0f));
    const int before = texts.size();
    ShowBalancePointsSpent(state, 5, off);
    ShowNotEnoughBalancePoints(state, 5, off);
    ShowWarningText(state, "no", off);
    ShowCenteredText(state, "-5 BP", off, kPriceTextColor);
    EXPECT_EQ(texts.size(), before) << "no maker adds a text below the view";
    ShowBalancePointsSpent(state, 5, corner);
    ShowNotEnoughBalancePoints(state, 5, corner);
    EXPECT_EQ(texts.size(), before + 2) << "the view's corner is on it";
    ShowWarningText(state, "", corner);
    ASSERT_EQ(texts.size(), before + 3);
    EXPECT_FLOAT_EQ(texts.last<HoveringText>().anchor.y, corner.y - 20.0f / 2.0f);
    EXPECT_FLOAT_EQ(texts.last<HoveringText>().anchor.x, corner.x) << "an empty text is centred on its point";
}

// The Russian "not enough points" and its like are longer than 63 bytes: counted in characters the
// whole message fits, and a message longer still loses words, never its number or half a character.
TEST(HoveringTextTest, ANumberMessageIsCutInItsWordsNeverInItsNumber) {
    const std::string russian = "Недостаточно очков баланса (нужно %d)";
    EXPECT_EQ(FormatWithNumber(russian, 1250), "Недостаточно очков баланса (нужно 1250)");

    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "слово ";
    const std::string before = FormatWithNumber(words + "%d)", 1250);
    EXPECT_EQ(CharacterCount(before), kMessageCharacters);
    EXPECT_NE(before.find("\u20261250"), std::string::npos) << before;
    const std::string after = FormatWithNumber("Нужно %d " + words, 1250, 40);
    EXPECT_EQ(CharacterCount(after), 40u);
    EXPECT_EQ(after.rfind("Нужно 1250 ", 0), 0u) << after;
    EXPECT_EQ(after.substr(after.size() - 3), "\u2026");
    for (const std::string& cut : {before, after}) {
        // Every byte sequence is whole UTF-8: no lead byte without its continuation at the end.
        for (size_t i = 0; i < cut.size();) {
            const auto lead = static_cast<unsigned char>(cut[i]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            ASSERT_LE(i + length, cut.size()) << cut;
            i += length;
        }
    }
    EXPECT_EQ(CutToCharacters("a\u0436\u3042b", 3), "a\u0436\u3042");
}

TEST(HoveringTextTest, TableTextsFillOnlyTheirFirstMarker) {
    EXPECT_EQ(FormatWithNumber("You need %d bp", 40), "You need 40 bp");
    EXPECT_EQ(FormatWithNumber("%s %n %d %d", 7), "%s %n 7 %d");
    EXPECT_EQ(FormatWithText("A %s!", "Fox"), "A Fox!");
}

} // namespace
} // namespace Process
