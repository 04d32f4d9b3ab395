/*
 * Builds, orders and draws the list of animal kinds. On each draw ShowAnimalList hands the shared
 * list panel a callback that refreshes the rows, sorts them and draws them one by one through
 * ShowRow, which gets its colours and status text from the small functions here. The filtered rows
 * are kept in the interface state and rebuilt only when their key changes or they are empty, while
 * the sorting and the habitat checks run on each draw. Sorting has to follow the refresh, since
 * its result is matched to the rows by index.
 */
#include "gui/AnimalList.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "gui/AttributeFilter.h"
#include "gui/DetailsLinks.h"
#include "gui/GuiScale.h"
#include "gui/ListPanel.h"
#include "gui/PanelColors.h"
#include "gui/PlantList.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <fmt/format.h>

namespace Process {

namespace {

// Opaque, with green at 255 and red and blue both at 83. Red and blue are equal in both constants,
// so their byte order makes no difference.
constexpr ImU32 kBrightGreen = 0xFF53FF53;
constexpr ImU32 kGrey = 0xFFAAAAAA;

// Whatever decides which kinds RefreshAnimalRows lets through has to be in this key, or the list
// keeps stale rows. The language belongs here because the search looks at translated names. The
// search text stands last, so a '|' typed into it cannot be mistaken for another field.
std::string RowsKey(const TreeGameState& state) {
    const UIState& ui = state.ui;
    return fmt::format("{}|{}|{}|{}", static_cast<int>(ui.animalFilterAttribute),
                       state.localization.language(), state.currentLevelKey, ui.animalSearchText);
}

// The values are matched by position, so their order has to follow ListPanelFields. The panel and
// its rows both get their state through this one function.
ListPanelFields AnimalFields(UIState& ui) {
    return {ui.animalSearchOpen, ui.animalSearchText, ui.animalFilterOpen, ui.animalFilterAttribute,
            ui.selectedAnimalIndex};
}

} // namespace

float AnimalListHeight(int offered) {
    // Two kinds give 172, raised to 193; three give 228; nine give 564, cut to 519.
    return static_cast<float>(std::clamp(56 * offered + 60, 193, 519));
}

void RefreshAnimalRows(TreeGameState& state) {
    UIState& ui = state.ui;
    // What the rows were last built for. Shared by the process; a new interface state starts with no
    // rows and so rebuilds them whatever the key says.
    static std::string builtFor;
    WILDMERE_PROCESS_RESET("the animal rows' key", [] { builtFor.clear(); });
    const std::string key = RowsKey(state);
    if (key != builtFor) {
        ui.animalRows.clear();
        builtFor = key;
    }
    // When nothing matches, the rows stay empty and the catalogue is searched again on the next
    // call, with the same result.
    if (!ui.animalRows.empty()) return;
    const CampaignLevel* level = CurrentLevel(state);
    for (const EntityInfo* info : state.parameters.animalParameters()) {
        // Without a level record no kind is held back here.
        if (level && !level->availableAnimals.contains(info->type)) continue;
        if (ui.animalFilterAttribute != EntityAttribute::None &&
            !info->hasAttribute(ui.animalFilterAttribute))
            continue;
        if (!ui.animalSearchText.empty() &&
            !ContainsIgnoringCase(state.localization.text(EntityTypeToString(info->type)),
                                  ui.animalSearchText))
            continue;
        // Rows are plain pointers to the catalogue's entries and own nothing, so those entries
        // have to outlive them.
        ui.animalRows.push_back(info);
    }
}

std::vector<bool> SortAnimalRows(TreeGameState& state) {
    // Asks about one individual whatever number is already introduced. The returned flags also
    // choose the status text of kinds not yet introduced.
    return SortRowsFirstThen(state.ui.animalRows, state.parameters.animalParameters(),
                             [&](const EntityInfo& info) { return state.habitatSupports(info, 1); });
}

void ResetHabitatToUnlockedForest(TreeGameState& state, EntityInfo& info) {
    const float chunk = state.parameters.game.chunkWidth;
    // The forest extends both ways from x = 0, so the west edge is negative. With chunks 50 wide,
    // 2 unlocked to the west and 3 to the east, the habitat runs from -100 to 150.
    info.dynamicInfo.habitatEdgeWest = -static_cast<float>(state.world.unlockedChunksWest) * chunk;
    info.dynamicInfo.habitatEdgeEast = static_cast<float>(state.world.unlockedChunksEast) * chunk;
}

ImU32 AnimalNameColor(const EntityInfo& info, bool supportsNext) {
    // Grey is left for kinds with none introduced whose habitat does not support the next one; an
    // introduced kind stays white even when it cannot grow.
    return info.dynamicInfo.unlockedCount > 0 || supportsNext ? IM_COL32_WHITE : kGrey;
}

ImU32 AnimalPriceColor(const TreeGameState& state, const EntityInfo& info, bool supportsNext) {
    // Missing habitat comes before the balance: the price is grey even when the player could not
    // pay it either. A balance exactly equal to the price counts as enough, as in BuyIndividuals.
    if (!supportsNext) return kGrey;
    return state.world.balancePoints < info.nextCost(state.settings.evolutions) ? kRed : kPriceGreen;
}

// The first matching case wins. With 3 supported and 5 introduced the ratio is shown in red; with
// 5 supported and 3 introduced it has the default colour. With 4 of each, the yearly reproduction
// is added if it is above zero, and otherwise 4 stands alone.
AnimalStatusLine MakeAnimalStatusLine(const TreeGameState& state, const EntityInfo& info, bool supportsOne) {
    const Localization& texts = state.localization;
    const int32_t introduced = info.dynamicInfo.unlockedCount;
    if (introduced == 0) {
        if (supportsOne) return {texts.text("habitat_needs_met"), kBrightGreen};
        return {texts.text("habitat_needs_not_met_short"), kRed};
    }
    const ImU32 color = info.maxEntityCount < introduced ? kRed : 0;
    const std::string supported = std::to_string(info.maxEntityCount);
    if (info.maxEntityCount != introduced)
        return {FillPlaceholders(texts.text("in_the_forest_ratio_format"),
                                 {supported, std::to_string(introduced)}),
                color};
    // Reached only when both numbers are equal, so the supported number is also the number in the
    // forest.
    if (info.dynamicInfo.reproductionPerYear > 0)
        return {FillPlaceholders(texts.text("in_the_forest_and_reproduction_format"),
                                 {supported, std::to_string(info.dynamicInfo.reproductionPerYear)}),
                color};
    return {FillPlaceholders(texts.text("in_the_forest_format"), {supported}), color};
}

std::set<EntityAttribute> OfferedAnimalAttributes(TreeGameState& state) {
    // None is put in first so that the filter can always be set back to all animals. The set drops
    // attributes shared by several kinds.
    std::set<EntityAttribute> offered{EntityAttribute::None};
    const CampaignLevel* level = CurrentLevel(state);
    if (!level || level->isFreeplay) {
        for (const EntityInfo* info : state.parameters.animalParameters())
            offered.insert(info->attributes.begin(), info->attributes.end());
    } else {
        // A type whose record has no info adds no attributes.
        for (EntityType type : level->availableAnimals)
            if (const EntityInfo* info = state.entityTypeRecord(type).info)
                offered.insert(info->attributes.begin(), info->attributes.end());
    }
    return offered;
}

void ShowAnimalFilter(ImVec2 anchor, TreeGameState& state) {
    // The chosen attribute is part of RowsKey, so changing it makes the next refresh rebuild the
    // rows.
    ShowAttributeFilterWindow("Animal Filter", anchor, state, OfferedAnimalAttributes(state), "all_animals",
                              state.ui.animalFilterAttribute);
}

namespace {

void ShowRow(TreeGameState& state, int row, EntityInfo& info, bool supportsOne, bool dragged, bool last,
             float x, float top, float h, ImVec2& detailsAnchor) {
    UIState& ui = state.ui;
    // Gives each row its own ImGui ID scope, so that equal widget labels in different rows do not
    // clash. It has to be matched by the PopID at the end.
    ImGui::PushID(row);
    // While none is introduced, the habitat follows the unlocked forest as it grows. Once the
    // count is above zero, drawing the row leaves the edges alone.
    if (info.dynamicInfo.unlockedCount == 0) ResetHabitatToUnlockedForest(state, info);
    ShowListRow(state, AnimalFields(ui), info, CataloguePosition(state.parameters.animalParameters(), &info),
                dragged, info.dynamicInfo.unlockedCount == 0, ui.animalDetailsHeight, x, top, h,
                detailsAnchor);
    // Asks about the next individual, so with 4 introduced it tests 5. It colours the name and
    // price, while the status line uses supportsOne; the two ask the same question only when none
    // is introduced.
    const bool supportsNext = state.habitatSupports(info, info.dynamicInfo.unlockedCount + 1);
    const std::string price = FillPlaceholders(state.localization.text("bp_amount_format"),
                                               {std::to_string(info.nextCost(state.settings.evolutions))});
    const AnimalStatusLine status = MakeAnimalStatusLine(state, info, supportsOne);
    ShowListRowTexts(state, info, AnimalNameColor(info, supportsNext), price,
                     AnimalPriceColor(state, info, supportsNext), status.text, status.color, last, 146.0f);
    ImGui::PopID();
}

} // namespace

void ShowAnimalList(ImVec2 anchor, ImVec2& detailsAnchor, ImVec2& filterAnchor, TreeGameState& state) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    const CampaignLevel* level = CurrentLevel(state);
    // Without a level the count is only a large number that AnimalListHeight cuts to its maximum
    // of 519.
    const int offered = level ? static_cast<int>(level->availableAnimals.size()) : 999;
    ShowListPanel(state, "Animal List", "all_animals", "animals", AnimalFields(ui), anchor,
                  AnimalListHeight(offered), ui.animalDetailsHeight, ui.animalDetailsFocused, filterAnchor,
                  [&](const ListPanelPlace& place, bool dragged) {
                      RefreshAnimalRows(state);
                      const std::vector<bool> supportsOne = SortAnimalRows(state);
                      // Works on a copy, so a change to the interface state's rows while one is
                      // being drawn cannot disturb the loop or its match with supportsOne.
                      const auto rows = ui.animalRows;
                      auto& catalogue = state.parameters.animalParameters();
                      // The rows point to const entries, but ShowRow may reset a habitat, so each
                      // one is looked up again in the catalogue to get a modifiable entry.
                      for (std::size_t r = 0; r < rows.size(); ++r)
                          ShowRow(state, static_cast<int>(r),
                                  *catalogue[static_cast<std::size_t>(CataloguePosition(catalogue, rows[r]))],
                                  supportsOne[r], dragged, r + 1 == rows.size(), place.x, place.top, place.h,
                                  detailsAnchor);
                      if (!rows.empty()) return;
                      // Nothing to list: the level offers no animals, or none matches the search or the
                      // filter.
                      const bool narrowed =
                          !ui.animalSearchText.empty() || ui.animalFilterAttribute != EntityAttribute::None;
                      PushFontIndex(2);
                      ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
                      // Wraps the message 20 scaled units before the window's right edge.
                      ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 20.0f * s);
                      ImGui::TextWrapped("%s", state.localization.text(narrowed ? "no_animals_found"
                                                                                : "no_animals_in_level"));
                      ImGui::PopTextWrapPos();
                      ImGui::PopStyleColor();
                      ImGui::PopFont();
                  });
}

} // namespace Process
