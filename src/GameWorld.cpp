#include "GameWorld.h"

#include "SimulationStep.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "entities/terrain/Ground.h"
#include "platform/SteamManager.h"
#include "registry/TypeRegistration.h"

namespace Process {

GameWorld::GameWorld() : entities(kEntityTypeSlotCount), _groundOperations(OperationsOfClass<Ground>()) {}

void GameWorld::SetUpMark::checkMovable() const {
    // The type records of a set-up world hold its address: a moved copy would act on the old place.
    GAME_ASSERT(!value);
}

void GameWorld::setup(TreeGameState& state) {
    balancePoints = static_cast<int32_t>(state.parameters.game.initialBalancePoints);
    if (state.settings.hasEvolution(Evolution::MoreStartingPointsLevel2)) {
        balancePoints = 2000;
    } else if (state.settings.hasEvolution(Evolution::MoreStartingPoints)) {
        balancePoints = 500;
    }
    state.lastPoopTime = -1000.0f;
    state.lastPlacementTime = -1000.0f;
    // The whole-world achievements of a new or loaded world are tested from its own start, not
    // after the time the previous world had reached.
    state.nextAchievementCheckT = 0.0f;
    // Nothing of the clock of the world played before carries over: a new world starts on the first day
    // of spring of year 0 (a world read next sets the clocks again from its own).
    SetStepClocksFromWorld(state, *this);

    // Each world draws its own weather pattern from its own generator. A saved world read after
    // set-up brings back the offsets it was saved with.
    windVelocityNoiseOffset.x = random.uniform(0.0f, 20.0f);
    precipicationNoiseOffset = random.uniform(0.0f, 20.0f);
    windVelocityNoiseOffset.y = windVelocityNoiseOffset.x + random.uniform(5.0f, 20.0f);

    // An empty hook is a set-up fault: calling it throws. From here on the world may not move.
    _setUp.value = true;
    state._registerEntityTypes(state, *this);

    _entityInfos.resize(kEntityTypeSlotCount);
    for (int i = 0; i < kEntityTypeSlotCount; ++i)
        _entityInfos[i] = _entityTypeRecords[i].info;
    // The descriptions outlive every world: whatever an earlier world counted is cleared here.
    for (EntityInfo* info : _entityInfos)
        info->dynamicInfo = DynamicEntityInfo{};
}

void GameWorld::registerAchievement(const TreeGameState& state, int achievement, bool force) {
    GAME_ASSERT(achievement >= 0 && achievement < (int)ACH_COUNT);
    _achievements[achievement] = true;
    if (state.world.settings.infiniteBp && !force) return;
    if (state.steam != nullptr) state.steam->setAchievement(achievement);
}

void GameWorld::unlockAllAchievements() {
    for (int i = 0; i < (int)ACH_COUNT; ++i) {
        const bool earnableInMainMenu =
            i == ACH_POOP_IN_MAIN_MENU || i == ACH_PLANT_TREE_MAIN_MENU_1 || i == ACH_PLANT_TREE_MAIN_MENU_2;
        if (!earnableInMainMenu) _achievements[i] = true;
    }
}

namespace {
// How many described types with the attribute have at least one entity in the world.
int32_t CountTypesPresent(const TreeGameState& state, const GameWorld& world, EntityAttribute attribute) {
    int32_t count = 0;
    for (const EntityInfo* info : state.entityInfosWithAttribute(attribute)) {
        if (world.entityTypeRecords()[ToInt(info->type)].entityCount() > 0) ++count;
    }
    return count;
}
} // namespace

int32_t GameWorld::statisticValue(const TreeGameState& state, StatisticType type) const {
    if (const EntityType kind = KindReproducingIn(type); kind != EntityType::None)
        return _entityInfos[ToInt(kind)]->dynamicInfo.reproductionPerYear;
    switch (type) {
    case StatisticType::BalancePoints:
        return balancePoints;
    case StatisticType::TypesOfFlowers:
        return CountTypesPresent(state, *this, EntityAttribute::Flower);
    case StatisticType::TypesOfPredators:
        return CountTypesPresent(state, *this, EntityAttribute::Predator);
    case StatisticType::TypesOfEggEaters:
        return CountTypesPresent(state, *this, EntityAttribute::EggEater);
    case StatisticType::TypesOfAmphibians:
        return CountTypesPresent(state, *this, EntityAttribute::Amphibian);
    case StatisticType::TypesOfTrees:
        return CountTypesPresent(state, *this, EntityAttribute::Tree);
    default: {
        auto it = statistics.find(type);
        return it != statistics.end() ? it->second : 0;
    }
    }
}

void GameWorld::saveEntityInfoStatistics(TreeGameState&) {
    for (const EntityInfo* info : _entityInfos)
        _dynamicEntityInfo[info->type] = info->dynamicInfo;
}

void GameWorld::restoreEntityInfoStatistics(TreeGameState& state) {
    for (EntityInfo* info : _entityInfos) {
        auto it = _dynamicEntityInfo.find(info->type);
        if (it != _dynamicEntityInfo.end()) info->dynamicInfo = it->second;
    }
    for (AfterLoadHook hook : AfterLoadHooks())
        hook(state);
}

Ground& GameWorld::checkedGround() {
    return container<Ground>(EntityType::Ground).last<Ground>();
}

} // namespace Process
