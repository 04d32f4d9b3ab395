#pragma once
// The target of a placement onto another entity (moss on a stone, lichen on a branch), found under the
// pointer while a kind that grows on others is held.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

struct PlacementTarget {
    float weight = 1.0f;
    vec2 point{0.0f, 0.0f};
    bool found = false;
    int32_t branchIndex = -1;
    bool onBranch = false;
};

} // namespace Process
