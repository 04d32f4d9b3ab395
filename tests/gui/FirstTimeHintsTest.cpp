// The three first-time hints: their order, what hides them and what ends each, over a headless frame.
#include "gui/FirstTimeHints.h"
#include "TestWorld.h"
#include "entities/interface/InfoPopup.h"
#include "gui/TreeGameGUI.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::TestWorld;
using H = FirstTimeHint;

TEST(FirstTimeHintsTest, TheHintsComeInOrderAndWaitForWhatHidesThem) {
    TestWorld world;
    TreeGameState& state = world.game();
    UserSettings& settings = state.settings;
    state.world.disableTutorial = false;
    state.ui.toolRows = {state.parameters.toolParameters().front()};

    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::BalancePoints);
    EXPECT_EQ(CurrentFirstTimeHint(state, true), H::None) << "an open info popup hides it";
    state.world.disableTutorial = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::None) << "no tutorial, and the others wait for it";
    state.world.disableTutorial = false;

    settings.hasShownBalancePointsInfo = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::PlantsAndAnimals);
    settings.hasShownPlantsAndAnimalsMenuInfo = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::Tools);
    state.world.selectedSpeciesIndex = 0;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::None) << "not while a plant is held";
    state.world.selectedSpeciesIndex = -1;
    state.ui.openPanel = OpenPanel::Plants;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::None) << "not while a panel is open";
    state.ui.openPanel = OpenPanel::None;
    state.ui.toolRows.clear();
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::None) << "not in a level without tools";
    state.ui.toolRows = {state.parameters.toolParameters().front()};
    settings.hasShownToolsMenuInfo = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::None) << "each once";
}

TEST(FirstTimeHintsTest, OpeningThePlantPanelEndsTheSecondHintForGood) {
    TestWorld world;
    world.flatGround(0.0f);
    world.useTextTable();
    world.setView(vec2(1280.0f, 800.0f));
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    state.inputDisabled = false;
    state.settings.hasShownBalancePointsInfo = true;
    testing::HeadlessGui gui;
    const auto frame = [&] {
        gui.NextFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ShowTreeGameGUI(state);
        ImGui::End();
    };
    frame();
    EXPECT_FALSE(state.settings.hasShownPlantsAndAnimalsMenuInfo);
    state.ui.openPanel = OpenPanel::Tools;
    frame();
    EXPECT_FALSE(state.settings.hasShownPlantsAndAnimalsMenuInfo) << "the tools panel does not end it";
    state.ui.openPanel = OpenPanel::Plants;
    frame();
    EXPECT_TRUE(state.settings.hasShownPlantsAndAnimalsMenuInfo);
}

TEST(FirstTimeHintsTest, AnOpenInfoPopupIsFound) {
    TestWorld world;
    TreeGameState& state = world.game();
    EXPECT_FALSE(AnyInfoPopupOpen(state));
    AddInfoPopup(state, EntityType::None, 0, vec2(0.0f, 0.0f), "closed");
    EXPECT_FALSE(AnyInfoPopupOpen(state));
    AddInfoPopup(state, EntityType::None, 0, vec2(0.0f, 0.0f), "open").isOpen = true;
    EXPECT_TRUE(AnyInfoPopupOpen(state));
}

} // namespace
} // namespace Process
