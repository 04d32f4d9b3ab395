// The chaffinches' nests as the climbing hunters see them, answered from the nests' own container: a
// spot names the nest, its tree, branch and place on the branch, and its bird.
#include "entities/birds/NestSpots.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/birds/Chaffinch.h"

namespace Process {

namespace {

NestSpot SpotOfNest(GameWorld& world, const ChaffinchNest& nest, uint64_t nestId) {
    NestSpot spot;
    spot.nestId = nestId;
    spot.treeType = nest.treeEntityType;
    spot.treeId = nest.treeId;
    spot.branchId = nest.branchId;
    spot.branchOffset = nest.branchOffset;
    spot.birdId = nest.chaffinchId;
    spot.occupied = nest.isOccupied(world);
    return spot;
}

} // namespace

std::optional<NestSpot> FirstOccupiedNestOn(TreeGameState& state, EntityType treeType, uint64_t treeId) {
    GameWorld& world = state.world;
    ChaffinchNest* nest = OccupiedChaffinchNestOnTree(world, treeType, treeId);
    if (nest == nullptr) return std::nullopt;
    EntityVectorV2& nests = world.untypedContainer(EntityType::ChaffinchNest);
    return SpotOfNest(world, *nest, nests.idOfEntity<ChaffinchNest>(*nest));
}

std::optional<NestSpot> NestSpotById(TreeGameState& state, uint64_t nestId) {
    ChaffinchNest* nest = FindChaffinchNest(state.world, nestId);
    if (nest == nullptr) return std::nullopt;
    return SpotOfNest(state.world, *nest, nestId);
}

} // namespace Process
