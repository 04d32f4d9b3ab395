/*
 * Checks the arithmetic between world and screen coordinates, and the visibility, world span and
 * colour packing rules beside it. The mapping tests build a bare state holding only a view size, a
 * camera centre and a scale, then compare results with values that can be worked out by hand. The
 * edge rules differ on purpose between the tests: a rectangle that merely touches the display edge
 * is off screen, while a point on the border is on screen and a position at the end of the
 * unlocked span is inside.
 */
#include "TreeGameState.h"
#include "view/RendererLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Process {
namespace {

// A state whose view is 1920 × 1080 pixels; no world needs to be set up for the mapping.
std::unique_ptr<TreeGameState> ViewState(vec2 cameraCenter, float cameraScale) {
    auto state = std::make_unique<TreeGameState>();
    state->viewSize = vec2(1920.0f, 1080.0f);
    state->world.cameraCenter = cameraCenter;
    state->world.cameraScale = cameraScale;
    return state;
}

TEST(ViewMappingTest, WorldToScreenAndBackIsTheIdentity) {
    // The scales are powers of two, so multiplying or dividing by them is exact in floats and the
    // rounding comes from adding and subtracting the offsets.
    const struct {
        vec2 center;
        float scale;
    } cameras[] = {{{0.0f, 0.0f}, 2.0f},
                   {{-3500.5f, 812.25f}, 0.0625f},
                   {{12000.0f, -40.0f}, 16.0f},
                   {{7.0f, 7.0f}, 1.0f}};
    const vec2 points[] = {{0.0f, 0.0f},   {10.0f, -5.0f},  {-1234.5f, 987.0f}, {50000.0f, -20000.0f},
                           {0.001f, 3.0f}, {-800.0f, 0.0f}, {1600.0f, 450.25f}};
    for (const auto& camera : cameras) {
        auto state = ViewState(camera.center, camera.scale);
        for (const vec2& p : points) {
            const vec2 back = state->screenToWorld(state->worldToScreen(p));
            // Float rounding grows with the size of the numbers, so the tolerance does too: for
            // the point (50000, -20000) under the camera at x 12000 it is about 0.083, near the
            // origin about 0.001.
            const float tolerance =
                1e-6f * (std::abs(p.x) + std::abs(p.y) + std::abs(camera.center.x) + 1.0f) + 1e-3f;
            EXPECT_NEAR(back.x, p.x, tolerance);
            EXPECT_NEAR(back.y, p.y, tolerance);
            // The same numbers now serve as pixels for the opposite round trip, which may be off
            // by a hundredth of a pixel.
            const vec2 s = state->worldToScreen(state->screenToWorld(p));
            EXPECT_NEAR(s.x, p.x, 1e-2f);
            EXPECT_NEAR(s.y, p.y, 1e-2f);
        }
    }
    // A worked example: the centre shows at the middle of the display, y grows downward.
    auto state = ViewState(vec2(0.0f, 0.0f), 2.0f);
    // x is (10 - 0) * 2 + 960 = 980 and y is (-5 - 0) * 2 + 540 = 530.
    EXPECT_EQ(state->worldToScreen(vec2(10.0f, -5.0f)), vec2(980.0f, 530.0f));
    EXPECT_EQ(state->screenToWorld(vec2(980.0f, 530.0f)), vec2(10.0f, -5.0f));
}

TEST(ViewMappingTest, RectanglesTouchingTheDisplayEdgeAreOffScreen) {
    auto state = ViewState(vec2(0.0f, 0.0f), 1.0f); // the visible world is [-960, 960] × [-540, 540]
    EXPECT_TRUE(state->isRectOnScreen(vec2(-10.0f, -10.0f), vec2(10.0f, 10.0f)));
    EXPECT_FALSE(state->isRectOnScreen(vec2(-1000.0f, 0.0f), vec2(-960.0f, 10.0f)))
        << "right edge at screen x 0";
    // One unit further east the right edge lands at screen x 1, which is enough to count.
    EXPECT_TRUE(state->isRectOnScreen(vec2(-1000.0f, 0.0f), vec2(-959.0f, 10.0f)));
    EXPECT_FALSE(state->isRectOnScreen(vec2(960.0f, 0.0f), vec2(1000.0f, 10.0f)))
        << "left edge at screen x 1920";
    EXPECT_FALSE(state->isRectOnScreen(vec2(0.0f, 540.0f), vec2(10.0f, 600.0f)));
    EXPECT_FALSE(state->isRectOnScreen(vec2(0.0f, -600.0f), vec2(10.0f, -540.0f)));

    // A margin grows the rectangle; margin 0 is the plain test.
    const vec2 lo(970.0f, 0.0f), hi(1000.0f, 10.0f);
    EXPECT_EQ(state->isBoxOnScreen(lo, hi, 0.0f), state->isRectOnScreen(lo, hi));
    EXPECT_FALSE(state->isBoxOnScreen(lo, hi, 10.0f));
    EXPECT_TRUE(state->isBoxOnScreen(lo, hi, 10.5f));
}

TEST(ViewMappingTest, PointsOnTheBorderOfTheViewAreOnScreen) {
    // At scale 2 the view spans 960 by 540 world units, so it reaches 480 to each side of x 100
    // and 270 to each side of y 50.
    auto state = ViewState(vec2(100.0f, 50.0f), 2.0f); // visible [-380, 580] × [-220, 320]
    EXPECT_TRUE(state->anyPointOnScreen({vec2(-380.0f, -220.0f)}));
    EXPECT_TRUE(state->anyPointOnScreen({vec2(5000.0f, 0.0f), vec2(580.0f, 320.0f)}));
    // Each point is inside on one axis and half a unit outside on the other; a point counts only
    // when both of its axes are inside.
    EXPECT_FALSE(state->anyPointOnScreen({vec2(-380.5f, 0.0f), vec2(0.0f, 320.5f)}));
    EXPECT_FALSE(state->anyPointOnScreen({}));
}

TEST(ViewMappingTest, TheUnlockedWorldSpanBoundsXAndTheCamera) {
    auto state = ViewState(vec2(-2000.0f, 33.0f), 1.0f);
    // One chunk west and two east at 800 each make a span from -800 to 1600, with both ends
    // included.
    state->world.unlockedChunksWest = 1;
    state->world.unlockedChunksEast = 2;
    state->parameters.game.chunkWidth = 800.0f;
    EXPECT_TRUE(state->isInsideWorldX(-800.0f));
    EXPECT_TRUE(state->isInsideWorldX(1600.0f));
    EXPECT_FALSE(state->isInsideWorldX(1600.01f));
    EXPECT_FALSE(state->isInsideWorldX(-800.01f));
    // Only x is clamped; the camera's y of 33 passes through unchanged.
    EXPECT_EQ(state->clampToWorldX(), vec2(-800.0f, 33.0f));
    state->world.cameraCenter.x = 5000.0f;
    EXPECT_EQ(state->clampToWorldX(), vec2(1600.0f, 33.0f));
    state->world.cameraCenter.x = 100.0f;
    EXPECT_EQ(state->clampToWorldX(), vec2(100.0f, 33.0f));

    // An empty span (east end west of the west end) puts the camera at the east end.
    state->world.unlockedChunksWest = -3;
    EXPECT_EQ(state->clampToWorldX().x, 1600.0f);
}

// Colours computed from damaged values may hold NaN; packing one must not reach an integer cast.
TEST(ViewMappingTest, ColourPackingClampsChannelsAndPacksNaNAsZero) {
    // Red sits in the lowest byte and alpha in the highest.
    EXPECT_EQ(PackColor(vec4(1.0f, 0.0f, 0.0f, 1.0f)), 0xFF0000FFu);
    // 2 is cut to 255, -1 to 0, and 0.5 gives 127.5, which rounds up to 128, or 0x80 in the blue
    // byte.
    EXPECT_EQ(PackColor(vec4(2.0f, -1.0f, 0.5f, 1.0f)), 0xFF8000FFu);
    // NaN compares false with everything, so a clamp built on comparisons can let it through. Here
    // each NaN channel becomes 0, alpha included, and only green keeps its 255.
    EXPECT_EQ(PackColor(vec4(NAN, 1.0f, NAN, NAN)), 0x0000FF00u);
}

} // namespace
} // namespace Process
