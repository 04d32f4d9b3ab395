#pragma once
// The trunk a broken stem leaves lying: it follows the root piece of the stem's falling branch and
// takes its place and bounds. Its clicks and its update come with their own issue.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class FallenTrunk : public Entity {
  public:
    uint64_t fallingBranchId = 0;
    bool cutByBeaver = false;
    uint64_t carriedByBeaverID = 0;
    bool hasDetectedFallComplete = false;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
