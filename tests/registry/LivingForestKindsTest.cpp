// The living forest of the benchmarks holds every kind a player can place or buy: a kind that lands
// without its row there would leave the forest measured without it.
#include "../../bench/LivingForest.h"

#include "registry/TypeRegistration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

// What a player places with the plant panel or the branch tools, or buys with the animal panel.
bool PlacedInTheLivingForest(EntityType type) {
    const int value = ToInt(type);
    const bool smallPlant = value > ToInt(T::SmallPlantTypeStart) && value < ToInt(T::SmallPlantTypeEnd) &&
                            type != T::Stone && type != T::Groundwater;
    const bool animal = value > ToInt(T::AnimalTypeStart) && value < ToInt(T::AnimalTypeEnd);
    return smallPlant || animal || type == T::Lichen || type == T::BracketFungi || type == T::Mycelium;
}

TEST(LivingForestKinds, EveryBuiltKindHasOneRow) {
    std::set<EntityType> rows;
    for (const bench::LivingKind& row : bench::LivingKinds()) {
        EXPECT_TRUE(rows.insert(row.kind).second) << EntityTypeToString(row.kind) << " has two rows";
        EXPECT_GT(row.count, 0) << EntityTypeToString(row.kind);
        EXPECT_TRUE(PlacedInTheLivingForest(row.kind))
            << EntityTypeToString(row.kind) << " is not placed by a player";
    }
    std::string missing;
    for (const TypeRegistration& registration : RegistrationTable())
        if (PlacedInTheLivingForest(registration.type) && registration.bind != nullptr &&
            !rows.contains(registration.type))
            missing += std::string(" ") + EntityTypeToString(registration.type);
    EXPECT_EQ(missing, "") << "built kinds without a row of LivingKinds()";
}

// A forest of a third of the trees, their crowns grown by hand instead of a year of steps, topped up
// once: every row finds the ground it needs (stones, a burnt patch, manured patches, a fallen trunk, the
// deep pond) and the habitat of every animal supports one, so no row of the table is left empty.
TEST(LivingForestKinds, EveryRowPlacesAtLeastOneInAReducedForest) {
    TreeTestWorld forest;
    const bench::LivingLayout layout = bench::PlantReducedLivingForest(forest);
    const std::vector<bench::LivingRowResult> rows = bench::PopulateLivingRows(forest, layout, 1);
    ASSERT_EQ(rows.size(), bench::LivingKinds().size());
    for (const bench::LivingRowResult& row : rows)
        EXPECT_GE(row.holds, 1) << EntityTypeToString(row.kind) << " placed none: " << row.shortFor;
    // What the preparing made is there as the world's own: stones and burnt ground (the felled trunks,
    // short in so young a forest, fade once the orchids stand beside them).
    EXPECT_GE(forest.count(T::Stone), 1);
    EXPECT_GT(forest.ground().burntAmountAtPositionX(0.5f * (layout.burntWest + layout.burntEast)), 0.4f);
}

} // namespace
} // namespace Process::testing
