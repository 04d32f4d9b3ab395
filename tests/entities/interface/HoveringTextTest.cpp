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
    EXPECT_EQ(std::string(texts.last<HoveringText>().text.data()).size(), kMessageBytes);
    // A longer text of two-byte characters is cut before a character, never inside one.
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += "\u0436";
    ShowWarningText(state, "x" + cyrillic, onScreen);
    EXPECT_EQ(std::string(texts.last<HoveringText>().text.data()), "x" + cyrillic.substr(0, 126));
}

// The Russian "not enough points" and its like are longer than an old 64-byte text held: the whole
// message fits now, and a message longer still loses words, never its number or half a character.
TEST(HoveringTextTest, ANumberMessageIsCutInItsWordsNeverInItsNumber) {
    const std::string russian = "Недостаточно очков баланса (нужно %d)";
    EXPECT_EQ(FormatWithNumber(russian, 1250), "Недостаточно очков баланса (нужно 1250)");

    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "слово ";
    const std::string before = FormatWithNumber(words + "%d)", 1250);
    EXPECT_LE(before.size(), kMessageBytes);
    EXPECT_NE(before.find("\u20261250"), std::string::npos) << before;
    const std::string after = FormatWithNumber("Нужно %d " + words, 1250, 40);
    EXPECT_LE(after.size(), 40u);
    EXPECT_EQ(after.rfind("Нужно 1250 ", 0), 0u) << after;
    EXPECT_EQ(after.substr(after.size() - 3), "\u2026");
    for (const std::string& cut : {before, after}) {
        // Every byte sequence is whole UTF-8: no lead byte without its continuation at the end.
        const std::string_view whole = CutUtf8(cut, cut.size());
        EXPECT_EQ(whole.size(), cut.size());
        for (size_t i = 0; i < cut.size();) {
            const auto lead = static_cast<unsigned char>(cut[i]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            ASSERT_LE(i + length, cut.size()) << cut;
            i += length;
        }
    }
}

TEST(HoveringTextTest, TableTextsFillOnlyTheirFirstMarker) {
    EXPECT_EQ(FormatWithNumber("You need %d bp", 40), "You need 40 bp");
    EXPECT_EQ(FormatWithNumber("%s %n %d %d", 7), "%s %n 7 %d");
    EXPECT_EQ(FormatWithText("A %s!", "Fox"), "A Fox!");
}

} // namespace
} // namespace Process
