// The living forest of the benchmarks holds every kind a player can place or buy: a kind that lands
// without its row there would leave the forest measured without it.
#include "../../bench/LivingForest.h"

#include "registry/TypeRegistration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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
    // Catfish need 1,500 of water, five times the depth of the forest's ponds.
    const std::set<EntityType> waived = {T::Catfish};
    std::string missing;
    for (const TypeRegistration& registration : RegistrationTable())
        if (PlacedInTheLivingForest(registration.type) && registration.bind != nullptr &&
            !rows.contains(registration.type) && !waived.contains(registration.type))
            missing += std::string(" ") + EntityTypeToString(registration.type);
    EXPECT_EQ(missing, "") << "built kinds without a row of LivingKinds()";
}

} // namespace
} // namespace Process::testing
