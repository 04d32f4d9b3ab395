/*
 * Checks the numeric layout of the entity types, on which the range predicates, the list of types
 * and the stepping functions rely. Start and end markers occupy values of their own between the
 * real types, so code that walks the values meets them too. Reordering the enumeration can
 * therefore break these expectations.
 */
#include "model/EntityType.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(EntityTypeRanges, MarkersBoundEachRangeExclusively) {
    // The predicates are plain function pointers, so one table can test several ranges at their
    // edges. A range excludes its own two markers but includes markers nested inside it:
    // TreeTypeStart counts as a plant. The values -5 and 500 belong to no enumerator and must
    // simply give false.
    struct Case {
        bool (*predicate)(EntityType);
        EntityType type;
        bool expected;
    };
    const Case cases[] = {
        {isPlantType, EntityType::TreeTypeStart, true},
        {isPlantType, EntityType::SmallPlantTypeEnd, true},
        {isPlantType, EntityType::PlantTypeStart, false},
        {isPlantType, EntityType::PlantTypeEnd, false},
        {isPlantType, EntityType::Stone, true},
        {isPlantType, EntityType::Groundwater, true},
        {isToolType, EntityType::WaterBody, true},
        {isToolType, EntityType::CreateBranch, true},
        {isToolType, EntityType::ToolTypeStart, false},
        {isToolType, EntityType::ToolTypeEnd, false},
        {isSmallPlantType, EntityType::Stone, true},
        {isSmallPlantType, EntityType::Sundew, true},
        {isSmallPlantType, EntityType::SmallPlantTypeEnd, false},
        {isTreeType, EntityType::Birch, true},
        {isTreeType, EntityType::MountainBirch, true},
        {isTreeType, EntityType::TreeTypeEnd, false},
        {isTreeType, EntityType::TreeTypeStart, false},
        {isAnimalType, EntityType::Butterfly, true},
        {isAnimalType, EntityType::Eagle, true},
        {isAnimalType, EntityType::AnimalTypeEnd, false},
        {isAnimalType, EntityType::EntityCount, false},
        {isAnimalType, ToEntityType(-5), false},
        {isPlantType, ToEntityType(500), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.predicate(c.type), c.expected) << "value " << ToInt(c.type);
    }
}

TEST(EntityTypeRanges, PlantAttributesAreTheGrowingOnes) {
    // The loop includes Count itself, one past the last real attribute.
    for (int32_t value = 0; value <= static_cast<int32_t>(EntityAttribute::Count); ++value) {
        const bool expected = (value >= 1 && value <= 6) || value == 16;
        EXPECT_EQ(isPlantAttribute(static_cast<EntityAttribute>(value)), expected) << value;
    }
}

TEST(EntityTypeList, HoldsEverySlotOnceInOrderAndIsShared) {
    const std::vector<EntityType>& all = AllEntityTypes();
    // Slots 0 to 133, markers included, so the value of an entry equals its index.
    ASSERT_EQ(all.size(), 134u);
    EXPECT_EQ(ToInt(all.front()), 0);
    EXPECT_EQ(all.back(), EntityType::AnimalTypeEnd);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(ToInt(all[i]), static_cast<int32_t>(i));
    // Comparing addresses shows that repeated calls return the same vector, not a new copy.
    EXPECT_EQ(&AllEntityTypes(), &all);
    EXPECT_EQ(nextEntityType(EntityType::Birch), EntityType::Maple);
    EXPECT_EQ(previousEntityType(EntityType::Birch), EntityType::TreeTypeStart);
    // EntityCount is 134 and stepping past it gives 135: the function neither clamps nor wraps.
    EXPECT_EQ(ToInt(nextEntityType(EntityType::EntityCount)), 135);
}

} // namespace
} // namespace Process
