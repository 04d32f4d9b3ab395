#pragma once
// The trunk a broken stem leaves lying: it follows the root piece of the stem's falling branch, takes
// its place and bounds, and goes when that piece has gone. The first time the piece comes to rest the
// trunk checks whether it spans a cliff.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class FallenTrunk : public Entity {
  public:
    uint64_t fallingBranchId = 0;
    bool cutByBeaver = false;
    uint64_t carriedByBeaverID = 0;
    bool hasDetectedFallComplete = false;
    // Not saved: the index at which the wood was last found (checked before it is trusted).
    int32_t pieceIndexHint = -1;

    void update(TreeGameState& state) override;
    // A click within 29 of the lying wood: the eraser takes the trunk with its wood, bracket fungi
    // grow on it where it was clicked.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

class Branch;
class FallingBranch;

// The point of the wood's grown length nearest to the query, with its arc length in `outOffset`.
vec2 ClosestPointOnWood(const Branch& wood, vec2 query, float& outOffset);

// Whether a resting piece lies across a cliff: of its key frames that lie on flat, dry ground, the
// westmost and eastmost have a step of a cliff's height between two ground key frames between them.
bool SpansCliff(TreeGameState& state, const FallingBranch& piece);

} // namespace Process
