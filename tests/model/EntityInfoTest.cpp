/*
 * Checks prices, upgrade conditions, soil matching and copying on entity descriptions built in
 * memory. The price test is table-driven: a row supplies the description's fields, its yearly
 * levels and the player's evolutions, and one loop feeds them through six calculations and
 * compares the integers. Evolutions are passed to the cost methods as an argument and are not
 * stored in the description, while counts and levels are read from its dynamicInfo. The other two
 * tests cover membership in a soil list and assignment between descriptions, including assignment
 * to itself.
 */
#include "model/EntityInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Process {
namespace {

// One row holds the inputs first, then six expected integers. Rows use designated initializers,
// which C++ requires in declaration order, so a new field must be placed where the rows can name
// it in that order. An expected value left out of a row would silently become 0.
struct PriceCase {
    std::string name;
    EntityType type;
    std::vector<EntityAttribute> attributes;
    // Fractional on purpose: 0.4 exercises truncation and the lower bound of 1, and 3.0e9 lies
    // above the largest int32_t, 2147483647.
    float cost;
    // Divides the unlocked count into batches, rounding up: 3 unlocked at 2 per placement count as
    // 2 batches. A value of 0 is treated as 1, which also keeps it from being a divisor.
    int32_t countPerPlacement = 1;
    int32_t unlockedCount = 0;
    // A fixed price drops both the count and the lower bound: 0.4 becomes 0 here, while the same
    // 0.4 without the flag becomes 1.
    bool fixedCost = false;
    // Levels already bought. The formulas work with the level plus one, so level 0 still has a
    // cost and a required count.
    int32_t reproductionPerYear = 0;
    int32_t autoAbilitiesPerYear = 0;
    // The animal and plant discounts apply only to their own group. Where both levels of an
    // upgrade discount are present, the second replaces the first: 100 becomes 25, not 100 / 2 / 4
    // = 12.
    EvolutionSet evolutions;
    // Expected answers.
    int32_t current;
    // One batch more than the current price. With cost 10, 3 unlocked and 2 per placement, current
    // is 2 x 10 = 20 and next is 3 x 10 = 30. With nothing unlocked, current would be 0 and is
    // raised to 1, while next is 10.
    int32_t next;
    // Two for each level including the one being bought: at level 2 this is 2 x 3 = 6.
    int32_t reproductionRequired;
    // Ten times the cost, divided by the placement size and multiplied by level plus one: 10 x 10
    // / 2 x 3 = 150 at level 2. The result does not go below 1, even for a negative cost.
    int32_t reproductionCost;
    // The earthworm needs level plus one, so 4 at level 3. The deer needs one per eight levels,
    // rounded up: level 8 asks for 9 / 8, hence 2.
    int32_t autoRequired;
    // Twice the cost times level plus one, then divided by 4 for the deer or 16 for the moose: 2 x
    // 500 x 9 / 4 = 2250, and 1000 / 16 = 62.5 is cut to 62. There is no lower bound, so a cost of
    // -5 gives -10.
    int32_t autoCost;
};

// Expected result where a price or count passes the integer range. The row using it sets the level
// to kMaxInt - 1, so level plus one still fits but doubling it does not.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

TEST(EntityInfoPrices, FollowCountsLevelsAndEvolutions) {
    using A = EntityAttribute;
    using E = Evolution;
    // clang-format off
    const PriceCase cases[] = {
        {.name = "price rises once per placement batch",
         .type = EntityType::Fox, .attributes = {A::Mammal, A::Predator}, .cost = 10, .countPerPlacement = 2,
         .unlockedCount = 3,
         .current = 20, .next = 30, .reproductionRequired = 2, .reproductionCost = 50, .autoRequired = 1,
         .autoCost = 20},
        {.name = "cheaper animals halves an animal's prices",
         .type = EntityType::Fox, .attributes = {A::Mammal, A::Predator}, .cost = 10, .countPerPlacement = 2,
         .unlockedCount = 3, .evolutions = {E::CheaperAnimals},
         .current = 10, .next = 15, .reproductionRequired = 2, .reproductionCost = 50, .autoRequired = 1,
         .autoCost = 20},
        {.name = "cheaper animals leaves a plant alone",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10, .unlockedCount = 3,
         .evolutions = {E::CheaperAnimals},
         .current = 30, .next = 40, .reproductionRequired = 2, .reproductionCost = 100, .autoRequired = 1,
         .autoCost = 20},
        {.name = "cheaper plants halves a plant's prices",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10, .unlockedCount = 3,
         .evolutions = {E::CheaperPlants},
         .current = 15, .next = 20, .reproductionRequired = 2, .reproductionCost = 100, .autoRequired = 1,
         .autoCost = 20},
        {.name = "nothing placed yet: current price is the lower bound",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10,
         .current = 1, .next = 10, .reproductionRequired = 2, .reproductionCost = 100, .autoRequired = 1,
         .autoCost = 20},
        {.name = "cheap kind never costs less than 1",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 0.4f,
         .current = 1, .next = 1, .reproductionRequired = 2, .reproductionCost = 1, .autoRequired = 1,
         .autoCost = 0},
        {.name = "fixed price below 1 truncates to 0",
         .type = EntityType::RaiseGround, .attributes = {A::Tool}, .cost = 0.4f, .unlockedCount = 7,
         .fixedCost = true,
         .current = 0, .next = 0, .reproductionRequired = 2, .reproductionCost = 1, .autoRequired = 1,
         .autoCost = 0},
        {.name = "fixed price ignores the count",
         .type = EntityType::Stone, .attributes = {}, .cost = 500, .unlockedCount = 9, .fixedCost = true,
         .current = 500, .next = 500, .reproductionRequired = 2, .reproductionCost = 5000, .autoRequired = 1,
         .autoCost = 1000},
        {.name = "cheaper reproduction halves the upgrade",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10,
         .evolutions = {E::CheaperReproduction},
         .current = 1, .next = 10, .reproductionRequired = 2, .reproductionCost = 50, .autoRequired = 1,
         .autoCost = 20},
        {.name = "second reproduction level quarters it and wins over the first",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10,
         .evolutions = {E::CheaperReproduction, E::CheaperReproductionLevel2},
         .current = 1, .next = 10, .reproductionRequired = 2, .reproductionCost = 25, .autoRequired = 1,
         .autoCost = 20},
        {.name = "higher reproduction level needs more and costs more",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10, .countPerPlacement = 2,
         .reproductionPerYear = 2,
         .current = 1, .next = 10, .reproductionRequired = 6, .reproductionCost = 150, .autoRequired = 1,
         .autoCost = 20},
        {.name = "fertilizer needs eight per level",
         .type = EntityType::Deer, .attributes = {A::Mammal, A::Fertilizer}, .cost = 500,
         .current = 1, .next = 500, .reproductionRequired = 2, .reproductionCost = 5000, .autoRequired = 1,
         .autoCost = 250},
        {.name = "fertilizer at level 8 needs two",
         .type = EntityType::Deer, .attributes = {A::Mammal, A::Fertilizer}, .cost = 500,
         .autoAbilitiesPerYear = 8,
         .current = 1, .next = 500, .reproductionRequired = 2, .reproductionCost = 5000, .autoRequired = 2,
         .autoCost = 2250},
        {.name = "large fertilizers pay a sixteenth",
         .type = EntityType::Moose, .attributes = {A::Mammal, A::Fertilizer}, .cost = 500,
         .current = 1, .next = 500, .reproductionRequired = 2, .reproductionCost = 5000, .autoRequired = 1,
         .autoCost = 62},
        {.name = "earthworm needs one per level and pays in full",
         .type = EntityType::Earthworm, .attributes = {A::Fertilizer, A::Decomposer}, .cost = 10,
         .autoAbilitiesPerYear = 3,
         .current = 1, .next = 10, .reproductionRequired = 2, .reproductionCost = 100, .autoRequired = 4,
         .autoCost = 80},
        {.name = "cheaper behaviours halve, the second level quarters",
         .type = EntityType::Earthworm, .attributes = {A::Fertilizer, A::Decomposer}, .cost = 10,
         .autoAbilitiesPerYear = 3, .evolutions = {E::CheaperAutoBehaviors, E::CheaperAutoBehaviorsLevel2},
         .current = 1, .next = 10, .reproductionRequired = 2, .reproductionCost = 100, .autoRequired = 4,
         .autoCost = 20},
        {.name = "negative price answers the lower bounds, behaviours have none",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = -5, .unlockedCount = 2,
         .current = 1, .next = 1, .reproductionRequired = 2, .reproductionCost = 1, .autoRequired = 1,
         .autoCost = -10},
        {.name = "zero per placement from a damaged file counts as one",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 10, .countPerPlacement = 0,
         .unlockedCount = 3,
         .current = 30, .next = 40, .reproductionRequired = 2, .reproductionCost = 100, .autoRequired = 1,
         .autoCost = 20},
        {.name = "huge prices saturate instead of overflowing",
         .type = EntityType::Birch, .attributes = {A::Tree}, .cost = 3.0e9f, .unlockedCount = 5,
         .reproductionPerYear = kMaxInt - 1,
         .current = kMaxInt, .next = kMaxInt, .reproductionRequired = kMaxInt, .reproductionCost = kMaxInt,
         .autoRequired = 1, .autoCost = kMaxInt},
    };
    // clang-format on
    for (const PriceCase& c : cases) {
        // A fresh description for each row keeps one row's levels and attributes out of the next.
        EntityInfo info;
        info.type = c.type;
        info.attributes = c.attributes;
        info.cost = c.cost;
        info.countPerPlacement = c.countPerPlacement;
        info.fixedCost = c.fixedCost;
        info.dynamicInfo.unlockedCount = c.unlockedCount;
        info.dynamicInfo.reproductionPerYear = c.reproductionPerYear;
        info.dynamicInfo.autoAbilitiesPerYear = c.autoAbilitiesPerYear;
        // Adds the row's name to any failure below, since the loop gives all rows the same source
        // lines.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.currentCost(c.evolutions), c.current);
        EXPECT_EQ(info.nextCost(c.evolutions), c.next);
        // The required counts take no evolutions: discounts change what an upgrade costs, not how
        // many entities it needs.
        EXPECT_EQ(info.reproductionUpgradeRequiredCount(), c.reproductionRequired);
        EXPECT_EQ(info.reproductionUpgradeCost(c.evolutions), c.reproductionCost);
        EXPECT_EQ(info.autoAbilityRequiredCount(), c.autoRequired);
        EXPECT_EQ(info.autoAbilityUpgradeCost(c.evolutions), c.autoCost);
    }
}

TEST(HabitatRequirement, AcceptsOnlyListedSoil) {
    HabitatRequirement requirement;
    for (SoilNutrientLevel level : {SoilNutrientLevel::NutrientPoor, SoilNutrientLevel::VeryNutrientRich}) {
        EXPECT_FALSE(requirement.acceptsSoil(level)) << "an empty list accepts nothing";
    }
    // Until this assignment the list is the default empty one, so the loop above checks a
    // requirement nobody has filled in.
    requirement.soilTypes = {SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich};
    EXPECT_TRUE(requirement.acceptsSoil(SoilNutrientLevel::VeryNutrientRich));
    EXPECT_FALSE(requirement.acceptsSoil(SoilNutrientLevel::NutrientNormal));
}

TEST(EntityInfo, CopyKeepsRequirementsAndYearlyCounters) {
    EntityInfo source(EntityType::Wolf, EntityAttribute::Mammal);
    // The constructor takes a single attribute, so a second one has to be appended; the copy must
    // carry both.
    source.attributes.push_back(EntityAttribute::Predator);
    source.requirements.addSpecies(EntityType::Deer, 1, 2);
    source.requirements.addStatistic(StatisticType::ForestWidth, 8, 3);
    source.autoActivities.push_back({Activity::Hunt, 600, 4});
    source.dynamicInfo.autoActivityState[Activity::Hunt] = {3, 1};
    source.dynamicInfo.unlockedCount = 5;

    EntityInfo copy;
    // Declared first and assigned afterwards, so that the assignment operator runs; an initializer
    // on the declaration would call the copy constructor instead.
    copy = source;
    EXPECT_EQ(copy, source);
    // Individual members are checked besides equality, because a comparison that skipped a member
    // would still report two equal objects.
    EXPECT_TRUE(copy.hasAttribute(EntityAttribute::Predator));
    EXPECT_FALSE(copy.hasAttribute(EntityAttribute::Fertilizer));
    EXPECT_EQ(copy.requirements.species.at(0).countRatio, glm::ivec2(1, 2));
    EXPECT_EQ(copy.dynamicInfo.autoActivityState.at(Activity::Hunt).autoTriggersEachYear, 3);

    copy = copy; // self-assignment leaves it unchanged
    EXPECT_EQ(copy, source);
}

} // namespace
} // namespace Process
