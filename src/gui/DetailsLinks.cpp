/*
 * Turns a kind, an attribute or a statistic into writes to the interface state, mostly `state.ui`:
 * the open panel, the selected index, the filter and the details tab. OpenEntityTypeDetails and
 * the Follow functions choose a target and hand over to the small Open helpers, which do the
 * writing; nothing is drawn here. Plants and animals are selected by their position in the
 * parameter lists, tools by their row in `ui.toolRows`, so a tool link is only as current as those
 * rows. Where a helper sets a default that its caller wants different, the caller writes its own
 * value afterwards.
 */
#include "gui/DetailsLinks.h"

#include "TreeGameState.h"
#include "model/Campaign.h"

#include <algorithm>

namespace Process {

namespace {

constexpr const char* kWetlandsLevel = "level_wetlands";

// Compares addresses, not contents, so `info` must be the very record the list points to. Null and
// a record outside the list both give −1, which the callers store as "nothing selected".
int32_t IndexOfInfo(const std::vector<EntityInfo*>& list, const EntityInfo* info) {
    if (!info) return -1;
    const auto found = std::find(list.begin(), list.end(), info);
    return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

bool AmongRows(const std::vector<const EntityInfo*>& rows, const EntityInfo* info) {
    return std::find(rows.begin(), rows.end(), info) != rows.end();
}

// The numeric value of the kind is the index into the type records. A value outside them gives
// null, which IndexOfInfo turns into −1.
const EntityInfo* InfoOf(const TreeGameState& state, EntityType type) {
    const auto& records = state.world.entityTypeRecords();
    const int value = ToInt(type);
    if (value < 0 || value >= static_cast<int>(records.size())) return nullptr;
    return records[value].info;
}

// Leaves `detailsTab` alone, unlike the animal helper. The panel opens even when the row lookup
// gives −1.
void OpenTool(TreeGameState& state, EntityType tool) {
    state.ui.openPanel = OpenPanel::Tools;
    state.ui.toolListRow = ToolListIndexOfKind(state, tool);
}

void OpenPlant(TreeGameState& state, EntityType type) {
    UIState& ui = state.ui;
    ui.openPanel = OpenPanel::Plants;
    const EntityInfo* info = InfoOf(state, type);
    ui.selectedPlantIndex = IndexOfInfo(state.parameters.plantParameters(), info);
    // Raised for a plain jump; OpenPlantOnTab lowers it again because it wants a particular tab
    // seen.
    ui.skipPlantDetailsOnce = true;
    ui.plantFilterOpen = false;
    ui.plantSearchText.clear();
    // The attribute filter survives only if the kind is among the rows as they were last built, so
    // a jump within a filtered list keeps the filter. The rows are not rebuilt here, although the
    // search text has just been cleared.
    if (!AmongRows(ui.plantRows, info)) ui.plantFilterAttribute = EntityAttribute::None;
}

// Works like OpenPlant but also resets the tab to population, so a caller that wants another tab
// must set it after this call.
void OpenAnimal(TreeGameState& state, EntityType type) {
    UIState& ui = state.ui;
    ui.openPanel = OpenPanel::Animals;
    ui.detailsTab = DetailsTab::Population;
    const EntityInfo* info = InfoOf(state, type);
    ui.selectedAnimalIndex = IndexOfInfo(state.parameters.animalParameters(), info);
    ui.skipAnimalDetailsOnce = true;
    ui.animalFilterOpen = false;
    ui.animalSearchText.clear();
    if (!AmongRows(ui.animalRows, info)) ui.animalFilterAttribute = EntityAttribute::None;
}

// A statistic's kind, shown on a given tab: the reproduction tab while the kind lives, else population.
DetailsTab TabByPopulation(TreeGameState& state, EntityType type) {
    const EntityInfo* info = state.entityInfo(type);
    return info && state.countEntitiesForInfo(*info) > 0 ? DetailsTab::Reproduction : DetailsTab::Population;
}

// The order matters: OpenAnimal sets the population tab and raises the skip flag, so writing `tab`
// before it would be lost. The attribute filter is dropped here even when the kind would pass it.
void OpenAnimalOnTab(TreeGameState& state, EntityType type, DetailsTab tab) {
    OpenAnimal(state, type);
    state.ui.skipAnimalDetailsOnce = false;
    state.ui.animalFilterAttribute = EntityAttribute::None;
    state.ui.detailsTab = tab;
}

void OpenPlantOnTab(TreeGameState& state, EntityType type, DetailsTab tab) {
    OpenPlant(state, type);
    state.ui.skipPlantDetailsOnce = false;
    state.ui.plantFilterAttribute = EntityAttribute::None;
    state.ui.detailsTab = tab;
}

} // namespace

const CampaignLevel* CurrentLevel(const TreeGameState& state) {
    return state.currentLevel();
}

// With no current level this is false, so a caller that got true may dereference CurrentLevel
// without a check.
bool PlayingCampaignLevel(const TreeGameState& state) {
    const CampaignLevel* level = CurrentLevel(state);
    return level && !level->isFreeplay;
}

int32_t ToolListIndexOfKind(const TreeGameState& state, EntityType type) {
    const auto& rows = state.ui.toolRows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->type == type) return static_cast<int32_t>(i);
    return -1;
}

int32_t PlantListIndexOfKind(TreeGameState& state, EntityType type) {
    return IndexOfInfo(state.parameters.plantParameters(), InfoOf(state, type));
}

int32_t AnimalListIndexOfKind(TreeGameState& state, EntityType type) {
    return IndexOfInfo(state.parameters.animalParameters(), InfoOf(state, type));
}

// The tests run from the specific to the general, and whatever is left goes to the plant list. A
// kind that is in no list therefore still opens the plant panel, with index −1; groundwater has to
// return before that last line to avoid it.
void OpenEntityTypeDetails(TreeGameState& state, EntityType type) {
    if (isAnimalType(type)) return OpenAnimal(state, type);
    if (isToolType(type)) {
        if (type == EntityType::WaterBody && PlayingCampaignLevel(state)) {
            // Water cannot be dug in the campaign; in the wetlands the storm is how it comes.
            if (CurrentLevel(state)->key == kWetlandsLevel) OpenTool(state, EntityType::Storm);
            return;
        }
        return OpenTool(state, type);
    }
    if (type == EntityType::FallenTrunk) return OpenTool(state, EntityType::BarkBeetleSwarm);
    if (type == EntityType::Groundwater) return;
    OpenPlant(state, type);
}

// Clearing the selected index makes the filtered list itself the result of the jump, not one
// kind's details. An attribute that isPlantAttribute rejects goes to the animal list.
void OpenAttributeFilter(TreeGameState& state, EntityAttribute attribute, DetailsTab tab) {
    UIState& ui = state.ui;
    ui.detailsTab = tab;
    if (isPlantAttribute(attribute)) {
        ui.openPanel = OpenPanel::Plants;
        ui.selectedPlantIndex = -1;
        ui.plantFilterOpen = true;
        ui.plantFilterAttribute = attribute;
        ui.plantSearchText.clear();
    } else {
        ui.openPanel = OpenPanel::Animals;
        ui.selectedAnimalIndex = -1;
        ui.animalFilterOpen = true;
        ui.animalFilterAttribute = attribute;
        ui.animalSearchText.clear();
    }
}

void FollowSpeciesRequirement(TreeGameState& state, EntityType type) {
    // Replaced before the other tests, so a tree hole requirement leads to the woodpecker's entry.
    if (type == EntityType::TreeHole) type = EntityType::Woodpecker;
    if (type == EntityType::Stone || type == EntityType::Groundwater) return;
    if (isPlantType(type)) {
        // OpenPlant keeps the present tab, so the population tab is set here; animals get it from
        // OpenAnimal.
        state.ui.detailsTab = DetailsTab::Population;
        return OpenPlant(state, type);
    }
    // An explicit list instead of a plain call, because OpenEntityTypeDetails would send an
    // unknown kind to the plant panel; here such a kind does nothing.
    if (isAnimalType(type) || isToolType(type) || type == EntityType::FallenTrunk)
        OpenEntityTypeDetails(state, type);
}

void FollowAttributeRequirement(TreeGameState& state, EntityAttribute attribute) {
    OpenAttributeFilter(state, attribute, DetailsTab::Population);
}

void FollowStatisticRequirement(TreeGameState& state, StatisticType statistic) {
    using S = StatisticType;
    using T = EntityType;
    switch (statistic) {
    case S::BalancePoints:
        // Lowers two "has shown" flags in the settings and leaves the open panel and the selection
        // as they are.
        state.settings.hasShownBalancePointsInfo = false;
        state.settings.hasShownPlantsAndAnimalsMenuInfo = false;
        return;
    case S::AnimalsHunted:
    case S::TypesOfPredators:
        return OpenAttributeFilter(state, EntityAttribute::Predator, DetailsTab::Population);
    case S::TypesOfEggEaters:
    case S::EggsEaten:
        return OpenAttributeFilter(state, EntityAttribute::EggEater, DetailsTab::Population);
    case S::TypesOfAmphibians:
        return OpenAttributeFilter(state, EntityAttribute::Amphibian, DetailsTab::Population);
    case S::SquirrelsPerYear:
        // The tab depends on the count at the moment of the press: with 0 squirrels the population
        // tab opens, with 3 the reproduction tab.
        return OpenAnimalOnTab(state, T::Squirrel, TabByPopulation(state, T::Squirrel));
    case S::VolesPerYear:
        return OpenAnimalOnTab(state, T::Vole, TabByPopulation(state, T::Vole));
    case S::HaresPerYear:
        return OpenAnimalOnTab(state, T::Hare, TabByPopulation(state, T::Hare));
    case S::BirchesPerYear:
        return OpenPlantOnTab(state, T::Birch, TabByPopulation(state, T::Birch));
    case S::BearTreeRubs:
        return OpenAnimalOnTab(state, T::Bear, DetailsTab::Information);
    case S::BeaverTreeCuts:
    case S::BeaverLodges:
        return OpenAnimalOnTab(state, T::Beaver, DetailsTab::Information);
    case S::SeagullPoop:
        return OpenAnimalOnTab(state, T::Seagull, DetailsTab::Information);
    case S::SquirrelsCapturedByOwl:
        return OpenAnimalOnTab(state, T::Owl, DetailsTab::Information);
    case S::DeerCapturedByEagle:
    case S::FishEatenByEagle:
    case S::AnimalsCapturedByEagle:
        return OpenAnimalOnTab(state, T::Eagle, DetailsTab::Information);
    case S::FishEatenByCatfish:
        return OpenAnimalOnTab(state, T::Catfish, DetailsTab::Information);
    case S::AnimalsEatenByWolverine:
        return OpenAnimalOnTab(state, T::Wolverine, DetailsTab::Information);
    case S::MosquitoBites:
        return OpenAnimalOnTab(state, T::Mosquito, DetailsTab::Information);
    case S::TallTree:
        return OpenPlantOnTab(state, T::FlyAgaric, DetailsTab::Information);
    case S::SundewInsectKills:
        return OpenPlantOnTab(state, T::Sundew, DetailsTab::Information);
    case S::TypesOfFlowers:
        return OpenAttributeFilter(state, EntityAttribute::Flower, DetailsTab::Population);
    case S::TypesOfTrees:
        OpenAttributeFilter(state, EntityAttribute::Tree, DetailsTab::Population);
        // OpenAttributeFilter has just opened the filter; closing it afterwards leaves the tree
        // attribute in force.
        state.ui.plantFilterOpen = false;
        return;
    case S::FiresStarted:
        return OpenTool(state, T::Fire);
    case S::StormsStarted:
        return OpenTool(state, T::Storm);
    case S::BarkBeetleSwarms:
        return OpenTool(state, T::BarkBeetleSwarm);
    // A statistic without a case changes nothing, so its row may be pressed without effect.
    default:
        return;
    }
}

} // namespace Process
