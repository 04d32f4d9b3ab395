// Seed shapes: pods, winged pairs and berry clusters, sized by their ripeness.
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/ScreenMapping.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace Process::testing {
namespace {

// Drawing is checked through the vertices it leaves behind: a test notes the size of the headless
// draw list, calls a drawing function, and examines only what was appended. The first tests call
// the bare shape function with a position and size of their own. The later ones go through the
// tree renderer, so they place a plant, aim the camera and fill in a seed record first. Bounding
// boxes then turn vertices into lengths, which at a camera scale of 2 are twice the world lengths.
class TreeSeedDrawingTest : public ::testing::Test {
  protected:
    HeadlessGui gui;
    TreeDrawTestWorld world;

    // The draw list keeps growing across calls, so the copy starts at the old vertex count;
    // otherwise a second shape would include the first. The axis is fixed to +y and the cross
    // direction to +x, so size shows up as height and width as horizontal reach.
    std::vector<ImDrawVert> shape(int kind, vec2 at, float size, float width, float seed) {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        DrawSeedShape(world.game().viewTransform(), list, vec2(0.0f, 1.0f), vec2(1.0f, 0.0f), at,
                      vec4(0.6f, 0.3f, 0.1f, 1.0f), size, width, kind, seed);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + before,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    }

    // The corners start inverted so that the first vertex sets both. With no vertices the result
    // is negative infinity, which satisfies a "less than" check but fails a "greater than" or
    // "near" one.
    static vec2 Extent(const std::vector<ImDrawVert>& vertices) {
        vec2 lo(FLT_MAX), hi(-FLT_MAX);
        for (const ImDrawVert& v : vertices) {
            lo = glm::min(lo, vec2(v.pos.x, v.pos.y));
            hi = glm::max(hi, vec2(v.pos.x, v.pos.y));
        }
        return hi - lo;
    }
};

TEST_F(TreeSeedDrawingTest, PodSpansItsLengthAndWidth) {
    // Along the axis it runs from the point to size; across it reaches the width to both sides.
    const vec2 extent = Extent(shape(0, vec2(400.0f, 300.0f), 40.0f, 10.0f, 0.0f));
    EXPECT_NEAR(extent.y, 40.0f, 2.0f);
    EXPECT_NEAR(extent.x, 20.0f, 2.0f);
}

TEST_F(TreeSeedDrawingTest, BerryClusterLooksTheSameEveryFrameAndDiffersBetweenSeeds) {
    const std::vector<ImDrawVert> a = shape(2, vec2(400.0f, 300.0f), 30.0f, 20.0f, 1234.0f);
    const std::vector<ImDrawVert> b = shape(2, vec2(400.0f, 300.0f), 30.0f, 20.0f, 1234.0f);
    const std::vector<ImDrawVert> c = shape(2, vec2(400.0f, 300.0f), 30.0f, 20.0f, 77.0f);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos.x, b[i].pos.x);
        EXPECT_EQ(a[i].col, b[i].col);
        // Another seed value may give a different number of vertices, so the index is checked
        // against c before reading it. One differing x is enough.
        differs = differs || (i < c.size() && a[i].pos.x != c[i].pos.x);
    }
    EXPECT_TRUE(differs);
    // A seed value of 0 still scatters the berries.
    EXPECT_GT(Extent(shape(2, vec2(400.0f, 300.0f), 30.0f, 20.0f, 0.0f)).y, 10.0f);
}

TEST_F(TreeSeedDrawingTest, UnknownKindsAndSeedsFarOffScreenDrawNothing) {
    EXPECT_TRUE(shape(3, vec2(400.0f, 300.0f), 30.0f, 10.0f, 1.0f).empty());
    // For size 30 the cutoff on the left lies between x = -61 and x = -59, so a shape whose point
    // is a little outside the view is still drawn.
    EXPECT_TRUE(shape(0, vec2(-61.0f, 300.0f), 30.0f, 10.0f, 1.0f).empty());
    EXPECT_FALSE(shape(0, vec2(-59.0f, 300.0f), 30.0f, 10.0f, 1.0f).empty());
    EXPECT_FALSE(shape(1, vec2(400.0f, 300.0f), 30.0f, 20.0f, 1.0f).empty());
}

TEST_F(TreeSeedDrawingTest, HangingSeedGrowsWithItsEnergyUpToItsFullLength) {
    Tree& tree = world.plant(EntityType::Oak, vec2(0.0f, 0.0f));
    world.lookAt(vec2(0.0f, -5.0f), 2.0f);
    const TreeSeedParameters& values = world.species(EntityType::Oak).seed;
    Seed seed;
    seed.position = vec2(0.0f, -5.0f);
    seed.branchOffset = 5.0f;
    seed.randomSeed = 100.0f;
    // Only the energy changes between calls; position and offset stay put, so a change in height
    // comes from ripeness alone.
    auto drawnLength = [&](float energy) {
        seed.energy = energy;
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawSeed(tree.stem(), list, seed, world.drawContext(), tree,
                               tree.parameters(world.game()).seed);
        return Extent(std::vector<ImDrawVert>(list->VtxBuffer.Data + before,
                                              list->VtxBuffer.Data + list->VtxBuffer.Size))
            .y;
    };
    // The species' length is in world units and the camera scale is 2, so a maxLength of 4 would
    // span 8 pixels. Half the energy gives half of that, and three times the maximum energy gives
    // no more than the full span.
    const float full = values.maxLength * 2.0f;
    EXPECT_LT(drawnLength(0.0f), 1.5f);
    EXPECT_NEAR(drawnLength(values.maxEnergy * 0.5f), full * 0.5f, 1.5f);
    EXPECT_NEAR(drawnLength(values.maxEnergy * 3.0f), full, 1.5f);
}

TEST_F(TreeSeedDrawingTest, SeedsHangOnlyFromBranchesThatStillExist) {
    Tree& tree = world.plant(EntityType::Maple, vec2(0.0f, 0.0f));
    world.lookAt(vec2(0.0f, -5.0f), 2.0f);
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    auto addSeed = [&](uint64_t treeId, uint64_t branchId) {
        Seed& seed = seeds.addEntity<Seed>();
        seed.position = vec2(0.0f, -5.0f);
        seed.branchOffset = 5.0f;
        // Energy far above what a seed needs keeps ripeness from being the reason that nothing is
        // drawn.
        seed.energy = 1e6f;
        seed.treeEntityType = EntityType::Maple;
        seed.treeId = treeId;
        seed.branchId = branchId;
    };
    auto drawn = [&] {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawSeeds(world.game(), list);
        return list->VtxBuffer.Size - before;
    };
    // One orphan names a tree that was not planted, the other a real tree but a missing branch, so
    // both lookups are exercised. They stay in the container, so the vertices counted later come
    // from the third seed.
    addSeed(tree.treeId + 1, tree.treeBranches.idOfEntityAtIndex(0));
    addSeed(tree.treeId, 999);
    EXPECT_EQ(drawn(), 0);
    addSeed(tree.treeId, tree.treeBranches.idOfEntityAtIndex(0));
    EXPECT_GT(drawn(), 0);
}

TEST_F(TreeSeedDrawingTest, RootSproutLinksToItsRootOnlyInTheUndergroundView) {
    Tree& aspen = world.plant(EntityType::Aspen, vec2(0.0f, 0.0f));
    world.lookAt(vec2(0.0f, 0.0f), 2.0f);
    const Branch& root = aspen.rootBranches[1];
    FlyingSeed& sprout = world.container(EntityType::FlyingSeed).addEntity<FlyingSeed>();
    sprout.treeEntityType = EntityType::Aspen;
    sprout.position = vec2(-120.0f, 0.0f);
    sprout.parentTreeId = aspen.treeId;
    sprout.parentBranchId = aspen.rootBranches.idOfEntityAtIndex(1);
    // An offset equal to the root's whole length attaches the sprout at the tip, the point the
    // expected height below is computed from.
    sprout.branchOffset = root.length;
    auto extent = [&](bool underground) {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawFlyingSeeds(world.game(), list, underground);
        return Extent(std::vector<ImDrawVert>(list->VtxBuffer.Data + before,
                                              list->VtxBuffer.Data + list->VtxBuffer.Size));
    };
    // The stalk stands 25 units (50 pixels) over the sprout; the link reaches to the root's tip.
    const vec2 above = extent(false);
    EXPECT_NEAR(above.y, 50.0f, 3.0f);
    const vec2 tip = root.targetPath.pointAtDistance(root.length);
    const vec2 linked = extent(true);
    // World y grows downwards, so a tip at y = 20 adds 40 pixels below the sprout, 90 in all. A
    // tip above the ground line is clamped to 0 and adds nothing.
    EXPECT_NEAR(linked.y, 50.0f + std::max(tip.y, 0.0f) * 2.0f, 3.0f);
    EXPECT_GT(linked.x, above.x + 10.0f);

    // A seed in flight is a disc of its size.
    sprout.parentTreeId = 0;
    // With the parent tree cleared, the same record is drawn as a loose seed: size 6 at scale 2 is
    // 12 pixels across.
    sprout.size = 6.0f;
    EXPECT_NEAR(extent(false).x, 12.0f, 1.5f);
}

} // namespace
} // namespace Process::testing
