/*
 * Draws the window that compares the statistics of all entity types side by side, and returns true
 * in a frame where it should close. On the frame it appears it gathers the sort keys and
 * categories from the game state and resets the controls. A changed control sets a flag, and
 * SelectStatisticColumns then picks and orders the columns before ShowTable draws them in that
 * same frame. The chosen sort key does three jobs: it orders the columns, leaves out types without
 * that figure, and names the row to highlight. The choices live in one static state shared by
 * these steps, while the amounts are read afresh from the world each frame.
 */
#include "gui/StatisticsWindow.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "gui/EntityPreview.h"
#include "gui/GuiScale.h"
#include "gui/PlantList.h"
#include "gui/StatisticsColumn.h"
#include "gui/WindowFrames.h"
#include "gui/WindowText.h"
#include "serialization/EntityNames.h"
#include "serialization/EntityStatsJson.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Process {

namespace {

constexpr ImU32 kLineColor = 0xFF6F6F6F;
constexpr const char* kCloseGlyph = "\xEE\xB8\x84";  // U+EE04
constexpr const char* kSearchGlyph = "\xEE\xB7\x9B"; // U+EDDB

// The window's memory between frames, rebuilt whenever it opens.
struct StatisticsWindowState {
    // Keys and labels run in parallel: `selectedSort` indexes both, so labels have to be rebuilt
    // whenever the keys are. The categories below work the same way.
    std::vector<StatisticKey> sortKeys;
    std::vector<std::string> sortLabels;
    float widestSortLabel = 0.0f;
    std::vector<EntityAttribute> categories;
    std::vector<std::string> categoryLabels;
    float widestCategoryLabel = 0.0f;
    int selectedSort = 0;
    int selectedCategory = 0;
    std::string search;
    // Kept from frame to frame: while the window stays open and no control changes, amounts may
    // change but the columns hold their places.
    std::vector<EntityType> shownTypes;
    bool rebuildShownTypes = true;
    // The scale at which the labels were last measured; another scale makes their widths stale.
    float labelsScale = 0.0f;
    int labelsLanguage = kLanguageCount; // no language: the first call builds the labels
};

StatisticsWindowState& WindowState() {
    static StatisticsWindowState windowState;
    // The reset assigns a fresh value to the same static object, so a reference handed out earlier
    // still refers to it.
    WILDMERE_PROCESS_RESET("the statistics window", [] { windowState = StatisticsWindowState(); });
    return windowState;
}

// The water body's column is named as the tool that makes it.
const char* ColumnNameKey(EntityType type) {
    return type == EntityType::WaterBody ? "create_water" : EntityTypeToString(type);
}

float WidestText(const std::vector<std::string>& texts) {
    // Starts at 0, the result for an empty list. The width depends on the current font, so measure
    // under the font the combos are drawn in.
    float widest = 0.0f;
    for (const std::string& text : texts)
        widest = std::max(widest, ImGui::CalcTextSize(text.c_str()).x);
    return widest;
}

// Whether the labels were built again.
bool RelabelIfNeeded(TreeGameState& state, StatisticsWindowState& window, bool appearing, float s) {
    // Labels depend on the keys, the language and the scale. The keys are replaced when the window
    // appears; the other two are compared with the values of the last build.
    if (!appearing && window.labelsLanguage == state.localization.language() && window.labelsScale == s)
        return false;
    window.labelsLanguage = state.localization.language();
    window.labelsScale = s;
    window.sortLabels.clear();
    for (const StatisticKey& key : window.sortKeys)
        window.sortLabels.push_back(Text(state, StatisticKeyLabelKey(key).c_str()));
    window.categoryLabels.clear();
    for (const EntityAttribute category : window.categories)
        window.categoryLabels.push_back(Text(state, StatisticCategoryLabelKey(category).c_str()));
    // The widths come last because they measure the labels just made.
    window.widestSortLabel = WidestText(window.sortLabels);
    window.widestCategoryLabel = WidestText(window.categoryLabels);
    return true;
}

// Tells the log the words the window shows, each after its text key ("Click=Your clicks"), whenever they
// change (other columns, another language): a run of the game knows what the player reads there, the
// names in the breakdowns included, which show only over a hovered row.
void LogShownWords(const TreeGameState& state, const StatisticsWindowState& window) {
    // Kept between calls, so a rebuild that leaves the words unchanged, such as a search matching
    // the same columns, logs nothing.
    static std::string last;
    WILDMERE_PROCESS_RESET("the statistics words last logged", [] { last.clear(); });
    std::string line;
    const auto add = [&](const std::string& key) {
        line += key;
        line += "=";
        line += Text(state, key.c_str());
        line += " | ";
    };
    for (const char* key : {"statistics_title", "sort_by", "category"})
        add(key);
    for (const StatisticKey& key : window.sortKeys)
        add(StatisticKeyLabelKey(key));
    for (const EntityAttribute category : window.categories)
        add(StatisticCategoryLabelKey(category));
    for (const EntityType type : window.shownTypes) {
        add(ColumnNameKey(type));
        const auto found = state.world.entityStats.find(type);
        if (found == state.world.entityStats.end()) continue;
        // Asks for the same rows that ShowTable draws: profit total included, no margin.
        for (const StatisticsRow& row : StatisticsRowsOf(found->second, false, false)) {
            add(row.labelKey);
            // Totals and activities each carry their own pointer, so at most one of the two loops
            // runs for a row. The profit row has neither and adds just its label.
            if (row.kindEntry)
                for (const BreakdownLine& part : ActivityBreakdown(row.kind, *row.kindEntry))
                    add(part.nameKey);
            if (row.activityEntry)
                for (const BreakdownLine& part : PartyBreakdown(*row.activityEntry))
                    add(part.nameKey);
        }
    }
    if (line == last) return;
    last = line;
    LOG_DEBUG("The statistics window shows: {}", line);
}

// A combo over `labels`; true when a choice was made.
bool Combo(const char* id, float width, const std::vector<std::string>& labels, int& selected) {
    ImGui::SetNextItemWidth(width);
    bool chosen = false;
    // A selection past the end, as with an empty list, gives an empty preview. A negative one is
    // not caught, so `selected` must be 0 or more.
    const char* preview = selected < static_cast<int>(labels.size()) ? labels[selected].c_str() : "";
    if (ImGui::BeginCombo(id, preview)) {
        for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
            // The index as id keeps two entries with the same translated text apart.
            ImGui::PushID(i);
            if (ImGui::Selectable(labels[i].c_str(), false)) {
                selected = i;
                // Picking the current entry again also counts as a choice, and the caller then
                // rebuilds the columns.
                chosen = true;
            }
            ImGui::PopID();
        }
        // ImGui wants EndCombo just for a combo that reported itself open.
        ImGui::EndCombo();
    }
    return chosen;
}

void ShowControls(TreeGameState& state, StatisticsWindowState& window, float s) {
    // Lowers the text to line up with the framed combos beside it.
    ImGui::AlignTextToFramePadding();
    TextRecorded(Text(state, "sort_by"));
    ImGui::SameLine(0.0f, 5.0f * s);
    // Sized for the widest label plus 35 units for the padding and arrow, so the controls after it
    // do not shift with the selection.
    if (Combo("##sort_by", 35.0f * s + window.widestSortLabel, window.sortLabels, window.selectedSort))
        window.rebuildShownTypes = true;
    ImGui::SameLine(0.0f, 16.0f * s);
    ImGui::AlignTextToFramePadding();
    TextRecorded(Text(state, "category"));
    ImGui::SameLine(0.0f, 5.0f * s);
    if (Combo("##filter", 35.0f * s + window.widestCategoryLabel, window.categoryLabels,
              window.selectedCategory))
        window.rebuildShownTypes = true;
    ImGui::SameLine(0.0f, 16.0f * s);
    PushFontIndex(1);
    ImGui::SetWindowFontScale(0.7f);
    ImGui::AlignTextToFramePadding();
    TextRecorded(kSearchGlyph);
    // The scale belongs to the window and not to the font, so PopFont would not undo it.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::SameLine(0.0f, 5.0f * s);
    ImGui::SetNextItemWidth(180.0f * s);
    // ImGui edits a plain character buffer, so the search text is copied in each frame and back
    // out after an edit. The buffer limits it to 127 bytes.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s", window.search.c_str());
    if (ImGui::InputText("##search", buffer, sizeof buffer)) {
        window.search = buffer;
        window.rebuildShownTypes = true;
        LOG_INFO("Searching the statistics for '{:s}'", window.search);
    }
}

// Draws the columns first and the header row after them, so that the names stay on top of the rows
// scrolled beneath. Header positions add the vertical scroll to stay put, but not the horizontal
// one, so that names move sideways with their columns.
void ShowTable(TreeGameState& state, StatisticsWindowState& window, float s) {
    const ImVec2 panelSize = ImGui::GetWindowSize();
    ImGui::BeginChild("Table", ImVec2(panelSize.x, panelSize.y - ImGui::GetCursorPosY()), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    // The start of the content in screen coordinates; it moves with the scrolling, and every
    // column is placed relative to it.
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const float w = 232.0f * s;
    const float h = 50.0f * s;
    const size_t n = window.shownTypes.size();
    const StatisticKey key = window.sortKeys.empty() ? StatisticKey{} : window.sortKeys[window.selectedSort];
    // Sorting by profit, total or activity, asks for no highlighted row.
    const BPHistoryType highlightKind = key.kind == BPHistoryType::BPProfit ? BPHistoryType::None : key.kind;
    const float viewWidth = state.viewSize.x;

    for (size_t i = 0; i < n; ++i) {
        const float x = o.x + static_cast<float>(i) * w;
        // Every column starts again at the top, just below the header. Later items return to the
        // indent and not to this x, which is why the column is shifted by an indent.
        ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + h));
        // The first column is not indented: the library takes an indent of 0 for its default indent,
        // which once put the first column's rows 21 units right of it, across the border.
        const float indent = static_cast<float>(i) * w;
        if (indent > 0.0f) ImGui::Indent(indent);
        // A column out of view, or of a type without info, is replaced by an empty box of the same
        // width. That saves the drawing and keeps the horizontal scroll range.
        const EntityInfo* info = state.entityInfo(window.shownTypes[i]);
        if (info && StatisticColumnVisible(x, w, viewWidth))
            DrawStatisticsColumn(state, *info, w, 0.0f, false, highlightKind, key.activity);
        else
            ImGui::Dummy(ImVec2(w, h));
        // Taken back so that the next column's indent counts from the left edge again.
        if (indent > 0.0f) ImGui::Unindent(indent);
    }

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // Added to each header position below to cancel the vertical scroll.
    const float y0 = ImGui::GetScrollY();
    const float tableHeight = ImGui::GetWindowHeight();
    drawList->AddRectFilled(ImVec2(o.x, o.y + y0), ImVec2(o.x + static_cast<float>(n) * w, o.y + y0 + h),
                            kWindowBoxColor);
    for (size_t i = 0; i < n; ++i) {
        const EntityType type = window.shownTypes[i];
        const float x = o.x + static_cast<float>(i) * w;
        const bool visible = StatisticColumnVisible(x, w, viewWidth);
        if (visible) {
            const char* name = Text(state, ColumnNameKey(type));
            const ImVec2 nameSize = ImGui::CalcTextSize(name);
            // Centres the name in its column: for the third column at 232 units a name 80 wide
            // starts at 2.5 * 232 - 40 = 540 from the table's left.
            const float textX = (static_cast<float>(i) + 0.5f) * w - nameSize.x * 0.5f + o.x;
            AddTextRecorded(drawList, ImVec2(textX, h * 0.5f - nameSize.y * 0.5f + o.y + y0), 0xFFFFFFFF,
                            name);
            DrawEntityPreview(vec2(textX - 50.0f * s, o.y + y0 + h * 0.5f - 20.0f * s), drawList, type,
                              state);
        }
        // The Dummy gives the header cell its place in the layout. The edge is read before it,
        // because the Dummy moves the cursor.
        ImGui::SetCursorScreenPos(ImVec2(x, o.y + y0));
        const float rightEdge = ImGui::GetCursorPosX() + w;
        ImGui::Dummy(ImVec2(w, h));
        // Leaves out the divider where a column ends at or past the visible right edge. With 1000
        // pixels of window, no scroll and columns of 232, the fourth ends at 928 and gets a line,
        // the fifth ends at 1160 and gets none.
        if (visible && rightEdge < ImGui::GetWindowWidth() + ImGui::GetScrollX() - 2.0f) {
            const float lineX = o.x + static_cast<float>(i + 1) * w - s;
            drawList->AddLine(ImVec2(lineX, o.y + y0), ImVec2(lineX, o.y + y0 + tableHeight), kLineColor,
                              3.0f * s);
        }
    }
    // Comes last so that the header's lower border crosses over the dividers.
    drawList->AddLine(ImVec2(o.x, o.y + y0 + h), ImVec2(o.x + static_cast<float>(n) * w, o.y + y0 + h),
                      kLineColor, 3.0f * s);
    ImGui::EndChild();
}

} // namespace

// Orders the sort list with totals first, then the activities grouped by section. For a section of
// value 2 the total ranks 2 and its activity 7 ranks 3 * 512 + 7 = 1543. This holds while section
// and activity values stay from 0 to 511.
int32_t StatisticKeyRank(const StatisticKey& key) {
    const int32_t kind = static_cast<int32_t>(key.kind);
    if (key.activity == Activity::None) return kind;
    return (kind + 1) * 512 + static_cast<int32_t>(key.activity);
}

// Has the form of the row labels in a column, so a sort choice reads like the row it sorts by; a
// negative profit total is the exception, with a row key of its own.
std::string StatisticKeyLabelKey(const StatisticKey& key) {
    char text[64];
    std::snprintf(text, sizeof text, "%s_%s", BPHistoryTypeToString(key.kind),
                  key.activity == Activity::None ? "Total" : ActivityToString(key.activity));
    return text;
}

std::vector<StatisticKey> CollectStatisticKeys(const TreeGameState& state) {
    // These three are offered even without any statistics, so the list is not empty and index 0 is
    // valid.
    std::vector<StatisticKey> keys{{BPHistoryType::BPProfit, Activity::None},
                                   {BPHistoryType::BPGained, Activity::None},
                                   {BPHistoryType::BPSpent, Activity::None}};
    for (const auto& [type, stats] : state.world.entityStats)
        for (const auto& [kind, entry] : stats.entries)
            for (const auto& [activity, activityEntry] : entry.entries) {
                const StatisticKey key{kind, activity};
                // Many types share the same activities, so each key is added once.
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
            }
    // The lowest rank comes to index 0, the choice preset when the window opens.
    std::stable_sort(keys.begin(), keys.end(), [](const StatisticKey& a, const StatisticKey& b) {
        return StatisticKeyRank(a) < StatisticKeyRank(b);
    });
    return keys;
}

std::string StatisticCategoryLabelKey(EntityAttribute category) {
    // No category means no filter, and its label is the word for everything.
    if (category == EntityAttribute::None) return "all";
    return std::string(EntityAttributeToString(category)) + "_plural";
}

std::vector<EntityAttribute> CollectStatisticCategories(TreeGameState& state) {
    // The unfiltered choice comes first, to be index 0. The others follow in the order in which
    // they are first met.
    std::vector<EntityAttribute> categories{EntityAttribute::None};
    const auto add = [&](const EntityInfo* info) {
        if (!info) return;
        for (const EntityAttribute attribute : info->attributes)
            if (std::find(categories.begin(), categories.end(), attribute) == categories.end())
                categories.push_back(attribute);
    };
    // Without a level, or in freeplay, every known species and tool counts. Otherwise the level's
    // own animals and plants are used, with the tools that the interface lists at that moment.
    const CampaignLevel* level = state.currentLevel();
    if (!level || level->isFreeplay) {
        for (const auto* list : {&state.parameters.animalParameters(), &state.parameters.plantParameters(),
                                 &state.parameters.toolParameters()})
            for (const EntityInfo* info : *list)
                add(info);
    } else {
        for (const EntityType type : level->availableAnimals)
            add(state.entityInfo(type));
        for (const EntityType type : level->availablePlants)
            add(state.entityInfo(type));
        for (const EntityInfo* info : state.ui.toolRows)
            add(info);
    }
    return categories;
}

std::vector<EntityType> SelectStatisticColumns(const TreeGameState& state, const StatisticKey& key,
                                               EntityAttribute category, const std::string& search) {
    std::vector<std::pair<EntityType, int32_t>> chosen;
    for (const auto& [type, stats] : state.world.entityStats) {
        if (category != EntityAttribute::None) {
            const EntityInfo* info = state.entityInfo(type);
            // A type without info has no attributes to match and drops out under any category,
            // though it can pass when none is chosen.
            if (!info || std::find(info->attributes.begin(), info->attributes.end(), category) ==
                             info->attributes.end())
                continue;
        }
        if (!search.empty() && !ContainsIgnoringCase(Text(state, EntityTypeToString(type)), search)) continue;
        const auto section = stats.entries.find(key.kind);
        // A type lacking the section, or below the activity, gets no column at all instead of one
        // sorted as 0.
        if (section == stats.entries.end()) continue;
        int32_t value = section->second.value;
        if (key.activity != Activity::None) {
            const auto activity = section->second.entries.find(key.activity);
            if (activity == section->second.entries.end()) continue;
            value = activity->second.value;
        }
        chosen.emplace_back(type, value);
    }
    // Largest first, with losses at the end. Equal values keep the order of the world's map: 10,
    // 40, 10 becomes 40 and then the two tens as they stood.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<EntityType> types;
    for (const auto& [type, value] : chosen)
        types.push_back(type);
    return types;
}

bool StatisticColumnVisible(float x, float columnWidth, float viewWidth) {
    // Partly visible is enough, touching an edge is not. With columns 232 wide in a view of 1280,
    // x = -231 and x = 1279 count as visible, x = -232 and x = 1280 do not.
    return x + columnWidth > 0.0f && x < viewWidth;
}

bool ShowGlobalStatisticsWindow(TreeGameState& state) {
    StatisticsWindowState& window = WindowState();
    const float s = GuiScale(state);
    const ImVec2 host = ImGui::GetWindowSize();
    // Leaves 50 units free on the left and right, and 25 above and below.
    const ImVec2 panelSize(host.x - 100.0f * s, host.y - 50.0f * s);
    BeginWindowContainer("Global Statistics Container", true);
    // Only noted here: the frame is still drawn to the end, so that each Begin gets its End, and
    // the caller acts on the result.
    bool close = ContainerClickedOutside();
    BeginWindowBox("Global Statistics Forest", ImVec2(host.x * 0.5f - panelSize.x * 0.5f, 25.0f * s),
                   panelSize, 0, s);
    // Asked right after the box begins, while the box is still the current window.
    const bool appearing = ImGui::IsWindowAppearing();

    PushFontIndex(3);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(20.0f * s);
    TitleWithUnderline(Text(state, "statistics_title"), 2.0f * s, true);
    ImGui::PopFont();
    PushFontIndex(6);
    ImGui::SameLine(panelSize.x - 60.0f * s);
    if (LinkButton(kCloseGlyph, 0.0f)) close = true;
    // The ring shows while the mouse is over the glyph but not pressing it. Its centre sits 4
    // units above the middle of the button's rectangle.
    if (ImGui::IsItemHovered() && !ImGui::IsItemActive()) {
        const ImVec2 minCorner = ImGui::GetItemRectMin();
        const ImVec2 maxCorner = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddCircle(
            ImVec2((minCorner.x + maxCorner.x) * 0.5f, (minCorner.y + maxCorner.y) * 0.5f - 4.0f * s),
            21.0f * s, 0xFFFFFFFF, 0, 2.0f * s);
    }
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(s, 15.0f * s));

    // Has to come before RelabelIfNeeded, which builds the labels from the keys and categories
    // gathered here. Both lists then stay fixed until the window next opens.
    if (appearing) {
        LOG_INFO("Showing global statistics window");
        window.search.clear();
        window.selectedSort = 0;
        window.selectedCategory = 0;
        window.rebuildShownTypes = true;
        window.sortKeys = CollectStatisticKeys(state);
        window.categories = CollectStatisticCategories(state);
    }
    bool wordsChanged = RelabelIfNeeded(state, window, appearing, s);
    // Runs before the rebuild below, so a new choice takes effect in this frame.
    ShowControls(state, window, s);
    // Undoes the title's indent, letting the table begin at the box's left edge.
    ImGui::Unindent(20.0f * s);

    if (window.rebuildShownTypes) {
        window.rebuildShownTypes = false;
        wordsChanged = true;
        const StatisticKey key =
            window.sortKeys.empty() ? StatisticKey{} : window.sortKeys[window.selectedSort];
        const EntityAttribute category =
            window.categories.empty() ? EntityAttribute::None : window.categories[window.selectedCategory];
        window.shownTypes = SelectStatisticColumns(state, key, category, window.search);
    }
    // Logged after the rebuild, so that it tells of the columns about to be drawn.
    if (wordsChanged) LogShownWords(state, window);
    ShowTable(state, window, s);
    // Ends the box, then the container around it.
    ImGui::EndChild();
    ImGui::EndChild();
    return close;
}

} // namespace Process
