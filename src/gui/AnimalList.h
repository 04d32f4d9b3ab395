#pragma once
// The animal panel (open panel Animals): the shared list header with search and filter, and one row
// per animal kind the level offers: its picture, name, price and how many the habitat supports of
// those introduced. Kinds whose habitat already supports one individual come first, each group in
// catalogue order. Clicking a row highlights it; the frame then shows its details window.
//
// The logic (rows, sorting, colours, texts) is in plain functions the tests call without drawing.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

#include <set>
#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The panel's height in interface units for a level offering `offered` animal kinds.
float AnimalListHeight(int offered);

// Rebuilds `ui.animalRows` when the filter, language, level or search changed (or it is empty): the
// catalogue's kinds that the level offers, with the filter attribute, whose name matches the search.
void RefreshAnimalRows(TreeGameState& state);
// Sorts the rows: kinds whose habitat supports one individual first, then catalogue order. Returns,
// in the new row order, whether each kind's habitat supports one individual.
std::vector<bool> SortAnimalRows(TreeGameState& state);

// Sets the kind's habitat to the whole unlocked forest (a kind never introduced counts it there).
void ResetHabitatToUnlockedForest(TreeGameState& state, EntityInfo& info);

ImU32 AnimalNameColor(const EntityInfo& info, bool supportsNext);
ImU32 AnimalPriceColor(const TreeGameState& state, const EntityInfo& info, bool supportsNext);
struct AnimalStatusLine {
    std::string text;
    ImU32 color = 0; // 0: the default text colour
};
AnimalStatusLine MakeAnimalStatusLine(const TreeGameState& state, const EntityInfo& info, bool supportsOne);

// The attributes the filter offers: None (all animals) and those of the level's kinds (of every kind
// without a level record or in a free-play forest).
std::set<EntityAttribute> OfferedAnimalAttributes(TreeGameState& state);

// Draws the panel. `anchor` is where its pointer touches the animals button; `detailsAnchor` receives
// where the highlighted row's details attach, `filterAnchor` where the filter window attaches.
void ShowAnimalList(ImVec2 anchor, ImVec2& detailsAnchor, ImVec2& filterAnchor, TreeGameState& state);
void ShowAnimalFilter(ImVec2 anchor, TreeGameState& state);

} // namespace Process
