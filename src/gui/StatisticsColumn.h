#pragma once
// One entity type's balance-point statistics as a column of rows: the totals of each section (profit,
// gained, spent, number of events), then one row per activity in each section. Each row has a label,
// a coloured amount, a separator and, where the amount has a breakdown, an "i" marker with a tooltip
// that lists where it came from. The global statistics window draws one column per type; the species
// details show one column as their statistics tab.
#include "model/EntityStats.h"
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// One row of a column, as DrawStatisticsColumn lays them out.
struct StatisticsRow {
    std::string labelKey;
    int32_t amount = 0;
    BPHistoryType kind = BPHistoryType::None;
    Activity activity = Activity::None; // None: the section's total
    bool separator = true;
    const BPHistoryEntry* kindEntry = nullptr;    // the total rows of gained, spent and counts
    const ActivityEntry* activityEntry = nullptr; // the activity rows
    const std::map<BPHistoryType, BPHistoryEntry>* kindMap = nullptr; // the profit row
};

// The rows of a type's statistics: the profit total (unless hidden; its key ends in "_negative" below
// 0), the other totals above 0, then every activity of every section. With a margin the last row has
// no separator.
std::vector<StatisticsRow> StatisticsRowsOf(const EntityStats& stats, bool hideProfitTotal, bool withMargin);

// The amount's colour and text: profit green at 0 and above and red below (written without its sign),
// gained green, spent red, counts white with "%d".
ImU32 StatisticsAmountColor(BPHistoryType kind, int32_t amount);
std::string StatisticsAmountText(const TreeGameState& state, BPHistoryType kind, int32_t amount);

// A tooltip line of a breakdown: the name's text key and the amount.
struct BreakdownLine {
    std::string nameKey;
    int32_t amount = 0;
};
// Other parties of an activity, largest amount first; ant hills and bee hives are named by their ants
// and bees.
std::vector<BreakdownLine> PartyBreakdown(const ActivityEntry& entry);
// Activities of a section, largest first, named "<section>_<activity>".
std::vector<BreakdownLine> ActivityBreakdown(BPHistoryType kind, const BPHistoryEntry& entry);

// The lines of a row's label in the current font: one, or more where the label is wider than the column
// leaves it (less the breakdown marker's room when the row has one).
std::vector<std::string> StatisticsLabelLines(const TreeGameState& state, const char* labelKey, float width,
                                              bool breakdown);

// One row at the cursor; entries given where the row has a breakdown.
void DrawStatisticsLine(TreeGameState& state, const char* labelKey, int32_t amount, BPHistoryType kind,
                        bool separator, float width, float margin, const BPHistoryEntry* kindEntry,
                        const ActivityEntry* activityEntry,
                        const std::map<BPHistoryType, BPHistoryEntry>* kindMap);
// Every row of the info's type; the highlighted row (kind, activity None for the total) gets a light
// band. A type without statistics draws only its spacing.
void DrawStatisticsColumn(TreeGameState& state, const EntityInfo& info, float width, float margin,
                          bool hideProfitTotal, BPHistoryType highlightKind, Activity highlightActivity);
// The statistics tab of the selected plant or animal beside `anchor`; its position and size come back.
void ShowStatisticsTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size);

} // namespace Process
