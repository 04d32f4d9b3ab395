// The small questions entity code and the interface ask the game state again and again: how many of
// a type live in a stretch of the world, whether a type's habitat holds, whether a point is under
// water, and which species or tool the player has selected. The counts walk whole containers, so
// callers ask them per step or per frame, not per entity.
#include "TreeGameState.h"
#include "entities/terrain/WaterBody.h"
#include "model/Entity.h"
#include "model/EntityInfo.h"
#include "model/PlayerHand.h"
#include "registry/TypeRegistration.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;

// Both ends of the range count as inside. A type whose record has no iteration functions yields 0,
// and so does a range with minX above maxX.
int32_t CountPositionsInRange(const EntityTypeRecord& record, float minX, float maxX) {
    if (!record.begin || !record.end) return 0;
    int32_t count = 0;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
        const float x = it->position.x;
        if (minX <= x && x <= maxX) ++count;
    }
    return count;
}

template <class Container> bool ContainerHas(const Container& list, EntityAttribute attribute) {
    return std::find(list.begin(), list.end(), attribute) != list.end();
}

// The description of the selected tool or species, or null when none is selected.
const EntityInfo* SelectedIn(const std::vector<EntityInfo*>& list, int32_t index) {
    // An index outside the list, negative or left over from a longer list, reads as nothing
    // selected, so callers only have to handle null.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return list[index];
}

const EntityInfo* SelectedTool(TreeGameState& state) {
    return SelectedIn(state.parameters.toolParameters(), state.world.selectedToolIndex);
}

bool SelectedToolIs(TreeGameState& state, EntityType type) {
    const EntityInfo* tool = SelectedTool(state);
    return tool != nullptr && tool->type == type;
}

} // namespace

// Each started group of ratio.y asks for ratio.x supporters. With a count of 5 and a ratio of (2,
// 3), 5 / 3 rounds up to 2 groups, which need 4.
int32_t RequiredCount(int32_t count, const glm::ivec2& ratio) {
    // Keeps a ratio with y at 0 from dividing by zero.
    const int32_t per = std::max(ratio.y, 1);
    const auto groups = static_cast<int32_t>(std::ceil(static_cast<float>(count) / static_cast<float>(per)));
    const int32_t required = groups * ratio.x;
    // At least one supporter is needed, even for a count of 0 or a ratio whose x is 0.
    return required < 2 ? 1 : required;
}

// Reads the unlocked counter instead of walking the container, which makes it a cheap test before
// a count.
bool TreeGameState::hasEntities(EntityType type) const {
    return entityInfo(type)->dynamicInfo.unlockedCount > 0;
}

// What "in range" means depends on the type: a point for ByPosition, an overlapping span for the
// next two, and no range at all for Unlocked.
int32_t TreeGameState::countEntitiesInRange(EntityType type, float minX, float maxX) const {
    switch (HabitatCountOf(type)) {
    case HabitatCount::ByPosition:
        return CountPositionsInRange(entityTypeRecord(type), minX, maxX);
    case HabitatCount::ByWaterOverlap: {
        const EntityTypeRecord& record = entityTypeRecord(type);
        if (record.hasNoContainer) return 0;
        int32_t count = 0;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            // The cast is unchecked, so ByWaterOverlap may only be given to types whose container
            // holds WaterBody objects.
            const auto& body = static_cast<const WaterBody&>(*it);
            // Touching is enough: a body from 10 to 50 counts for the range 40 to 90, though its
            // west edge lies outside.
            if (body.positionWest.x <= maxX && body.positionEast.x >= minX) ++count;
        }
        return count;
    }
    case HabitatCount::ByHabitatRange: {
        const DynamicEntityInfo& counters = entityInfo(type)->dynamicInfo;
        // All or nothing: if the type's habitat runs from 0 to 100, a range from 90 to 200 gets
        // the full unlocked count, not a share of it.
        const bool overlaps = counters.habitatEdgeWest <= maxX && counters.habitatEdgeEast >= minX;
        return overlaps ? counters.unlockedCount : 0;
    }
    case HabitatCount::Unlocked:
        break;
    }
    return entityInfo(type)->dynamicInfo.unlockedCount;
}

int32_t TreeGameState::countEntitiesForInfo(const EntityInfo& info) const {
    return countEntitiesInRange(info.type, info.dynamicInfo.habitatEdgeWest,
                                info.dynamicInfo.habitatEdgeEast);
}

int32_t TreeGameState::countEntitiesWithAttribute(EntityAttribute attribute, float minX, float maxX) const {
    int32_t count = 0;
    for (EntityType type : AllEntityTypes()) {
        // Types past the end of the description list have none to read. Stopping here instead of
        // skipping relies on the types coming in ascending order.
        if (ToInt(type) >= static_cast<int>(world.entityInfos().size())) break;
        // The unlocked test comes first, so a type with none unlocked adds nothing and its
        // container is not walked.
        if (hasEntities(type) && ContainerHas(entityInfo(type)->attributes, attribute))
            count += countEntitiesInRange(type, minX, maxX);
    }
    return count;
}

int32_t TreeGameState::countPlacementsWithAttribute(EntityAttribute attribute, float minX, float maxX) const {
    int32_t count = 0;
    for (EntityType type : AllEntityTypes()) {
        if (ToInt(type) >= static_cast<int>(world.entityInfos().size())) break;
        const EntityInfo& info = *entityInfo(type);
        // The division drops the remainder per type, before summing: 7 entities at 3 per placement
        // make 2, and leftovers of different types never combine into another placement.
        if (hasEntities(type) && ContainerHas(info.attributes, attribute))
            count += countEntitiesInRange(type, minX, maxX) / std::max(info.countPerPlacement, 1);
    }
    return count;
}

// Species and attributes are counted within the info's own habitat edges, while statistics are
// compared without a range. The first unmet need ends the check.
bool TreeGameState::habitatSupports(const EntityInfo& info, int32_t count) const {
    const float west = info.dynamicInfo.habitatEdgeWest;
    const float east = info.dynamicInfo.habitatEdgeEast;
    for (const SpeciesRatio& need : info.requirements.species)
        if (countEntitiesInRange(need.type, west, east) < RequiredCount(count, need.countRatio)) return false;
    for (const AttributeRatio& need : info.requirements.attributes)
        if (countEntitiesWithAttribute(need.type, west, east) < RequiredCount(count, need.countRatio))
            return false;
    for (const StatisticRatio& need : info.requirements.statistics)
        if (world.statisticValue(*this, need.type) < RequiredCount(count, need.countRatio)) return false;
    // A kind that lives only in water needs some water in the world.
    if (info.canBeUnderwater && !info.canBeOnLand) return entityTypeRecord(T::WaterBody).entityCount() > 0;
    return true;
}

bool TreeGameState::isInsideWaterBody(const vec2& p) const {
    const EntityTypeRecord& record = entityTypeRecord(T::WaterBody);
    if (record.hasNoContainer) return false;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
        // Points exactly on a side edge or at the surface are outside. There is no lower limit, so
        // a point at any depth beneath the surface counts.
        const auto& body = static_cast<const WaterBody&>(*it);
        // y grows downward: below the surface means a larger y.
        if (body.positionWest.x < p.x && p.x < body.positionEast.x && p.y > body.surfaceY) return true;
    }
    return false;
}

const EntityInfo* SelectedSpecies(TreeGameState& state) {
    return SelectedIn(state.parameters.plantParameters(), state.world.selectedSpeciesIndex);
}

// A selected species wins over a selected tool when both indices are valid.
const EntityInfo* SelectedInfo(TreeGameState& state) {
    if (const EntityInfo* species = SelectedSpecies(state)) return species;
    return SelectedTool(state);
}

// Species and tool are tested separately, so with both selected either type matches, unlike
// SelectedInfo, which reports just the species.
bool TreeGameState::isEntityTypeSelected(EntityType type) {
    const EntityInfo* species = SelectedIn(parameters.plantParameters(), world.selectedSpeciesIndex);
    return (species != nullptr && species->type == type) || SelectedToolIs(*this, type);
}

bool TreeGameState::isEraserSelected() {
    return SelectedToolIs(*this, T::Eraser);
}

bool TreeGameState::isFireToolSelected() {
    return SelectedToolIs(*this, T::Fire);
}

bool TreeGameState::isWaterBodyToolSelected() {
    return SelectedToolIs(*this, T::WaterBody);
}

bool TreeGameState::isGroundToolSelected() {
    return SelectedToolIs(*this, T::RaiseGround) || SelectedToolIs(*this, T::LowerGround);
}

} // namespace Process
