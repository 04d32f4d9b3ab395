// Buying and giving back evolutions with the points that completed levels earn.
#include "menu/EvolutionsWindow.h"
#include "TestWorld.h"
#include "menu/MainMenuGUI.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::TestWorld;

// The indices imply a grid seven slots wide, filled row by row, so the slot above is the index
// minus 7: 7 sits under 0, 31 under 24 and 32 under 25.
constexpr int kMoreStartingPoints = 0;
constexpr int kMoreStartingPointsLevel2 = 7;
constexpr int kCreateBranch = 13;
constexpr int kMorePointsFromHunting = 24;
constexpr int kCheaperPlants = 25;
constexpr int kMorePointsFromEggs = 31;
constexpr int kCheaperAnimals = 32;

class EvolutionsTest : public ::testing::Test {
  protected:
    void SetUp() override { world.useTextTable(); }
    TreeGameState& state() { return world.game(); }
    EvolutionSet& owned() { return state().settings.evolutions; }
    // Completion is recorded in two places that have to stay in step, because no menu set-up frame
    // runs here to recount the levels. Calling this twice for one key would count that level
    // twice.
    void complete(const char* key) {
        state().settings.levelProgress[key].completed = true;
        ++menu.completedLevelCount;
    }

    TestWorld world;
    MainMenuGUI menu;
};

TEST_F(EvolutionsTest, TheGridHoldsItsEvolutionsInPlaceWithTextsForEach) {
    const auto& slots = EvolutionSlots();
    EXPECT_EQ(slots[kMoreStartingPoints].evolution, Evolution::MoreStartingPoints);
    EXPECT_EQ(slots[kCheaperAnimals].evolution, Evolution::CheaperAnimals);
    EXPECT_TRUE(slots[5].empty());
    int filled = 0;
    for (const EvolutionSlot& slot : slots) {
        if (slot.empty()) continue;
        ++filled;
        EXPECT_TRUE(state().localization.hasText(slot.textKey.c_str())) << slot.textKey;
        // A slot without a required level holds an empty string, not null, so its first character
        // is tested before the campaign is asked for that key.
        if (*slot.requiredLevel)
            EXPECT_TRUE(state().campaign.levelByKey(slot.requiredLevel)) << slot.requiredLevel;
    }
    // Count also covers the enumerator with value 0, which marks an empty slot, hence the minus
    // one.
    EXPECT_EQ(filled, static_cast<int>(Evolution::Count) - 1) << "every evolution has one slot";
}

TEST_F(EvolutionsTest, BuyingCostsAPointAndNeedsTheLevelAndTheSlotAbove) {
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), kMoreStartingPoints))
        << "no point without a completed level";
    complete("level_a_new_seed");
    EXPECT_EQ(EvolutionPoints(menu, state()), 2);
    // Two points are in hand for the next two clicks, so a lack of points cannot be what refuses
    // them. Neither refusal may cost anything: the two purchases after them use up exactly 2
    // points.
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), kCreateBranch)) << "needs the old grove";
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), kMoreStartingPointsLevel2)) << "needs the slot above";
    EXPECT_TRUE(ClickEvolutionSlot(menu, state(), kMoreStartingPoints));
    EXPECT_TRUE(ClickEvolutionSlot(menu, state(), kMoreStartingPointsLevel2));
    EXPECT_TRUE(state().settings.hasEvolution(Evolution::MoreStartingPointsLevel2));
    EXPECT_EQ(EvolutionPoints(menu, state()), 0);
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), 1)) << "no points left";
    EXPECT_EQ(owned().size(), 2u);
    // Giving back the first level's evolution gives back the second level's too.
    EXPECT_TRUE(ClickEvolutionSlot(menu, state(), kMoreStartingPoints));
    EXPECT_TRUE(owned().empty());
    EXPECT_EQ(EvolutionPoints(menu, state()), 2);
}

TEST_F(EvolutionsTest, AMissingSlotAboveBlinksForThreeSecondsAndExplainsItself) {
    complete("level_a_new_seed");
    state().time = 10.0f;
    // The missing level is checked before the missing slot above, and it sets no blink: the
    // blocked slot stays at -1.
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), kCheaperAnimals)) << "the level is not completed";
    EXPECT_EQ(menu.blockedEvolutionSlot, -1);
    complete("level_mountain_winds");
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), kCheaperAnimals));
    // The slot remembered is the one that has to be bought first, 32 - 7 = 25, not the one
    // clicked. The time stored with it is the game time of the click.
    EXPECT_EQ(menu.blockedEvolutionSlot, kCheaperPlants);
    EXPECT_EQ(menu.blockedEvolutionTime, 10.0f);
    // The blink depends on the time since the click: lit after 0.1 s, dark after 0.3 s and lit
    // again after 0.6 s.
    EXPECT_TRUE(EvolutionBlinkOn(10.1f, 10.0f));
    EXPECT_FALSE(EvolutionBlinkOn(10.3f, 10.0f));
    EXPECT_TRUE(EvolutionBlinkOn(10.6f, 10.0f));
    EXPECT_FALSE(StatusOfEvolutionSlot(state(), kCheaperAnimals).rowOK);
    EXPECT_TRUE(StatusOfEvolutionSlot(state(), kCheaperAnimals).levelOK);

    // The window forgets the blink after three seconds.
    testing::HeadlessGui gui;
    // The click was at 10, so 12.0 is two seconds later and keeps the blink, while 13.5 is past
    // the limit of 13 and resets the slot to -1. The reset happens while the window is drawn, so a
    // whole interface frame runs for both times.
    for (const float t : {12.0f, 13.5f}) {
        state().time = t;
        gui.NextFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration);
        EXPECT_FALSE(ShowEvolutionsWindow(menu, state()));
        ImGui::End();
        EXPECT_EQ(menu.blockedEvolutionSlot, t < 13.0f ? kCheaperPlants : -1) << t;
    }
}

TEST_F(EvolutionsTest, GivingBackWorksWithoutPointsAndTakesTheSlotBelow) {
    complete("level_hunting_grounds");
    complete("level_ashfields");
    // Assigning the set directly skips the purchase checks. Two completed levels earn 4 points and
    // these four evolutions use them all; the last two are there just to bring the balance to 0.
    owned() = {Evolution::MorePointsFromHunting, Evolution::MorePointsFromEggs, Evolution::Eraser,
               Evolution::AutoClicker};
    ASSERT_EQ(EvolutionPoints(menu, state()), 0);
    EXPECT_TRUE(ClickEvolutionSlot(menu, state(), kMorePointsFromHunting));
    EXPECT_FALSE(state().settings.hasEvolution(Evolution::MorePointsFromHunting));
    EXPECT_FALSE(state().settings.hasEvolution(Evolution::MorePointsFromEggs)) << "one click gives back both";
    EXPECT_EQ(EvolutionPoints(menu, state()), 2);
    EXPECT_FALSE(ClickEvolutionSlot(menu, state(), kMorePointsFromEggs)) << "needs the slot above again";
}

} // namespace
} // namespace Process
