// Branch and root strokes: where they end, how they taper and cap, how many points they use at each
// zoom, when they sway, and how rain and shade colour them.
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/ScreenMapping.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace Process::testing {
namespace {

struct DrawnBox {
    vec2 min{FLT_MAX};
    vec2 max{-FLT_MAX};
};

class TreeBranchDrawingTest : public ::testing::Test {
  protected:
    HeadlessGui gui;
    TreeDrawTestWorld world;
    Tree* tree = nullptr;

    void SetUp() override {
        tree = &world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
        world.lookAt(vec2(0.0f, -100.0f), 1.0f);
    }

    TreeGameState& state() { return world.game(); }
    ImDrawList* drawList() { return gui.DrawList(); }
    const TreeBranchParameters& birch() { return world.species(EntityType::Birch).branch; }

    // A straight vertical branch from the tree's base up to `top`, measured in full light.
    Branch& straightStem(float top, float grown, float widthToLength = 0.05f) {
        Branch& stem = tree->stem();
        TreeTestWorld::SetPath(stem, {vec2(0.0f, 0.0f), vec2(0.0f, top * 0.5f), vec2(0.0f, top)}, grown);
        stem.widthToLength = widthToLength;
        for (BranchSegmentData& data : stem.perSegmentData)
            data.smoothSunshine = vec2(1.0f);
        TreeTestWorld::Refresh(tree->treeBranches);
        return stem;
    }

    // Draws the branch alone and returns the vertices it added.
    std::vector<ImDrawVert> draw(const Branch& branch, vec4 color, bool noSway = true,
                                 bool extendStemBase = false, bool drawTip = false) {
        ImDrawList* list = drawList();
        const int before = list->VtxBuffer.Size;
        TreeRenderer::drawBranch(branch, 0.0f, list, TreeDrawContextOf(state()), birch(), color, 1.0f, noSway,
                                 extendStemBase, drawTip);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + before,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    }

    static DrawnBox BoxOf(const std::vector<ImDrawVert>& vertices) {
        DrawnBox box;
        for (const ImDrawVert& v : vertices) {
            box.min = glm::min(box.min, vec2(v.pos.x, v.pos.y));
            box.max = glm::max(box.max, vec2(v.pos.x, v.pos.y));
        }
        return box;
    }

    float screenY(float worldY) { return WorldToScreen(state(), vec2(0.0f, worldY)).y; }
};

TEST_F(TreeBranchDrawingTest, BranchEndsAtItsLengthNotAtTheEndOfItsPlannedPath) {
    const Branch& stem = straightStem(-300.0f, 150.0f);
    const DrawnBox box = BoxOf(draw(stem, vec4(1.0f)));
    // The stroke tapers to nothing at the cut: its top is the cut point (the fringe adds about a pixel).
    EXPECT_NEAR(box.min.y, screenY(-150.0f), 1.5f);
    // At the base it is as wide as the branch there: 150 × 0.05 = 7.5 units.
    EXPECT_NEAR(box.max.x - box.min.x, 7.5f, 2.5f);
}

TEST_F(TreeBranchDrawingTest, BrokenBranchStopsAtItsBreakAndOnlyATipFlagAddsAPointedCap) {
    Branch& stem = tree->stem();
    TreeTestWorld::SetPath(
        stem, {vec2(0.0f, 0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f), vec2(0.0f, -300.0f)}, 200.0f);
    stem.widthToLength = 0.05f;
    stem.breakIndex = 2;
    stem.lengthBeforeBreaking = 300.0f;
    TreeTestWorld::Refresh(tree->treeBranches);

    // The break leaves a blunt end 100 × 0.05 = 5 units wide at y = −200.
    const DrawnBox blunt = BoxOf(draw(stem, vec4(1.0f)));
    EXPECT_NEAR(blunt.min.y, screenY(-200.0f), 1.5f);
    // The cap is as long as the width there (5), well below 0.7 × the segment length.
    const DrawnBox capped = BoxOf(draw(stem, vec4(1.0f), true, false, true));
    EXPECT_NEAR(capped.min.y, screenY(-205.0f), 1.5f);
}

TEST_F(TreeBranchDrawingTest, ZoomingOutUsesFewerPointsPerSegment) {
    Branch& stem = tree->stem();
    // A bending path, so every segment is sampled into several points.
    stem.targetPath.editKeyFrames() = {
        KeyFrame{vec2(0.0f, 0.0f), vec2(0.0f), vec2(60.0f, -60.0f)},
        KeyFrame{vec2(0.0f, -200.0f), vec2(-60.0f, 60.0f), vec2(60.0f, -60.0f)},
        KeyFrame{vec2(0.0f, -400.0f), vec2(-60.0f, 60.0f), vec2(0.0f)}};
    stem.targetPath.rebuild();
    stem.length = stem.targetPath.getLength();
    stem.widthToLength = 0.05f;
    stem.resetPerSegmentData();
    TreeTestWorld::Refresh(tree->treeBranches);
    int sampled = 1; // the first point, then each segment's points after its first
    for (const PathSegment& segment : stem.targetPath.getSegments())
        sampled += static_cast<int>(segment.points.size()) - 1;
    ASSERT_GT(sampled, 12);
    const int keyFrames = 3;

    // A stroke of n points writes 4 × (n + 2) vertices.
    auto pointsAt = [&](float scale) {
        world.lookAt(vec2(0.0f, -200.0f), scale);
        return static_cast<int>(draw(stem, vec4(1.0f)).size()) / 4 - 2;
    };
    EXPECT_EQ(pointsAt(1.5f), sampled);
    const int half = pointsAt(0.75f);
    EXPECT_LT(half, sampled);
    EXPECT_GT(half, sampled / 2);
    EXPECT_EQ(pointsAt(0.3f), keyFrames);
}

TEST_F(TreeBranchDrawingTest, OnlyLivingBranchesAboveGroundSwayInTheWind) {
    struct Case {
        const char* what;
        bool root;
        float health;
        bool noSway;
        bool sways;
    };
    const Case cases[] = {
        {"living branch", false, 1.0f, false, true},
        {"root", true, 1.0f, false, false},
        {"branch of a dead tree", false, 0.0f, true, false},
    };
    state().parameters.game.currentWind = state().parameters.game.standardWind;
    for (const Case& c : cases) {
        Branch& branch = straightStem(-400.0f, 400.0f);
        branch.isRoot = c.root;
        tree->health = c.health;
        state().world.t = 10.0f;
        const std::vector<ImDrawVert> early = draw(branch, vec4(1.0f), c.noSway);
        state().world.t = 25.0f;
        const std::vector<ImDrawVert> late = draw(branch, vec4(1.0f), c.noSway);
        ASSERT_EQ(early.size(), late.size()) << c.what;
        float moved = 0.0f;
        for (std::size_t i = 0; i < early.size(); ++i)
            moved = std::max(moved, std::abs(early[i].pos.x - late[i].pos.x) +
                                        std::abs(early[i].pos.y - late[i].pos.y));
        if (c.sways)
            EXPECT_GT(moved, 0.5f) << c.what;
        else
            EXPECT_EQ(moved, 0.0f) << c.what;
    }
}

TEST_F(TreeBranchDrawingTest, StemReachesBelowItsBaseWithoutMovingIt) {
    const Branch& stem = straightStem(-300.0f, 300.0f);
    const vec2 base = stem.targetPath.getSegments().front().points.front().position;
    const DrawnBox plain = BoxOf(draw(stem, vec4(1.0f)));
    const DrawnBox extended = BoxOf(draw(stem, vec4(1.0f), true, true));
    EXPECT_NEAR(plain.max.y, screenY(0.0f), 2.0f);
    EXPECT_NEAR(extended.max.y, screenY(200.0f), 2.0f);
    EXPECT_EQ(stem.targetPath.getSegments().front().points.front().position, base);
}

TEST_F(TreeBranchDrawingTest, RainDarkensBarkButNotRoots) {
    // A fully lit branch keeps 1 − (1 − shade) × darkening of its colour; heavy rain stops the shade at 0.2.
    state().world.precipitation = 2.0f;
    const float darken = birch().darkenAmount;
    const auto expected = static_cast<int>((1.0f - 0.8f * darken) * 255.0f + 0.5f);
    auto coreRed = [](const std::vector<ImDrawVert>& vertices) {
        for (const ImDrawVert& v : vertices) {
            if ((v.col >> IM_COL32_A_SHIFT) == 255) return static_cast<int>(v.col & 0xFF);
        }
        return -1;
    };
    Branch& stem = straightStem(-300.0f, 300.0f);
    EXPECT_NEAR(coreRed(draw(stem, vec4(1.0f))), expected, 1);
    stem.isRoot = true;
    EXPECT_EQ(coreRed(draw(stem, vec4(1.0f))), 255);
}

TEST_F(TreeBranchDrawingTest, NothingIsDrawnOffScreenOrInATransparentColour) {
    const Branch& stem = straightStem(-300.0f, 300.0f);
    EXPECT_TRUE(draw(stem, vec4(1.0f, 1.0f, 1.0f, 0.0f)).empty());
    world.lookAt(vec2(5000.0f, -100.0f), 1.0f);
    EXPECT_TRUE(draw(stem, vec4(1.0f)).empty());
}

} // namespace
} // namespace Process::testing
