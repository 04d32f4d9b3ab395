#pragma once
// Finding the branch under a point: the tree tools, fire, lichen and bracket fungi all pick a branch
// this way, across every tree of a species.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

class Branch;
class Tree;
template <class T> class EntityVector;

// The best branch found so far. A point farther than this from every branch hits nothing.
inline constexpr float kBranchHitRadius = 29.0f;

struct BranchHit {
    Tree* tree = nullptr;
    Branch* branch = nullptr;
    vec2 closestPoint{0.0f, 0.0f};
    // Unit vector across the branch at the closest point, towards the side of the query point.
    vec2 side{0.0f, 0.0f};
    float offset = 0.0f;
    float distanceSquared = kBranchHitRadius * kBranchHitRadius;
    bool isRoot = false;

    // Forgets the hit; the next search starts from the full radius again.
    void reset() { *this = BranchHit(); }
};

// Searches one of a tree's containers for a branch nearer to `point` than `best` holds, skipping
// subtrees whose boxes (widened by the hit radius) miss the point. With `preferShallow` the branch
// with the fewest ancestors within the hit radius wins instead of the nearest. True when this
// container improved `best`.
bool FindBranchAtPoint(BranchHit& best, vec2 point, Tree& tree, EntityVector<Branch>& branches,
                       bool preferShallow);

} // namespace Process
