/*
 * Checks the tables that turn enum values into names and back, which the JSON documents rely on. A
 * shared template walks a range of values through both directions, and a second test probes the
 * edges: numbers just outside a table, and strings that match no name.
 */
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Process {
namespace {

// Every value of a table comes back from its own name, and no two values share a name.
template <class Enum, class ToName, class FromName>
void ExpectEveryValueRoundTrips(int first, int last, ToName toName, FromName fromName) {
    std::set<std::string> names;
    // The last value is included. When an enum grows, the bounds passed in below must grow too, or
    // the new values go unchecked.
    for (int value = first; value <= last; ++value) {
        const Enum e = static_cast<Enum>(value);
        const char* name = toName(e);
        EXPECT_STRNE(name, "Unknown") << value;
        EXPECT_EQ(fromName(name), e) << name;
        // Inserting reports false when the name is already in the set, which is how a duplicate is
        // caught.
        EXPECT_TRUE(names.insert(name).second) << name << " names two values";
    }
}

TEST(EntityNamesTest, EveryValueOfEveryTableSurvivesItsNameAndNamesAreDistinct) {
    // Entity types and soil levels start at 1 because their zero has no name and prints as
    // "Unknown", as the next test shows; the other three tables name their zero.
    ExpectEveryValueRoundTrips<EntityType>(1, 134, EntityTypeToString, EntityTypeFromString);
    ExpectEveryValueRoundTrips<Activity>(0, 38, ActivityToString, ActivityFromString);
    ExpectEveryValueRoundTrips<EntityAttribute>(0, 21, EntityAttributeToString, EntityAttributeFromString);
    ExpectEveryValueRoundTrips<StatisticType>(0, 35, StatisticTypeToString, StatisticTypeFromString);
    ExpectEveryValueRoundTrips<SoilNutrientLevel>(1, 4, SoilNutrientLevelToString, SoilNutrientLevelFromString);
}

TEST(EntityNamesTest, ValuesOutsideATableAreUnknownAndUnknownNamesReadAsZero) {
    EXPECT_STREQ(EntityTypeToString(static_cast<EntityType>(0)), "Unknown");
    // The first number past the range walked above, 1 to 134.
    EXPECT_STREQ(EntityTypeToString(static_cast<EntityType>(135)), "Unknown");
    EXPECT_STREQ(EntityTypeToString(static_cast<EntityType>(-1)), "Unknown");
    EXPECT_STREQ(EntityTypeToString(EntityType::EntityCount), "EntityCount");
    EXPECT_STREQ(EntityTypeToString(EntityType::Birch), "Birch");
    EXPECT_STREQ(EntityTypeToString(EntityType::Eagle), "Eagle");
    EXPECT_STREQ(EntityAttributeToString(static_cast<EntityAttribute>(22)), "Unknown");
    EXPECT_STREQ(SoilNutrientLevelToString(static_cast<SoilNutrientLevel>(0)), "Unknown");
    EXPECT_STREQ(StatisticTypeToString(static_cast<StatisticType>(36)), "Unknown");
    EXPECT_STREQ(ActivityToString(static_cast<Activity>(39)), "Unknown");

    // Matching is exact: a different case or a trailing space makes the name unknown.
    EXPECT_EQ(EntityTypeFromString("birch"), static_cast<EntityType>(0));
    EXPECT_EQ(EntityTypeFromString("Birch "), static_cast<EntityType>(0));
    EXPECT_EQ(EntityTypeFromString(""), static_cast<EntityType>(0));
    // "Unknown" is the fallback text and not a name, so a value outside the table does not survive
    // a round trip: 135 is written as "Unknown" and read as 0.
    EXPECT_EQ(EntityTypeFromString("Unknown"), static_cast<EntityType>(0));
    // Marker enumerators have names like the rest, so a file that holds one reads as that marker
    // and not as zero.
    EXPECT_EQ(EntityTypeFromString("TreeTypeStart"), EntityType::TreeTypeStart);
    EXPECT_EQ(ActivityFromString("Unknown"), Activity::None);
    EXPECT_EQ(SoilNutrientLevelFromString("Unknown"), static_cast<SoilNutrientLevel>(0));
    EXPECT_EQ(EntityAttributeFromString("Count"), EntityAttribute::Count);
    EXPECT_EQ(StatisticTypeFromString("mosquitoBites"), StatisticType::None);
}

} // namespace
} // namespace Process
