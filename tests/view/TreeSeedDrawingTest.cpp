// Seed shapes: pods, winged pairs and berry clusters, sized by their ripeness.
#include "view/ScreenMapping.h"
#include "view/TreeDrawTestWorld.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace Process::testing {
namespace {

// The seed points and sizes go to the draw calls in pixels, and the tests judge a shape only by
// the vertices it leaves behind.
class TreeSeedDrawingTest : public ::testing::Test {
  protected:
    HeadlessGui gui;
    TreeDrawTestWorld world;

    // The draw list keeps growing over a test, so its size before the call marks where this shape
    // begins. The copied tail stays valid when later drawing regrows the buffer, which lets a test
    // hold several shapes at once. With the axis at (0, 1) and the side at (1, 0), length reads as
    // y and width as x.
    std::vector<ImDrawVert> shape(int kind, vec2 at, float size, float width, float seed) {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        DrawSeedShape(world.game(), list, vec2(0.0f, 1.0f), vec2(1.0f, 0.0f), at, vec4(0.6f, 0.3f, 0.1f, 1.0f), size,
                      width, kind, seed);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size);
    }

    static vec2 Extent(const std::vector<ImDrawVert>& vertices) {
        // The limits start inverted, so the first vertex sets both. Without vertices the result is
        // minus infinity, which fails a "greater than" check but passes a "less than" one.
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
        // The cluster of another seed may have fewer vertices, hence the bound on c; one moved
        // vertex is enough.
        differs = differs || (i < c.size() && a[i].pos.x != c[i].pos.x);
    }
    EXPECT_TRUE(differs);
    // A seed value of 0 still scatters the berries.
    EXPECT_GT(Extent(shape(2, vec2(400.0f, 300.0f), 30.0f, 20.0f, 0.0f)).y, 10.0f);
}

TEST_F(TreeSeedDrawingTest, UnknownKindsAndSeedsFarOffScreenDrawNothing) {
    EXPECT_TRUE(shape(3, vec2(400.0f, 300.0f), 30.0f, 10.0f, 1.0f).empty());
    // The pair brackets the cut-off at the left edge: with size 30 a seed 61 pixels outside is
    // skipped and one 59 pixels outside is still drawn.
    EXPECT_TRUE(shape(0, vec2(-61.0f, 300.0f), 30.0f, 10.0f, 1.0f).empty());
    EXPECT_FALSE(shape(0, vec2(-59.0f, 300.0f), 30.0f, 10.0f, 1.0f).empty());
    EXPECT_FALSE(shape(1, vec2(400.0f, 300.0f), 30.0f, 20.0f, 1.0f).empty());
}

TEST_F(TreeSeedDrawingTest, HangingSeedGrowsWithItsEnergyUpToItsFullLength) {
    Tree& tree = world.plant(EntityType::Oak, vec2(0.0f, 0.0f));
    // Scale 2 shows one world unit as two pixels, and the seed hangs at the very point looked at,
    // so it is in view.
    world.lookAt(vec2(0.0f, -5.0f), 2.0f);
    const TreeSeedParameters& values = world.species(EntityType::Oak).seed;
    auto drawnLength = [&](float energy) {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawSeed(tree.stem(), list, 5.0f, energy, 100.0f, vec2(0.0f, -5.0f), world.game(), tree);
        return Extent(std::vector<ImDrawVert>(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size)).y;
    };
    const float full = values.maxLength * 2.0f;
    EXPECT_LT(drawnLength(0.0f), 1.5f);
    EXPECT_NEAR(drawnLength(values.maxEnergy * 0.5f), full * 0.5f, 1.5f);
    // Three times the maximum energy gives the same length as the maximum, so growth is capped
    // there.
    EXPECT_NEAR(drawnLength(values.maxEnergy * 3.0f), full, 1.5f);
}

} // namespace
} // namespace Process::testing
