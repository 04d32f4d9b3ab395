#pragma once
// A seed hanging on a tree's branch, named in the branch's `seedIds`. It ripens and is released by
// the player or by itself into flying seeds; that behaviour comes with its own issue.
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

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
