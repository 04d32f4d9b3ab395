#pragma once
// A dark hole a woodpecker made in a branch, pinned to a point of it: an arc length along the branch
// and a place across its width. It follows that point as the branch grows and sways (a dead tree
// stands still) and goes once the tree or branch is gone or the branch no longer reaches past it.
// Its rim is a noisy ellipse drawn from the world's generator; it is not saved, and a loaded hole
// gets a fresh one.
#include "model/Entity.h"

#include <cstdint>
#include <vector>

namespace Process {

class TreeHole : public Entity {
  public:
    static constexpr int kOutlinePoints = 20;

    // None: no tree.
    EntityType treeEntityType = EntityType::None;
    uint64_t treeEntityId = 0;
    uint64_t targetBranchId = 0;
    float targetBranchOffset = 0.0f;
    // Across the branch: 0 one edge, 0.5 the middle, 1 the other edge.
    float holeNormalizedPositionX = 0.0f;
    // The rim in the hole's own frame: x across the branch, y along it.
    std::vector<vec2> outline;

    // The world point of a hole on a branch, and the branch's direction there in `outDirection`; both
    // coordinates the largest float (and the direction untouched) when the tree or branch is missing
    // or the branch ends within 5 of the offset.
    // Through the game state or a drawing state (TreeHole.cpp instantiates both).
    template <class State>
    static vec2 positionOnBranch(State& state, vec2& outDirection, EntityType treeType, uint64_t treeId,
                                 uint64_t branchId, float offset, float normalizedPosition);
    // Appends a fresh rim of kOutlinePoints points, drawing two values from the world's generator.
    void generateOutline(TreeGameState& state);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    // Reads the five saved members, then draws a new rim.
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
