// The behaviour trees the game ships, ticked headless on a stem the way a growing plant ticks them.
#include "TestPaths.h"
#include "behavior/BehaviorTree.h"
#include "behavior/ScriptGrowth.h"
#include "behavior/Stem.h"

#include <gtest/gtest.h>

#include <string>

namespace Process {
namespace {

// Spring and summer of a 300-second year: the plants grow over weeks, and each is done within that.
constexpr int kTickBound = 150 * 60;

// What one headless run leaves behind. done stays false when the script did not start or was still
// growing at the tick bound, and errorText joins the error texts read after each tick.
struct Grown {
    Stem stem;
    int ticks = 0;
    bool done = false;
    std::string errorText;
};

// Ticks a shipped tree at a fixed step of 1/60 second until it ends or kTickBound, 150 * 60 = 9000
// ticks, is reached, then checks that the stem hangs together. It uses EXPECT throughout because
// ASSERT cannot be used in a function that returns a value. After a failed start the stem comes
// back as it was created, so callers assert on its nodes before indexing them.
Grown Grow(const std::string& fileName) {
    BehaviorTreeContext context;
    context.dt = 1.0f / 60.0f;
    Grown grown;
    ScriptGrowth growth;
    EXPECT_TRUE(
        StartScriptGrowth(context, growth, std::string(WILDMERE_ASSET_DIR) + "/behavior_trees/" + fileName))
        << context.errorText;
    if (!growth.isGrowing()) return grown;
    while (grown.ticks < kTickBound) {
        ++grown.ticks;
        // Keeps the tree alive through the step: the growth stops holding a running tree when the
        // script ends, and the error text of that last tick is still wanted.
        auto tree = growth.tree;
        const bool growing = StepScriptGrowth(context, growth, grown.stem);
        grown.errorText += tree->errorText;
        if (!growing) {
            grown.done = true;
            break;
        }
    }
    int reachable = 0;
    // Counts by walking down from node 0, so a node cut off from the root makes the count fall
    // short of the array's size.
    grown.stem.forEachNode(0, [&](StemNode&, const ParentData&, ParentData&) { ++reachable; }, {});
    EXPECT_EQ(reachable, static_cast<int>(grown.stem.nodes.size())) << "every node hangs from the root";
    EXPECT_EQ(CheckStemLinks(grown.stem), "");
    return grown;
}

// The index must be a real one. Unused child slots hold -1, so callers that walk childrenI filter
// those out first.
bool IsChildlessOfType(const Stem& stem, int32_t index, int32_t type) {
    return stem.nodes[index].type == type && stem.nodes[index].childCount() == 0;
}

// Follows stalk segments (type 0) from the root, always taking the first one; returns the chain.
std::vector<int32_t> StalkChain(const Stem& stem) {
    // The root is in the chain even when it has no children. Every later entry has at least one,
    // since a bare segment at the tip is not followed.
    std::vector<int32_t> chain{0};
    for (;;) {
        int32_t next = -1;
        for (int32_t child : stem.nodes[chain.back()].childrenI)
            if (child != -1 && stem.nodes[child].type == StemSegment && stem.nodes[child].childCount() > 0) {
                next = child;
                break;
            }
        if (next == -1) return chain;
        chain.push_back(next);
    }
}

// A compound umbel: rays fanning from one hub, each ending in its own small cluster of flowers.
TEST(AuthoredTreesTest, CowParsleyGrowsAStalkWithLeavesAndAnUmbel) {
    const Grown grown = Grow("cow_parsley.json");
    EXPECT_TRUE(grown.done);
    EXPECT_EQ(grown.errorText, "");
    ASSERT_FALSE(grown.stem.nodes.empty());
    auto isFlowerCluster = [&](int32_t ray) {
        const StemNode& node = grown.stem.nodes[ray];
        // Without this check a childless node would pass as a cluster, because the loop below
        // would find nothing to object to.
        if (node.childCount() == 0) return false;
        for (int32_t k = 0; k < node.childCount(); ++k)
            if (!IsChildlessOfType(grown.stem, node.childrenI[k], StemFlower)) return false;
        return true;
    };
    int umbels = 0, leaves = 0;
    for (const StemNode& node : grown.stem.nodes) {
        leaves += node.type == StemLeaf;
        int rays = 0;
        for (int32_t ray : node.childrenI)
            if (ray != -1 && isFlowerCluster(ray)) ++rays;
        // Adds 1 for a node with at least five clusters among its children, so two separate umbels
        // would give 2.
        umbels += rays >= 5;
    }
    EXPECT_EQ(umbels, 1);
    EXPECT_EQ(leaves, 2);
    EXPECT_GE(StalkChain(grown.stem).size(), 6u);
}

TEST(AuthoredTreesTest, CranesbillGrowsFivePetalsUnderOneParent) {
    const Grown grown = Grow("cranesbill.json");
    EXPECT_TRUE(grown.done);
    EXPECT_EQ(grown.errorText, "");
    ASSERT_FALSE(grown.stem.nodes.empty());
    int flowers = 0;
    for (const StemNode& node : grown.stem.nodes) {
        int petals = 0;
        for (int32_t child : node.childrenI)
            if (child != -1 && IsChildlessOfType(grown.stem, child, StemFlower)) ++petals;
        // Both conditions are needed: five petals beside a leaf, or a sixth petal, do not make a
        // flower.
        flowers += petals == 5 && node.childCount() == 5;
    }
    EXPECT_EQ(flowers, 1);
}

TEST(AuthoredTreesTest, FernGrowsAFrondOfStalksWithLeafletsOnBothSides) {
    const Grown grown = Grow("fern.json");
    EXPECT_TRUE(grown.done);
    EXPECT_EQ(grown.errorText, "");
    ASSERT_FALSE(grown.stem.nodes.empty());
    const std::vector<int32_t> chain = StalkChain(grown.stem);
    ASSERT_GE(chain.size(), 9u);
    // Starts at 1 because the foot of the frond need not carry leaflets.
    for (size_t i = 1; i < chain.size(); ++i) {
        int leaflets = 0;
        for (int32_t child : grown.stem.nodes[chain[i]].childrenI)
            if (child != -1 && IsChildlessOfType(grown.stem, child, StemLeaf)) ++leaflets;
        EXPECT_GE(leaflets, 2) << "stalk node " << chain[i];
    }
}

TEST(AuthoredTreesTest, FlyAgaricGrowsItsStemThenOpensTheCapRimAroundTheTop) {
    const Grown grown = Grow("fly_agaric.json");
    EXPECT_TRUE(grown.done);
    EXPECT_EQ(grown.errorText, "");
    // The drawing reads node 0 as the foot, node 1 as the top of the stem, the rest as the rim in order.
    ASSERT_EQ(grown.stem.nodes.size(), 10u);
    EXPECT_EQ(grown.stem.nodes[0].distance, 0.0f);
    EXPECT_EQ(grown.stem.nodes[1].parentI, 0);
    EXPECT_FLOAT_EQ(grown.stem.nodes[1].distance, 75.0f);
    const StemNode& top = grown.stem.nodes[1];
    ASSERT_EQ(top.childCount(), 8);
    // Lies below any angle expected on the rim, so the first comparison passes.
    float previousAngle = -1000.0f;
    for (int32_t i = 0; i < top.childCount(); ++i) {
        // The rim nodes follow the foot and the top without a gap, at 2 to 9, which with those two
        // makes the 10 nodes asserted above.
        EXPECT_EQ(top.childrenI[i], 2 + i);
        EXPECT_TRUE(IsChildlessOfType(grown.stem, top.childrenI[i], 3));
        const StemNode& rim = grown.stem.nodes[top.childrenI[i]];
        EXPECT_GT(rim.angle, previousAngle) << "the rim runs round the cap from west to east";
        EXPECT_GT(rim.distance, 20.0f);
        previousAngle = rim.angle;
    }
}

} // namespace
} // namespace Process
