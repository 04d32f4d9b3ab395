// Leaf records made from the tree's position and the branch's and leaf's indices alone.
#include "entities/trees/Branch.h"
#include "entities/trees/LeafLayout.h"
#include "parameters/TreeParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Process {
namespace {

// Lays out leaves with fixed parameters and checks what comes back: equal inputs give equal
// leaves, and the looks stay within their ranges. The helpers build a fresh leaf for each call, so
// nothing is carried from one leaf to the next. The last test covers the fast square root and the
// direction helper on their own, including input of zero length.
TreeLeafParameters Values() {
    TreeLeafParameters values;
    values.angleSpan = vec2(30.0f, 60.0f);
    return values;
}

// The leaves sit 10 apart on a branch running up from the origin: leaf 3 gets the distance 30 and
// the point (0, -30).
TreeLeaf Made(vec2 treePosition, int32_t branchIndex, int32_t leafIndex, vec2 direction = vec2(0.0f, -1.0f)) {
    TreeLeaf leaf;
    LayOutLeaf(leaf, LeafBranchSeed(treePosition, branchIndex), leafIndex,
               10.0f * static_cast<float>(leafIndex), vec2(0.0f, -10.0f * static_cast<float>(leafIndex)),
               direction, Values());
    return leaf;
}

TEST(TreeLeafLayout, SameTreeBranchAndIndexMakeTheSameLeafAndOthersDiffer) {
    const vec2 tree(1234.5f, -20.0f);
    EXPECT_EQ(Made(tree, 7, 3), Made(tree, 7, 3));
    // Each of these three lines changes one input: the branch, the leaf, then the tree's position
    // by a single unit.
    EXPECT_NE(Made(tree, 7, 3).colorMixFactor, Made(tree, 8, 3).colorMixFactor);
    EXPECT_NE(Made(tree, 7, 3).colorMixFactor, Made(tree, 7, 4).colorMixFactor);
    EXPECT_NE(Made(tree, 7, 3).colorMixFactor, Made(tree + vec2(1.0f, 0.0f), 7, 3).colorMixFactor);
}

TEST(TreeLeafLayout, EveryLeafTakesItsLooksFromItsRangesAndAlternatesSides) {
    // The parameters give the span in degrees, but acos below answers in radians: about 0.524 to
    // 1.047.
    const float spanLow = 30.0f * 3.14159265f / 180.0f;
    const float spanHigh = 60.0f * 3.14159265f / 180.0f;
    std::set<float> firstLeafColours;
    for (int32_t branch = 0; branch < 40; ++branch) {
        for (int32_t index = 0; index < 30; ++index) {
            const TreeLeaf leaf = Made(vec2(300.0f, 0.0f), branch, index);
            EXPECT_GE(leaf.maxSizeFactor, 0.7f);
            EXPECT_LE(leaf.maxSizeFactor, 1.0f);
            EXPECT_GE(leaf.colorMixFactor, 0.0f);
            EXPECT_LE(leaf.colorMixFactor, 1.0f);
            EXPECT_GE(leaf.maxWinterAmount, 0.1f);
            EXPECT_LE(leaf.maxWinterAmount, 0.9f);
            EXPECT_GE(leaf.minHealth, 0.01f);
            EXPECT_LE(leaf.minHealth, 0.99f);
            // The branch runs up (0, −1): even leaves stand out to the right, odd ones to the left.
            EXPECT_NEAR(leaf.out.x, index % 2 == 0 ? 1.0f : -1.0f, 1e-6f);
            EXPECT_NEAR(glm::length(leaf.forward), 1.0f, 1e-3f);
            // Rounding can push the dot product just past 1, where acos gives NaN and both
            // comparisons would fail.
            const float turn = std::acos(std::clamp(glm::dot(leaf.forward, leaf.out), -1.0f, 1.0f));
            EXPECT_GE(turn, spanLow - 1e-3f);
            EXPECT_LE(turn, spanHigh + 1e-3f);
            // Width across the leaf, a quarter turn from its length.
            EXPECT_NEAR(glm::dot(leaf.forward, leaf.right), 0.0f, 1e-3f);
            EXPECT_NEAR(leaf.cosAngle, leaf.forward.x, 1e-3f);
            EXPECT_NEAR(leaf.sinAngle, leaf.forward.y, 1e-3f);
            // At index 0 the leaf's own index adds no variety, so the 40 colours can differ only
            // through the branch.
            if (index == 0) firstLeafColours.insert(leaf.colorMixFactor);
        }
    }
    // The first leaf of each branch is as individual as the rest.
    EXPECT_EQ(firstLeafColours.size(), 40u);
}

TEST(TreeLeafLayout, FastInverseSquareRootIsCloseAndSafeAtZero) {
    // The product is 1 for an exact result, which makes the tolerance a relative error of 0.2
    // percent at every size.
    for (float x = 1e-4f; x < 1e6f; x *= 1.7f)
        EXPECT_NEAR(FastInverseSqrt(x) * std::sqrt(x), 1.0f, 2e-3f) << x;
    EXPECT_TRUE(std::isfinite(FastInverseSqrt(0.0f)));
    // Two equal points have no direction between them, so the third argument comes back unchanged.
    EXPECT_EQ(LeafDirection(vec2(3.0f), vec2(3.0f), vec2(0.0f, -1.0f)), vec2(0.0f, -1.0f));
    EXPECT_NEAR(glm::length(LeafDirection(vec2(0.0f), vec2(3.0f, 4.0f), vec2(0.0f))), 1.0f, 2e-3f);
}

} // namespace
} // namespace Process
