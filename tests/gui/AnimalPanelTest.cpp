// Choosing and raising an animal, and the details tabs every kind shares: the animal rows' order,
// colours and status lines, buying individuals, reproduction and behaviour steps with their give-back,
// the tabs a kind is offered, the information tab, and the whole panel driven with synthetic input.
#include "TestWorld.h"
#include "gui/AnimalDetails.h"
#include "gui/AnimalList.h"
#include "gui/BehaviorTab.h"
#include "gui/DetailsWindow.h"
#include "gui/InformationTab.h"
#include "gui/ReproductionTab.h"
#include "gui/TreeGameGUI.h"
#include "model/EntityStats.h"
#include "serialization/EntityNames.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>
#include <imgui/imgui_internal.h>

#include <functional>
#include <string>

namespace Process {
namespace {

using testing::TestWorld;
using T = EntityType;
using A = EntityAttribute;

// Builds a small world with flat ground for each test, sets the model values under test by hand
// and compares what the panel's functions return and leave behind in the shared game state. The
// first tests call the row, purchase, step and tab functions directly. A derived fixture further
// down draws the whole interface in a headless context, turns mouse input into frames and finds
// windows by name. The game state is the link between both halves: purchases, selections and
// filters are written there, and the drawn panel reads them in the next frame. Spawning is
// replaced by a counter where a test buys animals.
class AnimalPanelTest : public ::testing::Test {
  protected:
    // The text table has to be in place before the tests run, because several of them compare
    // finished wording such as "Needs met", not text keys.
    AnimalPanelTest() {
        world.flatGround(0.0f);
        world.useTextTable();
        world.setView();
    }
    TreeGameState& state() { return world.game(); }
    // The position in the catalogue doubles as the panel's selection index, so tests can compare
    // it with selectedAnimalIndex. A kind the catalogue lacks gives -1, the same value that stands
    // for no selection.
    int indexOf(T type) {
        const auto& list = state().parameters.animalParameters();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->type == type) return static_cast<int>(i);
        return -1;
    }
    // Returns the catalogue's own entry, so a change made through the reference is what the panel
    // sees. The kind must be in the catalogue, since the index is used without a check.
    EntityInfo& animal(T type) { return *state().parameters.animalParameters()[indexOf(type)]; }
    // The kind's spawn succeeds `successes` times, then fails; counts the calls.
    void spawnSucceeds(T type, int successes) {
        // The counter belongs to the fixture and not to the lambda, so installing a new spawn does
        // not restart it. A test that wants exactly two successes sets spawnCalls to 0 first; with
        // 2 successes the calls then answer true, true, false.
        state().entityTypeRecord(type).spawn = [this, successes](TreeGameState&, bool, const vec2&, float) {
            return ++spawnCalls <= successes;
        };
    }
    // Reads the rows as they were last built. A changed filter or search text shows here after
    // RefreshAnimalRows, and a changed order after SortAnimalRows.
    std::vector<T> rowTypes() {
        std::vector<T> types;
        for (const EntityInfo* info : state().ui.animalRows)
            types.push_back(info->type);
        return types;
    }
    // A kind with a single need: `per` individuals need one deciduous tree.
    void needsDeciduousTrees(EntityInfo& info, int per = 1) {
        // The kind's own requirements are dropped first, so the number of trees alone decides how
        // many it supports. The wide edges, 2000 to either side, take in the trees the tests
        // plant.
        info.requirements = HabitatRequirement{};
        info.requirements.addAttribute(A::Deciduous, 1, per);
        info.dynamicInfo.habitatEdgeWest = -2000.0f;
        info.dynamicInfo.habitatEdgeEast = 2000.0f;
    }
    int spawnCalls = 0;
    TestWorld world;
};

TEST_F(AnimalPanelTest, PanelHeightFollowsTheOfferedKinds) {
    // Both ends are covered: 0 and 2 kinds share the lowest height, 42 and 999 the greatest.
    // Between them the panel grows with its rows, as the third kind adds 35 (193 to 228).
    const std::pair<int, float> cases[] = {
        {999, 519.0f}, {42, 519.0f}, {2, 193.0f}, {3, 228.0f}, {0, 193.0f}};
    for (const auto& [offered, height] : cases)
        EXPECT_EQ(AnimalListHeight(offered), height) << offered;
}

TEST_F(AnimalPanelTest, KindsTheHabitatSupportsComeFirstThenCatalogueOrder) {
    // The level decides which kinds are offered. Their requirements are then emptied, so that they
    // count as supported until a test gives one a need of its own.
    world.playLevel("level_a_new_seed");
    for (T type : {T::Butterfly, T::Squirrel, T::Chaffinch, T::Deer, T::BeeHive, T::AntHill, T::Hare})
        animal(type).requirements = HabitatRequirement{};
    // The squirrel (second in the catalogue) needs a deciduous tree the forest lacks.
    needsDeciduousTrees(animal(T::Squirrel));
    RefreshAnimalRows(state());
    // Sorting reorders the rows in the game state and returns one flag for each in the new order,
    // so front and back of the flags belong to front and back of the rows.
    std::vector<bool> supportsOne = SortAnimalRows(state());
    ASSERT_EQ(rowTypes().size(), 7u) << "the level's animals";
    EXPECT_EQ(rowTypes().front(), T::Butterfly);
    EXPECT_EQ(rowTypes().back(), T::Squirrel) << "an unsupported kind sorts below every supported one";
    EXPECT_FALSE(supportsOne.back());
    EXPECT_TRUE(supportsOne.front());

    world.plant(T::Birch, vec2(0.0f, 0.0f));
    // The supported counts are worked out again before sorting; the planted birch has to reach the
    // squirrel's count for its row to move from last to first.
    state().updateUnlockedAndMaxEntityCount();
    supportsOne = SortAnimalRows(state());
    EXPECT_EQ(rowTypes().front(), T::Squirrel)
        << "first in the catalogue, first once its habitat supports one";

    state().ui.animalFilterAttribute = A::Predator;
    RefreshAnimalRows(state());
    EXPECT_TRUE(rowTypes().empty()) << "the first level has no predators";
    // The attribute filter is lifted before the search is tried, otherwise the predator filter
    // would still empty the list. The search in capitals finds the hare, so case does not matter.
    state().ui.animalFilterAttribute = A::None;
    state().ui.animalSearchText = "HAR";
    RefreshAnimalRows(state());
    EXPECT_EQ(rowTypes(), std::vector<T>{T::Hare});
}

TEST_F(AnimalPanelTest, RowColoursAndStatusLines) {
    EntityInfo info(T::Deer, A::Mammal);
    struct Case {
        int introduced;
        int supported;
        int reproduction;
        bool supportsOne;
        const char* text;
        ImU32 color;
    };
    // Equal counts give the plain line, and only there does the yearly reproduction appear: the
    // case with 2 introduced, 3 supported and a reproduction of 1 leaves it out. Red marks needs
    // not met or fewer supported than introduced, green a kind ready to be introduced, and 0 the
    // lines that carry no colour of their own.
    const Case cases[] = {
        {0, 0, 0, true, "Needs met", 0xFF53FF53},        {0, 0, 0, false, "Needs not met", 0xFF3333F2},
        {3, 2, 0, true, "2 of 3 supported", 0xFF3333F2}, {2, 3, 1, true, "3 of 2 supported", 0},
        {4, 4, 0, true, "4 in the forest", 0},           {4, 4, 2, true, "4 in the forest, +2 a year", 0},
    };
    for (const Case& c : cases) {
        info.dynamicInfo.unlockedCount = c.introduced;
        info.maxEntityCount = c.supported;
        info.dynamicInfo.reproductionPerYear = c.reproduction;
        const AnimalStatusLine line = MakeAnimalStatusLine(state(), info, c.supportsOne);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.color, c.color) << c.text;
    }

    info.cost = 50.0f;
    info.dynamicInfo.unlockedCount = 0;
    // One point short of the price of 50. The unsupported kind still gets the grey price and not
    // the red one, so the habitat is judged before the balance. At exactly 50 points the price
    // turns green.
    state().world.balancePoints = 49;
    EXPECT_EQ(AnimalNameColor(info, false), 0xFFAAAAAAu) << "never introduced and unsupported: grey";
    EXPECT_EQ(AnimalNameColor(info, true), IM_COL32_WHITE);
    EXPECT_EQ(AnimalPriceColor(state(), info, false), 0xFFAAAAAAu);
    EXPECT_EQ(AnimalPriceColor(state(), info, true), 0xFF3333F2u) << "too dear";
    state().world.balancePoints = 50;
    EXPECT_EQ(AnimalPriceColor(state(), info, true), 0xFF53EE53u);
    info.dynamicInfo.unlockedCount = 1;
    EXPECT_EQ(AnimalNameColor(info, false), IM_COL32_WHITE) << "introduced kinds stay white";
}

TEST_F(AnimalPanelTest, APurchaseBuysUpToItsStepsAndStopsAtTheBalanceOrAFailedSpawn) {
    EntityInfo& deer = animal(T::Deer);
    needsDeciduousTrees(deer);
    // Twelve birches stand from -770 to 770, 140 apart. At one deer for each tree the habitat
    // supports twelve, the limit that ends the last purchase below.
    for (int i = 0; i < 12; ++i)
        world.plant(T::Birch, vec2(-770.0f + 140.0f * static_cast<float>(i), 0.0f));
    state().updateUnlockedAndMaxEntityCount();
    deer.cost = 10.0f;
    // Without a fixed cost the price rises with the number already introduced: the nth deer costs
    // n × 10.
    deer.fixedCost = false;
    deer.countPerPlacement = 1;
    // The edges are narrowed after the supported count was taken, so the count stays at twelve
    // while the purchase has something visible to widen.
    deer.dynamicInfo.habitatEdgeWest = 5.0f;
    deer.dynamicInfo.habitatEdgeEast = 6.0f;

    // Each individual at its own price: 10, 20, 30 with 65 points buys three.
    spawnSucceeds(T::Deer, 100);
    state().world.balancePoints = 65;
    EXPECT_EQ(BuyIndividuals(state(), deer, 10), 3);
    EXPECT_EQ(deer.dynamicInfo.unlockedCount, 3);
    // The three deer cost 10 + 20 + 30 = 60 of the 65 points. The fourth would cost 40, so 5
    // points stay. The same 60 must appear in the kind's own total and in the statistics, there
    // also as a negative profit.
    EXPECT_EQ(state().world.balancePoints, 5);
    EXPECT_EQ(deer.bpSpent, 60);
    EXPECT_LT(deer.dynamicInfo.habitatEdgeWest, -100.0f) << "the first individual opens the whole forest";
    EntityStats& stats = state().world.entityStats[T::Deer];
    EXPECT_EQ(stats.entries[BPHistoryType::BPSpent].entries[Activity::Purchase].value, 60);
    EXPECT_EQ(stats.entries[BPHistoryType::NumberOf].entries[Activity::Purchase].value, 3);
    EXPECT_EQ(stats.entries[BPHistoryType::BPProfit].value, -60);

    // The spawn fails on the third call: two bought, the failed one not charged.
    spawnCalls = 0;
    spawnSucceeds(T::Deer, 2);
    state().world.balancePoints = 1000;
    EXPECT_EQ(BuyIndividuals(state(), deer, 10), 2);
    EXPECT_EQ(spawnCalls, 3);
    EXPECT_EQ(deer.dynamicInfo.unlockedCount, 5);
    // Three deer were there already, so the fourth and fifth cost 40 and 50. The sixth, at 60, is
    // affordable but its spawn fails, and neither the count nor the balance moves for it.
    EXPECT_EQ(state().world.balancePoints, 1000 - 40 - 50);

    // The habitat supports twelve: a purchase of ten from five stops at twelve.
    spawnSucceeds(T::Deer, 100);
    state().world.balancePoints = 100000;
    EXPECT_EQ(BuyIndividuals(state(), deer, 10), 7);
    EXPECT_EQ(deer.dynamicInfo.unlockedCount, 12);

    EntityInfo& hare = animal(T::Hare);
    state().entityTypeRecord(T::Hare).spawn = nullptr;
    EXPECT_EQ(BuyIndividuals(state(), hare, 1), 0) << "a kind that cannot be placed yet";
    // The seven deer from the sixth to the twelfth cost 630 together. The hare adds nothing to
    // that sum, so a refused purchase leaves the balance alone.
    EXPECT_EQ(state().world.balancePoints, 100000 - (60 + 70 + 80 + 90 + 100 + 110 + 120));
}

TEST_F(AnimalPanelTest, PopulationTitleAndHeight) {
    EntityInfo info(T::Deer, A::Mammal);
    EXPECT_EQ(AnimalPopulationTitle(state(), info), "Bring it to the forest");
    info.dynamicInfo.unlockedCount = 4;
    // The title names the next count, one above the four introduced.
    EXPECT_EQ(AnimalPopulationTitle(state(), info), "Grow the population to 5");
    EXPECT_EQ(AnimalDetailsHeight(info), 246.0f);
    for (int i = 0; i < 3; ++i)
        info.requirements.addSpecies(T::Birch, 1, 1);
    info.requirements.addAttribute(A::Tree, 1, 1);
    info.requirements.addStatistic(StatisticType::BalancePoints, 1, 1);
    // The added requirements, of species, attribute and statistic, make the window 19 higher than
    // it is without any.
    EXPECT_EQ(AnimalDetailsHeight(info), 265.0f);

    // Missing habitat is reported ahead of a missing balance, a balance equal to the price is
    // enough, and a null key means there is nothing to report.
    EXPECT_STREQ(PurchaseMessageKey(false, false, 100, 10), "habitat_needs_not_met");
    EXPECT_STREQ(PurchaseMessageKey(false, true, 5, 10), "you_need_more_bp");
    EXPECT_EQ(PurchaseMessageKey(false, true, 10, 10), nullptr);
    EXPECT_STREQ(PurchaseMessageKey(true, true, 5, 10), "you_need_more_bp");
    EXPECT_EQ(PurchaseMessageKey(true, false, 50, 10), nullptr) << "after a purchase only the balance counts";
}

TEST_F(AnimalPanelTest, ReproductionStepsPricesNeedsAndGiveBack) {
    EntityInfo& deer = animal(T::Deer);
    deer.cost = 10.0f;
    deer.countPerPlacement = 1;
    struct Case {
        int level;
        int needed;
        int price;
    };
    // With s as the step to be bought, level + 1, the need is 2 × s animals and the price s × 100
    // at a cost of 10. From level 2 the third step therefore needs 6 and costs 300.
    for (const Case& c : {Case{0, 2, 100}, Case{1, 4, 200}, Case{2, 6, 300}}) {
        deer.dynamicInfo.reproductionPerYear = c.level;
        EXPECT_EQ(deer.reproductionUpgradeRequiredCount(), c.needed) << c.level;
        EXPECT_EQ(deer.reproductionUpgradeCost(state().settings.evolutions), c.price) << c.level;
    }
    state().settings.evolutions.insert(Evolution::CheaperReproduction);
    deer.dynamicInfo.reproductionPerYear = 0;
    EXPECT_EQ(deer.reproductionUpgradeCost(state().settings.evolutions), 50);
    // The evolution halves the price, 100 to 50. It is removed again because the purchases below
    // count on full prices.
    state().settings.evolutions.clear();

    // Ten wanted, five supported and 1000 points: steps 1 and 2 (100 + 200); step 3 needs six.
    deer.maxEntityCount = 5;
    state().world.balancePoints = 1000;
    EXPECT_EQ(BuyReproductionSteps(state(), deer, 10), 2);
    EXPECT_EQ(deer.dynamicInfo.reproductionPerYear, 2);
    EXPECT_EQ(deer.dynamicInfo.autoReproductionsTriggeredThisYear, 2) << "the new level waits for next year";
    EXPECT_EQ(state().world.balancePoints, 700);
    EXPECT_EQ(state()
                  .world.entityStats[T::Deer]
                  .entries[BPHistoryType::BPSpent]
                  .entries[Activity::AutoReproduce]
                  .value,
              300);
    // A bought step is not an individual: the count of reproductions has no entry for it.
    EXPECT_FALSE(state().world.entityStats[T::Deer].entries[BPHistoryType::NumberOf].entries.contains(
        Activity::AutoReproduce));
    // The habitat no longer limits anything, so the balance does: the third step takes 300 of the
    // 350 points and the fourth, at 400, is out of reach. The level is now 3 and 50 points are
    // left.
    deer.maxEntityCount = 100;
    state().world.balancePoints = 350;
    EXPECT_EQ(BuyReproductionSteps(state(), deer, 10), 1) << "the balance ends it: 300, then 400";

    GiveBackReproductionSteps(deer, 10);
    EXPECT_EQ(deer.dynamicInfo.reproductionPerYear, 0) << "never below none";
    EXPECT_EQ(state().world.balancePoints, 50) << "nothing refunded";
    // Giving back at level zero must leave it at zero, not make it negative.
    GiveBackReproductionSteps(deer, 1);
    EXPECT_EQ(deer.dynamicInfo.reproductionPerYear, 0);
}

TEST_F(AnimalPanelTest, BehaviourStepsPricesNeedsTextsAndGiveBack) {
    struct Case {
        T type;
        std::vector<A> attributes;
        int level;
        int needed;
        int price;
        const char* title;
        const char* decrease;
    };
    // Prices follow from the cost of 12 and the step, level + 1. A fox pays 24 for each step
    // number, so 24 for the first and 120 for the fifth; a fertilising deer pays 6, so 54 for the
    // ninth. The bear and the wood grouse pay 1 for their first step. The bear also shows that
    // title and decrease text are chosen separately: as hunter and fertiliser it takes one from
    // each.
    const Case cases[] = {
        {T::Fox, {A::Predator}, 0, 1, 24, "enable_auto_hunting", "decrease_auto_hunting"},
        {T::Fox, {A::Predator}, 4, 2, 120, "enable_auto_hunting", "decrease_auto_hunting"},
        {T::Deer, {A::Fertilizer}, 0, 1, 6, "enable_auto_pooping", "decrease_auto_pooping"},
        {T::Deer, {A::Fertilizer}, 8, 2, 54, "enable_auto_pooping", "decrease_auto_pooping"},
        {T::Bear, {A::Predator, A::Fertilizer}, 0, 1, 1, "enable_auto_hunting", "decrease_auto_pooping"},
        {T::Earthworm, {A::Fertilizer}, 2, 3, 72, "enable_auto_pooping", "decrease_auto_pooping"},
        {T::WoodGrouse, {A::Fertilizer}, 0, 1, 1, "enable_auto_lay_eggs", "decrease_auto_lay_eggs"},
        {T::Chaffinch, {A::Bird}, 0, 1, 24, "enable_auto_lay_eggs", "decrease_auto_lay_eggs"},
        {T::Beaver, {A::Mammal}, 0, 1, 24, "enable_auto_cut_trees", "decrease_auto_cut_trees"},
        {T::WildBoar, {A::Mammal}, 0, 1, 24, "enable_auto_dig_plants", "decrease_auto_dig_plants"},
        {T::Badger, {A::Mustelid}, 0, 1, 24, "enable_auto_dig_holes", "decrease_auto_dig_holes"},
    };
    for (const Case& c : cases) {
        // A fresh record is used for each case and its attributes are replaced whole, so nothing
        // from the catalogue or an earlier case influences price or wording.
        EntityInfo info(c.type, A::None);
        info.attributes = c.attributes;
        info.cost = 12.0f;
        info.dynamicInfo.autoAbilitiesPerYear = c.level;
        EXPECT_EQ(info.autoAbilityRequiredCount(), c.needed) << EntityTypeToString(c.type) << " " << c.level;
        EXPECT_EQ(info.autoAbilityUpgradeCost(state().settings.evolutions), c.price)
            << EntityTypeToString(c.type) << " " << c.level;
        const BehaviorTexts texts = BehaviorTextsFor(info);
        EXPECT_STREQ(texts.enableTitle, c.title) << EntityTypeToString(c.type);
        EXPECT_STREQ(texts.decrease, c.decrease) << EntityTypeToString(c.type);
    }
    // A fertilising chaffinch gets the title for fertilising but keeps the egg wording for its
    // rate, so the texts of one kind need not come from one ability.
    EntityInfo finch(T::Chaffinch, A::Fertilizer);
    EXPECT_STREQ(BehaviorTextsFor(finch).enableTitle, "enable_auto_pooping");
    EXPECT_STREQ(BehaviorTextsFor(finch).rateSingular, "lay_egg_rate_singular_format");

    EntityInfo& fox = animal(T::Fox);
    fox.cost = 12.0f;
    fox.maxEntityCount = 2;
    state().world.balancePoints = 10000;
    // Steps 1 to 8 need one or two foxes (24 × level); the ninth needs three.
    EXPECT_EQ(BuyBehaviorSteps(state(), fox, 10), 8);
    EXPECT_EQ(fox.dynamicInfo.autoAbilitiesPerYear, 8);
    // The steps 1 to 8 add up to 36, which at 24 points each makes 864 and leaves 9136.
    EXPECT_EQ(state().world.balancePoints, 10000 - 24 * 36);
    EXPECT_EQ(fox.bpSpent, 24 * 36);
    EXPECT_FALSE(state().world.entityStats[T::Fox].entries[BPHistoryType::NumberOf].entries.contains(
        Activity::AutoActivity));
    GiveBackBehaviorSteps(fox, 10);
    EXPECT_EQ(fox.dynamicInfo.autoAbilitiesPerYear, 0);
    EXPECT_EQ(state().world.balancePoints, 10000 - 24 * 36) << "nothing refunded";
}

TEST_F(AnimalPanelTest, TabsOfferedByKindAndPanel) {
    UIState& ui = state().ui;
    using D = DetailsTab;
    struct Case {
        OpenPanel panel;
        T type;
        int introduced;
        int reproduction;
        std::vector<D> tabs;
    };
    const std::vector<D> first{D::Population, D::Information};
    animal(T::Hare).attributes = {A::Mammal}; // neither hunter nor fertiliser nor worker
    // A kind counts as begun when it has individuals or a reproduction level; the second hare case
    // has no individuals and still gets the fuller set. Behaviour appears for the fox, deer and
    // vole but not for the reduced hare or the birch. The comparison includes the order, which is
    // also the order of the tab slots.
    const Case cases[] = {
        {OpenPanel::Animals, T::Hare, 0, 0, first},
        {OpenPanel::Animals, T::Hare, 0, 1, {D::Population, D::Reproduction, D::Information, D::Statistics}},
        {OpenPanel::Animals, T::Hare, 2, 0, {D::Population, D::Reproduction, D::Information, D::Statistics}},
        {OpenPanel::Animals,
         T::Fox,
         2,
         0,
         {D::Population, D::Reproduction, D::Behavior, D::Information, D::Statistics}},
        {OpenPanel::Animals,
         T::Deer,
         2,
         0,
         {D::Population, D::Reproduction, D::Behavior, D::Information, D::Statistics}},
        {OpenPanel::Animals,
         T::Vole,
         2,
         0,
         {D::Population, D::Reproduction, D::Behavior, D::Information, D::Statistics}},
        {OpenPanel::Plants, T::Birch, 0, 0, first},
        {OpenPanel::Plants, T::Birch, 3, 0, {D::Population, D::Reproduction, D::Information, D::Statistics}},
    };
    for (const Case& c : cases) {
        // DetailsTabsFor receives nothing but the state, so the open panel and that panel's
        // selected index together name the kind.
        ui.openPanel = c.panel;
        EntityInfo* info = nullptr;
        if (c.panel == OpenPanel::Animals) {
            ui.selectedAnimalIndex = indexOf(c.type);
            info = &animal(c.type);
        } else {
            ui.selectedPlantIndex = 0;
            info = state().parameters.plantParameters()[0];
        }
        // Both values are written for each case, because the hare appears three times and would
        // otherwise carry over what the case before left.
        info->dynamicInfo.unlockedCount = c.introduced;
        info->dynamicInfo.reproductionPerYear = c.reproduction;
        EXPECT_EQ(DetailsTabsFor(state()), c.tabs) << EntityTypeToString(c.type) << " " << c.introduced;
    }
}

TEST_F(AnimalPanelTest, InformationIsRecordedOnceAndAttributesOpenTheKindsList) {
    // The record lives in the settings, so it is emptied first; the first call then reports a new
    // entry and the second finds it there.
    state().settings.shownEntityPopups.clear();
    EXPECT_TRUE(RecordShownInformation(state(), T::Deer));
    EXPECT_FALSE(RecordShownInformation(state(), T::Deer));
    EXPECT_EQ(state().settings.shownEntityPopups.size(), 1u);

    UIState& ui = state().ui;
    // A selection, a search and another tab are left standing on purpose, to show that opening the
    // filtered list clears what would hide or cover its rows.
    ui.selectedAnimalIndex = 3;
    ui.animalSearchText = "de";
    ui.detailsTab = DetailsTab::Information;
    OpenListFilteredOn(state(), true, A::Mammal);
    EXPECT_EQ(ui.openPanel, OpenPanel::Animals);
    EXPECT_EQ(ui.selectedAnimalIndex, -1);
    EXPECT_TRUE(ui.animalFilterOpen);
    EXPECT_EQ(ui.animalFilterAttribute, A::Mammal);
    EXPECT_TRUE(ui.animalSearchText.empty());
    EXPECT_EQ(ui.detailsTab, DetailsTab::Population);
    OpenListFilteredOn(state(), false, A::Tree);
    EXPECT_EQ(ui.openPanel, OpenPanel::Plants);
    EXPECT_EQ(ui.plantFilterAttribute, A::Tree);
}

// ----- The panel on a headless interface

class AnimalPanelFrameTest : public AnimalPanelTest {
  protected:
    // Input is handed over before anything is drawn, so the widgets of this frame already see it.
    // Position, size and padding apply to the next window begun and must precede Begin. The
    // padding is popped straight after it, so the host has none while the panels inside keep the
    // usual style.
    void frame(const std::function<void(ImGuiIO&)>& input = nullptr) {
        gui.NextFrame(input);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImGui::PopStyleVar();
        ShowTreeGameGUI(state());
        ImGui::End();
    }
    // Moving, pressing and releasing take a frame each, since the interface compares the mouse
    // with the frame before and would miss a press and release set within one. What the click
    // opens may not be drawn until the following frame, so tests draw another before they look for
    // a window.
    void click(ImVec2 at) {
        frame([at](ImGuiIO& io) { io.MousePos = at; });
        frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
        frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    }
    // The rectangle of the child window whose name holds `part`, or an empty one.
    ImRect windowRect(const char* part) {
        // The context keeps windows that were drawn earlier, hence the check for active ones. The
        // first name that contains the text wins, and a child's name includes its parent's, so the
        // text must be distinctive. A width of zero tells the tests that no such window was drawn.
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (window->Active && std::string(window->Name).find(part) != std::string::npos)
                return window->Rect();
        return ImRect();
    }
    // Slots count from the top through the tabs the kind is offered, not through a fixed list:
    // slot 2 is behaviour for the deer but information for a plant. Tabs repeat every 41, so slot
    // 2 lies 99 below the top of the bar.
    ImVec2 tabCentre(int slot) {
        const ImRect bar = windowRect("Details Tab Bar");
        return ImVec2(bar.Min.x + 18.0f, bar.Min.y + 41.0f * static_cast<float>(slot) + 17.0f);
    }
    // As a member of the derived fixture it is created after the world and destroyed before it.
    testing::HeadlessGui gui;
};

TEST_F(AnimalPanelFrameTest, APlayerIntroducesADeerAndWalksItsTabs) {
    world.playLevel("level_a_new_seed");
    EntityInfo& deer = animal(T::Deer);
    needsDeciduousTrees(deer);
    world.plant(T::Birch, vec2(0.0f, 0.0f));
    world.plant(T::Birch, vec2(300.0f, 0.0f));
    state().updateUnlockedAndMaxEntityCount();
    deer.cost = 20.0f;
    spawnSucceeds(T::Deer, 100);
    state().world.balancePoints = 500;
    state().ui.openPanel = OpenPanel::Animals;
    // The search leaves the deer as the single row, so its place near the top of the list is known
    // and can be clicked.
    state().ui.animalSearchText = "Deer";
    frame();
    frame();
    const ImRect list = windowRect("Animal List_");
    ASSERT_GT(list.GetWidth(), 0.0f) << "the animal list is drawn";
    ASSERT_EQ(rowTypes(), std::vector<T>{T::Deer});

    state().ui.detailsTab = DetailsTab::Behavior; // left from another kind
    click(ImVec2(list.Min.x + 120.0f, list.Min.y + 30.0f));
    EXPECT_EQ(state().ui.selectedAnimalIndex, indexOf(T::Deer));
    frame();
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Population) << "a tab the kind does not offer yet";
    const ImRect details = windowRect("Animal Details");
    ASSERT_GT(details.GetWidth(), 0.0f) << "the population tab";
    EXPECT_GT(windowRect("Details Tab Bar").GetHeight(), 0.0f);

    // The purchase button sits under the title: one deer for 20 points.
    click(ImVec2(details.Min.x + 100.0f, details.Min.y + 50.0f));
    EXPECT_EQ(deer.dynamicInfo.unlockedCount, 1);
    EXPECT_EQ(state().world.balancePoints, 480);
    deer.maxEntityCount = 1;
    frame();
    frame();

    // Introduced, the deer (a fertiliser) has population, reproduction, behaviour and information.
    click(tabCentre(1));
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Reproduction);
    frame();
    EXPECT_GT(windowRect("Animal Reproduction Details").GetWidth(), 0.0f);
    click(tabCentre(2));
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Behavior);
    frame();
    EXPECT_GT(windowRect("Auto-abilities").GetWidth(), 0.0f);
    // Emptied just before the information tab is opened, so the deer's entry found afterwards
    // comes from showing that tab.
    state().settings.shownEntityPopups.clear();
    click(tabCentre(3));
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Information);
    frame();
    EXPECT_GT(windowRect("Information").GetWidth(), 0.0f);
    EXPECT_TRUE(state().settings.shownEntityPopups.contains(T::Deer));
    click(tabCentre(0));
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Population);

    // A click on the highlighted row again closes the details.
    click(ImVec2(list.Min.x + 120.0f, list.Min.y + 30.0f));
    EXPECT_EQ(state().ui.selectedAnimalIndex, -1);
}

TEST_F(AnimalPanelFrameTest, APlantShowsItsReproductionAndInformationTabs) {
    world.playLevel("level_a_new_seed");
    world.plant(T::Birch, vec2(0.0f, 0.0f));
    EntityInfo& birch = *state().parameters.plantParameters()[0];
    ASSERT_EQ(birch.type, T::Birch);
    // The count is set directly instead of buying a birch, which is enough to have the
    // reproduction and statistics tabs offered.
    birch.dynamicInfo.unlockedCount = 1;
    state().ui.openPanel = OpenPanel::Plants;
    state().ui.selectedPlantIndex = 0;
    frame();
    frame();
    EXPECT_GT(windowRect("Plant Details").GetWidth(), 0.0f);
    click(tabCentre(1));
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Reproduction);
    frame();
    EXPECT_GT(windowRect("Animal Reproduction Details").GetWidth(), 0.0f) << "one window for both panels";
    // Plants have no behaviour tab, so information moves up to slot 2.
    click(tabCentre(2));
    EXPECT_EQ(state().ui.detailsTab, DetailsTab::Information);
    frame();
    EXPECT_GT(windowRect("Information").GetWidth(), 0.0f);
}

} // namespace
} // namespace Process
