#pragma once
// The plant panel (open panel Plants): a header with the search and filter buttons and the title or
// the search box, and a scrolling list with one row per plant kind the level offers: its picture,
// name, price and a status line (how many live in the forest, or that its habitat needs are unmet).
// Rows whose needs are met come first, each group in catalogue order. Clicking a row highlights it;
// the frame then shows its details window, from which the player places it.
//
// The logic (matching, rows, rating, texts) is in plain functions the tests call without drawing.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// Whether `pattern` occurs in `text`, both UTF-8, ignoring letter case: Latin (with its accented
// letters), Greek and Cyrillic capitals match their small letters. An empty pattern matches any
// non-empty text. Malformed bytes are compared as they are.
bool ContainsIgnoringCase(std::string_view text, std::string_view pattern);

// The panel's height in interface units for a level offering `offered` plant kinds.
float PlantListHeight(int offered);

// Rebuilds `ui.plantRows` when the filter, language, level, evolutions or search changed (or it is
// empty): the catalogue's kinds that the level offers, with the filter attribute, whose name matches.
void RefreshPlantRows(TreeGameState& state);
// Rates every row's habitat and sorts the rows: met first, then catalogue order. Returns the ratings
// in the new row order.
std::vector<bool> RateAndSortPlantRows(TreeGameState& state);

// The row's price: empty for a free kind, "%d bp/m3" for water priced by volume.
std::string PlantPriceText(const TreeGameState& state, const EntityInfo& info);
ImU32 PlantPriceColor(const TreeGameState& state, const EntityInfo& info, bool habitatMet);
struct PlantStatusLine {
    std::string text;
    ImU32 color = 0; // 0: the default text colour
};
PlantStatusLine MakePlantStatusLine(const TreeGameState& state, const EntityInfo& info, bool habitatMet);

// The attributes the filter offers: None (all plants) and those of the level's kinds (of every kind
// without a level record or in a free-play forest).
std::set<EntityAttribute> OfferedPlantAttributes(TreeGameState& state);

// Draws the panel. `anchor` is where its pointer touches the plants button; `detailsAnchor` receives
// where the highlighted row's details attach, `filterAnchor` where the filter window attaches.
void ShowPlantList(ImVec2 anchor, ImVec2& detailsAnchor, ImVec2& filterAnchor, TreeGameState& state);
void ShowPlantFilter(ImVec2 anchor, TreeGameState& state);

} // namespace Process
