#pragma once
// The global statistics window: over the running world, a table with one column per entity type that
// has balance-point statistics (its picture and name in a header that stays at the top, its rows
// below), sorted by a chosen statistic, restricted to one attribute and filtered by a name search.
#include "model/EntityStats.h"
#include "model/EntityType.h"

#include <string>
#include <vector>

namespace Process {

struct TreeGameState;

// A statistic to sort by: a section and one of its activities (None: the section's total).
struct StatisticKey {
    BPHistoryType kind = BPHistoryType::None;
    Activity activity = Activity::None;
    bool operator==(const StatisticKey&) const = default;
};

// Totals first in section order, then each section's activities grouped by section.
int32_t StatisticKeyRank(const StatisticKey& key);
// "BPProfit_Total", "BPGained_Poop": the label's text key.
std::string StatisticKeyLabelKey(const StatisticKey& key);
// The three point totals, then every (section, activity) pair present in the world, ordered by rank.
std::vector<StatisticKey> CollectStatisticKeys(const TreeGameState& state);
// 0 (all), then the attributes of the kinds the world offers, each once, in first-met order: in free
// play (or outside a level) every animal, plant and tool kind; in a campaign level its animals, its
// plants and the tools of the tool list.
std::vector<EntityAttribute> CollectStatisticCategories(TreeGameState& state);
// "all" for 0, else the attribute's plural ("Tree_plural"): the category's label's text key.
std::string StatisticCategoryLabelKey(EntityAttribute category);
// The columns: every type with the key's section (and activity), in the category (0: any) and whose
// localised name contains the search, ordered by the key's value, highest first.
std::vector<EntityType> SelectStatisticColumns(const TreeGameState& state, const StatisticKey& key,
                                               EntityAttribute category, const std::string& search);
// Whether a column whose left edge is at screen x is at least partly inside a view of that width.
bool StatisticColumnVisible(float x, float columnWidth, float viewWidth);

// Draws the window for one frame; true when the player asks to close it.
bool ShowGlobalStatisticsWindow(TreeGameState& state);

} // namespace Process
