/*
 * Works on the enums' numeric order alone, so renumbering a value changes the answers here without
 * a compile error.
 */
#include "model/EntityType.h"

namespace Process {

bool isPlantAttribute(EntityAttribute attribute) {
    const int32_t value = static_cast<int32_t>(attribute);
    // Underwater (16) lies outside the run 1 to 6, so it needs its own test.
    return (value >= static_cast<int32_t>(EntityAttribute::Tree) &&
            value <= static_cast<int32_t>(EntityAttribute::Mushroom)) ||
           attribute == EntityAttribute::Underwater;
}

const std::vector<EntityType>& AllEntityTypes() {
    static const std::vector<EntityType> types = [] {
        std::vector<EntityType> all;
        all.reserve(kEntityTypeSlotCount);
        // Markers and 0 are included, which keeps each element's index equal to its type value.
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
