#include "gui/TreeGameGUI.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/AnimalList.h"
#include "gui/ChunkPurchase.h"
#include "gui/ControlsColumn.h"
#include "gui/DetailsWindow.h"
#include "gui/FirstTimeHints.h"
#include "gui/GuiScale.h"
#include "gui/InGameMenu.h"
#include "gui/LevelGoals.h"
#include "gui/PlantList.h"
#include "gui/PointerPictures.h"
#include "gui/StatisticsWindow.h"
#include "gui/ToolList.h"
#include "gui/WaterConfirmations.h"
#include "gui/WorldSaving.h"
#include "view/Keys.h"
#include "view/RendererLayers.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

namespace {

// Ctrl+S saves, as the in-game menu's "save" does.
void HandleSaveKey(TreeGameState& state) {
    if (CtrlHeld() && KeyPressed(Key::S)) state.ui.requests.save = true;
}

void ClearFocusWhenMouseUp(UIState& ui) {
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) return;
    ui.animalDetailsFocused = false;
    ui.plantDetailsFocused = false;
}

ImVec2 PanelAnchor(const TreeGameState& state, vec2 buttonCorner) {
    const float s = GuiScale(state);
    return ImVec2(buttonCorner.x + 40.0f * s, buttonCorner.y + 20.0f * s);
}

// What differs between the plant and the animal panel; the layout around them is the same.
struct PanelParts {
    OpenPanel panel;
    vec2 buttonCorner;
    // Read after the list has drawn, which may select a kind or open the filter.
    const int32_t& selectedIndex;
    bool& skipDetailsOnce;
    const bool& filterOpen;
    float narrowFilterShift; // how far the filter moves left on a narrow screen, at scale 1
    void (*showList)(ImVec2 anchor, ImVec2& detailsAnchor, ImVec2& filterAnchor, TreeGameState& state);
    void (*showFilter)(ImVec2 anchor, TreeGameState& state);
};

// A kind list with the highlighted kind's details (the tab `detailsTab` chooses and the tab bar) and the
// filter.
void ShowKindPanel(TreeGameState& state, const PanelParts& parts) {
    UIState& ui = state.ui;
    const float s = GuiScale(state);
    const ImVec2 anchor = PanelAnchor(state, parts.buttonCorner);
    ImVec2 detailsAnchor = anchor;
    ImVec2 filterAnchor = anchor;
    parts.showList(anchor, detailsAnchor, filterAnchor, state);
    if (parts.selectedIndex != -1 && ui.openPanel == parts.panel) {
        if (parts.skipDetailsOnce) {
            parts.skipDetailsOnce = false;
        } else {
            if (ui.narrowScreen) detailsAnchor = ImVec2(anchor.x, detailsAnchor.y + 63.0f * s);
            ShowDetailsWindow(detailsAnchor, state);
        }
    }
    if (parts.filterOpen && ui.openPanel == parts.panel) {
        if (ui.narrowScreen)
            filterAnchor = ImVec2(filterAnchor.x - parts.narrowFilterShift * s, filterAnchor.y + 62.0f * s);
        parts.showFilter(filterAnchor, state);
    }
}

void ShowPlantPanel(TreeGameState& state) {
    UIState& ui = state.ui;
    ShowKindPanel(state,
                  {OpenPanel::Plants, ui.plantsButtonCorner, ui.selectedPlantIndex, ui.skipPlantDetailsOnce,
                   ui.plantFilterOpen, 159.0f, ShowPlantList, ShowPlantFilter});
}

void ShowAnimalPanel(TreeGameState& state) {
    UIState& ui = state.ui;
    ShowKindPanel(state,
                  {OpenPanel::Animals, ui.animalsButtonCorner, ui.selectedAnimalIndex,
                   ui.skipAnimalDetailsOnce, ui.animalFilterOpen, 140.0f, ShowAnimalList, ShowAnimalFilter});
}

void ShowOpenPanel(TreeGameState& state) {
    switch (state.ui.openPanel) {
    case OpenPanel::Plants:
        ShowPlantPanel(state);
        return;
    case OpenPanel::Tools:
        ShowToolListWindow(PanelAnchor(state, state.ui.toolsButtonCorner), state);
        return;
    case OpenPanel::Animals:
        ShowAnimalPanel(state);
        return;
    default:
        return;
    }
}

} // namespace

// Alt+X walks through the nine languages (for checking the texts while playing), one per press. Not on
// key repeat: the first frame in a language whose glyphs are not loaded yet takes long, and a key still
// held over it would count as repeated and skip that language.
void HandleLanguageKey(TreeGameState& state) {
    if (!AltHeld() || !KeyPressed(Key::X)) return;
    state.localization.setLanguage((state.localization.language() + 1) % kLanguageCount);
    LOG_INFO("Interface language {:d} from Alt+X", state.localization.language());
}

void ResetFrameState(TreeGameState& state) {
    UIState& ui = state.ui;
    if (ui.openPanel != OpenPanel::Tools) ui.toolListRow = -1;
    if (ui.openPanel != OpenPanel::Plants && ui.openPanel != OpenPanel::Animals) ui.searchHasFocus = false;
    state.speedButtonHovered = false;
    ui.narrowScreen = state.viewSize.x <= kNarrowScreenWidth * GuiScale(state);
    ui.requests = {};
    // The last manual save stops standing for the world as soon as the world moves on.
    if (ui.justSaved && !NothingPlayedSinceSave(state)) ui.justSaved = false;
}

void ShowTreeGameGUI(TreeGameState& state) {
    ResetFrameState(state);
    HandleLanguageKey(state);
    HandleSaveKey(state);
    ShowChunkPurchase(state);
    RebuildToolRows(state);
    ShowControlsColumn(state);
    if (state.ui.openPanel == OpenPanel::None)
        ShowPointerPictures(state, ToImVec2(state.ui.plantsButtonCorner),
                            ToImVec2(state.ui.toolsButtonCorner));
    ShowOpenPanel(state);
    ClearFocusWhenMouseUp(state.ui);
    if (!state.inputDisabled) {
        ShowSpeedButtons(state);
        ShowLevelGoals(state);
        ShowFirstTimeHints(state, ControlsColumnTop(state, ImGui::GetWindowHeight()));
    }
    ShowWaterConfirmations(state);
    if (state.ui.openPanel == OpenPanel::Menu) ShowInGameMenu(state);
    if (state.ui.victoryWindowOpen) ShowVictoryWindow(state);
    if (state.ui.statisticsOpen && ShowGlobalStatisticsWindow(state)) state.ui.statisticsOpen = false;
    PostDueSave(state, state.ui.requests.save);
    ShowSavingIndicator(state);
    CarryOutFrameRequests(state);
}

} // namespace Process
