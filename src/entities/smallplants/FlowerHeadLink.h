#pragma once
// What an owner keeps beside its flower head's id, never saved: where the head stood in the heads'
// container when last found, and the point the owner last put it at. A head is moved by its owner
// alone, so while the owner names the same head and no container was read afresh or destroyed since
// (container/ContainerResets.h), the head still stands where it was put: putting it at the same point
// (the same bits) again changes nothing, and the owner leaves out the lookup.
#include "base/MathTypes.h"

#include <bit>
#include <cstdint>

namespace Process {

struct FlowerHeadLink {
    int32_t hint = -1;
    uint64_t placedId = 0; // the head last put at `placedAt` (0: none)
    uint64_t placedResets = 0;
    vec2 placedAt{0.0f};

    // Whether the head with the id stands at `at` already, `resets` being the count of resets now.
    bool placedAlready(uint64_t id, vec2 at, uint64_t resets) const {
        return id != 0 && placedId == id && placedResets == resets &&
               std::bit_cast<uint32_t>(placedAt.x) == std::bit_cast<uint32_t>(at.x) &&
               std::bit_cast<uint32_t>(placedAt.y) == std::bit_cast<uint32_t>(at.y);
    }
    void notePlaced(uint64_t id, vec2 at, uint64_t resets) {
        placedId = id;
        placedAt = at;
        placedResets = resets;
    }
};

} // namespace Process
