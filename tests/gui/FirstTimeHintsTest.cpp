// The three first-time hints: their order, what hides them and what ends each, over a headless frame.
#include "gui/FirstTimeHints.h"
#include "TestWorld.h"
#include "entities/interface/InfoPopup.h"
#include "gui/LevelGoals.h"
#include "gui/TreeGameGUI.h"
#include "text/Localization.h"
#include "view/WorldReadouts.h"
#include "widgets/HeadlessGui.h"

#include <functional>
#include <imgui/imgui_internal.h>
#include <string>

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::TestWorld;
using H = FirstTimeHint;

// A flat world seen through a 1280 × 800 view with the English texts.
TreeGameState& FrameWorld(TestWorld& world) {
    // The text table is needed because the interface measures and draws its words; the view
    // matches the host window's 1280 × 800.
    world.flatGround(0.0f);
    world.useTextTable();
    world.setView(vec2(1280.0f, 800.0f));
    return world.game();
}

// One frame of the full-screen host window the interface draws into.
void InHostWindow(testing::HeadlessGui& gui, const std::function<void()>& draw) {
    gui.NextFrame();
    // Place and size apply to the next Begin only, so both have to be set again in each frame.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
    ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    draw();
    ImGui::End();
}

// Walks one state through the order by setting the settings' flags by hand, without drawing. Each
// condition that hides a hint is undone before the next is tried, so each None has a single cause.
TEST(FirstTimeHintsTest, TheHintsComeInOrderAndWaitForWhatHidesThem) {
    TestWorld world;
    TreeGameState& state = world.game();
    UserSettings& settings = state.settings;
    state.world.disableTutorial = false;
    // The tools hint needs at least one tool row, so the level is given one from the start.
    state.ui.toolRows = {state.parameters.toolParameters().front()};

    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::BalancePoints);
    EXPECT_EQ(CurrentFirstTimeHint(state, true), H::None) << "an open info popup hides it";
    // Switching the tutorial off does not move on to the second hint: the order follows the flags
    // of hints already shown, and the first one's is still unset.
    state.world.disableTutorial = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::None) << "no tutorial, and the others wait for it";
    state.world.disableTutorial = false;

    settings.hasShownBalancePointsInfo = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::PlantsAndAnimals);
    settings.hasShownPlantsAndAnimalsMenuInfo = true;
    EXPECT_EQ(CurrentFirstTimeHint(state, false), H::Tools);
    // Index 0 is already a species in hand; -1 means none.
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

// Goes through the whole interface instead of setting the flag, so it also covers the place where
// the open panel is noticed. The flag lives in the settings, which is what makes the end last.
TEST(FirstTimeHintsTest, OpeningThePlantPanelEndsTheSecondHintForGood) {
    TestWorld world;
    TreeGameState& state = FrameWorld(world);
    state.showMainMenu = false;
    state.inputDisabled = false;
    // Marks the first hint as done, so that the plants and animals hint is next in the order.
    state.settings.hasShownBalancePointsInfo = true;
    testing::HeadlessGui gui;
    const auto frame = [&] { InHostWindow(gui, [&] { ShowTreeGameGUI(state); }); };
    // A frame with no panel open must leave the flag alone: being on the screen does not end the
    // hint.
    frame();
    EXPECT_FALSE(state.settings.hasShownPlantsAndAnimalsMenuInfo);
    state.ui.openPanel = OpenPanel::Tools;
    frame();
    EXPECT_FALSE(state.settings.hasShownPlantsAndAnimalsMenuInfo) << "the tools panel does not end it";
    state.ui.openPanel = OpenPanel::Plants;
    frame();
    EXPECT_TRUE(state.settings.hasShownPlantsAndAnimalsMenuInfo);
}

// The screen rectangle of the first window whose name holds `name` (child windows carry their
// parent's name before their own), or an empty one.
ImRect WindowRect(const char* name) {
    // ImGui keeps windows in its list after they stop being drawn, so only one marked active in
    // the current frame counts. The caller has to ask before the next frame begins.
    for (ImGuiWindow* window : GImGui->Windows)
        if (std::string(window->Name).find(name) != std::string::npos && window->Active)
            return window->Rect();
    return ImRect();
}

// Measures the bubble against the areas that the read-outs and the goal list report in the state,
// so the check follows the length of the translated texts.
TEST(FirstTimeHintsTest, TheBalancePointsHintLeavesTheDateLineAndTheGoalsWhole) {
    TestWorld world;
    TreeGameState& state = FrameWorld(world);
    state.world.disableTutorial = false;
    state.world.balancePoints = 100;
    // The first level, whose goal list stands under the read-outs.
    state.currentLevelKey = "level_a_new_seed";
    testing::HeadlessGui gui;
    // German, Russian and Swedish dates run well past the balance points; English is the short case.
    for (const Language language : {Language::English, Language::German, Language::Russian, Language::Swedish}) {
        state.localization.setLanguage(static_cast<int>(language));
        // ImGui fits a window to its contents one frame late. After a change of language the first
        // frame can still have the old text's size, so the second is measured.
        for (int frame = 0; frame < 2; ++frame)
            InHostWindow(gui, [&] {
                // The read-outs and the goals are drawn before the hints, so the corners the
                // bubble has to keep clear of belong to this frame.
                DrawDateText(state, ImGui::GetWindowDrawList(), ImVec2(15.0f, 15.0f));
                DrawBalancePointsText(state, ImVec2(15.0f, 37.0f));
                ShowLevelGoals(state);
                ShowFirstTimeHints(state, 700.0f);
            });
        const ImRect bubble = WindowRect("Balance Points Info Window");
        // A bubble that was not found gives an empty rectangle, which would pass the overlap
        // checks without having been tested.
        ASSERT_GT(bubble.GetWidth(), 0.0f) << "the hint shows";
        const ImRect date(ImVec2(15.0f, 15.0f), ImVec2(state.ui.dateReadoutCorner.x, state.ui.dateReadoutCorner.y));
        EXPECT_FALSE(bubble.Overlaps(date)) << DateText(state);
        // The goals' rectangle starts at y = 90; a corner above that would turn it inside out and
        // make the overlap check meaningless.
        ASSERT_GT(state.ui.goalsCorner.y, 90.0f) << "the goals show";
        const ImRect goals(ImVec2(15.0f, 90.0f), ImVec2(state.ui.goalsCorner.x, state.ui.goalsCorner.y));
        EXPECT_FALSE(bubble.Overlaps(goals)) << "the goal list stays whole";
        // The arrow still points from the bubble's side at the read-out.
        const float arrowY = state.ui.bpReadoutAnchor.y;
        // The read-out's height has to fall within the bubble's top and bottom, or an arrow from
        // its side could not point straight at it.
        EXPECT_LE(bubble.Min.y, arrowY);
        EXPECT_GE(bubble.Max.y, arrowY);
    }
}

TEST(FirstTimeHintsTest, AnOpenInfoPopupIsFound) {
    TestWorld world;
    TreeGameState& state = world.game();
    EXPECT_FALSE(AnyInfoPopupOpen(state));
    AddInfoPopup(state, EntityType::None, 0, vec2(0.0f, 0.0f), "closed");
    EXPECT_FALSE(AnyInfoPopupOpen(state));
    // The popup is returned by reference, so this opens the stored one. The first stays closed:
    // one open popup among several is enough.
    AddInfoPopup(state, EntityType::None, 0, vec2(0.0f, 0.0f), "open").isOpen = true;
    EXPECT_TRUE(AnyInfoPopupOpen(state));
}

} // namespace
} // namespace Process
