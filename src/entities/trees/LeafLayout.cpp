/*
 * Derives a leaf's looks and placement by calculation alone, with no stored state. LeafBranchSeed
 * condenses tree position and branch index into a seed; LayOutLeaf mixes in the leaf index, draws
 * the looks, then picks side and angle. LeafDirection supplies the unit direction this needs, by
 * way of FastInverseSqrt. The define must precede the GLM includes, as GLM's gtx headers refuse to
 * compile without it.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "entities/trees/LeafLayout.h"

#include "base/Angles.h"
#include "entities/trees/Branch.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"

#include <glm/glm.hpp>
#include <glm/gtx/fast_trigonometry.hpp>

#include <bit>
#include <cmath>

namespace Process {

namespace {

// Spreads the seeds of neighbouring branches and leaves apart.
constexpr uint64_t kIndexSpread = 9241;

vec2 FastRotated(vec2 v, float angle) {
    const float c = glm::fastCos(angle);
    const float s = glm::fastSin(angle);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

} // namespace

// The bit pattern of the double is the seed, not its rounded value, so fractions of a position
// count too.
uint64_t LeafBranchSeed(vec2 treePosition, int32_t branchIndex) {
    const double mixed = static_cast<double>(treePosition.x) * 523.31 +
                         static_cast<double>(treePosition.y) * 19223.343 +
                         static_cast<double>(branchIndex * 15331 + 22921);
    return std::bit_cast<uint64_t>(mixed);
}

float FastInverseSqrt(float x) {
    const float half = 0.5f * x;
    const uint32_t estimate = 0x5F375A86u - (std::bit_cast<uint32_t>(x) >> 1);
    const float y = std::bit_cast<float>(estimate);
    return y * (1.5f - half * y * y);
}

vec2 LeafDirection(vec2 from, vec2 to, vec2 fallback) {
    const vec2 d = to - from;
    const float lengthSquared = glm::dot(d, d);
    // Also catches points so close that their squared distance underflows to zero.
    if (lengthSquared <= 0.0f) return fallback;
    return d * FastInverseSqrt(lengthSquared);
}

void LayOutLeaf(TreeLeaf& leaf, uint64_t branchSeed, int32_t leafIndex, float offset, vec2 position,
                vec2 direction, const TreeLeafParameters& values) {
    const uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(leafIndex));
    const uint64_t state = branchSeed * n * kIndexSpread;
    // A zero state would make every draw zero (the first leaf of each branch alike); the seed then
    // serves as the state, which keeps the first leaf as random as the others.
    const uint64_t seed = branchSeed + n * kIndexSpread;
    Random random(seed, state != 0 ? state : seed);

    leaf.branchOffset = offset;
    leaf.position = position;
    // The order of the draws is part of the result: a draw added or moved changes every later
    // value of existing leaves.
    leaf.maxSizeFactor = random.uniform(0.7f, 1.0f);
    leaf.colorMixFactor = random.uniform(0.0f, 1.0f);
    leaf.maxWinterAmount = random.uniform(0.1f, 0.9f);
    leaf.minHealth = random.uniform(0.01f, 0.99f);

    const bool odd = (leafIndex & 1) != 0;
    if (odd) {
        leaf.out = vec2(direction.y, -direction.x);
        leaf.right = -direction;
    } else {
        leaf.out = vec2(-direction.y, direction.x);
        leaf.right = direction;
    }
    // With direction (1, 0) and a drawn 30 degrees, the even leaf points to (0.5, 0.87) and the
    // odd one to (0.5, -0.87): mirrored, both leaning along the branch.
    float angle = random.uniform(-values.angleSpan.x, -values.angleSpan.y) * kDegreesToRadians;
    if (odd) angle = -angle;
    leaf.forward = FastRotated(leaf.out, angle);
    leaf.right = FastRotated(leaf.right, angle);
    // Going through the angle gives a true unit pair, although the fast rotation is only
    // approximate.
    const float heading = std::atan2(leaf.forward.y, leaf.forward.x);
    leaf.cosAngle = std::cos(heading);
    leaf.sinAngle = std::sin(heading);
}

} // namespace Process
