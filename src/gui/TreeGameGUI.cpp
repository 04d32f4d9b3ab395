#include "gui/TreeGameGUI.h"

#include "TreeGameState.h"
#include "gui/ChunkPurchase.h"
#include "gui/ControlsColumn.h"
#include "gui/GuiScale.h"
#include "gui/InGameMenu.h"
#include "gui/LevelGoals.h"
#include "gui/WaterConfirmations.h"
#include "gui/WorldSaving.h"
#include "view/Keys.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

namespace {

// Alt+X walks through the nine languages (for checking the texts while playing).
void HandleLanguageKey(TreeGameState& state) {
    if (AltHeld() && KeyPressedOrRepeated(Key::X))
        state.localization.setLanguage((state.localization.language() + 1) % kLanguageCount);
}

// Ctrl+S saves, as the in-game menu's "save" does.
void HandleSaveKey(TreeGameState& state) {
    if (CtrlHeld() && KeyPressed(Key::S)) state.ui.requests.save = true;
}

void ClearFocusWhenMouseUp(UIState& ui) {
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) return;
    ui.animalDetailsFocused = false;
    ui.plantDetailsFocused = false;
}

// The lists and the tools land with their own windows; until then their buttons only
// switch the open panel.
void ShowOpenPanel(TreeGameState& state) {
    UIState& ui = state.ui;
    if (ui.openPanel == OpenPanel::Plants && ui.skipPlantDetailsOnce) ui.skipPlantDetailsOnce = false;
    if (ui.openPanel == OpenPanel::Animals && ui.skipAnimalDetailsOnce) ui.skipAnimalDetailsOnce = false;
}

} // namespace

void ResetFrameState(TreeGameState& state) {
    UIState& ui = state.ui;
    if (ui.openPanel != OpenPanel::Tools) ui.toolListRow = -1;
    if (ui.openPanel != OpenPanel::Plants && ui.openPanel != OpenPanel::Animals) ui.searchHasFocus = false;
    state.speedButtonHovered = false;
    ui.narrowScreen = state.viewSize.x <= kNarrowScreenWidth * GuiScale(state);
    ui.requests = {};
}

void ShowTreeGameGUI(TreeGameState& state) {
    ResetFrameState(state);
    HandleLanguageKey(state);
    HandleSaveKey(state);
    ShowChunkPurchase(state);
    RebuildToolRows(state);
    ShowControlsColumn(state);
    ShowOpenPanel(state);
    ClearFocusWhenMouseUp(state.ui);
    if (!state.inputDisabled) {
        ShowSpeedButtons(state);
        ShowLevelGoals(state);
    }
    ShowWaterConfirmations(state);
    if (state.ui.openPanel == OpenPanel::Menu) ShowInGameMenu(state);
    if (state.ui.victoryWindowOpen) ShowVictoryWindow(state);
    PostDueSave(state, state.ui.requests.save);
    ShowSavingIndicator(state);
    CarryOutFrameRequests(state);
}

} // namespace Process
