// The read-outs over the world: the date, the balance points, the altitude guide, and where each is
// drawn among the world's messages.
#include "view/WorldReadouts.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "widgets/HeadlessGui.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"
#include "registry/TypeRegistration.h"
#include "view/TreeGameRenderer.h"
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

// The year phase is a fraction of a 365-day year and the year number counts from 0, while the text
// counts years and days from 1.
TEST(WorldReadouts, TheDateNamesYearSeasonMonthAndDay) {
    TestWorld world;
    world.useTextTable();
    TreeGameState& state = world.game();
    state.yearPhase = 0.0f;
    state.yearNumber = 0;
    EXPECT_EQ(DateText(state), "Year 1, Winter, January 1");
    // January and February take 59 days, so day 59 counted from 0 is March 1. The extra half day
    // keeps the product with 365 clear of the boundary, where rounding could fall back to day 58.
    state.yearPhase = 59.5f / 365.0f;
    state.yearNumber = 2;
    EXPECT_EQ(DateText(state), "Year 3, Spring, March 1");
    // September begins at day 243, so day 250 is its eighth day.
    state.yearPhase = 250.0f / 365.0f;
    EXPECT_EQ(DateText(state), "Year 3, Autumn, September 8");

    // Each language puts the day where it belongs, with its own marks.
    state.yearPhase = 64.5f / 365.0f;
    // Day 64 is five days after March 1, hence the 6 in each language. Only the end of the text is
    // compared, because the year and the season come before it.
    const std::vector<std::pair<Language, std::string>> languages = {
        {Language::English, "March 6"},          {Language::Japanese, "3月6日"},
        {Language::ChineseSimplified, "3月6日"}, {Language::French, "6 mars"},
        {Language::German, "6. März"},           {Language::Russian, "6 марта"},
        {Language::Spanish, "6 de marzo"},       {Language::Swedish, "6 mars"},
        {Language::Portuguese, "6 de março"}};
    for (const auto& [language, day] : languages) {
        state.localization.setLanguage(static_cast<int>(language));
        const std::string date = DateText(state);
        // The smaller of the two lengths keeps the start of the substring from wrapping below zero
        // when a date is shorter than the expected ending; such a date then fails the comparison
        // instead of throwing.
        EXPECT_EQ(date.substr(date.size() - std::min(date.size(), day.size())), day) << date;
    }

    // Month and day both count from 0: day 30 is the last of January, day 31 the first of
    // February, day 364 is December 31, and day 365 wraps round to January 1.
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
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the date begins with the key.
    EXPECT_EQ(DateText(state).rfind("year_number, ", 0), 0u) << DateText(state);
}

TEST(WorldReadouts, UnlimitedBalancePointsShowTheirCapAndTheGuideFollowsTheChosenSpecies) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.world.balancePoints = 1234;
    EXPECT_EQ(BalancePointsShown(state), 1234);
    state.world.settings.infiniteBp = true;
    // The cap replaces the 1234 points still held, so the shown number does not depend on them.
    EXPECT_EQ(BalancePointsShown(state), 99999999);

    // The lowest float stands for no guide, which keeps it apart from a real altitude of 0.
    EXPECT_EQ(GuideAltitude(state), -FLT_MAX) << "nothing chosen, no guide";
    const auto& plants = state.parameters.plantParameters();
    plants[0]->requirements.minAltitude = 2.7f;
    state.ui.openPanel = OpenPanel::Plants;
    state.ui.selectedPlantIndex = 0;
    EXPECT_FLOAT_EQ(GuideAltitude(state), 2.7f);
    // The plant index stays at 0 here, so the open panel alone decides whether the list's choice
    // counts.
    state.ui.openPanel = OpenPanel::None;
    EXPECT_EQ(GuideAltitude(state), -FLT_MAX) << "only while the list shows it";
    // The panel is still closed: a species chosen for placing brings the guide back by itself.
    state.world.selectedSpeciesIndex = 0;
    EXPECT_FLOAT_EQ(GuideAltitude(state), 2.7f) << "the species being placed";
}

TEST(WorldReadouts, TheLockedChunksShowInAForestButNotBehindTheMainMenu) {
    TestWorld world;
    world.flatGround(0.0f);
    world.setView();
    TreeGameState& state = world.game();
    // The camera is centred on the east end of the unlocked land, which puts the border in the
    // middle of the view.
    world.lookAt(vec2(state.unlockedWorldEast(), 0.0f), 1.0f);
    const ImU32 dash = ColorToU32(state.parameters.game.colors.lockedChunkDash);
    // Each count runs in its own interface, so nothing from an earlier count is left in the list.
    // The host window adds vertices of its own, and the dash colour tells the border's vertices
    // from those. They are read before the window ends, while its draw list is still the current
    // one.
    const auto dashVertices = [&] {
        testing::HeadlessGui gui;
        ImGui::Begin("host");
        DrawReadoutsUnderMessages(state, ImGui::GetWindowDrawList());
        int count = 0;
        for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer)
            count += v.col == dash;
        ImGui::End();
        return count;
    };
    state.showMainMenu = false;
    EXPECT_GT(dashVertices(), 0) << "the east border is in view";
    state.showMainMenu = true;
    // The menu case also disables input, and the border has to vanish with both values set.
    state.inputDisabled = true;
    EXPECT_EQ(dashVertices(), 0);
}

// The read-outs were drawn after every message of the world, over the popups' markers and the warning
// circles. In a frame the locked chunks, the date and the points come first, then the rising texts, then
// the hints and the altitude guide, then the popups' markers and last the warning circles.
TEST(WorldReadouts, EachReadOutIsDrawnAtItsPlaceAmongTheWorldsMessages) {
    TestWorld world;
    world.flatGround(0.0f);
    world.setView();
    world.useTextTable();
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    state.inputDisabled = false;
    // Going from a screen point to the world keeps the three messages in view whatever the
    // camera's setting; the other two sit 100 world units to each side of this one.
    const vec2 middle = state.screenToWorld(vec2(640.0f, 300.0f));
    ShowHoveringText(state, "+5", middle, 0xFF50EE50, 1.5f);
    AddInfoPopup(state, EntityType::None, 0, middle + vec2(100.0f, 0.0f), "balance_point_info");
    AddInfoCircle(state, EntityType::None, 0, middle - vec2(100.0f, 0.0f));
    // The next three values make a player who has chosen a species, has not placed a plant and has
    // the tutorial on. Without the hint the Popups layer might have no part of type None to
    // compare.
    state.world.selectedSpeciesIndex = 0; // the placing hint shows
    state.settings.hasPlacedPlant = false;
    state.world.disableTutorial = false;

    testing::HeadlessGui gui;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    std::vector<DrawnPart> parts;
    TreeGameRenderer renderer;
    // The renderer writes into the vector through this pointer, so it is taken back after the one
    // frame that is looked at.
    renderer.recordDrawnParts(&parts);
    renderer.render(state);
    renderer.recordDrawnParts(nullptr);
    ImGui::End();

    // Gives the position of the first matching part in drawing order, or -1. The layer is needed
    // as well as the type, since the read-outs and the guides are both recorded with type None.
    const auto where = [&](EntityType type, int layer) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].type == type && parts[i].layer == layer) return static_cast<int>(i);
        return -1;
    };
    const int readouts = where(EntityType::None, static_cast<int>(DrawLayer::OverWorld));
    const int rising = where(EntityType::HoveringText, static_cast<int>(DrawLayer::OverWorld));
    const int guides = where(EntityType::None, static_cast<int>(DrawLayer::Popups));
    const int markers = where(EntityType::InfoPopup, static_cast<int>(DrawLayer::Popups));
    const int circles = where(EntityType::InfoCircle, static_cast<int>(DrawLayer::Popups));
    // A missing part would be -1 and pass as drawn before everything else, so each one must be
    // found before the order is compared.
    ASSERT_NE(readouts, -1) << "the date and the points";
    ASSERT_NE(rising, -1);
    ASSERT_NE(guides, -1) << "the placing hint";
    ASSERT_NE(markers, -1);
    ASSERT_NE(circles, -1);
    // Each comparison shares a part with the next, so together they fix the whole order.
    EXPECT_LT(readouts, rising);
    EXPECT_LT(rising, guides);
    EXPECT_LT(guides, markers);
    EXPECT_LT(markers, circles);
}

} // namespace
} // namespace Process
