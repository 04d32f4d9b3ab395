// Leaves on the branches: which show at which zoom and quality, through the seasons, on weak, eaten
// and burnt trees, and that they look the same every frame and when their records are made again.
#include "entities/trees/LeafLayout.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/ScreenMapping.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {
namespace {

class TreeFoliageTest : public ::testing::Test {
  protected:
    HeadlessGui gui;
    TreeDrawTestWorld world;

    TreeGameState& state() { return world.game(); }

    // A tree whose stem is one thin, straight, sunlit twig from the ground up to y = −300: leaves
    // grow along all of it.
    Tree& leafyTree(EntityType species, float x = 0.0f) {
        Tree& tree = world.plant(species, vec2(x, 0.0f));
        Branch& stem = tree.stem();
        TreeTestWorld::SetPath(stem, {vec2(x, 0.0f), vec2(x, -100.0f), vec2(x, -200.0f), vec2(x, -300.0f)});
        stem.widthToLength = 0.01f;
        for (BranchSegmentData& data : stem.perSegmentData)
            data.smoothSunshine = vec2(1.0f);
        TreeTestWorld::Refresh(tree.treeBranches);
        world.lookAt(vec2(x, -150.0f), 1.0f);
        return tree;
    }

    // One foliage pass; the number of vertices it drew.
    int drawFoliage() {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawFoliage(state(), list);
        return list->VtxBuffer.Size - before;
    }

    std::vector<ImDrawVert> drawnVertices() {
        ImDrawList* list = gui.DrawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawFoliage(state(), list);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + before,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    }

    static int Shown(const Branch& branch) {
        int shown = 0;
        for (const TreeLeaf& leaf : branch.leaves)
            shown += leaf.minHealth != 0.0f && leaf.visibilityFlags == 0 ? 1 : 0;
        return shown;
    }
};

TEST_F(TreeFoliageTest, ZoomAndQualityDecideWhetherLeavesShow) {
    struct Case {
        RenderQuality quality;
        float scale;
        bool leaves;
    };
    const Case cases[] = {
        {RenderQuality::QualityLow, 0.19f, false},    {RenderQuality::QualityLow, 0.21f, true},
        {RenderQuality::QualityMedium, 0.12f, false}, {RenderQuality::QualityMedium, 0.13f, true},
        {RenderQuality::QualityHigh, 0.02f, true},    {RenderQuality::QualityHigh, 1.0f, true},
    };
    leafyTree(EntityType::Birch);
    for (const Case& c : cases) {
        state().settings.renderQuality = c.quality;
        world.lookAt(vec2(0.0f, -150.0f), c.scale);
        EXPECT_EQ(drawFoliage() > 0, c.leaves) << static_cast<int>(c.quality) << " at " << c.scale;
    }
}

TEST_F(TreeFoliageTest, DeciduousLeavesGoOneByOneAsWinterComesWhileNeedlesStay) {
    Tree& birch = leafyTree(EntityType::Birch, 0.0f);
    Tree& spruce = leafyTree(EntityType::Spruce, 200.0f);
    world.lookAt(vec2(100.0f, -150.0f), 1.0f);

    world.setSeason(0.5f, 0.0f);
    drawFoliage();
    const int birchSummer = Shown(birch.stem());
    const int spruceSummer = Shown(spruce.stem());
    EXPECT_EQ(birchSummer, static_cast<int>(birch.stem().leaves.size()));
    EXPECT_GT(spruceSummer, 0);

    // Half-way into winter a leaf stays exactly while its own winter limit lies above the season's.
    world.setSeason(0.95f, 0.5f);
    drawFoliage();
    int stayed = 0;
    for (const TreeLeaf& leaf : birch.stem().leaves) {
        EXPECT_EQ(leaf.visibilityFlags == 0, leaf.maxWinterAmount >= 0.5f);
        stayed += leaf.visibilityFlags == 0 ? 1 : 0;
    }
    EXPECT_GT(stayed, 0);
    EXPECT_LT(stayed, birchSummer);

    world.setSeason(0.05f, 1.0f);
    drawFoliage();
    EXPECT_EQ(Shown(birch.stem()), 0);
    EXPECT_EQ(Shown(spruce.stem()), spruceSummer);
}

TEST_F(TreeFoliageTest, WeakBrowsedAndBurntBranchesLoseTheirLeaves) {
    Tree& tree = leafyTree(EntityType::Maple);
    drawFoliage();
    const std::vector<TreeLeaf> summer = tree.stem().leaves;
    ASSERT_GT(summer.size(), 10u);

    // Health: exactly the leaves whose own limit lies above the tree's health go.
    tree.health = 0.5f;
    drawFoliage();
    for (const TreeLeaf& leaf : tree.stem().leaves)
        EXPECT_EQ(leaf.visibilityFlags & 1, leaf.minHealth > 0.5f ? 1 : 0);
    tree.health = 1.0f;

    // The segment from 100 to 200 browsed: the eaten marks of neighbouring segment starts blend, so
    // the leaves from half-way into the segment before to half-way into this one are hidden.
    Branch& stem = tree.stem();
    stem.perSegmentData[1].eatenAmount = 1.0f;
    drawFoliage();
    for (const TreeLeaf& leaf : stem.leaves) {
        const float at = leaf.branchOffset;
        if (at > 55.0f && at < 145.0f) EXPECT_TRUE(leaf.visibilityFlags & 16) << at;
        if (at < 45.0f || at > 155.0f) EXPECT_EQ(leaf.visibilityFlags & 16, 0) << at;
    }
    stem.perSegmentData[1].eatenAmount = 0.0f;

    // Fire on the first segment takes the leaves of it.
    stem.perSegmentData[0].burntAmount = 0.5f;
    drawFoliage();
    for (const TreeLeaf& leaf : stem.leaves) {
        if (leaf.branchOffset < 100.0f) EXPECT_TRUE(leaf.visibilityFlags & 8);
    }
}

TEST_F(TreeFoliageTest, LeavesLostInViewFallWhileLeavesLostOutOfViewJustGo) {
    Tree& tree = leafyTree(EntityType::Birch);
    EntityVectorV2& falling = world.container(EntityType::FallingLeaf);
    drawFoliage(); // made this frame: nothing falls, whatever happens to them
    state().world.t += 0.1f;
    drawFoliage();
    ASSERT_EQ(falling.size(), 0);

    tree.health = 0.5f;
    state().world.t += 0.1f;
    drawFoliage();
    int weak = 0;
    for (const TreeLeaf& leaf : tree.stem().leaves)
        weak += leaf.minHealth > 0.5f ? 1 : 0;
    EXPECT_GT(weak, 0);
    EXPECT_EQ(falling.size(), weak);
    // Already gone: they do not fall twice.
    state().world.t += 0.1f;
    drawFoliage();
    EXPECT_EQ(falling.size(), weak);

    // With the camera elsewhere the rest of the leaves are lost unseen.
    world.lookAt(vec2(3000.0f, -150.0f), 1.0f);
    tree.health = 0.0f;
    state().world.t += 0.1f;
    drawFoliage();
    EXPECT_EQ(falling.size(), weak);
}

TEST_F(TreeFoliageTest, LeavesLookTheSameEveryFrameAndWhenMadeAgain) {
    Tree& tree = leafyTree(EntityType::Oak);
    state().world.t = 12.5f;
    const std::vector<ImDrawVert> first = drawnVertices();
    const std::vector<TreeLeaf> made = tree.stem().leaves;
    const std::vector<ImDrawVert> second = drawnVertices();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].pos.x, second[i].pos.x);
        EXPECT_EQ(first[i].pos.y, second[i].pos.y);
        EXPECT_EQ(first[i].col, second[i].col);
    }

    // The records are not saved: a branch that comes back without them grows the same leaves.
    tree.stem().leaves.clear();
    const std::vector<ImDrawVert> again = drawnVertices();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].pos.x, first[i].pos.x);
        EXPECT_EQ(again[i].pos.y, first[i].pos.y);
    }
    EXPECT_EQ(tree.stem().leaves, made);
}

TEST_F(TreeFoliageTest, CopiedLeafMatchesTheLeafDrawnOnItsOwn) {
    // Full-detail leaves are copies of one stamp; a full-size leaf must come out as drawLeaf draws it.
    Tree& tree = leafyTree(EntityType::Beech);
    state().parameters.game.currentWind.noiseIntensity = vec2(0.0f);
    const std::vector<ImDrawVert> all = drawnVertices();
    const TreeLeafParameters& values = world.species(EntityType::Beech).leaf;
    Branch& stem = tree.stem();

    // A leaf that is drawn, grown to full size, and the same leaf drawn alone at its place.
    TreeLeaf* full = nullptr;
    for (TreeLeaf& leaf : stem.leaves) {
        if (leaf.visibilityFlags == 0 && leaf.branchOffset > 50.0f) full = &leaf;
    }
    ASSERT_NE(full, nullptr);
    full->maxSizeFactor = 1.0f;
    TreeLeaf alone = *full;
    alone.size = values.maxSize;
    ImDrawList* list = gui.DrawList();
    const int before = list->VtxBuffer.Size;
    TreeRenderer::drawLeaf(alone, 0.0f, stem.widthAtOffset(alone.branchOffset), list,
                           TreeDrawContextOf(state()), values, values.colors.current, 1.0f);
    const int count = list->VtxBuffer.Size - before;
    ASSERT_GT(count, 0);

    // Among the stamp copies: the same triangles, positions within a fraction of a pixel.
    const std::vector<ImDrawVert> copies = drawnVertices();
    bool matched = false;
    for (std::size_t start = 0; start + static_cast<std::size_t>(count) <= copies.size() && !matched;
         ++start) {
        bool same = true;
        for (int i = 0; i < count && same; ++i) {
            const ImDrawVert& a = copies[start + static_cast<std::size_t>(i)];
            const ImDrawVert& b = list->VtxBuffer[before + i];
            same = std::abs(a.pos.x - b.pos.x) < 0.05f && std::abs(a.pos.y - b.pos.y) < 0.05f;
        }
        matched = same;
    }
    EXPECT_TRUE(matched);
    EXPECT_FALSE(all.empty());
}

TEST_F(TreeFoliageTest, ToothedLeafVeinReachesPastItsOutline) {
    TreeLeafParameters values = world.species(EntityType::Maple).leaf;
    values.shapeIndex = 1;
    TreeLeaf leaf;
    leaf.size = 20.0f;
    leaf.forward = vec2(1.0f, 0.0f);
    leaf.right = vec2(0.0f, -1.0f);
    leaf.sunshine = 1.0f;
    world.lookAt(vec2(0.0f, -150.0f), 2.0f);
    leaf.position = ScreenToWorld(state(), vec2(100.0f, 400.0f));
    ImDrawList* list = gui.DrawList();
    const int before = list->VtxBuffer.Size;
    TreeRenderer::drawLeaf(leaf, 0.0f, 0.0f, list, TreeDrawContextOf(state()), values, values.colors.current,
                           1.0f);
    float reach = 0.0f;
    for (int i = before; i < list->VtxBuffer.Size; ++i)
        reach = std::max(reach, list->VtxBuffer[i].pos.x - 100.0f);
    // 20 units at scale 2 are 40 pixels; the midrib reaches 1.23 of that, plus the line's fringe.
    EXPECT_NEAR(reach, 1.23f * 40.0f, 1.5f);
}

} // namespace
} // namespace Process::testing
