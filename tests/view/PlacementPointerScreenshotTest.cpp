// The placement pointer: with a kind or a tool armed, a dot marks where a press would act, and the
// ground tools add an arrow up or down beside it. Pictures in a real window, kept for a look when
// WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/terrain/PlacingWorld.h"
#include "view/CameraInput.h"
#include "view/TreeGameRenderer.h"
#include "view/WorldReadouts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

// White pixels (all channels at least 230) in the screen rectangle.
int WhitePixels(const Testing::Picture& picture, vec2 from, vec2 to) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(from.y)); y < std::min(picture.height, static_cast<int>(to.y)); ++y)
        for (int x = std::max(0, static_cast<int>(from.x)); x < std::min(picture.width, static_cast<int>(to.x));
             ++x) {
            const unsigned char* p = picture.at(x, y);
            if (p[0] >= 230 && p[1] >= 230 && p[2] >= 230) ++count;
        }
    return count;
}

TEST(PlacementPointerScreenshot, TheArmedKindShowsWhereItWouldActAndTheGroundToolsWhichWay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TestWorld world;
    TreeGameState& state = world.game();
    state.showMainMenu = false;
    state.inputDisabled = false;
    world.setView();
    world.useTextTable();
    // A flat ground with key frames every 200 from −2000.
    world.setProfile(-2000.0f, std::vector<float>(21, 0.0f));
    world.normalSoil();
    TreeGameRenderer renderer;

    struct Shot {
        const char* name;
        EntityType armed; // None: nothing armed
        vec2 pointer;
    };
    // Just above the ground, 10 world units west of a key frame.
    const vec2 nearGround(-10.0f, -8.0f);
    const Shot shots[] = {{"pointer_nothing.png", T::None, nearGround},
                          {"pointer_birch.png", T::Birch, nearGround},
                          {"pointer_raise.png", T::RaiseGround, nearGround},
                          {"pointer_lower.png", T::LowerGround, nearGround}};
    vec2 marked[std::size(shots)];
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.run(2 * static_cast<int>(std::size(shots)), [&](int frame) {
        const size_t index = static_cast<size_t>(frame / 2);
        const Shot& shot = shots[index];
        state.viewSize = vec2(1280.0f, 800.0f);
        world.lookAt(vec2(0.0f, -100.0f), 2.0f);
        state.world.selectedSpeciesIndex = -1;
        state.world.selectedToolIndex = -1;
        if (shot.armed != T::None) Arm(state, shot.armed);
        ResetHighlight(state);
        ClickSound sound = ClickSound::None;
        HitTestWorld(shot.pointer, state, true, sound);
        marked[index] = state.placementTarget.found ? state.worldToScreen(state.placementTarget.point) : vec2(-1.0f);
        renderer.render(state);
        if (frame % 2 == 1) window.shoot(shot.name);
    }));

    const Testing::Picture& nothing = window.picture("pointer_nothing.png");
    const Testing::Picture& birch = window.picture("pointer_birch.png");
    const Testing::Picture& raise = window.picture("pointer_raise.png");
    const Testing::Picture& lower = window.picture("pointer_lower.png");
    ASSERT_FALSE(nothing.empty());
    EXPECT_EQ(marked[0], vec2(-1.0f)) << "nothing armed, no pointer";

    // The birch's pointer sits on the ground line under the press.
    const vec2 dot = marked[1];
    EXPECT_NEAR(dot.x, state.worldToScreen(vec2(-10.0f, 0.0f)).x, 1.0f);
    EXPECT_NEAR(dot.y, state.worldToScreen(vec2(-10.0f, 0.0f)).y, 1.0f);
    const vec2 r(4.0f);
    EXPECT_GT(WhitePixels(birch, dot - r, dot + r), WhitePixels(nothing, dot - r, dot + r) + 8)
        << "a white dot at the pointer";

    // The ground tools mark the key frame they would move, with an arrow above (raise) or below (lower).
    const vec2 key = state.worldToScreen(vec2(0.0f, 0.0f));
    EXPECT_NEAR(marked[2].x, key.x, 1.0f);
    EXPECT_NEAR(marked[3].x, key.x, 1.0f);
    const vec2 above0(key.x - 12.0f, key.y - 52.0f), above1(key.x + 12.0f, key.y - 19.0f);
    const vec2 below0(key.x - 12.0f, key.y + 19.0f), below1(key.x + 12.0f, key.y + 52.0f);
    EXPECT_GT(WhitePixels(raise, above0, above1), WhitePixels(lower, above0, above1) + 80) << "raising points up";
    EXPECT_GT(WhitePixels(lower, below0, below1), WhitePixels(raise, below0, below1) + 80)
        << "lowering points down";
}

TEST(PlacementPointer, IsDarkOnABirchBranchAndWhiteElsewhere) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.hoveredType = T::Birch;
    state.placementTarget.onBranch = true;
    EXPECT_EQ(PlacementPointerColor(state), 0xFF3C3C3Cu) << "over the white bark";
    state.placementTarget.onBranch = false;
    EXPECT_EQ(PlacementPointerColor(state), 0xFFFFFFFFu) << "a birch root";
    state.hoveredType = T::MountainBirch;
    state.placementTarget.onBranch = true;
    EXPECT_EQ(PlacementPointerColor(state), 0xFF3C3C3Cu);
    state.hoveredType = T::Oak;
    EXPECT_EQ(PlacementPointerColor(state), 0xFFFFFFFFu);
}

} // namespace
} // namespace Process::testing
