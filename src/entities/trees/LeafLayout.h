#pragma once
// Where a branch's leaves sit and how each one looks, made from nothing but the tree's position, the
// branch's index and the leaf's index. A leaf record that is made again (after a reload, or after a
// branch lost and regained its records) therefore looks exactly as before: same size, colour, season
// of falling, health at which it is lost, side and angle.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

struct TreeLeaf;
struct TreeLeafParameters;

// The seed all leaves of one branch draw their looks from.
uint64_t LeafBranchSeed(vec2 treePosition, int32_t branchIndex);

// 1 / sqrt(x) by the bit-shift estimate and one Newton step (relative error below 0.2 %). For
// x = 0 it is large but finite, so a zero vector scaled by it stays zero.
float FastInverseSqrt(float x);

// The unit direction from `from` to `to`; `fallback` when the two points coincide.
vec2 LeafDirection(vec2 from, vec2 to, vec2 fallback);

// Fills the record of leaf `leafIndex` of a branch: it grows at `offset` along the branch, attached
// at `position`, where the branch runs along the unit `direction`. Even and odd leaves grow on
// opposite sides of the branch, each turned away from it by an angle from the species' span. Sets
// every field the layout owns: branchOffset, position, out, forward, right, cosAngle, sinAngle,
// maxSizeFactor, colorMixFactor, maxWinterAmount, minHealth.
void LayOutLeaf(TreeLeaf& leaf, uint64_t branchSeed, int32_t leafIndex, float offset, vec2 position,
                vec2 direction, const TreeLeafParameters& values);

} // namespace Process
