// The read-outs over the world: the date, the balance points and the altitude guide.
#include "view/WorldReadouts.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "widgets/HeadlessGui.h"
#include "widgets/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;

TEST(WorldReadouts, TheDateNamesYearSeasonMonthAndDay) {
    TestWorld world;
    world.useTextTable();
    TreeGameState& state = world.game();
    state.yearPhase = 0.0f;
    state.yearNumber = 0;
    EXPECT_EQ(DateText(state), "Year 1, Winter, January 1");
    state.yearPhase = 59.5f / 365.0f;
    state.yearNumber = 2;
    EXPECT_EQ(DateText(state), "Year 3, Spring, March 1");
    state.yearPhase = 250.0f / 365.0f;
    EXPECT_EQ(DateText(state), "Year 3, Autumn, September 8");

    // Each language puts the day where it belongs, with its own marks.
    state.yearPhase = 64.5f / 365.0f;
    const std::vector<std::pair<Language, std::string>> languages = {
        {Language::English, "March 6"},          {Language::Japanese, "3月6日"},
        {Language::ChineseSimplified, "3月6日"}, {Language::French, "6 mars"},
        {Language::German, "6. März"},           {Language::Russian, "6 марта"},
        {Language::Spanish, "6 de marzo"},       {Language::Swedish, "6 mars"},
        {Language::Portuguese, "6 de março"}};
    for (const auto& [language, day] : languages) {
        state.localization.setLanguage(static_cast<int>(language));
        const std::string date = DateText(state);
        EXPECT_EQ(date.substr(date.size() - std::min(date.size(), day.size())), day) << date;
    }

    const std::vector<std::tuple<int, int, int>> days = {
        {0, 0, 0}, {30, 0, 30}, {31, 1, 0}, {364, 11, 30}, {365, 0, 0}};
    for (const auto& [day, month, dayOfMonth] : days) {
        EXPECT_EQ(MonthAndDay(day).month, month) << day;
        EXPECT_EQ(MonthAndDay(day).day, dayOfMonth) << day;
    }

    // An edited table whose year asks for a text where the game passes a number: the date shows, with
    // the key in the year's place, instead of crashing.
    state.localization.setup(std::string(WILDMERE_SOURCE_DIR) +
                             "/tests/fixtures/damaged/localization--year-number-text-conversion.tsv");
    EXPECT_EQ(DateText(state).rfind("year_number, ", 0), 0u) << DateText(state);
}

TEST(WorldReadouts, UnlimitedBalancePointsShowTheirCapAndTheGuideFollowsTheChosenSpecies) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.world.balancePoints = 1234;
    EXPECT_EQ(BalancePointsShown(state), 1234);
    state.world.settings.infiniteBp = true;
    EXPECT_EQ(BalancePointsShown(state), 99999999);

    EXPECT_EQ(GuideAltitude(state), -FLT_MAX) << "nothing chosen, no guide";
    const auto& plants = state.parameters.plantParameters();
    plants[0]->requirements.minAltitude = 2.7f;
    state.ui.openPanel = OpenPanel::Plants;
    state.ui.selectedPlantIndex = 0;
    EXPECT_FLOAT_EQ(GuideAltitude(state), 2.7f);
    state.ui.openPanel = OpenPanel::None;
    EXPECT_EQ(GuideAltitude(state), -FLT_MAX) << "only while the list shows it";
    state.world.selectedSpeciesIndex = 0;
    EXPECT_FLOAT_EQ(GuideAltitude(state), 2.7f) << "the species being placed";
}

TEST(WorldReadouts, TheLockedChunksShowInAForestButNotBehindTheMainMenu) {
    TestWorld world;
    world.flatGround(0.0f);
    world.setView();
    TreeGameState& state = world.game();
    world.lookAt(vec2(state.unlockedWorldEast(), 0.0f), 1.0f);
    const ImU32 dash = ColorToU32(state.parameters.game.colors.lockedChunkDash);
    const auto dashVertices = [&] {
        testing::HeadlessGui gui;
        ImGui::Begin("host");
        DrawWorldReadouts(state, ImGui::GetWindowDrawList());
        int count = 0;
        for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer)
            count += v.col == dash;
        ImGui::End();
        return count;
    };
    state.showMainMenu = false;
    EXPECT_GT(dashVertices(), 0) << "the east border is in view";
    state.showMainMenu = true;
    state.inputDisabled = true;
    EXPECT_EQ(dashVertices(), 0);
}

} // namespace
} // namespace Process
