// Choosing a plant: the search matcher, the rows a level offers after filter and search, the habitat
// rating and its sort, the prices and status lines, the filter window's rules and the details
// window's place button.
#include "gui/PlantList.h"
#include "TestWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "gui/AttributeFilter.h"
#include "gui/PlantDetails.h"
#include "gui/PlantNeeds.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace Process {
namespace {

using testing::TestWorld;

TEST(PlantSearch, MatchesUtf8NamesIgnoringCase) {
    struct Case {
        const char* text;
        const char* pattern;
        bool found;
    };
    const Case cases[] = {
        {"Birch", "bir", true},      {"Birch", "BIRCH", true}, {"Mountain birch", "n B", true},
        {"Birch", "", true},         {"", "", false},          {"Bir", "Birch", false},
        {"Ängsblomma", "äng", true},                          // Swedish capitals with diaeresis and ring
        {"Åkervädd", "åker", true},  {"Épicéa", "épi", true}, // accented capitals beyond the Swedish three
        {"ÉPICÉA", "épicéa", true},  {"Берёза", "БЕР", true}, // Cyrillic both ways
        {"ЁЛКА", "ёлка", true},      {"Ель", "ел", true},      {"Ελάτη", "ΕΛ", true}, // Greek
        {"云杉", "杉", true},                              // scripts without case compare as they are
        {"云杉", "松", false},       {"Łąka", "ŁĄ", true}, // Latin Extended-A
        {"abc\xff", "\xff", true},                         // malformed bytes stand for themselves
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsIgnoringCase(c.text, c.pattern), c.found) << c.text << " / " << c.pattern;
}

TEST(PlantSearch, PlaceholdersAreFilledWithoutPrintf) {
    EXPECT_EQ(FillPlaceholders("%d in the forest, +%d a year", {"4", "2"}), "4 in the forest, +2 a year");
    EXPECT_EQ(FillPlaceholders("%s m deep, 100%%", {"1.5"}), "1.5 m deep, 100%");
    EXPECT_EQ(FillPlaceholders("%.1f and %5.2f and %s", {"a"}), "a and  and ") << "a missing value is empty";
    EXPECT_EQ(FillPlaceholders("%n%s%", {"x", "y"}), "%nx%") << "no other conversion is honoured";
}

class PlantListTest : public ::testing::Test {
  protected:
    PlantListTest() {
        world.flatGround(0.0f);
        world.normalSoil();
        world.useTextTable();
        world.setView();
    }
    TreeGameState& state() { return world.game(); }
    std::vector<EntityType> rowTypes() {
        std::vector<EntityType> types;
        for (const EntityInfo* info : state().ui.plantRows)
            types.push_back(info->type);
        return types;
    }
    TestWorld world;
};

TEST_F(PlantListTest, RowsFollowTheLevelTheFilterAndTheSearch) {
    world.playLevel("level_a_new_seed");
    RefreshPlantRows(state());
    using T = EntityType;
    EXPECT_EQ(rowTypes(), (std::vector<T>{T::Birch, T::Pine, T::Poppy, T::LingonberryBush, T::TallGrass}))
        << "the level's plants in catalogue order";

    state().ui.plantFilterAttribute = EntityAttribute::Tree;
    RefreshPlantRows(state());
    EXPECT_EQ(rowTypes(), (std::vector<T>{T::Birch, T::Pine}));

    state().ui.plantFilterAttribute = EntityAttribute::None;
    state().ui.plantSearchText = "BIR";
    RefreshPlantRows(state());
    EXPECT_EQ(rowTypes(), (std::vector<T>{T::Birch}));

    state().localization.setLanguage(static_cast<int>(Language::Russian));
    state().ui.plantSearchText = "берёз";
    RefreshPlantRows(state());
    EXPECT_EQ(rowTypes(), (std::vector<T>{T::Birch}))
        << "the search reads the names in the player's language";

    state().ui.plantSearchText = "nothing like it";
    RefreshPlantRows(state());
    EXPECT_TRUE(rowTypes().empty());
    state().ui.plantSearchText.clear();
    RefreshPlantRows(state());
    EXPECT_EQ(rowTypes().size(), 5u) << "clearing the search brings every row back";
}

TEST_F(PlantListTest, NeedsAreRatedByTheirConditions) {
    EntityInfo plant(EntityType::Birch, EntityAttribute::Tree);
    plant.dynamicInfo.habitatEdgeWest = -2000.0f;
    plant.dynamicInfo.habitatEdgeEast = 2000.0f;
    auto met = [&](NeedsJudge judge = NeedsJudge::List) { return EvaluatePlantNeeds(state(), plant, judge); };
    EXPECT_TRUE(met().all()) << "no needs";

    // Soil: some stretch of the bought forest (arc lengths 1200 to 2800 of this ground) must be of one of
    // the listed levels.
    plant.requirements.soilTypes = {SoilNutrientLevel::NutrientRich};
    state().world.ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientPoor, 0.0f, 2000.0f}};
    EXPECT_FALSE(met().soil);
    state().world.ground().soil.push_back(SoilRange{{}, SoilNutrientLevel::NutrientRich, 2000.0f, 2100.0f});
    EXPECT_TRUE(met().soil);

    // Species: one of the needed kind in its habitat.
    plant.requirements.addSpecies(EntityType::Pine, 1, 1);
    state().entityInfo(EntityType::Pine)->dynamicInfo.habitatEdgeWest = -2000.0f;
    state().entityInfo(EntityType::Pine)->dynamicInfo.habitatEdgeEast = 2000.0f;
    EXPECT_FALSE(met().species);
    world.plant(EntityType::Pine, vec2(0.0f, 0.0f));
    EXPECT_TRUE(met().species);
    // Under a tree: any tree of any species.
    plant.requirements.underTree = true;
    EXPECT_TRUE(met().underTree);

    // Water: an underwater-only kind needs a body deeper than its depth; the details accept it as deep.
    plant.canBeUnderwater = true;
    plant.canBeOnLand = false;
    plant.requirements.minWaterDepth = 1.2f;
    plant.requirements.maxWaterDepth = 3.0f;
    EXPECT_FALSE(met().water);
    world.addWater(-300.0f, -100.0f, 0.0f, 120.0f);
    EXPECT_FALSE(met(NeedsJudge::List).water) << "the list asks for more than the depth";
    EXPECT_TRUE(met(NeedsJudge::Details).water) << "the details accept exactly the depth";

    // Burnt ground: burnt ground, or (in the list only) some of the kind already growing.
    plant.requirements.burntGround = true;
    EXPECT_FALSE(met().burntGround);
    plant.dynamicInfo.unlockedCount = 1;
    EXPECT_TRUE(met(NeedsJudge::List).burntGround);
    EXPECT_FALSE(met(NeedsJudge::Details).burntGround);
    state().world.ground().burntAmounts[3] = 0.6f;
    EXPECT_TRUE(met(NeedsJudge::Details).burntGround);

    // Rock: a stone above ground inside the open world, or a cliff.
    plant.requirements.nearRock = true;
    EXPECT_FALSE(met().rock);
    world.addStone(vec2(200.0f, 10.0f), 30.0f, true);
    EXPECT_FALSE(met().rock) << "an underground stone is no rock";
    world.addStone(vec2(200.0f, 10.0f), 30.0f, false);
    EXPECT_TRUE(met().rock);

    // Altitude: the world's altitude statistic against the minimum.
    plant.requirements.minAltitude = 5.0f;
    EXPECT_FALSE(met().altitude);
    plant.requirements.minAltitude = std::numeric_limits<float>::lowest();
    EXPECT_TRUE(met().altitude);
}

// Tall grass read "Needs met" and "Soil fertilised 1 times" while a press on unfertilised ground was
// refused. Its soil need is worded by place, with the count's own form, and is met only by such soil in
// the bought forest (800 each side of the middle here), where a press could find it.
TEST_F(PlantListTest, ASoilNeedIsWordedByPlaceAndMetOnlyInTheBoughtForest) {
    const EntityInfo& grass = *state().entityInfo(EntityType::TallGrass);
    ASSERT_EQ(grass.requirements.soilTypes.front(), SoilNutrientLevel::NutrientNormal);
    Ground& ground = state().world.ground();
    const auto soilLine = [&](const EntityInfo& info) {
        const std::vector<NeedLine> lines = PlantNeedLines(state(), info);
        return lines.empty() ? NeedLine{} : lines.front();
    };
    // Poor soil everywhere but a fertilised stretch far beyond the bought forest (x 1700 to 1800).
    ground.soil = {SoilRange{{}, SoilNutrientLevel::NutrientPoor, 0.0f, 3700.0f},
                   SoilRange{{}, SoilNutrientLevel::NutrientNormal, 3700.0f, 3800.0f},
                   SoilRange{{}, SoilNutrientLevel::NutrientPoor, 3800.0f, 5000.0f}};
    NeedLine line = soilLine(grass);
    EXPECT_EQ(line.text, "Only on soil fertilised at least once");
    EXPECT_FALSE(line.met) << "no press can reach that soil";
    EXPECT_FALSE(EvaluatePlantNeeds(state(), grass, NeedsJudge::List).all());
    // Fertilised inside the forest (x 0 to 100).
    ground.soil = {SoilRange{{}, SoilNutrientLevel::NutrientPoor, 0.0f, 2000.0f},
                   SoilRange{{}, SoilNutrientLevel::NutrientNormal, 2000.0f, 2100.0f},
                   SoilRange{{}, SoilNutrientLevel::NutrientPoor, 2100.0f, 5000.0f}};
    EXPECT_TRUE(soilLine(grass).met);
    EXPECT_TRUE(EvaluatePlantNeeds(state(), grass, NeedsJudge::List).all());

    // A kind that needs soil fertilised twice says so in the plural, in every language.
    EntityInfo richer(EntityType::Daisy, EntityAttribute::Flower);
    richer.requirements.soilTypes = {SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich};
    EXPECT_EQ(soilLine(richer).text, "Only on soil fertilised at least 2 times");
    EXPECT_FALSE(soilLine(richer).met);
    state().localization.setLanguage(static_cast<int>(Language::Russian));
    EXPECT_EQ(soilLine(grass).text, "Только на почве, удобренной хотя бы раз");
    EXPECT_EQ(soilLine(richer).text, "Только на почве, удобренной не менее 2 раз");
    for (int language = 0; language < 9; ++language) {
        state().localization.setLanguage(language);
        const std::string once = soilLine(grass).text;
        const std::string twice = soilLine(richer).text;
        EXPECT_EQ(once.find_first_of("%0123456789"), std::string::npos) << language << ": " << once;
        EXPECT_NE(twice.find('2'), std::string::npos) << language << ": " << twice;
        for (const std::string& text : {once, twice})
            EXPECT_EQ(text.find("manure_count"), std::string::npos) << language << ": " << text;
    }
}

// The bracket fungus said "Needs met" over an empty list of needs while it needed a tree to grow on. Its
// need is a line of its own, met by a tree or a fallen trunk; a lichen names trees by their attribute.
TEST_F(PlantListTest, TheBracketFungusNeedsWoodToGrowOn) {
    const EntityInfo& fungus = *state().entityInfo(EntityType::BracketFungi);
    ASSERT_TRUE(fungus.requirements.onTree);
    EXPECT_TRUE(NeedsWoodToGrowOn(fungus));
    EXPECT_FALSE(NeedsWoodToGrowOn(*state().entityInfo(EntityType::Lichen))) << "it names trees itself";
    EXPECT_FALSE(EvaluatePlantNeeds(state(), fungus, NeedsJudge::List).all()) << "no tree, no trunk";
    std::vector<NeedLine> lines = PlantNeedLines(state(), fungus);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "On a tree or a fallen trunk");
    EXPECT_FALSE(lines[0].met);
    EXPECT_EQ(PlantDetailsHeight(fungus), 246.0f);

    world.plant(EntityType::Oak, vec2(0.0f, 0.0f));
    EXPECT_TRUE(EvaluatePlantNeeds(state(), fungus, NeedsJudge::List).all());
    EXPECT_TRUE(EvaluatePlantNeeds(state(), fungus, NeedsJudge::Details).all());
    lines = PlantNeedLines(state(), fungus);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].met);
}

TEST_F(PlantListTest, MetRowsComeFirstThenCatalogueOrder) {
    world.playLevel("level_a_new_seed");
    world.plant(EntityType::Pine, vec2(0.0f, 0.0f)); // the kinds that live beside a pine find one
    RefreshPlantRows(state());
    const std::vector<EntityType> catalogue = rowTypes();
    auto catalogueIndex = [&](EntityType type) {
        return std::find(catalogue.begin(), catalogue.end(), type) - catalogue.begin();
    };
    // Pine asks for burnt ground here: its row moves among the unmet ones at the end.
    state().entityInfo(EntityType::Pine)->requirements.burntGround = true;
    state().entityInfo(EntityType::Pine)->dynamicInfo.unlockedCount = 0;
    const std::vector<bool> met = RateAndSortPlantRows(state());
    const std::vector<EntityType> rows = rowTypes();
    ASSERT_EQ(rows.size(), catalogue.size());
    ASSERT_EQ(met.size(), rows.size());
    EXPECT_TRUE(met[0]) << "level one offers plants its fresh world can take";
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(EntityTypeToString(rows[i]));
        EXPECT_FALSE(met[i] && !met[i - 1]) << "a met row after an unmet one";
        if (met[i] == met[i - 1]) EXPECT_LT(catalogueIndex(rows[i - 1]), catalogueIndex(rows[i]));
    }
    const auto pine = std::find(rows.begin(), rows.end(), EntityType::Pine) - rows.begin();
    EXPECT_FALSE(met[static_cast<size_t>(pine)]);

    state().entityInfo(EntityType::Pine)->requirements.burntGround = false;
    const std::vector<bool> metAgain = RateAndSortPlantRows(state());
    const std::vector<EntityType> again = rowTypes();
    const auto back = std::find(again.begin(), again.end(), EntityType::Pine) - again.begin();
    EXPECT_TRUE(metAgain[static_cast<size_t>(back)]);
    EXPECT_EQ(back, catalogueIndex(EntityType::Pine)) << "back in its place as soon as it is met";
}

TEST_F(PlantListTest, PricesAndStatusLines) {
    EntityInfo plant(EntityType::Birch, EntityAttribute::Tree);
    plant.cost = 0.0f;
    EXPECT_EQ(PlantPriceText(state(), plant), "") << "a free kind shows no price";
    plant.cost = 40.0f;
    plant.fixedCost = true;
    state().world.balancePoints = 39;
    EXPECT_EQ(PlantPriceText(state(), plant), "40 BP");
    EXPECT_EQ(PlantPriceColor(state(), plant, true), 0xFF3333F2u) << "too dear: red";
    state().world.balancePoints = 40;
    EXPECT_EQ(PlantPriceColor(state(), plant, true), 0xFF53EE53u);
    EXPECT_EQ(PlantPriceColor(state(), plant, false), 0xFFAAAAAAu) << "unmet needs: grey";
    plant.costIsPerM3 = true;
    state().world.balancePoints = 0;
    EXPECT_EQ(PlantPriceText(state(), plant), "40 bp/m3");
    EXPECT_EQ(PlantPriceColor(state(), plant, true), 0xFF53EE53u) << "priced by volume: always green";

    plant.maxEntityCount = 0;
    EXPECT_EQ(MakePlantStatusLine(state(), plant, true).text, "Needs met");
    plant.maxEntityCount = 4;
    EXPECT_EQ(MakePlantStatusLine(state(), plant, true).text, "4 in the forest");
    plant.dynamicInfo.reproductionPerYear = 2;
    EXPECT_EQ(MakePlantStatusLine(state(), plant, true).text, "4 in the forest, +2 a year");
    const PlantStatusLine unmet = MakePlantStatusLine(state(), plant, false);
    EXPECT_EQ(unmet.text, "Needs not met");
    EXPECT_EQ(unmet.color, 0xFF3333F2u);
}

TEST_F(PlantListTest, TheFilterOffersTheLevelsAttributesAndTogglesBack) {
    world.playLevel("level_a_new_seed");
    const std::set<EntityAttribute> offered = OfferedPlantAttributes(state());
    EXPECT_TRUE(offered.contains(EntityAttribute::None));
    EXPECT_TRUE(offered.contains(EntityAttribute::Tree));
    EXPECT_FALSE(offered.contains(EntityAttribute::Mushroom)) << "the first level has no fungi";

    const std::vector<EntityAttribute> shown =
        ShownFilterEntries({EntityAttribute::Count, EntityAttribute::Flower, EntityAttribute::None,
                            static_cast<EntityAttribute>(40)});
    EXPECT_EQ(shown, (std::vector<EntityAttribute>{EntityAttribute::None, EntityAttribute::Flower}))
        << "values beyond ground cover are not shown";
    EXPECT_EQ(FilterWindowHeight(1), 49.0f);

    using A = EntityAttribute;
    EXPECT_EQ(FilterAfterClick(A::None, A::Tree), A::Tree);
    EXPECT_EQ(FilterAfterClick(A::Tree, A::Tree), A::None) << "the chosen attribute again: all kinds";
    EXPECT_EQ(FilterAfterClick(A::None, A::None), A::None);
    EXPECT_EQ(FilterAfterClick(A::Tree, A::Flower), A::Flower);
}

// The explanation of a chosen attribute stands above the list as the narrator's words: the speech tail of
// the world's popups joins its box at the box's right edge, pointing down to the portrait beside it. With
// every kind chosen there is neither box nor tail.
TEST_F(PlantListTest, TheAttributeExplanationIsToldByTheNarrator) {
    testing::HeadlessGui gui;
    const ImVec2 anchor(300.0f, 600.0f);
    const auto tailVertices = [&](EntityAttribute chosen) {
        gui.NextFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        EntityAttribute value = chosen;
        ShowAttributeFilterWindow("Plant Filter", anchor, state(), {EntityAttribute::None, chosen}, "all_plants",
                                  value);
        int count = 0;
        // The box ends 11 right of the anchor and 50 above it; the tail reaches 30 past its right edge.
        for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer)
            count += (v.col & 0x00FFFFFF) == 0x00212121 && v.pos.x > anchor.x + 12.0f &&
                     v.pos.x <= anchor.x + 12.0f + 30.0f && v.pos.y < anchor.y - 50.0f;
        ImGui::End();
        return count;
    };
    ASSERT_TRUE(state().localization.hasText("Flower_info"));
    EXPECT_GT(tailVertices(EntityAttribute::Flower), 0);
    EXPECT_EQ(tailVertices(EntityAttribute::None), 0);
}

TEST_F(PlantListTest, TheDetailsPlaceButtonArmsOnlyAPlantWhoseNeedsAreMet) {
    const int birch = 0;
    ASSERT_EQ(state().parameters.plantParameters()[birch]->type, EntityType::Birch);
    EntityInfo& info = *state().parameters.plantParameters()[birch];
    info.requirements = HabitatRequirement{};
    EXPECT_EQ(PlantDetailsHeight(info), 246.0f);

    info.requirements.burntGround = true;
    state().ui.openPanel = OpenPanel::Plants;
    state().ui.selectedPlantIndex = birch;
    EXPECT_FALSE(ArmHighlightedPlant(state()));
    EXPECT_EQ(state().ui.openPanel, OpenPanel::Plants) << "an unmet need keeps the panel open";
    EXPECT_EQ(state().world.selectedSpeciesIndex, -1);
    const std::vector<NeedLine> lines = PlantNeedLines(state(), info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Burnt ground");
    EXPECT_FALSE(lines[0].met);

    info.requirements.burntGround = false;
    state().world.selectedToolIndex = 2;
    EXPECT_TRUE(ArmHighlightedPlant(state()));
    EXPECT_EQ(state().ui.openPanel, OpenPanel::None);
    EXPECT_EQ(state().world.selectedSpeciesIndex, birch);
    EXPECT_EQ(state().world.selectedToolIndex, -1) << "one thing armed at a time";
    EXPECT_EQ(state().ui.selectedPlantIndex, -1);

    for (int i = 0; i < 5; ++i)
        info.requirements.addSpecies(EntityType::Pine, 1, 1);
    for (int i = 0; i < 3; ++i)
        info.requirements.addAttribute(EntityAttribute::Flower, 1, 1);
    EXPECT_EQ(PlantDetailsHeight(info), 318.0f);
}

} // namespace
} // namespace Process
