// The statistics table: its sort keys, categories, columns and rows, and the window over a headless
// interface.
#include "gui/StatisticsWindow.h"
#include "TestWorld.h"
#include "gui/StatisticsColumn.h"
#include "gui/TreeGameGUI.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;
using K = BPHistoryType;
using A = Activity;

// A world whose statistics hold: the birch gained 30 from droppings (20 by a deer, 10 by an ant hill)
// and spent 50 on purchases; the deer gained 80 from hunting; the ant hill counted 4 digs.
class StatisticsTest : public ::testing::Test {
  protected:
    // The numbers are written by hand and nothing here adds them up, so a change must keep them in
    // step: the birch's profit of -20 is its 30 gained less 50 spent, and the 30 from droppings is
    // the deer's 20 plus the ant hill's 10. The tests below count rows and compare orders from
    // these values.
    void SetUp() override {
        // The label check further down asks the localization for real texts, so the text table has
        // to be in place before a test body runs.
        world.useTextTable();
        world.setView(vec2(1280.0f, 800.0f));
        auto& stats = state().world.entityStats;
        EntityStats& birch = stats[EntityType::Birch];
        birch.entries[K::BPProfit].value = -20;
        birch.entries[K::BPGained].value = 30;
        ActivityEntry& poop = birch.entries[K::BPGained].entries[A::Poop];
        poop.value = 30;
        poop.entries = {{EntityType::Deer, 20}, {EntityType::AntHill, 10}};
        birch.entries[K::BPSpent].value = 50;
        birch.entries[K::BPSpent].entries[A::Purchase].value = 50;
        EntityStats& deer = stats[EntityType::Deer];
        deer.entries[K::BPProfit].value = 80;
        deer.entries[K::BPGained].value = 80;
        deer.entries[K::BPGained].entries[A::Hunt].value = 80;
        // The ant hill gets a count and no points entries at all, which is why it must be missing
        // from the columns sorted by profit, gains or spending and appear only under digs.
        EntityStats& ants = stats[EntityType::AntHill];
        ants.entries[K::NumberOf].value = 4;
        ants.entries[K::NumberOf].entries[A::Dig].value = 4;
    }
    TreeGameState& state() { return world.game(); }

    TestWorld world;
};

TEST_F(StatisticsTest, SortKeysAreTheThreeTotalsThenEachSectionsActivitiesInOrder) {
    // The keys are gathered over all kinds: droppings come from the birch, hunting from the deer
    // and digs from the ant hill. The count section adds its activity but no total of its own, so
    // seven keys result.
    const std::vector<StatisticKey> keys = CollectStatisticKeys(state());
    const std::vector<StatisticKey> expected{
        {K::BPProfit, A::None}, {K::BPGained, A::None},    {K::BPSpent, A::None}, {K::BPGained, A::Poop},
        {K::BPGained, A::Hunt}, {K::BPSpent, A::Purchase}, {K::NumberOf, A::Dig}};
    EXPECT_EQ(keys, expected);
    // A label key joins the section and the activity with an underscore, and the activity None is
    // written as Total.
    EXPECT_EQ(StatisticKeyLabelKey(keys[0]), "BPProfit_Total");
    EXPECT_EQ(StatisticKeyLabelKey(keys[3]), "BPGained_Poop");
    // A key without a text would leave a sort choice unlabelled, so each collected key is looked
    // up in the table.
    for (const StatisticKey& key : keys)
        EXPECT_TRUE(state().localization.hasText(StatisticKeyLabelKey(key).c_str()))
            << StatisticKeyLabelKey(key);
}

TEST_F(StatisticsTest, ColumnsFollowTheSortKeyTheCategoryAndTheSearch) {
    struct Case {
        StatisticKey key;
        EntityAttribute category;
        std::string search;
        std::vector<EntityType> columns;
    };
    // Columns run from the largest amount down: by profit the deer's 80 stands before the birch's
    // -20, and a loss still earns a column. A kind without an entry for the key gets none. The
    // Tree category then drops the deer, the search ignores case, and a search that matches
    // nothing gives an empty list.
    const std::vector<Case> cases{
        {{K::BPProfit, A::None}, EntityAttribute::None, "", {EntityType::Deer, EntityType::Birch}},
        {{K::BPGained, A::None}, EntityAttribute::None, "", {EntityType::Deer, EntityType::Birch}},
        {{K::BPSpent, A::None}, EntityAttribute::None, "", {EntityType::Birch}},
        {{K::BPGained, A::Poop}, EntityAttribute::None, "", {EntityType::Birch}},
        {{K::NumberOf, A::Dig}, EntityAttribute::None, "", {EntityType::AntHill}},
        {{K::BPProfit, A::None}, EntityAttribute::Tree, "", {EntityType::Birch}},
        {{K::BPProfit, A::None}, EntityAttribute::None, "BIR", {EntityType::Birch}},
        {{K::BPProfit, A::None}, EntityAttribute::None, "nothing like it", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectStatisticColumns(state(), c.key, c.category, c.search), c.columns)
            << StatisticKeyLabelKey(c.key) << " / " << c.search;
}

TEST_F(StatisticsTest, CategoriesStartWithAllAndListEachAttributeOnce) {
    const std::vector<EntityAttribute> categories = CollectStatisticCategories(state());
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories[0], EntityAttribute::None);
    // Starting the inner loop at i + 1 compares each pair once and never an attribute with itself.
    for (size_t i = 0; i < categories.size(); ++i)
        for (size_t j = i + 1; j < categories.size(); ++j)
            EXPECT_NE(categories[i], categories[j]);
    EXPECT_NE(std::find(categories.begin(), categories.end(), EntityAttribute::Tree), categories.end());
}

TEST_F(StatisticsTest, OnlyColumnsInsideTheViewAreDrawn) {
    // A column shows while at least part of its 232 units lies in the view. At -232 its right edge
    // is exactly 0 and nothing shows, at -231 one unit does; at 1279 one unit is left on the
    // right, and at 1280 none.
    for (const auto& [x, visible] : std::vector<std::pair<float, bool>>{
             {-232.0f, false}, {-231.0f, true}, {0.0f, true}, {1279.0f, true}, {1280.0f, false}})
        EXPECT_EQ(StatisticColumnVisible(x, 232.0f, 1280.0f), visible) << x;
}

TEST_F(StatisticsTest, RowsShowProfitLossHiddenZeroTotalsAndTheLastSeparator) {
    const EntityStats& birch = state().world.entityStats[EntityType::Birch];
    // Five rows: the three totals, then droppings and purchases, one row per entry of the birch.
    std::vector<StatisticsRow> rows = StatisticsRowsOf(birch, false, false);
    ASSERT_EQ(rows.size(), 5u);
    // A loss is told by the label's suffix and the red colour, which is why the amount itself can
    // be written without a minus.
    EXPECT_EQ(rows[0].labelKey, "BPProfit_Total_negative");
    EXPECT_EQ(StatisticsAmountText(state(), rows[0].kind, rows[0].amount), "20 BP")
        << "written without its sign";
    EXPECT_EQ(StatisticsAmountColor(rows[0].kind, rows[0].amount), 0xFF3333F2u);
    EXPECT_EQ(rows[1].labelKey, "BPGained_Total");
    EXPECT_EQ(rows[3].labelKey, "BPGained_Poop");
    EXPECT_TRUE(rows.back().separator) << "the global window separates every row";

    // With both flags set, the form the tab uses, the profit row goes and four of the five remain,
    // and the last row loses its separator.
    rows = StatisticsRowsOf(birch, true, true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].labelKey, "BPGained_Total") << "the tab hides the profit";
    EXPECT_FALSE(rows.back().separator);

    // These entries exist with a value of 0, unlike entries that were never made. The profit stays
    // and counts as no loss: it keeps the plain label and the green colour.
    EntityStats zero;
    zero.entries[K::BPProfit].value = 0;
    zero.entries[K::BPGained].value = 0;
    zero.entries[K::BPGained].entries[A::Poop].value = 0;
    rows = StatisticsRowsOf(zero, false, false);
    ASSERT_EQ(rows.size(), 2u) << "a gained total of 0 is hidden, its activity is not";
    EXPECT_EQ(rows[0].labelKey, "BPProfit_Total");
    EXPECT_EQ(StatisticsAmountColor(K::BPProfit, 0), 0xFF53EE53u);
    EXPECT_EQ(rows[1].labelKey, "BPGained_Poop");

    // Counts are no points, so they carry no BP unit and stay white whatever the gain and loss
    // colours are.
    EXPECT_EQ(StatisticsAmountText(state(), K::NumberOf, 4), "4");
    EXPECT_EQ(StatisticsAmountColor(K::NumberOf, 4), 0xFFFFFFFFu);
}

TEST_F(StatisticsTest, BreakdownsListTheLargestFirstAndNameHivesByTheirAnimals) {
    const ActivityEntry& poop =
        state().world.entityStats[EntityType::Birch].entries[K::BPGained].entries[A::Poop];
    // The deer's 20 comes before the ant hill's 10, and the ant hill is listed under the name of
    // its animal.
    const std::vector<BreakdownLine> parties = PartyBreakdown(poop);
    ASSERT_EQ(parties.size(), 2u);
    EXPECT_EQ(parties[0].nameKey, "Deer");
    EXPECT_EQ(parties[1].nameKey, "Ant");
    BPHistoryEntry gained;
    // The smaller amount is written first, and the 9 from hunting must still come out ahead of the
    // 3 from droppings.
    gained.entries[A::Poop].value = 3;
    gained.entries[A::Hunt].value = 9;
    const std::vector<BreakdownLine> activities = ActivityBreakdown(K::BPGained, gained);
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(activities[0].nameKey, "BPGained_Hunt");
    EXPECT_EQ(activities[0].amount, 9);
}

TEST_F(StatisticsTest, TheStatisticsTabStandsBesideItsAnchorAndKeepsToTheWindow) {
    testing::HeadlessGui gui;
    const auto& plants = state().parameters.plantParameters();
    // The tab is given no kind as an argument; it finds it through the open panel and the selected
    // index in the state, so both must be set before it is shown.
    state().ui.openPanel = OpenPanel::Plants;
    state().ui.selectedPlantIndex = 0; // the birch
    ASSERT_EQ(plants[0]->type, EntityType::Birch);
    // The tab's top is 35 above the anchor: 400 gives 365 and 100 gives 65. An anchor at 10 would
    // give -25 and is held at 0, and one at 790 would give 755 and is held at 574. The left edge
    // is the anchor's 300 plus 24.
    for (const auto& [anchorY, top] : std::vector<std::pair<float, float>>{
             {400.0f, 365.0f}, {790.0f, 574.0f}, {100.0f, 65.0f}, {10.0f, 0.0f}}) {
        gui.NextFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration);
        ImVec2 position;
        ImVec2 size;
        ShowStatisticsTab(ImVec2(300.0f, anchorY), state(), position, size);
        ImGui::End();
        EXPECT_EQ(position.x, 324.0f);
        EXPECT_EQ(position.y, top) << anchorY;
        EXPECT_EQ(size.x, 232.0f);
        EXPECT_EQ(size.y, 246.0f);
        // The height is also left in the interface state, and must agree with the size handed
        // back.
        EXPECT_EQ(state().ui.plantDetailsHeight, 246.0f);
    }
}

// The rows of the global window were drawn 20 units right of their column, and their dividers ran across
// the border between two columns. Every divider and every row's text lies inside its own column, left of
// the border drawn at its right edge.
TEST_F(StatisticsTest, EachColumnsRowsAndDividersStayInsideItsBorders) {
    testing::HeadlessGui gui;
    state().ui.statisticsOpen = true;
    ImDrawList* table = nullptr;
    // ImGui settles sizes of windows and tables from earlier frames, so the geometry is read only
    // after the third.
    for (int i = 0; i < 3; ++i) {
        gui.NextFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ShowGlobalStatisticsWindow(state());
        ImGui::End();
    }
    // A scrolling ImGui table draws into a child window of its own, whose name holds its parent's
    // name, a slash and the table's.
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find("/Table_") != std::string::npos) table = window->DrawList;
    ASSERT_NE(table, nullptr);
    const ImGuiWindow* tableWindow = nullptr;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->DrawList == table) tableWindow = window;
    const float left = tableWindow->Pos.x;
    const float w = 232.0f;
    const int columns = 3; // the birch, the deer and the ant hill
    // Each divider is one run of vertices of its colour: its ends are the run's leftmost and rightmost.
    std::vector<std::pair<float, float>> dividers;
    bool inRun = false;
    for (const ImDrawVert& v : table->VtxBuffer) {
        // The mask drops the alpha, so a divider is recognised by its grey at whatever opacity it
        // is drawn.
        const bool divider = (v.col & 0x00FFFFFF) == 0x00606060;
        if (divider && !inRun) dividers.emplace_back(v.pos.x, v.pos.x);
        if (divider) {
            dividers.back().first = std::min(dividers.back().first, v.pos.x);
            dividers.back().second = std::max(dividers.back().second, v.pos.x);
        }
        inRun = divider;
    }
    // Without this the loop below would pass on an empty list.
    ASSERT_GE(dividers.size(), 5u);
    // The added 1 lets a divider start slightly under the border to its left: one starting 231
    // from the table's edge gives (231 + 1) / 232 = 1 and belongs to the second column. Without it
    // the divider would be counted to the first column and seem to overrun it.
    for (const auto& [from, to] : dividers) {
        // A divider spans its whole column, its ends under the borders, and no farther.
        const float column = std::floor((from - left + 1.0f) / w);
        const float columnLeft = left + column * w;
        EXPECT_GE(from, columnLeft - 1.0f);
        EXPECT_LE(to, columnLeft + w + 1.0f) << "a divider from " << from << " to " << to
                                             << " runs past its column's border";
        EXPECT_LT(column, static_cast<float>(columns));
    }
    // The text of the first column's rows is centred on the column.
    const auto [lowest, highest] = [&] {
        // The limits start reversed, so the first matching vertex replaces both.
        float low = 1e9f, high = -1e9f;
        for (const ImDrawVert& v : table->VtxBuffer)
            if (v.col == 0xFF53EE53u || v.col == 0xFF3333F2u) { // the amounts, green and red
                if (v.pos.x < left + w) {
                    low = std::min(low, v.pos.x);
                    high = std::max(high, v.pos.x);
                }
            }
        return std::pair<float, float>(low, high);
    }();
    EXPECT_NEAR((lowest + highest) * 0.5f, left + w * 0.5f, 3.0f) << "the amounts centred on the column";
}

TEST_F(StatisticsTest, TheWindowOpensFromTheFrameAndAClickOnTheDimmedAreaClosesIt) {
    testing::HeadlessGui gui;
    state().showMainMenu = false;
    state().ui.statisticsOpen = true;
    // Input is applied as the frame starts, and the whole interface is drawn, so the window has to
    // appear through the open flag alone instead of a direct call.
    const auto frame = [&](const std::function<void(ImGuiIO&)>& input) {
        gui.NextFrame(input);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ShowTreeGameGUI(state());
        ImGui::End();
    };
    const auto at = [](float x, float y, bool down) {
        // The values are captured by copy because the returned function runs after this call's
        // parameters are gone.
        return [=](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = down;
        };
    };
    for (int i = 0; i < 3; ++i)
        frame(at(640.0f, 400.0f, false));
    // Press and release need a frame each: ImGui sees a click in the button's change from one
    // frame to the next.
    frame(at(640.0f, 400.0f, true));
    frame(at(640.0f, 400.0f, false));
    EXPECT_TRUE(state().ui.statisticsOpen) << "a click inside the panel keeps it";
    // The pointer moves with the button up first, so the press that follows begins on the strip
    // and not as a drag out of the panel.
    frame(at(640.0f, 790.0f, false));
    frame(at(640.0f, 790.0f, true));
    frame(at(640.0f, 790.0f, false));
    EXPECT_FALSE(state().ui.statisticsOpen) << "the strip below the panel is the dimmed area";
}

} // namespace
} // namespace Process
