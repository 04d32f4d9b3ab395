#pragma once
// Where the chaffinches' nests sit in the trees, as the climbing hunters see them: a nest is a spot on a
// branch of one tree, with the bird that owns it. A marten climbs only to a nest whose bird is in or at
// it and not just flying in.
//
// The nests' own kind answers these from its container. Until that kind is part of the game (its
// container holds no nest class), or in a world without nests, they find nothing.
#include "model/EntityType.h"

#include <cstdint>
#include <optional>

namespace Process {

struct TreeGameState;

struct NestSpot {
    uint64_t nestId = 0;
    EntityType treeType = EntityType::None;
    uint64_t treeId = 0;
    uint64_t branchId = 0;  // in the tree's above-ground branches
    float branchOffset = 0.0f;
    uint64_t birdId = 0;    // the chaffinch that owns it
    bool occupied = false;  // its bird lives and is not entering it
};

// The first nest, in container order, on that tree whose bird lives and is not entering it.
std::optional<NestSpot> FirstOccupiedNestOn(TreeGameState& state, EntityType treeType, uint64_t treeId);
// The nest with that id, when it still stands.
std::optional<NestSpot> NestSpotById(TreeGameState& state, uint64_t nestId);

} // namespace Process
