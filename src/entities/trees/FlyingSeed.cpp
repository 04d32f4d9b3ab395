#include "entities/trees/FlyingSeed.h"

#include "TreeGameState.h"
#include "base/Assert.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

TreeParameters& SeedParametersOf(TreeGameState& state, EntityType species) {
    if (species == EntityType::Dandelion) return state.parameters.plants.dandelionTreeParameters;
    GAME_ASSERT(isTreeType(species));
    return *state.parameters
                .treeParameters()[static_cast<std::size_t>(ToInt(species) - ToInt(EntityType::Birch))];
}

FlyingSeed::FlyingSeed(EntityType species, vec2 point, TreeGameState& state) : treeEntityType(species) {
    position = point;
    Random& random = state.world.random;
    velocity.y = random.uniform(-20.0f, 20.0f);
    velocity.x = random.uniform(-20.0f, 20.0f);
    // A dandelion's seeds start upwards.
    if (species == EntityType::Dandelion) velocity.y -= 20.0f;
    size = random.uniformIn(SeedParametersOf(state, species).seed.sizeWhenFlying);
    windFactor = random.uniform(0.7f, 1.0f);
    colorMixFactor = random.uniform(0.0f, 1.0f);
}

namespace {

const RecordDescription<FlyingSeed>& FlyingSeedRecord() {
    static const auto record =
        RecordDescription<FlyingSeed>(EntityRecord())
            .name("treeEntityType", &FlyingSeed::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("velocity", &FlyingSeed::velocity)
            .value("size", &FlyingSeed::size)
            .value("windFactor", &FlyingSeed::windFactor)
            .value("colorMixFactor", &FlyingSeed::colorMixFactor)
            .value("hasLanded", &FlyingSeed::hasLanded)
            .value("comesFromPoop", &FlyingSeed::comesFromPoop)
            .value("autoCreateTree", &FlyingSeed::autoCreateTree)
            .value("timeInTheGround", &FlyingSeed::timeInTheGround)
            .value("branchOffset", &FlyingSeed::branchOffset)
            .value("parentTreeId", &FlyingSeed::parentTreeId)
            .value("parentBranchId", &FlyingSeed::parentBranchId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FlyingSeed, FlyingSeedRecord)

} // namespace Process
