/*
 * Draws the description of the selected kind with its attribute buttons below, and turns a press
 * into a request for a filtered list. Nothing is listed here: `OpenListFilteredOn` only writes the
 * tab, panel, filter and search fields of `state.ui`. The kinds already shown are kept in a set in
 * the settings, so the tab can record its kind on each frame it is drawn.
 */
#include "gui/InformationTab.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/DetailsWindow.h"
#include "gui/GuiScale.h"
#include "gui/TextWithLinks.h"
#include "serialization/EntityNames.h"
#include "widgets/TextHelpers.h"

#include <cstdio>

namespace Process {

// Insertion reports true only when the kind was not in the set yet, so repeated calls change
// nothing.
bool RecordShownInformation(TreeGameState& state, EntityType type) {
    return state.settings.shownEntityPopups.insert(type).second;
}

// Both branches write the same fields of their own list and leave the other list's as they were;
// index -1 means that no row is highlighted.
void OpenListFilteredOn(TreeGameState& state, bool animals, EntityAttribute attribute) {
    UIState& ui = state.ui;
    ui.detailsTab = DetailsTab::Population;
    if (animals) {
        ui.openPanel = OpenPanel::Animals;
        ui.selectedAnimalIndex = -1;
        ui.animalFilterOpen = true;
        ui.animalFilterAttribute = attribute;
        ui.animalSearchText.clear();
    } else {
        ui.openPanel = OpenPanel::Plants;
        ui.selectedPlantIndex = -1;
        ui.plantFilterOpen = true;
        ui.plantFilterAttribute = attribute;
        ui.plantSearchText.clear();
    }
    LOG_INFO("Listing the {} with the attribute {}", animals ? "animals" : "plants",
             EntityAttributeToString(attribute));
}

void ShowInformationTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size) {
    const float s = GuiScale(state);
    const bool animal = DetailsShowAnAnimal(state);
    const EntityInfo& info = SelectedDetailsKind(state);
    PushFontIndex(5);
    char key[64];
    std::snprintf(key, sizeof key, "%s_info", EntityTypeToString(info.type));
    if (RecordShownInformation(state, info.type))
        LOG_INFO("Showing the information of {}", EntityTypeToString(info.type));
    {
        // The braces end this object before `PopFont`, so its destructor runs while font 5 is
        // still pushed.
        const DetailsWindow window(state, "Information", anchor, 246.0f, position, size, true);
        TextWithLinks(state, key);

        ImGui::Dummy(ImVec2(1.0f, 1.0f));
        ImGui::Text("%s:", state.localization.text("attributes"));
        const std::vector<EntityAttribute> attributes = info.attributes;
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            const EntityAttribute attribute = attributes[i];
            // Ids by index keep two buttons apart even when their translated labels are equal.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Button(state.localization.text(EntityAttributeToString(attribute))))
                OpenListFilteredOn(state, animal, attribute);
            if (ImGui::IsItemHovered()) {
                char infoKey[64];
                std::snprintf(infoKey, sizeof infoKey, "%s_info", EntityAttributeToString(attribute));
                ImGui::BeginTooltip();
                ImGui::PushTextWrapPos(250.0f * s);
                ImGui::TextWrapped("%s", state.localization.text(infoKey));
                ImGui::PopTextWrapPos();
                ImGui::EndTooltip();
            }
            ImGui::PopID();
            if (i + 1 == attributes.size()) break;
            // The next button goes on this line when its label fits.
            const char* next = state.localization.text(EntityAttributeToString(attributes[i + 1]));
            ImGui::SameLine();
            // `SameLine` has put the cursor where the next button would start. At scale 1 in a
            // window 246 wide, a label of 80 starting at 150 needs 150 + 80 + 20 = 250, so
            // `NewLine` wraps it.
            if (ImGui::GetWindowWidth() < ImGui::GetCursorPosX() + ImGui::CalcTextSize(next).x + 20.0f * s)
                ImGui::NewLine();
        }
        ImGui::Dummy(ImVec2(s, 15.0f * s));
    }
    ImGui::PopFont();
}

} // namespace Process
