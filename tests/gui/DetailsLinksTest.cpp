// Jumping to a kind's entry from requirement rows and links, under the level's rules, and the rows'
// texts and colours in needs and goals modes.
#include "gui/DetailsLinks.h"
#include "TestWorld.h"
#include "gui/HabitatRequirements.h"
#include "model/Campaign.h"
#include "parameters/GameParameters.h"
#include "text/Localization.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Process {
namespace {

using testing::TestWorld;

// A plant kind that the plant list does not offer (its entry would lie outside the list).
EntityType UnlistedPlant(TreeGameState& state) {
    // Answers the first plant kind, in the order of AllEntityTypes, whose list index is -1.
    // Groundwater is passed over because opening its details leaves the panel closed, so it could
    // not meet the caller's check that the plant panel opens.
    for (EntityType type : AllEntityTypes())
        if (isPlantType(type) && type != EntityType::Stone && type != EntityType::Groundwater &&
            PlantListIndexOfKind(state, type) == -1)
            return type;
    // Reached when the list offers each candidate. The caller asserts against None, so the test
    // then stops instead of going on with a kind that is no plant.
    return EntityType::None;
}

TEST(DetailsLinks, AKindWithoutAListEntryOpensNoDetails) {
    TestWorld world;
    TreeGameState& state = world.game();
    const EntityType unlisted = UnlistedPlant(state);
    ASSERT_NE(unlisted, EntityType::None);
    // A leftover selection of 3 makes the reset visible: the -1 below can only come from the call.
    state.ui.selectedPlantIndex = 3;
    OpenEntityTypeDetails(state, unlisted);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::Plants);
    EXPECT_EQ(state.ui.selectedPlantIndex, -1);
    // Set again because the call before left -1, which would let the next check pass even if
    // FollowSpeciesRequirement did nothing.
    state.ui.selectedPlantIndex = 3;
    FollowSpeciesRequirement(state, unlisted);
    EXPECT_EQ(state.ui.selectedPlantIndex, -1) << "a goal row of such a kind selects nothing";
    // A kind below the plants that is neither a tool nor special (a seed) is taken as a plant too.
    OpenEntityTypeDetails(state, EntityType::Seed);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::Plants);
    EXPECT_EQ(state.ui.selectedPlantIndex, -1);
}

// One UIState runs through three openings, and each relies on what the one before left: the
// Information tab set at the start has to survive both birch openings before the deer replaces it.
TEST(DetailsLinks, AnimalsOpenOnTheFirstTabPlantsKeepTheirsAndHiddenEntriesClearTheFilter) {
    TestWorld world;
    TreeGameState& state = world.game();
    UIState& ui = state.ui;
    ui.detailsTab = DetailsTab::Information;
    // The Flower filter is set while plantRows is still empty, so the birch counts as hidden and
    // the filter has to go. The search text and the open filter list are cleared by the same call.
    ui.plantFilterAttribute = EntityAttribute::Flower;
    ui.plantSearchText = "bir";
    ui.plantFilterOpen = true;
    OpenEntityTypeDetails(state, EntityType::Birch);
    EXPECT_EQ(ui.openPanel, OpenPanel::Plants);
    EXPECT_EQ(ui.detailsTab, DetailsTab::Information);
    EXPECT_EQ(ui.selectedPlantIndex, PlantListIndexOfKind(state, EntityType::Birch));
    EXPECT_GE(ui.selectedPlantIndex, 0);
    EXPECT_TRUE(ui.skipPlantDetailsOnce);
    EXPECT_FALSE(ui.plantFilterOpen);
    EXPECT_TRUE(ui.plantSearchText.empty());
    EXPECT_EQ(ui.plantFilterAttribute, EntityAttribute::None) << "the birch was not among the shown rows";

    ui.plantFilterAttribute = EntityAttribute::Tree;
    // The rows are filled by hand, as a Tree filter would leave them. With the birch among them
    // the same call must leave the filter alone.
    ui.plantRows = {state.entityInfo(EntityType::Birch)};
    OpenEntityTypeDetails(state, EntityType::Birch);
    EXPECT_EQ(ui.plantFilterAttribute, EntityAttribute::Tree) << "a shown entry keeps the filter";

    OpenEntityTypeDetails(state, EntityType::Deer);
    EXPECT_EQ(ui.openPanel, OpenPanel::Animals);
    // The tab was still Information from the plant openings, so Population shows that opening an
    // animal sets it.
    EXPECT_EQ(ui.detailsTab, DetailsTab::Population);
    EXPECT_EQ(ui.selectedAnimalIndex, AnimalListIndexOfKind(state, EntityType::Deer));
}

TEST(DetailsLinks, WaterFollowsTheLevelsRules) {
    TestWorld world;
    TreeGameState& state = world.game();
    // The order matters: toolListRow is a position in these rows, so 0 means the water tool was
    // chosen and 1 the storm.
    state.ui.toolRows = {state.entityInfo(EntityType::WaterBody), state.entityInfo(EntityType::Storm)};

    OpenEntityTypeDetails(state, EntityType::WaterBody);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::Tools) << "no level: the water tool";
    EXPECT_EQ(state.ui.toolListRow, 0);

    // A fresh UIState drops the panel and row of the first opening, so they cannot satisfy the
    // checks that follow. It empties the tool rows too, which is why they are filled again.
    state.ui = UIState{};
    state.ui.toolRows = {state.entityInfo(EntityType::WaterBody), state.entityInfo(EntityType::Storm)};
    world.playLevel("level_wetlands");
    OpenEntityTypeDetails(state, EntityType::WaterBody);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::Tools);
    EXPECT_EQ(state.ui.toolListRow, 1) << "the storm brings the water there";

    // The wetlands step left the tools open. Closing them by hand lets None prove that the call
    // opened nothing.
    state.ui.openPanel = OpenPanel::None;
    world.playLevel("level_a_new_seed");
    OpenEntityTypeDetails(state, EntityType::WaterBody);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::None) << "other campaign levels have no water to dig";

    // With no rows left, the trunk cannot be found: the panel still opens, but the row becomes -1
    // instead of keeping an earlier position.
    state.ui.toolRows.clear();
    OpenEntityTypeDetails(state, EntityType::FallenTrunk);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::Tools);
    EXPECT_EQ(state.ui.toolListRow, -1) << "a tool the list does not offer points at no row";
    state.ui.openPanel = OpenPanel::None;
    OpenEntityTypeDetails(state, EntityType::Groundwater);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::None);
}

// The steps share one UIState, so a filter or tab left by one row is what the next has to replace.
TEST(DetailsLinks, StatisticRowsOpenTheirKindsFiltersAndTools) {
    TestWorld world;
    TreeGameState& state = world.game();
    UIState& ui = state.ui;
    FollowStatisticRequirement(state, StatisticType::TypesOfPredators);
    EXPECT_EQ(ui.openPanel, OpenPanel::Animals);
    EXPECT_TRUE(ui.animalFilterOpen);
    EXPECT_EQ(ui.animalFilterAttribute, EntityAttribute::Predator);
    EXPECT_EQ(ui.selectedAnimalIndex, -1);

    // A statistic about one kind leads to that kind's entry, here on the Information tab, and the
    // Predator filter of the step before is cleared.
    FollowStatisticRequirement(state, StatisticType::SeagullPoop);
    EXPECT_EQ(ui.detailsTab, DetailsTab::Information);
    EXPECT_EQ(ui.selectedAnimalIndex, AnimalListIndexOfKind(state, EntityType::Seagull));
    EXPECT_EQ(ui.animalFilterAttribute, EntityAttribute::None);

    // A statistic about a group of plants sets the filter but leaves the filter list closed,
    // unlike the predators' row above, which opens it.
    FollowStatisticRequirement(state, StatisticType::TypesOfTrees);
    EXPECT_EQ(ui.openPanel, OpenPanel::Plants);
    EXPECT_EQ(ui.plantFilterAttribute, EntityAttribute::Tree);
    EXPECT_FALSE(ui.plantFilterOpen);

    FollowStatisticRequirement(state, StatisticType::BirchesPerYear);
    EXPECT_EQ(ui.detailsTab, DetailsTab::Population) << "no birch lives yet";

    // Raised first, so that the false below can only come from following the row.
    state.settings.hasShownBalancePointsInfo = true;
    FollowStatisticRequirement(state, StatisticType::BalancePoints);
    EXPECT_FALSE(state.settings.hasShownBalancePointsInfo) << "the hint shows again";

    // Earlier steps left a panel open; it is closed here to show that the altitude row leads
    // nowhere.
    ui.openPanel = OpenPanel::None;
    FollowStatisticRequirement(state, StatisticType::Altitude);
    EXPECT_EQ(ui.openPanel, OpenPanel::None);
}

TEST(HabitatRequirements, RowsShowTickProgressAndColourInBothModes) {
    TestWorld world;
    world.useTextTable();
    const Localization& texts = world.game().localization;
    const auto species = RequirementKind::Species;
    const auto statistic = RequirementKind::Statistic;
    const auto birch = ToInt(EntityType::Birch);
    struct Case {
        RequirementKind kind;
        // The row asks for `needed` of the thing for every `per` of the `count` supported.
        // `amount` is what the world has now, and -1 shows no current number.
        int32_t thing, needed, per, amount, count;
        RequirementsMode mode;
        const char* text;
        bool met;
        // Goals rows expect 0 whether met or not; only needs rows carry green or red.
        ImU32 color;
    };
    // ImGui packs a colour as alpha, blue, green, red from the highest byte down, so the low byte
    // F2 makes the second one red.
    const ImU32 green = 0xFF53FF53, red = 0xFF3333F2;
    // Needs: 2 per 4 for a count of 8 is 8 / 4 * 2 = 4, and with 2 present the row reads "4
    // Birches (2 now)". For a count of 3 at 2 per 2, the 1.5 groups count as 2, which gives 4. A
    // count of 0 still asks for 1. Goals put the progress in front, as in "2/4 Birches", but a
    // goal of 1 drops it, and 1 per 1000000 shows the bare name.
    const std::vector<Case> cases = {
        {species, birch, 2, 4, 2, 8, RequirementsMode::Needs, "4 Birches (2 now)", false, red},
        {species, birch, 2, 4, 2, 8, RequirementsMode::Goals, "2/4 Birches", false, 0},
        {species, birch, 2, 2, 4, 3, RequirementsMode::Needs, "4 Birches", true, green},
        {species, birch, 1, 1, -1, 0, RequirementsMode::Needs, "1 Birch", false, red},
        {species, birch, 1, 1, 0, 1, RequirementsMode::Goals, "1 Birch", false, 0},
        {species, birch, 1, 1000000, 5, 1, RequirementsMode::Goals, "Birch", true, 0},
        {statistic, static_cast<int32_t>(StatisticType::Altitude), 50, 1, 10, 1, RequirementsMode::Goals,
         "10/50 metres up the mountain", false, 0},
        {statistic, static_cast<int32_t>(StatisticType::BalancePoints), 1000, 1, 1200, 1,
         RequirementsMode::Goals, "1200/1000 balance points", true, 0},
    };
    for (const Case& c : cases) {
        const RequirementRow row =
            MakeRequirementRow(texts, c.kind, c.thing, c.needed, c.per, c.amount, c.count, c.mode);
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.met, c.met) << c.text;
        EXPECT_EQ(row.color, c.color) << c.text;
    }
}

// A wolf's needs once read "8 statistics_ForestWidth_plural (now 2)": a statistic a kind needs had no
// name in the table. Every need of every kind and every goal of every level, for one and for more, names
// its thing in all nine languages.
TEST(HabitatRequirements, EveryNeedAndGoalNamesItsThingInEveryLanguage) {
    TestWorld world;
    world.useTextTable();
    TreeGameState& state = world.game();
    // Many kinds share the same needs; the set keeps each key once, so a missing text is reported
    // once per language and not once per kind.
    std::set<std::string> keys;
    const auto collect = [&](const HabitatRequirement& needs, RequirementsMode mode) {
        // Both forms are collected whatever number the need asks for, because the number shown
        // grows with the count and can pass from one to more.
        for (const bool plural : {false, true}) {
            for (const SpeciesRatio& need : needs.species)
                keys.insert(RequirementNameKey(RequirementKind::Species, ToInt(need.type), plural, mode));
            for (const AttributeRatio& need : needs.attributes)
                keys.insert(RequirementNameKey(RequirementKind::Attribute, static_cast<int32_t>(need.type),
                                               plural, mode));
            for (const StatisticRatio& need : needs.statistics)
                keys.insert(RequirementNameKey(RequirementKind::Statistic, static_cast<int32_t>(need.type),
                                               plural, mode));
        }
    };
    GameParameters& parameters = state.parameters;
    for (const auto* list :
         {&parameters.plantParameters(), &parameters.animalParameters(), &parameters.toolParameters()})
        for (const EntityInfo* info : *list)
            collect(info->requirements, RequirementsMode::Needs);
    // Levels state their requirements as goals, and the mode is part of what RequirementNameKey
    // gets, so they are collected apart from the kinds' needs.
    for (const CampaignLevel& level : state.campaign.levels)
        collect(level.info.requirements, RequirementsMode::Goals);
    // Every statistic at all, so a need added later is named already.
    for (int value = 1; value <= static_cast<int>(StatisticType::MosquitoBites); ++value)
        for (const bool plural : {false, true})
            keys.insert(RequirementNameKey(RequirementKind::Statistic, value, plural, RequirementsMode::Needs));
    // Guards the loop below, which would pass without checking anything if no keys had been
    // collected.
    EXPECT_TRUE(keys.contains("statistics_ForestWidth_plural"));
    // A null text means the table has no entry for that language. EXPECT lets the loop go on, so
    // one run lists all the gaps.
    for (const std::string& key : keys)
        for (int language = 0; language < kLanguageCount; ++language)
            EXPECT_NE(state.localization.textIn(static_cast<Language>(language), key.c_str()), nullptr)
                << "'" << key << "' has no text in language " << language;
}

} // namespace
} // namespace Process
