#pragma once
// A seed hanging on a tree's branch, named in the branch's `seedIds`. It fills with energy while it
// hangs; a seed marked `autoRelease` lets go by itself after a fifth of a year, breaking up into the
// species' number of flying seeds. It goes with its tree or branch, when the branch no longer reaches
// it, and (a willow's) late in the year.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class Seed : public Entity {
  public:
    uint64_t flowerHeadId = 0;
    float age = 0.0f;
    float branchOffset = 0.0f;
    float energy = 0.0f;
    bool autoRelease = false;
    bool isTargetedBySquirrel = false;
    uint64_t branchId = 0;
    uint64_t treeId = 0;
    EntityType treeEntityType = EntityType::None;
    float randomSeed = 0.0f;

    void update(TreeGameState& state) override;
    // The hit test offers a click to every seed, last to first: each keeps the seed whose hanging
    // point is nearest (within 29), and the call for the first seed releases that one, for points.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

class Tree;

// Sets off the species' number of flying seeds (a random count within its release range) at the
// point; returns how many.
int ReleaseFlyingSeeds(TreeGameState& state, EntityType species, vec2 point, bool automatic);

} // namespace Process
