// The eraser over a tree lights up what it would take: the branch under the pointer with everything
// on it, or the whole tree over the stem. Pictures in a real window, kept for a look when
// WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/CameraInput.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

// A maple stem 300 tall with a long branch to the east and a twig on it, drawn wide enough to see.
Tree& PlantHandMadeTree(TreeDrawTestWorld& world) {
    Tree& tree = world.plant(T::Maple, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -150.0f), vec2(0.0f, -300.0f)});
    tree.stem().widthToLength = 0.08f;
    Branch& east = TreeTestWorld::AddBranch(
        tree, tree.treeBranches, 0, {vec2(0.0f, -120.0f), vec2(120.0f, -170.0f), vec2(240.0f, -200.0f)});
    east.parentOffset = 120.0f;
    east.widthToLength = 0.06f;
    Branch& twig =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 1, {vec2(120.0f, -170.0f), vec2(150.0f, -260.0f)});
    twig.parentOffset = 130.0f;
    twig.widthToLength = 0.08f;
    // Bare wood in full sun, so its colour (and the highlight's) shows.
    for (Branch& branch : tree.treeBranches.entities()) {
        branch.leaves.clear();
        for (BranchSegmentData& segment : branch.perSegmentData)
            segment.sunshine = segment.smoothSunshine = vec2(1.0f);
    }
    return tree;
}

TEST(TreeHoverScreenshot, TheEraserLightsUpTheBranchItWouldTake) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TreeDrawTestWorld world;
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    PlantHandMadeTree(world);
    TreeGameRenderer renderer;
    Arm(state, T::Eraser);

    struct Shot {
        const char* name;
        vec2 pointer;
    };
    const Shot shots[] = {{"hover_nothing.png", vec2(-300.0f, -400.0f)},
                          {"hover_branch.png", vec2(200.0f, -185.0f)},
                          {"hover_stem.png", vec2(8.0f, -60.0f)}};
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(2 * static_cast<int>(std::size(shots)), [&](int frame) {
        const Shot& shot = shots[frame / 2];
        state.viewSize = vec2(1280.0f, 800.0f);
        world.lookAt(vec2(100.0f, -150.0f), 2.0f);
        ResetHighlight(state);
        ClickSound sound = ClickSound::None;
        HitTestWorld(shot.pointer, state, true, sound);
        renderer.render(state);
        if (frame % 2 == 1) window.shoot(shot.name);
    }));

    const Testing::Picture& nothing = window.picture("hover_nothing.png");
    const Testing::Picture& branch = window.picture("hover_branch.png");
    const Testing::Picture& stem = window.picture("hover_stem.png");
    ASSERT_FALSE(nothing.empty());
    EXPECT_GT(Testing::ChangedShare(nothing, branch), 0.002) << "the branch lights up";
    EXPECT_GT(Testing::BrightPixels(branch, 150), Testing::BrightPixels(nothing, 150));
    EXPECT_GT(Testing::ChangedShare(nothing, stem), Testing::ChangedShare(nothing, branch))
        << "the stem lights up the whole tree";
}

} // namespace
} // namespace Process::testing
