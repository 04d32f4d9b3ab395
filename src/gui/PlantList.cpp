/*
 * Fills, rates and draws the rows of the plant panel. On a drawn frame the panel's callback
 * refreshes the cached rows in `ui.plantRows`, sorts them by whether their needs are met, and
 * draws them; the ratings are looked up by row number, so they fit only the order made by that
 * same sort. The cache is keyed by a string of the filter, language, level, evolutions and search
 * text, while ratings, prices and status lines are worked out afresh for each drawing. Names are
 * searched by code point, with both sides folded to small letters first.
 */
#include "gui/PlantList.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/AttributeFilter.h"
#include "gui/DetailsLinks.h"
#include "gui/GuiScale.h"
#include "gui/ListPanel.h"
#include "gui/PanelColors.h"
#include "gui/PlantNeeds.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <fmt/format.h>

namespace Process {

namespace {

constexpr ImU32 kGrey = 0xFFAAAAAA;

// One code point from UTF-8; a malformed or cut-off sequence gives its first byte alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // Plain char may be signed, and a byte from 0x80 up would then be negative and fail the range
    // tests below.
    const auto first = static_cast<unsigned char>(text[i]);
    // The first byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2 and 0xF0 gives 3.
    // ASCII and a stray continuation byte give 0.
    const std::size_t extra = first >= 0xF0 && first < 0xF8   ? 3
                              : first >= 0xE0 && first < 0xF0 ? 2
                              : first >= 0xC0 && first < 0xE0 ? 1
                                                              : 0;
    // `i + extra` is the index of the sequence's last byte, so reaching the size means it is cut
    // off. This path still moves `i` on by one, which keeps the caller's loop from standing still.
    if (extra == 0 || i + extra >= text.size()) return static_cast<char32_t>(text[i++] & 0xFF);
    // The mask keeps the first byte's payload: 0x1F for one following byte, 0x0F for two, 0x07 for
    // three. For C3 A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = first & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        // Only the first byte is used up here, so the byte that broke the sequence is decoded on
        // its own next time.
        if ((next & 0xC0) != 0x80) return static_cast<char32_t>(text[i++] & 0xFF);
        code = (code << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return code;
}

// The small letter of a capital: Latin with Latin-1 and Latin Extended-A, Greek, Cyrillic.
char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no small letter;
    // adding 32 would turn it into the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // In this block capitals are even and the small letter follows: 0x100 becomes 0x101, and a
    // small letter keeps its value.
    if (c >= 0x100 && c <= 0x137) return c | 1;
    // Here the pairs are shifted by one and the capitals are odd: 0x139 becomes 0x13A, while 0x13A
    // stays.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    // The small form of this capital lies back in Latin-1, outside the pairs around it.
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // These capitals stand 80 below their small letters, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::u32string Folded(std::string_view text) {
    std::u32string out;
    // A text never has more code points than bytes, so this reserve is enough for the whole loop.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(FoldCase(NextCodePoint(text, i)));
    return out;
}

const CampaignLevel* Level(const TreeGameState& state) {
    return CurrentLevel(state);
}

// Any input that changes which rows pass the filter has to be part of this key, or the old rows
// stay on screen.
std::string RowsKey(const TreeGameState& state) {
    const UIState& ui = state.ui;
    std::vector<int> evolutions;
    for (Evolution evolution : state.settings.evolutions)
        evolutions.push_back(static_cast<int>(evolution));
    // Sorting makes the key depend on which evolutions are set and not on the order they are
    // stored in.
    std::sort(evolutions.begin(), evolutions.end());
    return fmt::format("{}|{}|{}|{}|{}", static_cast<int>(ui.plantFilterAttribute),
                       state.localization.language(), state.currentLevelKey, fmt::join(evolutions, ","),
                       ui.plantSearchText);
}

} // namespace

bool ContainsIgnoringCase(std::string_view text, std::string_view pattern) {
    const std::u32string haystack = Folded(text);
    const std::u32string needle = Folded(pattern);
    // `find` gives 0 for an empty needle, so without this line an empty text would match an empty
    // pattern.
    if (haystack.empty()) return false;
    return haystack.find(needle) != std::u32string::npos;
}

float PlantListHeight(int offered) {
    // Each row takes 56 units and the rest of the panel 60: 5 kinds give 340. Three give 228,
    // raised to 237, and nine give 564, cut to 519.
    return std::clamp(56.0f * static_cast<float>(offered) + 60.0f, 237.0f, 519.0f);
}

void RefreshPlantRows(TreeGameState& state) {
    UIState& ui = state.ui;
    const std::string key = RowsKey(state);
    if (key != ui.plantRowsKey) {
        ui.plantRows.clear();
        ui.plantRowsKey = key;
    }
    // A list left empty by a search without matches is walked again on each call; a filled one is
    // kept, in whatever order the last sort gave it.
    if (!ui.plantRows.empty()) return;
    const CampaignLevel* level = Level(state);
    for (const EntityInfo* info : state.parameters.plantParameters()) {
        // Without a level record no kind is held back.
        if (level && !level->availablePlants.contains(info->type)) continue;
        if (ui.plantFilterAttribute != EntityAttribute::None && !info->hasAttribute(ui.plantFilterAttribute))
            continue;
        if (!ui.plantSearchText.empty() &&
            !ContainsIgnoringCase(state.localization.text(EntityTypeToString(info->type)),
                                  ui.plantSearchText))
            continue;
        // The rows are the catalogue's own pointers, not copies, so changed plant data shows
        // without a rebuild.
        ui.plantRows.push_back(info);
    }
}

std::vector<bool> RateAndSortPlantRows(TreeGameState& state) {
    return SortRowsFirstThen(
        state.ui.plantRows, state.parameters.plantParameters(),
        [&](const EntityInfo& info) { return EvaluatePlantNeeds(state, info, NeedsJudge::List).all(); });
}

std::string PlantPriceText(const TreeGameState& state, const EntityInfo& info) {
    // The base cost decides whether a kind is free; the evolutions enter only in `nextCost`.
    if (info.cost <= 0.0f) return {};
    const int price = info.nextCost(state.settings.evolutions);
    if (info.costIsPerM3) return fmt::format("{} bp/m3", price);
    return FillPlaceholders(state.localization.text("bp_amount_format"), {std::to_string(price)});
}

ImU32 PlantPriceColor(const TreeGameState& state, const EntityInfo& info, bool habitatMet) {
    // Unmet needs win over the price, so an unaffordable plant with a bad habitat is grey, not
    // red. A price of 50 is green at a balance of 50 and red at 49; a price per volume is not
    // compared with the balance.
    if (!habitatMet) return kGrey;
    if (info.costIsPerM3 || state.world.balancePoints >= info.nextCost(state.settings.evolutions))
        return kPriceGreen;
    return kRed;
}

PlantStatusLine MakePlantStatusLine(const TreeGameState& state, const EntityInfo& info, bool habitatMet) {
    const Localization& texts = state.localization;
    // Checked first, so a kind with unmet needs shows this line even while some of it lives.
    if (!habitatMet) return {texts.text("habitat_needs_not_met_short"), kRed};
    if (info.maxEntityCount < 1) return {texts.text("habitat_needs_met"), 0xFF53FF53};
    const int reproduction = info.dynamicInfo.reproductionPerYear;
    if (reproduction >= 1)
        return {FillPlaceholders(texts.text("in_the_forest_and_reproduction_format"),
                                 {std::to_string(info.maxEntityCount), std::to_string(reproduction)}),
                0};
    return {FillPlaceholders(texts.text("in_the_forest_format"), {std::to_string(info.maxEntityCount)}), 0};
}

std::set<EntityAttribute> OfferedPlantAttributes(TreeGameState& state) {
    std::set<EntityAttribute> offered{EntityAttribute::None};
    const CampaignLevel* level = Level(state);
    if (!level || level->isFreeplay) {
        for (const EntityInfo* info : state.parameters.plantParameters())
            offered.insert(info->attributes.begin(), info->attributes.end());
    } else {
        for (EntityType type : level->availablePlants)
            if (const EntityInfo* info = state.entityInfo(type))
                offered.insert(info->attributes.begin(), info->attributes.end());
    }
    return offered;
}

void ShowPlantFilter(ImVec2 anchor, TreeGameState& state) {
    ShowAttributeFilterWindow("Plant Filter", anchor, state, OfferedPlantAttributes(state), "all_plants",
                              state.ui.plantFilterAttribute);
}

namespace {

ListPanelFields PlantFields(UIState& ui) {
    // The values are matched by position, so their order has to follow that of `ListPanelFields`.
    return {ui.plantSearchOpen, ui.plantSearchText, ui.plantFilterOpen, ui.plantFilterAttribute,
            ui.selectedPlantIndex};
}

void ShowRow(TreeGameState& state, int row, const EntityInfo& info, bool met, bool dragged, bool last,
             float x, float top, float h, ImVec2& detailsAnchor) {
    UIState& ui = state.ui;
    // The place in the whole catalogue, which stays the same when filtering and sorting move the
    // row.
    const int position = CataloguePosition(state.parameters.plantParameters(), &info);
    ImGui::PushID(row);
    // On a narrow screen the details window covers the list's lower part: its height keeps the row above it.
    ShowListRow(state, PlantFields(ui), info, position, dragged, !met, ui.plantDetailsHeight, x, top, h,
                detailsAnchor);
    const PlantStatusLine status = MakePlantStatusLine(state, info, met);
    ShowListRowTexts(state, info, met ? IM_COL32_WHITE : kGrey, PlantPriceText(state, info),
                     PlantPriceColor(state, info, met), status.text, status.color, last, 126.0f);
    ImGui::PopID();
}

} // namespace

void ShowPlantList(ImVec2 anchor, ImVec2& detailsAnchor, ImVec2& filterAnchor, TreeGameState& state) {
    UIState& ui = state.ui;
    const CampaignLevel* level = Level(state);
    // 999 stands in when there is no level, and the height then reaches its upper limit.
    const int offered = level ? static_cast<int>(level->availablePlants.size()) : 999;
    ShowListPanel(state, "Plant List", "all_plants", "plants", PlantFields(ui), anchor,
                  PlantListHeight(offered), ui.plantDetailsHeight, ui.plantDetailsFocused, filterAnchor,
                  [&](const ListPanelPlace& place, bool dragged) {
                      RefreshPlantRows(state);
                      const std::vector<bool> met = RateAndSortPlantRows(state);
                      // A copy, so a change to `ui.plantRows` while the rows are drawn can neither
                      // upset the loop nor break the pairing with `met`.
                      const auto rows = ui.plantRows;
                      for (std::size_t r = 0; r < rows.size(); ++r)
                          ShowRow(state, static_cast<int>(r), *rows[r], met[r], dragged, r + 1 == rows.size(),
                                  place.x, place.top, place.h, detailsAnchor);
                  });
}

} // namespace Process
