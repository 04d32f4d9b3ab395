/*
 * Draws the attribute filter beside a species list and writes the player's choice straight into
 * the caller's `value`. ShowAttributeFilterWindow first draws the explanation of the current
 * choice, then turns the offered set into rows through ShownFilterEntries and passes each click
 * through FilterAfterClick. Nothing is kept between frames here: the caller owns the chosen
 * attribute, and texts come from the localization by keys built from the attribute's name.
 */
#include "gui/AttributeFilter.h"

#include "TreeGameState.h"
#include "entities/interface/InfoPopup.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "gui/TextWithLinks.h"
#include "serialization/EntityNames.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <string>

namespace Process {

namespace {

// None has no name of its own here, so the caller's key supplies its label; other attributes use
// their name plus "_plural".
std::string EntryLabel(const TreeGameState& state, EntityAttribute attribute, const char* allKey) {
    if (attribute == EntityAttribute::None) return state.localization.text(allKey);
    const std::string key = std::string(EntityAttributeToString(attribute)) + "_plural";
    return state.localization.text(key.c_str());
}

// Draws nothing for None or for an attribute without an "_info" text, so a filter gets an
// explanation just by having that text.
void ShowInfoWindow(ImVec2 anchor, TreeGameState& state, EntityAttribute value) {
    if (value == EntityAttribute::None) return;
    const std::string key = std::string(EntityAttributeToString(value)) + "_info";
    if (!state.localization.hasText(key.c_str())) return;
    const float s = GuiScale(state);
    PushFontIndex(5);
    // The text is measured with the wrap width it is drawn with, 270 less 15 on either side, or
    // 240 units. The font must be pushed before measuring, or the height would belong to another
    // font.
    const float width = 270.0f * s;
    const float textHeight =
        ImGui::CalcTextSize(state.localization.text(key.c_str()), nullptr, false, width - 30.0f * s).y;
    const float height = textHeight + 30.0f * s;
    // The box grows upwards: its bottom edge stays 50 units above the anchor however long the text
    // is.
    const ImVec2 corner(anchor.x - 259.0f * s, anchor.y - 50.0f * s - height);
    ImGui::SetCursorScreenPos(corner);
    ImGui::BeginChild("Attribute Info Window", ImVec2(width, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + width, corner.y + height),
                                              kPanelColor, 5.0f * s);
    ImGui::Dummy(ImVec2(1.0f, 8.0f));
    ImGui::Indent(15.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 15.0f * s);
    TextWithLinks(state, key.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Unindent(15.0f * s);
    ImGui::EndChild();
    ImGui::PopFont();
    // The narrator explains it, as in the world's popups: the portrait at the box's right, the tail
    // pointing down to it.
    DrawPortraitBubble(state, kPanelColor, vec2(corner.x, corner.y), vec2(corner.x + width, corner.y + height),
                       true, true);
}

} // namespace

std::vector<EntityAttribute> ShownFilterEntries(const std::set<EntityAttribute>& offered) {
    std::vector<EntityAttribute> shown;
    // A std::set iterates in ascending order without duplicates, so the rows need no sorting.
    for (EntityAttribute attribute : offered) {
        const int value = static_cast<int>(attribute);
        if (value >= 0 && value <= static_cast<int>(EntityAttribute::GroundCover)) shown.push_back(attribute);
    }
    return shown;
}

EntityAttribute FilterAfterClick(EntityAttribute current, EntityAttribute clicked) {
    if (clicked == current && current != EntityAttribute::None) return EntityAttribute::None;
    return clicked;
}

void ShowAttributeFilterWindow(const char* title, ImVec2 anchor, TreeGameState& state,
                               const std::set<EntityAttribute>& offered, const char* allKey,
                               EntityAttribute& value) {
    const float s = GuiScale(state);
    // Drawn before the rows take clicks, so a new choice changes the explanation on the next
    // frame.
    ShowInfoWindow(anchor, state, value);

    const std::vector<EntityAttribute> entries = ShownFilterEntries(offered);
    float widest = 0.0f;
    for (EntityAttribute attribute : entries)
        widest = std::max(widest, ImGui::CalcTextSize(EntryLabel(state, attribute, allKey).c_str()).x);
    // Three entries give 25 × 3 + 24 = 99 units before scaling.
    const float height = FilterWindowHeight(static_cast<int>(entries.size())) * s;
    const float width = 40.0f * s + widest;
    const float x = anchor.x + 24.0f * s;
    // Starts 35 units above the anchor, but moves up when needed to leave 39 units below it in the
    // host window. The height must be read before BeginChild makes the child current.
    const float y = std::min(ImGui::GetWindowHeight() - height - 39.0f * s, anchor.y - 35.0f * s);
    const ImU32 background = state.ui.narrowScreen ? 0xFF323232 : kPanelColor;
    // Kept for the tail, which lies outside the child and would be clipped by the child's own draw
    // list.
    ImDrawList* hostList = ImGui::GetWindowDrawList();

    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::BeginChild(title, ImVec2(width, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x, y), ImVec2(x + width, y + height), background,
                                              5.0f * s);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(20.0f * s);
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    for (EntityAttribute attribute : entries) {
        // The rows share the label "##button", so the attribute's number keeps their ids apart.
        ImGui::PushID(static_cast<int>(attribute));
        const ImVec2 at = ImGui::GetCursorPos();
        if (ImGui::InvisibleButton("##button", ImVec2(width - 20.0f * s, 25.0f * s)))
            value = FilterAfterClick(value, attribute);
        // Chosen after the click is handled, so a newly picked row turns white in the same frame.
        // A touch screen gets no hover shade.
        ImU32 color = 0x80FFFFFF;
        if (attribute == value || ImGui::IsItemActive())
            color = IM_COL32_WHITE;
        else if (ImGui::IsItemHovered() && !touch)
            color = 0xC8FFFFFF;
        ImGui::SetCursorPos(at);
        ImGui::PushStyleColor(ImGuiCol_Text, color);
        ImGui::TextUnformatted(EntryLabel(state, attribute, allKey).c_str());
        ImGui::PopStyleColor();
        // Sets the row step to exactly 25 units, whatever the item spacing, to agree with
        // FilterWindowHeight.
        ImGui::SetCursorPos(ImVec2(at.x, at.y + 25.0f * s));
        ImGui::PopID();
    }
    ImGui::Unindent(20.0f * s);
    ImGui::EndChild();
    if (!state.ui.narrowScreen)
        hostList->AddTriangleFilled(ImVec2(x - 20.0f * s, anchor.y), ImVec2(x + s, anchor.y - 20.0f * s),
                                    ImVec2(x + s, anchor.y + 20.0f * s), background);
}

} // namespace Process
