/*
 * Checks the camera's arithmetic by writing input values into the fixture's state, calling one
 * camera function on it and reading back centre, scale, velocity or distance. Where the scale
 * matters, the raw scale is written first and RefreshCameraScale then derives cameraScale from it.
 * GoogleTest builds a new fixture per test, but cases looped over inside one test share a state,
 * so a case has to reset the fields it depends on.
 */
#include "view/Camera.h"

#include "view/ScreenMapping.h"
#include "view/ViewTestWorld.h"

#include <cmath>

namespace Process {
namespace {

using CameraTest = testing::ViewTestWorld;

TEST_F(CameraTest, WheelZoomKeepsTheWorldPointUnderThePointer) {
    struct Case {
        vec2 pointer;
        float wheel;
        float uiScale;
    };
    const Case cases[] = {
        {{100.0f, 50.0f}, 1.0f, 1.0f}, {{1200.0f, 700.0f}, -1.0f, 1.0f}, {{640.0f, 400.0f}, 3.0f, 1.0f},
        {{10.0f, 790.0f}, 0.2f, 1.5f}, {{900.0f, 100.0f}, -0.2f, 2.0f},
    };
    for (const Case& c : cases) {
        state.uiScale = c.uiScale;
        state.world.cameraCenter = vec2(321.0f, -45.0f);
        state.world.rawCameraScale = 1.3f;
        // cameraScale is derived as rawCameraScale times uiScale, so it is refreshed after both
        // are written and before a point is mapped.
        RefreshCameraScale(state);
        const vec2 anchor = ScreenToWorld(state, c.pointer);
        const float before = state.world.rawCameraScale;
        ZoomCameraAround(state, anchor, c.wheel);
        // A step multiplies the raw scale by 1 + 0.1 * wheel: 1.3 becomes 1.43 for +1, 1.17 for -1
        // and 1.69 for +3.
        EXPECT_NEAR(state.world.rawCameraScale, before * (1.0f + 0.1f * c.wheel), 1e-5f);
        EXPECT_NEAR(state.world.cameraScale, state.world.rawCameraScale * c.uiScale, 1e-5f);
        const vec2 after = WorldToScreen(state, anchor);
        EXPECT_NEAR(after.x, c.pointer.x, 1e-2f) << "wheel " << c.wheel;
        EXPECT_NEAR(after.y, c.pointer.y, 1e-2f) << "wheel " << c.wheel;
    }
}

TEST_F(CameraTest, ZoomStopsAtTheRangeOfTheInterfaceScaleSetting) {
    for (float setting : {1.0f, 2.0f, 0.5f}) {
        state.settings.uiScale = setting;
        // The upper limit is 16 / setting, so a setting of 2 stops at 8. From 15.5 / setting the
        // first step would give 17.05 / setting, which is cut to the limit.
        state.world.rawCameraScale = 15.5f / setting;
        for (int i = 0; i < 5; ++i)
            ZoomCameraAround(state, vec2(0.0f), 1.0f);
        EXPECT_FLOAT_EQ(state.world.rawCameraScale, 16.0f / setting);
        // Once the scale is held at its limit the centre must hold too, even with the anchor far
        // from it, or further wheel steps would creep the view sideways.
        const vec2 center = state.world.cameraCenter;
        ZoomCameraAround(state, vec2(500.0f, 300.0f), 1.0f);
        EXPECT_FLOAT_EQ(state.world.rawCameraScale, 16.0f / setting) << "further steps change nothing";
        EXPECT_NEAR(state.world.cameraCenter.x, center.x, 1e-3f);

        // A step out multiplies by 0.9 and the range spans a factor of 256, about 53 steps, so 200
        // reach the lower limit.
        for (int i = 0; i < 200; ++i)
            ZoomCameraAround(state, vec2(0.0f), -1.0f);
        EXPECT_FLOAT_EQ(state.world.rawCameraScale, 1.0f / (16.0f * setting));
    }
}

TEST_F(CameraTest, KeyboardPanCoversTenHundredEightyInterfacePixelsASecond) {
    struct Case {
        float frameRate, uiScaleTotal, setting, rawScale;
        bool fast;
        float expected;
    };
    // The distance is 1080 / frameRate, tripled when fast, divided by rawScale * setting. In the
    // last row 1080 / 120 = 9, times 3 is 27, over 0.5 is 54; the total scale of 1.5 drops out.
    const Case cases[] = {
        {60.0f, 1.0f, 1.0f, 1.0f, false, 18.0f}, {60.0f, 1.0f, 1.0f, 1.0f, true, 54.0f},
        {30.0f, 1.0f, 1.0f, 1.0f, false, 36.0f}, {60.0f, 1.0f, 1.0f, 2.0f, false, 9.0f},
        {60.0f, 2.0f, 2.0f, 1.0f, false, 9.0f},  {120.0f, 1.5f, 1.0f, 0.5f, true, 54.0f},
    };
    for (const Case& c : cases) {
        state.frameRate = c.frameRate;
        state.uiScale = c.uiScaleTotal;
        state.settings.uiScale = c.setting;
        state.world.rawCameraScale = c.rawScale;
        RefreshCameraScale(state);
        EXPECT_NEAR(KeyboardPanDistance(state, c.fast), c.expected, 1e-4f);
    }
    state.frameRate = 0.0f;
    EXPECT_TRUE(std::isfinite(KeyboardPanDistance(state, false))) << "an unmeasured frame rate pans as at 60";
}

TEST_F(CameraTest, DragCoversHalfTheWayAndTheGlideDecaysPerSixtiethOfASecond) {
    state.world.cameraCenter = vec2(0.0f);
    state.cameraCenterAtPress = vec2(0.0f);
    state.pressPosition = vec2(600.0f, 400.0f);
    state.pointerDelta = vec2(40.0f, 0.0f);
    state.world.rawCameraScale = 2.0f;
    RefreshCameraScale(state);
    DragCamera(state, vec2(640.0f, 400.0f)); // the pointer moved 40 px right: the world follows it
    // 40 px at scale 2 are 20 world units, so the centre heads for -20. A call covers half of what
    // remains: first to -10, then to -15.
    EXPECT_NEAR(state.world.cameraCenter.x, -10.0f, 1e-4f);
    EXPECT_NEAR(state.dragVelocity.x, 20.0f, 1e-4f);
    DragCamera(state, vec2(640.0f, 400.0f));
    EXPECT_NEAR(state.world.cameraCenter.x, -15.0f, 1e-4f);

    state.dragVelocity = vec2(10.0f, 0.0f);
    const vec2 start = state.world.cameraCenter;
    GlideCamera(state, 1.0f / 60.0f);
    // Velocity keeps 0.935 of itself per sixtieth of a second, and the centre then moves by the
    // decayed value, against its sign.
    EXPECT_NEAR(state.dragVelocity.x, 9.35f, 1e-4f);
    EXPECT_NEAR(state.world.cameraCenter.x, start.x - 9.35f / 2.0f, 1e-4f);

    state.dragVelocity = vec2(10.0f, 0.0f);
    // Two half steps each apply the square root of 0.935, about 0.967, so together they match one
    // full step.
    GlideCamera(state, 1.0f / 120.0f);
    GlideCamera(state, 1.0f / 120.0f);
    EXPECT_NEAR(state.dragVelocity.x, 9.35f, 1e-3f) << "the same decay at any frame rate";
}

TEST_F(CameraTest, CameraStaysWithinOneChunkBeyondTheUnlockedWorldAndNearTheGround) {
    setProfile(-3000.0f, std::vector<float>(31, 0.0f));
    ground().path.editKeyFrames()[10].value.y = 500.0f;
    ground().path.rebuild();
    state.world.unlockedChunksWest = 1;
    state.world.unlockedChunksEast = 2;
    const float chunk = state.parameters.game.chunkWidth;

    // The centre may go one chunk past the unlocked land: 1 west and 2 east allow x from -2 to 3
    // chunks. The return value names the end that held it, or 0.
    state.world.cameraCenter = vec2(-1e6f, -1e6f);
    EXPECT_EQ(ClampCamera(state, ground().path), -1) << "held at the western end";
    EXPECT_FLOAT_EQ(state.world.cameraCenter.x, -2.0f * chunk);
    EXPECT_NEAR(state.world.cameraCenter.y, ground().path.getBoundsMin().y - 3000.0f, 1e-3f);

    state.world.cameraCenter = vec2(1e6f, 1e6f);
    EXPECT_EQ(ClampCamera(state, ground().path), 1) << "held at the eastern end";
    EXPECT_FLOAT_EQ(state.world.cameraCenter.x, 3.0f * chunk);
    EXPECT_NEAR(state.world.cameraCenter.y, ground().path.getBoundsMax().y + 3000.0f, 1e-3f);

    state.world.cameraCenter = vec2(123.0f, 45.0f);
    EXPECT_EQ(ClampCamera(state, ground().path), 0);
    EXPECT_EQ(state.world.cameraCenter, vec2(123.0f, 45.0f));

    Path empty;
    state.world.cameraCenter = vec2(1e6f, 1e6f);
    EXPECT_EQ(ClampCamera(state, empty), 0);
    EXPECT_EQ(state.world.cameraCenter, vec2(1e6f, 1e6f)) << "no profile yet: no bounds";
}

} // namespace
} // namespace Process
