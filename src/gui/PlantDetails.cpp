/*
 * Draws the details window of the plant selected in the plant list and arms that plant for
 * placing. The needs are judged afresh on each call from the game state, and the outcome colours
 * both the button and the need lines. Each need becomes a line of text with an optional link, and
 * a click on a linked line opens the panel or filter that tells more about it. The window works
 * through the selection index in the interface state, so a plant must be selected before it is
 * shown; arming clears that index.
 */
#include "gui/PlantDetails.h"

#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "entities/trees/Tree.h"
#include "gui/ButtonColors.h"
#include "gui/DetailsLinks.h"
#include "gui/DetailsWindow.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "gui/PlantNeeds.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Process {

namespace {

// A code point from Unicode's private use area, so it needs a font that supplies this glyph.
constexpr const char* kLinkArrow = "\uEDE2";

// A plant that can grow both in water and on land counts as a land plant here and gets the land
// wording for its soil.
bool UnderwaterOnly(const EntityInfo& info) {
    return info.canBeUnderwater && !info.canBeOnLand;
}

// The lowest float stands for "no minimum", so zero and negative minimum altitudes are still real
// requirements.
bool HasMinAltitude(const HabitatRequirement& needs) {
    return needs.minAltitude != std::numeric_limits<float>::lowest();
}

// What a line's link opens.
enum class LineLink : uint8_t { None, Manure, WaterLouse, Species, Attribute, UnderTree, BurntGround, OnWood };

// `thing` holds the number of the entity type for a Species link and of the attribute for an
// Attribute link; FollowLine casts it back according to `link`. The other links leave it 0 and
// ignore it.
struct Line {
    NeedLine shown;
    LineLink link = LineLink::None;
    int32_t thing = 0;
};

// The index must name an entry of the plant catalogue; -1, which arming leaves behind, fails the
// assertion. The reference is to the catalogue's entry, so it stays usable after the index is
// cleared.
const EntityInfo& SelectedPlant(TreeGameState& state) {
    const auto& entityInfos = state.parameters.plantParameters();
    GAME_ASSERT(state.ui.selectedPlantIndex >= 0 && state.ui.selectedPlantIndex < (int)entityInfos.size());
    return *entityInfos[static_cast<std::size_t>(state.ui.selectedPlantIndex)];
}

// Turns the requirements into lines in a fixed order. Most lines take their result from `met`, but
// species and attributes are counted here one by one, so that each gets a colour of its own. A new
// kind of line also needs its height added in PlantDetailsHeight.
std::vector<Line> MakeLines(TreeGameState& state, const EntityInfo& info) {
    const Localization& texts = state.localization;
    const HabitatRequirement& needs = info.requirements;
    const PlantNeeds met = EvaluatePlantNeeds(state, info, NeedsJudge::Details);
    std::vector<Line> lines;

    // Only the first soil type listed decides the wording. A plant content with poor soil gets a
    // line only if it can live on land and has none of the other needs tested below.
    if (!needs.soilTypes.empty()) {
        const int level = static_cast<int>(needs.soilTypes.front());
        const bool poor = needs.soilTypes.front() == SoilNutrientLevel::NutrientPoor;
        if (UnderwaterOnly(info) && !poor) {
            lines.push_back({{texts.text("water_louse_manure"), met.soil}, LineLink::WaterLouse});
        } else if (!poor) {
            // Worded by place, as the placement judges it: the soil where the plant goes must have been
            // fertilised so often (the tick tells that such soil lies in the forest).
            const int times = level - 1;
            const std::string text = times == 1 ? std::string(texts.text("manure_count_singular"))
                                                : FillPlaceholders(texts.text("manure_count_plural_format"),
                                                                   {std::to_string(times)});
            lines.push_back({{text, met.soil}, LineLink::Manure});
        } else if (!UnderwaterOnly(info) && needs.species.empty() && needs.attributes.empty() &&
                   !needs.notUnderTree && !needs.underTree && !needs.nearRock && !HasMinAltitude(needs)) {
            lines.push_back({{texts.text("all_soil_types"), true}});
        }
    }
    // One living member is enough for the line to count as met, whatever ratio is asked for; a
    // type without an info entry counts as absent. Animals are shown by bare name, other kinds as
    // being near.
    for (const SpeciesRatio& need : needs.species) {
        const char* name = texts.text(EntityTypeToString(need.type));
        const EntityInfo* needed = state.entityInfo(need.type);
        const bool here = needed && state.countEntitiesForInfo(*needed) != 0;
        const std::string text =
            isAnimalType(need.type) ? std::string(name) : FillPlaceholders(texts.text("near_format"), {name});
        lines.push_back({{text, here}, LineLink::Species, ToInt(need.type)});
    }
    // Counts only between the west and east edges of this plant's habitat, so a match elsewhere in
    // the world doesn't colour the line as met.
    for (const AttributeRatio& need : needs.attributes) {
        const char* name = texts.text(EntityAttributeToString(need.type));
        const bool here = state.countEntitiesWithAttribute(need.type, info.dynamicInfo.habitatEdgeWest,
                                                           info.dynamicInfo.habitatEdgeEast) != 0;
        const std::string text =
            FillPlaceholders(texts.text(needs.onTree ? "on_format" : "near_format"), {name});
        lines.push_back({{text, here}, LineLink::Attribute, static_cast<int32_t>(need.type)});
    }
    // The bracket fungus once said its needs were met under an empty list while it needed a tree.
    if (NeedsWoodToGrowOn(info)) lines.push_back({{texts.text("on_tree_or_trunk"), met.onWood}, LineLink::OnWood});
    if (needs.notUnderTree) lines.push_back({{texts.text("not_under_tree"), true}});
    if (needs.underTree) lines.push_back({{texts.text("under_tree"), met.underTree}, LineLink::UnderTree});
    // A minimum depth of -1 means the plant has no depth requirement.
    if (needs.minWaterDepth != -1.0f)
        lines.push_back({{fmt::format("{} {:.1f} - {:.1f} m", texts.text("water_depth"), needs.minWaterDepth,
                                      needs.maxWaterDepth),
                          met.water}});
    // Shows the required altitude beside the present one. The cast drops the fraction, so a
    // minimum of 12.7 reads as 12.
    if (HasMinAltitude(needs))
        lines.push_back(
            {{FillPlaceholders(texts.text("min_altitude_format"),
                               {std::to_string(static_cast<int>(needs.minAltitude)),
                                std::to_string(state.world.statisticValue(state, StatisticType::Altitude))}),
              met.altitude}});
    if (needs.burntGround)
        lines.push_back({{texts.text("burnt_ground"), met.burntGround}, LineLink::BurntGround});
    if (needs.nearRock) lines.push_back({{texts.text("near_rock"), met.rock}});
    return lines;
}

void FollowLine(TreeGameState& state, const Line& line) {
    UIState& ui = state.ui;
    switch (line.link) {
    case LineLink::WaterLouse:
        OpenEntityTypeDetails(state, EntityType::WaterLouse);
        return;
    case LineLink::Manure:
        OpenAttributeFilter(state, EntityAttribute::Fertilizer, DetailsTab::Population);
        return;
    case LineLink::Species:
        OpenEntityTypeDetails(state, static_cast<EntityType>(line.thing));
        return;
    case LineLink::Attribute:
        OpenAttributeFilter(state, static_cast<EntityAttribute>(line.thing), DetailsTab::Population);
        return;
    case LineLink::UnderTree:
    case LineLink::OnWood:
        OpenAttributeFilter(state, EntityAttribute::Tree, DetailsTab::Population);
        return;
    // Fire is a tool rather than a listed species, so this opens the tool list at its row.
    case LineLink::BurntGround:
        ui.openPanel = OpenPanel::Tools;
        ui.toolListRow = ToolListIndexOfKind(state, EntityType::Fire);
        return;
    case LineLink::None:
        return;
    }
}

} // namespace

// In interface units: 150 for the fixed part plus 21 for each counted line, never under 246. Three
// counted lines give 213 and so 246; five give 255.
float PlantDetailsHeight(const EntityInfo& info) {
    const HabitatRequirement& needs = info.requirements;
    float height = 150.0f;
    if (needs.underTree || needs.notUnderTree) height += 21.0f;
    if (NeedsWoodToGrowOn(info)) height += 21.0f;
    height += 21.0f * static_cast<float>(needs.species.size() + needs.attributes.size());
    if (needs.minWaterDepth != -1.0f) height += 21.0f;
    if (needs.burntGround) height += 21.0f;
    if (HasMinAltitude(needs)) height += 21.0f;
    if (needs.nearRock) height += 21.0f;
    return std::max(246.0f, height);
}

// The same lines without their links, for callers that only show text and colour.
std::vector<NeedLine> PlantNeedLines(TreeGameState& state, const EntityInfo& info) {
    std::vector<NeedLine> shown;
    for (const Line& line : MakeLines(state, info))
        shown.push_back(line.shown);
    return shown;
}

// Judges the needs itself, so a click on the grey button changes nothing and returns false. The
// index is copied to the world before it is cleared, and the tool is deselected so that only the
// species is armed.
bool ArmHighlightedPlant(TreeGameState& state) {
    const EntityInfo& info = SelectedPlant(state);
    if (!EvaluatePlantNeeds(state, info, NeedsJudge::Details).all()) return false;
    state.ui.openPanel = OpenPanel::None;
    state.world.selectedSpeciesIndex = state.ui.selectedPlantIndex;
    state.world.selectedToolIndex = -1;
    state.ui.selectedPlantIndex = -1;
    LOG_INFO("Armed {} for placing", EntityTypeToString(info.type));
    return true;
}

void ShowPlantPopulationWindow(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size) {
    const float s = GuiScale(state);
    const EntityInfo& info = SelectedPlant(state);
    const DetailsWindow window(state, "Plant Details", anchor, PlantDetailsHeight(info), position, size);
    const float x = position.x;
    const float width = size.x;
    ImDrawList* drawList = window.drawList();
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);

    // Both branches push button colours that the single PopButtonColors below takes off again. The
    // grey button can still be clicked.
    const bool allMet = EvaluatePlantNeeds(state, info, NeedsJudge::Details).all();
    if (allMet)
        PushButtonColors(0xFF2BB42B, IM_COL32_WHITE, 0xFF78E178, 0xFF5AC85A);
    else
        PushButtonColors3(0xFF787878, IM_COL32_WHITE, 0xFF787878);
    const char* label =
        state.localization.text(info.plantsAsSeed ? "place_in_forest_as_seed" : "place_in_forest_generic");
    bool armed = false;
    if (ImGui::Button(label, ImVec2(ImGui::GetWindowWidth() - 30.0f * s, 40.0f * s)))
        armed = ArmHighlightedPlant(state);
    PopButtonColors();
    ImGui::PopStyleVar();
    if (!allMet) {
        PushFontIndex(2);
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        CenteredFittedText(state.localization.text("habitat_needs_not_met"),
                           ImGui::GetWindowWidth() - 20.0f * s);
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }

    ImGui::Dummy(ImVec2(0.0f, s));
    ImGui::TextUnformatted(state.localization.text("habitat_needs"));
    UnderlineLastItem(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), s);
    ImGui::Spacing();
    PushFontIndex(2);
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    // Once armed, no plant is selected any more, so the rest of this frame shows the heading
    // without lines.
    const std::vector<Line> lines = armed ? std::vector<Line>{} : MakeLines(state, info);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Each linked row uses the same "##link" label, so the row number is what keeps their ids
        // apart.
        ImGui::PushID(static_cast<int>(i));
        std::string text = line.shown.text;
        if (line.link != LineLink::None) {
            // The click area spans the whole window width from its left edge. The cursor is then
            // put back, so that the text lands on the same row instead of below the button.
            const ImVec2 at = ImGui::GetCursorPos();
            const ImVec2 screen = ImGui::GetCursorScreenPos();
            ImGui::SetCursorPos(ImVec2(0.0f, at.y));
            const bool clicked = ImGui::InvisibleButton("##link", ImVec2(width, 21.0f * s));
            // A touch screen has no resting pointer, so the arrow and the highlight are left out
            // there. The arrow joins the text before it is fitted, so the width allows for it.
            if (ImGui::IsItemHovered() && !touch) {
                text += std::string(" ") + kLinkArrow;
                drawList->AddRectFilled(ImVec2(x, screen.y - 3.0f * s),
                                        ImVec2(x + width, screen.y + 21.0f * s), 0x14FFFFFF);
            }
            ImGui::SetCursorPos(at);
            if (clicked) FollowLine(state, line);
        }
        // An uncoloured line keeps the current text colour whether or not its need is met.
        const ImU32 color = !line.shown.colored ? ImGui::GetColorU32(ImGuiCol_Text)
                            : line.shown.met    ? kMetGreen
                                                : kRed;
        ImGui::PushStyleColor(ImGuiCol_Text, color);
        FittedText(text.c_str(), ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - 10.0f * s);
        ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::PopFont();
}

} // namespace Process
