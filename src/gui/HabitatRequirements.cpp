/*
 * Turns requirements and their counted progress into text rows, and draws those rows with tick
 * boxes and links to whatever fulfils them. FillRequirementProgress has to run first, because the
 * row code only reads `progress`. MakeRequirementRow decides text, colour and whether a row is met
 * for both the drawn list and RequirementTexts, so the two agree. Species, attributes and
 * statistics go through the same code, told apart by a RequirementKind and an integer that holds
 * the enum value.
 */
#include "gui/HabitatRequirements.h"

#include "TreeGameState.h"
#include "gui/ButtonColors.h"
#include "gui/DetailsLinks.h"
#include "gui/GuiScale.h"
#include "serialization/EntityNames.h"
#include "text/FormattedTexts.h"
#include "text/TextKeys.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Process {

namespace {

// ImGui's default packing puts alpha in the highest byte and red in the lowest, so the F2 at the
// end of the second value makes it red.
constexpr ImU32 kMetColor = 0xFF53FF53;
constexpr ImU32 kUnmetColor = 0xFF3333F2;
// A species goal with this population step names the kind only ("a birch"), without numbers.
constexpr int32_t kNameOnlyStep = 1000000;

// One template serves the three ratio types, which only need `type`, `countRatio` and `progress`.
// Each row is an invisible button with the tick box and text laid over it, so the whole row can be
// clicked.
template <class Ratio>
void ShowRows(TreeGameState& state, ImDrawList* drawList, const char* scope, RequirementKind kind,
              const std::vector<Ratio>& ratios, int32_t count, RequirementsMode mode, bool interactive,
              bool dragging, bool touch) {
    const float s = GuiScale(state);
    // The three lists number their rows by different enums whose values can coincide; the scope
    // keeps their ImGui IDs apart.
    ImGui::PushID(scope);
    for (const Ratio& ratio : ratios) {
        const int32_t thing = static_cast<int32_t>(ratio.type);
        ImGui::PushID(thing);
        RequirementRow row = MakeRequirementRow(state.localization, kind, thing, ratio.countRatio.x,
                                                ratio.countRatio.y, ratio.progress, count, mode);
        if (row.color != 0) ImGui::PushStyleColor(ImGuiCol_Text, row.color);

        const ImVec2 rowStart = ImGui::GetCursorPos();
        // The button starts 6 units left of the row so that its highlight surrounds the tick box.
        // The saved cursor is restored afterwards, which puts box and text on top of the button.
        ImGui::SetCursorPosX(rowStart.x - 6.0f * s);
        const ImVec2 buttonCorner = ImGui::GetCursorScreenPos();
        // With scale 1 and a text 100 wide, an interactive row is 147 wide and a plain one 131.
        const float buttonWidth =
            ImGui::CalcTextSize(row.text.c_str()).x + (interactive ? 16.0f * s : 0.0f) + 31.0f * s;
        const bool pressed = ImGui::InvisibleButton("##GoToRequirement", ImVec2(buttonWidth, 21.0f * s));
        // ImGui reports the press on release, so a release that ends a drag is ignored here and
        // scrolling the list by its rows opens nothing.
        if (pressed && interactive && !dragging) {
            if (kind == RequirementKind::Species)
                FollowSpeciesRequirement(state, static_cast<EntityType>(thing));
            if (kind == RequirementKind::Attribute)
                FollowAttributeRequirement(state, static_cast<EntityAttribute>(thing));
            if (kind == RequirementKind::Statistic)
                FollowStatisticRequirement(state, static_cast<StatisticType>(thing));
        }
        if (ImGui::IsItemHovered() && interactive && !touch) {
            // Appended after the width was measured, so the highlight does not grow with it.
            row.text += ' ';
            ImGui::GetWindowDrawList()->AddRectFilled(
                ImVec2(buttonCorner.x, buttonCorner.y - 3.0f * s),
                ImVec2(buttonCorner.x + buttonWidth, buttonCorner.y + 21.0f * s), 0x14FFFFFF);
        }

        ImGui::SetCursorPos(rowStart);
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        // Read while the row's colour is still pushed, so box and check mark match the text.
        const ImU32 tickColor = ImGui::GetColorU32(ImGuiCol_Text);
        // Species rows sit two plain pixels lower, as they always have.
        const float y = corner.y + (kind == RequirementKind::Species ? 2.0f : 2.0f * s);
        drawList->AddRect(ImVec2(corner.x, y), ImVec2(corner.x + 12.0f * s, y + 12.0f * s), tickColor, s, 0,
                          1.1f * s);
        if (row.met) DrawCheckMark(drawList, ImVec2(corner.x + 2.0f * s, y), tickColor, 10.0f * s);

        ImGui::Indent(18.0f * s);
        FittedText(row.text.c_str(), ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - 10.0f * s);
        ImGui::Unindent(18.0f * s);
        // Has to repeat the condition of the push above, or ImGui's colour stack would go out of
        // balance.
        if (row.color != 0) ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::PopID();
}

} // namespace

// The enum name is the key's stem, with "_plural" added on request. Names and suffix share a
// buffer of 64 bytes, and snprintf cuts a longer key instead of overrunning it.
std::string RequirementNameKey(RequirementKind kind, int32_t thing, bool plural, RequirementsMode mode) {
    char key[64];
    switch (kind) {
    case RequirementKind::Species:
        std::snprintf(key, sizeof key, "%s%s", EntityTypeToString(static_cast<EntityType>(thing)),
                      plural ? "_plural" : "");
        break;
    case RequirementKind::Attribute:
        std::snprintf(key, sizeof key, "%s%s", EntityAttributeToString(static_cast<EntityAttribute>(thing)),
                      plural ? "_plural" : "");
        break;
    case RequirementKind::Statistic:
        // The mountain key has no plural form, so `plural` is ignored for it.
        if (mode == RequirementsMode::Goals && static_cast<StatisticType>(thing) == StatisticType::Altitude)
            return "statistics_altitude_mountain";
        return StatisticNameKey(static_cast<StatisticType>(thing), plural);
    }
    // The buffer is copied into the returned string before it goes out of scope.
    return key;
}

RequirementRow MakeRequirementRow(const Localization& texts, RequirementKind kind, int32_t thing,
                                  int32_t needed, int32_t per, int32_t amount, int32_t count,
                                  RequirementsMode mode) {
    RequirementRow row;
    // `needed` and `per` form the ratio that RequiredCount applies to `count`; the row is met once
    // `amount` reaches the result.
    const int32_t required = RequiredCount(count, glm::ivec2(needed, per));
    row.met = amount >= required;
    if (mode == RequirementsMode::Needs) row.color = row.met ? kMetColor : kUnmetColor;
    // The plural follows the number required, not the amount present: "1" takes the singular even
    // when three are there.
    const std::string key = RequirementNameKey(kind, thing, required > 1, mode);
    const char* name = texts.text(key.c_str());
    // Only the text changes for a name-only goal; `met` and the colour still come from the counts.
    if (kind == RequirementKind::Species && per == kNameOnlyStep) {
        row.text = std::string(CutUtf8(texts.text(EntityTypeToString(static_cast<EntityType>(thing))), 63));
    } else if (amount > 0 && amount != required) {
        // Reached when there is progress that differs from the target. For a target of 5, amounts
        // of 3 or 7 are shown, while 0 and 5 use the plain text below. The two formats take their
        // arguments in different orders.
        row.text = mode == RequirementsMode::Goals
                       ? FormatText<"requirement_progress_ratio_format">(texts, amount, required, name)
                       : FormatText<"requirement_progress_format">(texts, required, name, amount);
    } else {
        row.text = FormatText<"requirement_no_progress_format">(texts, required, name);
    }
    return row;
}

std::vector<std::string> RequirementTexts(const Localization& texts, const HabitatRequirement& needs,
                                          int32_t count, RequirementsMode mode) {
    std::vector<std::string> rows;
    // A generic lambda, because the three lists hold different element types.
    const auto add = [&](RequirementKind kind, const auto& ratios) {
        for (const auto& ratio : ratios)
            rows.push_back(MakeRequirementRow(texts, kind, static_cast<int32_t>(ratio.type), ratio.countRatio.x,
                                              ratio.countRatio.y, ratio.progress, count, mode)
                               .text);
    };
    add(RequirementKind::Species, needs.species);
    add(RequirementKind::Attribute, needs.attributes);
    add(RequirementKind::Statistic, needs.statistics);
    return rows;
}

// Statistics take no range: `west` and `east` limit only the species and attribute counts.
void FillRequirementProgress(TreeGameState& state, HabitatRequirement& needs, float west, float east) {
    for (SpeciesRatio& need : needs.species)
        need.progress = state.countEntitiesInRange(need.type, west, east);
    for (AttributeRatio& need : needs.attributes)
        need.progress = state.countEntitiesWithAttribute(need.type, west, east);
    for (StatisticRatio& need : needs.statistics)
        need.progress = state.world.statisticValue(state, need.type);
}

void ShowHabitatRequirements(TreeGameState& state, ImDrawList* drawList, const EntityInfo& info,
                             int32_t count, RequirementsMode mode, bool interactive) {
    const float s = GuiScale(state);
    ImGui::TextUnformatted(
        state.localization.text(mode == RequirementsMode::Goals ? "habitat_goals" : "habitat_needs"));
    // The item rectangle belongs to the last item submitted, so it has to be read directly after
    // the title for the underline to fit it.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), ImVec2(max.x, max.y), IM_COL32_WHITE, s);
    ImGui::Spacing();
    PushFontIndex(2);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 10.0f * s);

    const ImGuiIO& io = ImGui::GetIO();
    const float threshold = io.MouseDragThreshold;
    // Compares squares to avoid a root: with a threshold of 6, a pointer that has moved 7 since
    // the left button went down gives 36 < 49, a drag.
    const bool dragging = threshold * threshold < io.MouseDragMaxDistanceSqr[0];
    const bool touch = (io.ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    const HabitatRequirement& needs = info.requirements;
    // The order has to stay that of RequirementTexts, which promises the texts in list order.
    ShowRows(state, drawList, "Entities", RequirementKind::Species, needs.species, count, mode, interactive,
             dragging, touch);
    ShowRows(state, drawList, "Attributes", RequirementKind::Attribute, needs.attributes, count, mode,
             interactive, dragging, touch);
    ShowRows(state, drawList, "Statistics", RequirementKind::Statistic, needs.statistics, count, mode,
             interactive, dragging, touch);

    ImGui::PopTextWrapPos();
    ImGui::PopFont();
}

} // namespace Process
