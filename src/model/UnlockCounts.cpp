// The per-frame unlocked and maximum counts of every kind: plants count what stands, animals what
// their habitat can feed, evaluated in type order so a predator sees its prey's capacity.
#include "TreeGameState.h"

#include "base/Log.h"
#include "entities/terrain/Stone.h"

namespace Process {

namespace {

using T = EntityType;

// A container whose class is not bound yet holds nothing.
int32_t ContainerSize(TreeGameState& state, EntityType type) {
    const EntityVectorV2& container = state.world.untypedContainer(type);
    return container.entityByteSize() > 0 ? static_cast<int32_t>(container.size()) : 0;
}

// Both edges are inclusive, so habitats that merely touch count as overlapping: 0 to 10 and 10 to
// 20 share the edge at 10.
bool HabitatsOverlap(const DynamicEntityInfo& a, const DynamicEntityInfo& b) {
    return a.habitatEdgeEast >= b.habitatEdgeWest && a.habitatEdgeWest <= b.habitatEdgeEast;
}

// How many of the required kind the animal's habitat offers.
int32_t Available(TreeGameState& state, const EntityInfo& animal, const EntityInfo& required) {
    const DynamicEntityInfo& own = animal.dynamicInfo;
    // Plants are counted one by one inside the animal's own edges. Other kinds are not located
    // individually: their whole count applies as soon as the two habitats overlap, and none of it
    // otherwise.
    if (isPlantType(required.type))
        return state.countEntitiesInRange(required.type, own.habitatEdgeWest, own.habitatEdgeEast);
    if (!HabitatsOverlap(own, required.dynamicInfo)) return 0;
    return std::max(required.maxEntityCount, required.dynamicInfo.unlockedCount);
}

// ratio.x required entities support ratio.y animals, rounded down. Multiplying first keeps the
// precision: 8 available at 3 to 2 gives 16 / 3 = 5, while dividing first would give 4.
int32_t Capacity(int32_t available, glm::ivec2 ratio) {
    // A needed count below 1 would divide by zero; the data promises at least 1.
    const int32_t needed = std::max(1, ratio.x);
    return available * ratio.y / needed;
}

// Relies on the caller resetting every maxEntityCount to -1 beforehand; without that, last frame's
// values would pass as evaluated. An animal that requires itself would fail here too.
bool DependenciesEvaluated(TreeGameState& state, const EntityInfo& info) {
    for (const SpeciesRatio& species : info.requirements.species) {
        if (state.entityInfo(species.type)->maxEntityCount == -1) return false;
    }
    for (const AttributeRatio& attribute : info.requirements.attributes) {
        for (const EntityInfo* other : state.entityInfosWithAttribute(attribute.type))
            if (other->maxEntityCount == -1) return false;
    }
    return true;
}

} // namespace

void TreeGameState::updateUnlockedAndMaxEntityCount() {
    const float west = unlockedWorldWest();
    const float east = unlockedWorldEast();
    for (EntityInfo* info : entityInfos())
        info->maxEntityCount = -1;

    for (int value = ToInt(T::Lichen); value <= ToInt(T::SmallPlantTypeEnd); ++value) {
        const EntityType type = static_cast<EntityType>(value);
        EntityInfo& info = *entityInfo(type);
        // The four range markers get no count and keep their -1, though they still receive the
        // habitat edges below.
        if (type != T::TreeTypeStart && type != T::TreeTypeEnd && type != T::SmallPlantTypeStart &&
            type != T::SmallPlantTypeEnd) {
            info.maxEntityCount = info.dynamicInfo.unlockedCount = ContainerSize(*this, type);
        }
        info.dynamicInfo.habitatEdgeWest = west;
        info.dynamicInfo.habitatEdgeEast = east;
    }

    int32_t stones = 0;
    EntityVectorV2& stoneContainer = world.container<Stone>(T::Stone);
    for (int i = 0; i < ContainerSize(*this, T::Stone); ++i) {
        const Stone& stone = stoneContainer.at<Stone>(i);
        // Tests the stone's full width, not its centre: at x 10 with offsets -2 and 3 it spans 8
        // to 13, so it still counts when west is 12.
        const bool overlaps =
            stone.position.x + stone.maxOffsetX >= west && stone.position.x + stone.minOffsetX <= east;
        if (!stone.isUnderground && overlaps) ++stones;
    }
    entityInfo(T::Stone)->maxEntityCount = entityInfo(T::Stone)->dynamicInfo.unlockedCount = stones;

    for (EntityType type : {T::TreeHole, T::FallenTrunk, T::WaterBody}) {
        EntityInfo& info = *entityInfo(type);
        info.maxEntityCount = info.dynamicInfo.unlockedCount = ContainerSize(*this, type);
        info.dynamicInfo.habitatEdgeWest = west;
        info.dynamicInfo.habitatEdgeEast = east;
    }

    // Type values must list what an animal needs before the animal itself, because this single
    // pass never returns to a kind.
    for (int value = ToInt(T::AnimalTypeStart) + 1; value < ToInt(T::AnimalTypeEnd); ++value) {
        EntityInfo& info = *entityInfo(static_cast<EntityType>(value));
        if (!DependenciesEvaluated(*this, info)) {
            LOG_INFO("WRONG DEPENDENCY ORDER!!!\n");
            // The skipped animal stays at -1, so any later animal that requires it is skipped as
            // well.
            continue;
        }
        // The unlocked count is the ceiling. Each requirement below can only lower it, so the
        // scarcest one decides.
        info.maxEntityCount = info.dynamicInfo.unlockedCount;
        for (const SpeciesRatio& species : info.requirements.species) {
            const EntityInfo& required = *entityInfo(species.type);
            // A year's reproduction counts as supply on top of what is there: 10 available plus 2
            // per year at a ratio of 4 to 1 feeds 3 animals.
            const int32_t available =
                Available(*this, info, required) + required.dynamicInfo.reproductionPerYear;
            info.maxEntityCount = std::min(info.maxEntityCount, Capacity(available, species.countRatio));
        }
        for (const AttributeRatio& attribute : info.requirements.attributes) {
            // Kinds sharing the attribute are pooled before the ratio applies, so one can make up
            // for another, whereas each species requirement above must be met by itself.
            int32_t total = 0;
            for (const EntityInfo* other : entityInfosWithAttribute(attribute.type))
                total += Available(*this, info, *other) + other->dynamicInfo.reproductionPerYear;
            info.maxEntityCount = std::min(info.maxEntityCount, Capacity(total, attribute.countRatio));
        }
    }
}

} // namespace Process
