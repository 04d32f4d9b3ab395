#include "model/EntityType.h"

namespace Process {

namespace {
bool StrictlyBetween(EntityType type, EntityType low, EntityType high) {
    return ToInt(type) > ToInt(low) && ToInt(type) < ToInt(high);
}
} // namespace

bool isToolType(EntityType type) {
    return StrictlyBetween(type, EntityType::ToolTypeStart, EntityType::ToolTypeEnd);
}

bool isPlantType(EntityType type) {
    return StrictlyBetween(type, EntityType::PlantTypeStart, EntityType::PlantTypeEnd);
}

bool isTreeType(EntityType type) {
    return StrictlyBetween(type, EntityType::TreeTypeStart, EntityType::TreeTypeEnd);
}

bool isSmallPlantType(EntityType type) {
    return StrictlyBetween(type, EntityType::SmallPlantTypeStart, EntityType::SmallPlantTypeEnd);
}

bool isAnimalType(EntityType type) {
    return StrictlyBetween(type, EntityType::AnimalTypeStart, EntityType::AnimalTypeEnd);
}

bool isPlantAttribute(EntityAttribute attribute) {
    const int32_t value = static_cast<int32_t>(attribute);
    return (value >= static_cast<int32_t>(EntityAttribute::Tree) &&
            value <= static_cast<int32_t>(EntityAttribute::Mushroom)) ||
           attribute == EntityAttribute::Underwater;
}

const std::vector<EntityType>& AllEntityTypes() {
    static const std::vector<EntityType> types = [] {
        std::vector<EntityType> all;
        all.reserve(kEntityTypeSlotCount);
        for (int32_t value = 0; value < kEntityTypeSlotCount; ++value)
            all.push_back(ToEntityType(value));
        return all;
    }();
    return types;
}

EntityType nextEntityType(EntityType type) {
    return ToEntityType(ToInt(type) + 1);
}

EntityType previousEntityType(EntityType type) {
    return ToEntityType(ToInt(type) - 1);
}

} // namespace Process
