#pragma once
// What a kind's pass over its small plants keeps of a look that found them still: a step of every plant
// would change none of them, bit for bit. A plant's step reads the plant and a few values of the step
// alone, so while the container holds the same plants (its mark), no other code moved any (the count of
// moves, SmallPlantMoves.h), the step length is the look's and the values the kind compares besides are
// such that they leave the plants as they are, a step changes none of them again: the pass leaves them
// unvisited. A look that fails (the plants grow every step in spring) waits before the next one, twice
// as many passes after each failure up to kLongestWait, so a growing meadow pays little for it.
#include "container/ContainerMark.h"
#include "entities/smallplants/SmallPlantMoves.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Process {

class EntityVectorV2;

struct StillLook {
    static constexpr int kLongestWait = 64;

    ContainerMark mark; // no container: no look holds
    uint64_t moves = 0;
    uint32_t stepLengthBits = 0;
    int wait = 0;
    int nextWait = 1;

    // Whether the look holds for the container and the step length (the kind compares its own values).
    bool holds(const EntityVectorV2& plants, float stepLength) const {
        return mark.container != nullptr && mark.size == plants.size() && mark.lostNoneSince(plants) &&
               moves == SmallPlantMoveCount() && stepLengthBits == std::bit_cast<uint32_t>(stepLength);
    }
    // Called before a full pass, which the look no longer holds for.
    void forget() { mark = ContainerMark(); }
    // After a full pass: whether to look now (not for an empty container, nor while waiting).
    bool looksNow(const EntityVectorV2& plants) {
        if (plants.size() == 0) return false;
        if (wait > 0) {
            --wait;
            return false;
        }
        return true;
    }
    // What the look found, for the container as the pass left it.
    void found(bool still, const EntityVectorV2& plants, float stepLength) {
        if (!still) {
            wait = nextWait;
            nextWait = std::min(2 * nextWait, kLongestWait);
            return;
        }
        mark = ContainerMark::Of(plants);
        moves = SmallPlantMoveCount();
        stepLengthBits = std::bit_cast<uint32_t>(stepLength);
        nextWait = 1;
    }
};

// Whether the passes that keep a look leave still plants unvisited: on, unless a test compares them
// with passes that visit every plant. A pass that visits every plant leaves the kept looks as they are.
// Reset with the process-wide values.
bool StillPlantsLeftUnvisited();
void LeaveStillPlantsUnvisited(bool leave);

} // namespace Process
