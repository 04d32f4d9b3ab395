/*
 * Turns one entity type's statistics into rows and draws them as a column. StatisticsRowsOf
 * flattens the nested maps into a list whose rows point back into those maps, DrawStatisticsColumn
 * walks that list every frame, and DrawStatisticsLine draws a row and, under the mouse, its
 * breakdown. Label wrapping, the highlight band and the drawing must agree on whether a row has a
 * breakdown, because the marker narrows the label's room. Text is measured in the current font, so
 * the column's font has to be pushed before any label is measured.
 */
#include "gui/StatisticsColumn.h"

#include "TreeGameState.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "serialization/EntityNames.h"
#include "serialization/EntityStatsJson.h"
#include "text/FormattedTexts.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Process {

namespace {

// The top byte is the alpha: the highlight's 0x28 is 40 of 255, a faint white that leaves the row
// readable.
constexpr ImU32 kWhite = 0xFFFFFFFF;
constexpr ImU32 kSeparatorColor = 0xFF606060;
constexpr ImU32 kHighlightColor = 0x28FFFFFF;

// Row labels and breakdown names share this key, so an activity reads the same in both. snprintf
// cuts a key longer than 63 characters.
std::string SectionActivityKey(BPHistoryType kind, Activity activity) {
    char key[64];
    std::snprintf(key, sizeof key, "%s_%s", BPHistoryTypeToString(kind), ActivityToString(activity));
    return key;
}

// These sections get the point format in StatisticsAmountText; the others are written as bare
// numbers.
bool IsPoints(BPHistoryType kind) {
    return kind == BPHistoryType::BPProfit || kind == BPHistoryType::BPGained ||
           kind == BPHistoryType::BPSpent;
}

// "name: " and the amount on the same line in the section's colour and format.
void BreakdownTooltipLine(TreeGameState& state, BPHistoryType kind, const BreakdownLine& line) {
    char name[64];
    std::snprintf(name, sizeof name, "%s: ", state.localization.text(line.nameKey.c_str()));
    TextRecorded(name);
    // No extra spacing: the gap before the amount is the space that ends the name.
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, StatisticsAmountColor(kind, line.amount));
    TextRecorded(StatisticsAmountText(state, kind, line.amount));
    ImGui::PopStyleColor();
}

void ProfitTooltipLine(TreeGameState& state, const std::map<BPHistoryType, BPHistoryEntry>& map,
                       BPHistoryType kind, ImU32 color) {
    // A type may have no such section; it then counts as 0 and the line still appears.
    const auto found = map.find(kind);
    const int32_t value = found == map.end() ? 0 : found->second.value;
    char key[64];
    std::snprintf(key, sizeof key, "%s_Total", BPHistoryTypeToString(kind));
    const std::string line =
        FormatText<"bp_amount_with_prefix">(state.localization, state.localization.text(key), value);
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    TextRecorded(line);
    ImGui::PopStyleColor();
}

// Over the row about to be drawn, and over the lines its label takes beyond the first.
void HighlightBand(float width, float s, int labelLines) {
    // The band runs from 3 units above the cursor to 40 below it, plus one text line for each
    // label line after the first: a label of three lines adds two. It leaves the cursor where it
    // was, so the row drawn next lands on top of it.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float more = static_cast<float>(std::max(labelLines - 1, 0)) * ImGui::GetTextLineHeight();
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(p.x, p.y - 3.0f * s),
                                              ImVec2(p.x + width, p.y + 40.0f * s + more), kHighlightColor);
}

// Must stay the same test as the one in DrawStatisticsLine. If they differed, the band would be
// sized for a label wrapped to another width than the one drawn.
bool RowHasBreakdown(const StatisticsRow& row) {
    return (row.activityEntry && !row.activityEntry->entries.empty()) ||
           (row.kindEntry && !row.kindEntry->entries.empty()) ||
           (row.kindMap && row.kind == BPHistoryType::BPProfit);
}

} // namespace

std::vector<std::string> StatisticsLabelLines(const TreeGameState& state, const char* labelKey, float width,
                                              bool breakdown) {
    const float s = GuiScale(state);
    const char* label = state.localization.text(labelKey);
    // The marker of a breakdown takes 20 units beside the label's last line; the rest keep 12 each side.
    const float room = width - 24.0f * s - (breakdown ? 20.0f * s : 0.0f);
    // In a column 232 units wide the label has 208 units, or 188 beside a marker.
    std::vector<std::string> lines;
    // Measured with the current font and window scale, so call this with the row's font already
    // pushed. The pieces are copied, and the result owns its text.
    for (const std::string_view line : WrappedLines(ImGui::GetFont(), ImGui::GetFontSize(), label, room))
        lines.emplace_back(line);
    return lines;
}

// The rows keep pointers into `stats`, so it must outlive them and its maps must not change while
// they are in use. Totals and activities take separate passes to put all the totals on top.
std::vector<StatisticsRow> StatisticsRowsOf(const EntityStats& stats, bool hideProfitTotal, bool withMargin) {
    std::vector<StatisticsRow> rows;
    for (const auto& [kind, entry] : stats.entries) {
        if (kind == BPHistoryType::BPProfit) {
            // Hides the total alone; the activities of the profit section still follow in the
            // second pass.
            if (hideProfitTotal) continue;
            StatisticsRow row;
            // The label tells of a loss because the amount is written without its sign: -30
            // becomes the negative label over "30".
            row.labelKey = entry.value < 0 ? "BPProfit_Total_negative" : "BPProfit_Total";
            row.amount = entry.value;
            row.kind = kind;
            row.kindMap = &stats.entries;
            rows.push_back(std::move(row));
        } else if (entry.value > 0) {
            // A total of 0 or less gets no row, yet its activities are still listed below.
            StatisticsRow row;
            row.labelKey = std::string(BPHistoryTypeToString(kind)) + "_Total";
            row.amount = entry.value;
            row.kind = kind;
            row.kindEntry = &entry;
            rows.push_back(std::move(row));
        }
    }
    // Remembered to tell afterwards whether any activity row was added.
    const size_t totals = rows.size();
    for (const auto& [kind, entry] : stats.entries) {
        for (const auto& [activity, activityEntry] : entry.entries) {
            // Activities are listed whatever their amount, 0 included.
            StatisticsRow row;
            row.labelKey = SectionActivityKey(kind, activity);
            row.amount = activityEntry.value;
            row.kind = kind;
            row.activity = activity;
            row.activityEntry = &activityEntry;
            rows.push_back(std::move(row));
        }
    }
    // Applies when the last row is an activity. With two totals and no activities the size is
    // still 2, so the last total keeps its separator; an empty list is left alone too.
    if (withMargin && rows.size() > totals) rows.back().separator = false;
    return rows;
}

ImU32 StatisticsAmountColor(BPHistoryType kind, int32_t amount) {
    switch (kind) {
    case BPHistoryType::BPProfit:
        return amount < 0 ? kRed : kPriceGreen;
    case BPHistoryType::BPGained:
        return kPriceGreen;
    case BPHistoryType::BPSpent:
        return kRed;
    default:
        return kWhite;
    }
}

std::string StatisticsAmountText(const TreeGameState& state, BPHistoryType kind, int32_t amount) {
    // In a profit section's tooltip lines, too, a loss shows by its red colour and not by a minus.
    if (kind == BPHistoryType::BPProfit) amount = std::abs(amount);
    return IsPoints(kind) ? FormatText<"bp_amount_format">(state.localization, amount)
                          : std::to_string(amount);
}

std::vector<BreakdownLine> PartyBreakdown(const ActivityEntry& entry) {
    std::vector<BreakdownLine> lines;
    for (const auto& [party, amount] : entry.entries) {
        // The names are text keys, looked up when the tooltip line is drawn.
        const char* name = party == EntityType::AntHill   ? "Ant"
                           : party == EntityType::BeeHive ? "Bee"
                                                          : EntityTypeToString(party);
        lines.push_back({name, amount});
    }
    // Stable, so equal amounts keep the map's order: 5, 9, 5 becomes 9 and then the two fives as
    // they stood.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BreakdownLine& a, const BreakdownLine& b) { return a.amount > b.amount; });
    return lines;
}

std::vector<BreakdownLine> ActivityBreakdown(BPHistoryType kind, const BPHistoryEntry& entry) {
    std::vector<BreakdownLine> lines;
    for (const auto& [activity, activityEntry] : entry.entries)
        lines.push_back({SectionActivityKey(kind, activity), activityEntry.value});
    // Compares signed values, so negative amounts come last.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BreakdownLine& a, const BreakdownLine& b) { return a.amount > b.amount; });
    return lines;
}

void DrawStatisticsLine(TreeGameState& state, const char* labelKey, int32_t amount, BPHistoryType kind,
                        bool separator, float width, float margin, const BPHistoryEntry* kindEntry,
                        const ActivityEntry* activityEntry,
                        const std::map<BPHistoryType, BPHistoryEntry>* kindMap) {
    const float s = GuiScale(state);
    // Taken before anything is drawn: the top left corner of the area that reacts to the mouse.
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const float cx = ImGui::GetCursorPosX();
    // The profit row has neither entry pointer; its map alone gives it a breakdown.
    const bool breakdown = (activityEntry && !activityEntry->entries.empty()) ||
                           (kindEntry && !kindEntry->entries.empty()) ||
                           (kindMap && kind == BPHistoryType::BPProfit);

    // A label wider than the column goes on over a second line in the same font: shrunk to fit, its row
    // stood in a smaller font than its neighbours.
    const std::vector<std::string> lines = StatisticsLabelLines(state, labelKey, width, breakdown);
    // With a marker the last label line moves 10 units left, half of the 20 that
    // StatisticsLabelLines reserves, so that label and marker look centred together.
    for (size_t i = 0; i < lines.size(); ++i)
        TextCentered(lines[i].c_str(), width, breakdown && i + 1 == lines.size() ? cx - 10.0f * s : cx);
    if (breakdown) {
        // The marker is set beside the last label line and the cursor then put back, so the amount
        // starts at the same height with or without it.
        const ImVec2 remembered = ImGui::GetCursorPos();
        ImGui::SameLine(0.0f, 9.0f * s);
        ImGui::SetWindowFontScale(0.87f);
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + s);
        const ImVec2 q = ImGui::GetCursorScreenPos();
        TextRecorded("i");
        ImGui::GetWindowDrawList()->AddCircle(ImVec2(q.x + s, q.y + 7.5f * s), 7.0f * s, kWhite, 0, 1.0f);
        ImGui::SetCursorPos(remembered);
        // Back to full scale before the amount, which would otherwise be drawn smaller, as would
        // the rows after it.
        ImGui::SetWindowFontScale(1.0f);
    }

    ImGui::PushStyleColor(ImGuiCol_Text, StatisticsAmountColor(kind, amount));
    TextCentered(StatisticsAmountText(state, kind, amount).c_str(), width, cx);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(4.0f * s, 4.0f * s));

    if (separator) {
        // A line in the draw list takes no room in the layout; the gaps around it come from the
        // two Dummy calls.
        const ImVec2 c = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(c.x + margin, c.y), ImVec2(c.x + width - margin, c.y),
                                            kSeparatorColor, s);
    }

    // A row is several items, so its rectangle is tested by hand, from p0 down to the separator.
    // The right edge is excluded, which gives a mouse on the border of two columns to just one of
    // them.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool hovered = ImGui::IsWindowHovered() && mouse.y >= p0.y &&
                         mouse.y <= ImGui::GetCursorScreenPos().y && mouse.x >= p0.x &&
                         mouse.x < p0.x + width;
    if (hovered && breakdown) {
        ImGui::BeginTooltip();
        if (activityEntry && !activityEntry->entries.empty()) {
            for (const BreakdownLine& line : PartyBreakdown(*activityEntry))
                BreakdownTooltipLine(state, kind, line);
        } else if (kindEntry && !kindEntry->entries.empty()) {
            for (const BreakdownLine& line : ActivityBreakdown(kind, *kindEntry))
                BreakdownTooltipLine(state, kind, line);
        } else if (kindMap) {
            // Profit is explained by the type's gained and spent totals instead of by activities.
            ProfitTooltipLine(state, *kindMap, BPHistoryType::BPGained, kPriceGreen);
            ProfitTooltipLine(state, *kindMap, BPHistoryType::BPSpent, kRed);
        }
        ImGui::EndTooltip();
    }
    ImGui::Dummy(ImVec2(4.0f * s, 4.0f * s));
}

void DrawStatisticsColumn(TreeGameState& state, const EntityInfo& info, float width, float margin,
                          bool hideProfitTotal, BPHistoryType highlightKind, Activity highlightActivity) {
    const float s = GuiScale(state);
    ImGui::Dummy(ImVec2(s, 7.0f * s));
    PushFontIndex(2);
    // Without item spacing the row heights come from the text and the Dummy calls alone, which the
    // band's fixed height relies on.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const auto found = state.world.entityStats.find(info.type);
    if (found != state.world.entityStats.end()) {
        // A margin other than 0 also asks for the last activity row to go without a separator.
        for (const StatisticsRow& row : StatisticsRowsOf(found->second, hideProfitTotal, margin != 0.0f)) {
            // The band goes first to lie beneath the text, and its label lines are counted in the
            // font pushed above.
            if (row.kind == highlightKind && row.activity == highlightActivity)
                HighlightBand(width, s,
                              static_cast<int>(StatisticsLabelLines(state, row.labelKey.c_str(), width,
                                                                    RowHasBreakdown(row))
                                                   .size()));
            DrawStatisticsLine(state, row.labelKey.c_str(), row.amount, row.kind, row.separator, width,
                               margin, row.kindEntry, row.activityEntry, row.kindMap);
        }
    }
    ImGui::Dummy(ImVec2(4.0f * s, 4.0f * s));
    ImGui::PopStyleVar();
    ImGui::PopFont();
}

void ShowStatisticsTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size) {
    UIState& ui = state.ui;
    const float s = GuiScale(state);
    PushFontIndex(5);
    const bool animals = ui.openPanel == OpenPanel::Animals;
    const auto& list = animals ? state.parameters.animalParameters() : state.parameters.plantParameters();
    const int32_t index = animals ? ui.selectedAnimalIndex : ui.selectedPlantIndex;
    // Nothing valid is selected: the font is popped again and `position` and `size` keep the
    // caller's values.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        ImGui::PopFont();
        return;
    }
    const EntityInfo& info = *list[static_cast<size_t>(index)];
    const float width = 232.0f * s;
    // The floor of 210 pixels takes over at small scales: at 0.5 the scaled height would be 123.
    const float height = std::max(246.0f * s, 210.0f);
    const ImU32 fill = ui.narrowScreen ? 0xFF323232 : 0xFF212121;
    const float reserve = ui.narrowScreen ? 0.0f : 39.0f * s;
    const float windowHeight = ImGui::GetWindowHeight();
    const float x = anchor.x + 24.0f * s;
    // Prefers 35 units above the anchor, moves up to stay clear of the bottom, but keeps the
    // panel's lower edge at least 30 units below the anchor, and y at 0 or more. At scale 1 in a
    // wide window 720 high, the bottom limit is 720 - 246 - 39 = 435: an anchor at 300 gives 265,
    // at 600 gives 435, and at 700 gives 484.
    const float y = std::max(0.0f, std::max(anchor.y - height + 30.0f * s,
                                            std::min(anchor.y - 35.0f * s, windowHeight - height - reserve)));
    position = ImVec2(x, y);
    size = ImVec2(width, height);
    ui.animalDetailsHeight = height;
    if (!animals) ui.plantDetailsHeight = height;

    // Fetched before BeginChild, which makes the child's list current; the arrow lies left of the
    // child and would be clipped there.
    ImDrawList* hostList = ImGui::GetWindowDrawList();
    char id[64];
    // The type's name in the id gives each species its own child window, with its own scroll
    // position.
    std::snprintf(id, sizeof id, "Statistics_%s", EntityTypeToString(info.type));
    ImGui::SetCursorScreenPos(position);
    ImGui::BeginChild(id, size, false, 0);
    (animals ? ui.animalDetailsFocused : ui.plantDetailsFocused) = ImGui::IsWindowFocused();
    // Drawn before the rows to lie behind them, at a fixed screen position so that it does not
    // scroll along. The top right corner stays square.
    ImGui::GetWindowDrawList()->AddRectFilled(position, ImVec2(x + width, y + height), fill, 5.0f * s,
                                              ImDrawFlags_RoundCornersTopLeft |
                                                  ImDrawFlags_RoundCornersBottom);
    DrawStatisticsColumn(state, info, width, 40.0f * s, true, BPHistoryType::None, Activity::None);
    ImGui::EndChild();
    ImGui::PopFont();
    // The arrow's tip is 4 units right of the anchor, and its base reaches one unit into the panel
    // so that no gap shows.
    if (!ui.narrowScreen)
        hostList->AddTriangleFilled(ImVec2(x - 20.0f * s, anchor.y), ImVec2(x + s, anchor.y - 20.0f * s),
                                    ImVec2(x + s, anchor.y + 20.0f * s), fill);
}

} // namespace Process
