/*
 * Draws the column of panel buttons and the three speed buttons, and decides which tools the
 * player has. RebuildToolRows fills `toolRows`, and whether that list is empty sets the column's
 * height, its top and the presence of the tools button. Clicks change `openPanel`, which holds one
 * panel at a time, so opening one closes another. ControlsColumnTop also serves the forest
 * purchase window, which keeps clear of the column.
 */
#include "gui/ControlsColumn.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/ButtonColors.h"
#include "gui/DetailsLinks.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

namespace {

constexpr const char* kPlantsIcon = "\uE824";
constexpr const char* kAnimalsIcon = "\uE842";
constexpr const char* kToolsIcon = "\uEDE1";
constexpr const char* kMenuIcon = "\uEA7D";
constexpr const char* kSpeedIcons[3] = {"\uEDC8", "\uEDC9", "\uEDCA"};

// One button of the column; the button of the open panel is drawn inverted.
bool ColumnButton(const char* icon, bool open, float s, vec2* corner = nullptr) {
    // Read before the button is drawn, because drawing it advances the cursor.
    if (corner) *corner = vec2(ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y);
    // These colours lie on top of the column's own and are popped before returning. `open` is a
    // copy, so push and pop agree even though the click then changes the panel.
    if (open) PushButtonColors3(IM_COL32_WHITE, kPanelColor, 0xFF808080);
    const bool clicked = ImGui::Button(icon, ImVec2(40.0f * s, 40.0f * s));
    if (open) PopButtonColors();
    return clicked;
}

// Toggles a list panel; opening it with no entry highlighted but a filter set shows the filter again.
void ToggleListPanel(TreeGameState& state, OpenPanel panel, int32_t selected, EntityAttribute filter,
                     bool& filterOpen) {
    UIState& ui = state.ui;
    // Opening and closing alike drop the species or tool in hand.
    state.world.selectedSpeciesIndex = -1;
    state.world.selectedToolIndex = -1;
    if (ui.openPanel == panel) {
        ui.openPanel = OpenPanel::None;
        LOG_INFO("Closed the {} list", panel == OpenPanel::Plants ? "plant" : "animal");
        return;
    }
    ui.openPanel = panel;
    LOG_INFO("Opened the {} list", panel == OpenPanel::Plants ? "plant" : "animal");
    if (selected == -1 && filter != EntityAttribute::None) filterOpen = true;
    ui.detailsTab = DetailsTab::Population;
}

void AddEvolutionTool(TreeGameState& state, Evolution evolution, EntityType tool) {
    if (!state.settings.hasEvolution(evolution)) return;
    // The row is added only if the tool has a parameter record; the rows point to these records
    // and do not own them.
    if (const EntityInfo* info = state.entityTypeRecord(tool).info) state.ui.toolRows.push_back(info);
}

} // namespace

// Must run again when the level or the evolutions change, as the rows are not worked out while
// drawing. Without a current level the list stays empty.
void RebuildToolRows(TreeGameState& state) {
    auto& rows = state.ui.toolRows;
    rows.clear();
    const CampaignLevel* level = CurrentLevel(state);
    if (!level) return;
    // Evolution tools come first in the list. Free play skips them, since the loop below then
    // takes every tool parameter without asking the level.
    if (!level->isFreeplay) {
        AddEvolutionTool(state, Evolution::Eraser, EntityType::Eraser);
        AddEvolutionTool(state, Evolution::CreateBranch, EntityType::CreateBranch);
        AddEvolutionTool(state, Evolution::CutBranch, EntityType::CutBranch);
    }
    for (const EntityInfo* info : state.parameters.toolParameters())
        if (level->isFreeplay || level->availableTools.contains(info->type)) rows.push_back(info);
}

float ControlsColumnHeight(const TreeGameState& state) {
    // The tools button adds 44 units: its own 40 and the gap to the next.
    return state.ui.toolRows.empty() ? 136.0f : 180.0f;
}

float ControlsColumnTop(const TreeGameState& state, float hostHeight) {
    // Each gap is 36 more than the matching height in ControlsColumnHeight, so with the extra 14
    // the column ends 50 units above the host's bottom in both cases. At scale 1 and host height
    // 1000 without tools it runs from 814 to 950. Change both functions together.
    const float bottomGap = state.ui.toolRows.empty() ? 172.0f : 216.0f;
    return hostHeight - (bottomGap + 14.0f) * GuiScale(state);
}

void ShowControlsColumn(TreeGameState& state) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    const bool hasTools = !ui.toolRows.empty();
    const ImVec2 hostSize = ImGui::GetWindowSize();
    // Positions the child, so it must come before BeginChild.
    ImGui::SetCursorPos(ImVec2(0.0f, ControlsColumnTop(state, hostSize.y)));
    ImGui::BeginChild("Controls", ImVec2(kControlsColumnWidth * s, ControlsColumnHeight(state) * s), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    PushFontIndex(1);
    PushButtonColors(kPanelColor, IM_COL32_WHITE, 0xFF5A5A5A, 0xFF424242);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5.0f * s);
    ImGui::Indent(10.0f * s);

    // The button also records its corner on screen in the UI state.
    if (ColumnButton(kPlantsIcon, ui.openPanel == OpenPanel::Plants, s, &ui.plantsButtonCorner))
        ToggleListPanel(state, OpenPanel::Plants, ui.selectedPlantIndex, ui.plantFilterAttribute,
                        ui.plantFilterOpen);
    if (ColumnButton(kAnimalsIcon, ui.openPanel == OpenPanel::Animals, s, &ui.animalsButtonCorner))
        ToggleListPanel(state, OpenPanel::Animals, ui.selectedAnimalIndex, ui.animalFilterAttribute,
                        ui.animalFilterOpen);
    // With no tools the button is not drawn at all, and its recorded corner keeps the earlier
    // value.
    if (hasTools && ColumnButton(kToolsIcon, ui.openPanel == OpenPanel::Tools, s, &ui.toolsButtonCorner)) {
        state.world.selectedSpeciesIndex = -1;
        state.world.selectedToolIndex = -1;
        ui.openPanel = ui.openPanel == OpenPanel::Tools ? OpenPanel::None : OpenPanel::Tools;
    }
    if (ColumnButton(kMenuIcon, ui.openPanel == OpenPanel::Menu, s)) {
        ui.openPanel = ui.openPanel == OpenPanel::Menu ? OpenPanel::None : OpenPanel::Menu;
        state.menuJustOpened = true;
    }

    ImGui::Unindent(10.0f * s);
    ImGui::PopStyleVar();
    PopButtonColors();
    ImGui::PopFont();
    ImGui::EndChild();
}

void ShowSpeedButtons(TreeGameState& state) {
    const float s = GuiScale(state);
    // Cleared every frame, then set if any of the three buttons is hovered.
    state.speedButtonHovered = false;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImGui::SetCursorScreenPos(ImVec2(s, 54.0f * s));
    PushFontIndex(1);
    static const char* const kIds[3] = {"##speed_1", "##speed_2", "##speed_3"};
    for (int i = 0; i < 3; ++i) {
        // The first button starts the row; the second touches it, and the third stands 4 units
        // apart.
        if (i == 1) ImGui::SameLine(0.0f, 0.0f);
        if (i == 2) ImGui::SameLine(0.0f, 4.0f * s);
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        const ImVec2 size(40.0f * s, 40.0f * s);
        // The button only takes the click. The icon is drawn afterwards by hand, so its colour can
        // follow a press in the same frame.
        if (ImGui::InvisibleButton(kIds[i], size)) {
            state.speed = kSpeedButtonSpeeds[i];
            state.running = true;
            LOG_INFO("Game speed {:g} from the speed buttons", state.speed);
        }
        const bool hovered = ImGui::IsItemHovered();
        state.speedButtonHovered |= hovered;
        // While the world's clock is stopped (Space, the menu) no speed is lit, so a still world reads as
        // stopped rather than as one at speed 1; a press starts it again at the button's speed.
        const bool lit = state.running && state.speed == kSpeedButtonSpeeds[i];
        ImU32 color = lit || hovered ? IM_COL32_WHITE : 0xFFDFCDB1;
        // Speed 18 comes only from the keyboard; the fastest button shows it in yellow.
        if (i == 2 && state.running && state.speed > kSpeedButtonSpeeds[2]) color = 0xFF00FFFF;
        const ImVec2 glyph = ImGui::CalcTextSize(kSpeedIcons[i]);
        // Centres the icon: a glyph 24 wide in a 40 wide button starts 8 from the left.
        drawList->AddText(ImVec2(corner.x + (size.x - glyph.x) * 0.5f, corner.y + (size.y - glyph.y) * 0.5f),
                          color, kSpeedIcons[i]);
    }
    ImGui::PopFont();
}

} // namespace Process
