/*
 * Drives the world view's keyboard and mouse handling one frame at a time and checks the camera,
 * zoom, clock, selection and panel state that results. A test writes raw input into ImGui's IO
 * through a small function, the fixture's frame helper runs one input pass, and the test then
 * reads the shared game state. Keys and buttons stay down from frame to frame until a later
 * function clears them, so presses, holds and releases are spelled out as separate frames.
 */
#include "view/CameraInput.h"

#include "view/Keys.h"
#include "view/ScreenMapping.h"
#include "view/ViewTestWorld.h"
#include "view/WorldInputPass.h"
#include "widgets/HeadlessGui.h"

#include <cmath>

namespace Process {
namespace {

// The world view's host window covering the display, as the runner gives it, on a GUI context
// without a window system. Each Frame() feeds input, then runs one input pass inside the window.
class CameraInputTest : public testing::ViewTestWorld {
  protected:
    // As a fixture member it is built before SetUp runs, which already writes to ImGui::GetIO().
    // GoogleTest makes a new fixture for every test, so keys left down in one test do not reach
    // the next.
    testing::HeadlessGui gui;

    void SetUp() override {
        testing::ViewTestWorld::SetUp();
        setFlatProfile(41);
        ImGui::GetIO().MousePos = ImVec2(640.0f, 400.0f);
        Frame(); // the window exists from here on, so it can be hovered and focused
    }

    // Without an input function the IO keeps what earlier frames set, so a bare Frame() means "one
    // more frame with the same keys held". The default step is one sixtieth of a second.
    ClickSound Frame(const std::function<void(ImGuiIO&)>& input = nullptr, float frameTime = 1.0f / 60.0f) {
        return testing::WorldInputPass(gui, state, input, frameTime);
    }

    // Captures by value because the function runs later, inside Frame(), when the parameters of
    // this call are gone. Modifier flags such as KeyCtrl are not touched here; tests that need
    // them set them by hand.
    static std::function<void(ImGuiIO&)> Keys(std::vector<Key> keys, bool down = true) {
        return [=](ImGuiIO& io) {
            for (Key key : keys)
                io.KeysDown[static_cast<int>(key)] = down;
        };
    }
};

TEST_F(CameraInputTest, HeldKeysPanAtTheKeyboardSpeedAndShiftTriplesIt) {
    // The distance of one unshifted frame. The expectations below are multiples of it: d after the
    // first frame, 2d after the second.
    const float d = KeyboardPanDistance(state, false);
    Frame(Keys({Key::D}));
    EXPECT_NEAR(state.world.cameraCenter.x, d, 1e-3f);
    Frame();
    EXPECT_NEAR(state.world.cameraCenter.x, 2.0f * d, 1e-3f);
    // D is released in the same frame that Shift and Down go down, so x must stay at 2d while y
    // gains a single tripled step, 3d.
    Frame([](ImGuiIO& io) {
        io.KeysDown[static_cast<int>(Key::D)] = false;
        io.KeysDown[static_cast<int>(Key::LeftShift)] = true;
        io.KeyShift = true;
        io.KeysDown[static_cast<int>(Key::Down)] = true;
    });
    EXPECT_NEAR(state.world.cameraCenter.x, 2.0f * d, 1e-3f);
    EXPECT_NEAR(state.world.cameraCenter.y, 3.0f * d, 1e-3f);
    EXPECT_TRUE(state.settings.hasMovedCamera);

    Frame([](ImGuiIO& io) {
        io.KeysDown[static_cast<int>(Key::LeftShift)] = false;
        io.KeyShift = false;
        io.KeysDown[static_cast<int>(Key::Down)] = false;
        // The pair mixes a letter with an arrow, so the two sets of pan keys must cancel each
        // other as well.
        io.KeysDown[static_cast<int>(Key::A)] = true;
        io.KeysDown[static_cast<int>(Key::Right)] = true;
    });
    EXPECT_NEAR(state.world.cameraCenter.x, 2.0f * d, 1e-3f) << "opposite keys cancel";

    Frame([](ImGuiIO& io) {
        io.KeysDown[static_cast<int>(Key::A)] = false;
        io.KeysDown[static_cast<int>(Key::Right)] = false;
        io.KeysDown[static_cast<int>(Key::S)] = true;
        io.KeysDown[static_cast<int>(Key::LeftSuper)] = true;
        io.KeySuper = true;
    });
    EXPECT_NEAR(state.world.cameraCenter.y, 3.0f * d, 1e-3f) << "Super+S is not a pan";
}

TEST_F(CameraInputTest, AKeyHeldWithCtrlAltOrSuperIsAShortcutNotACameraMove) {
    // Q and E are zoom keys, which is why the loop compares the scale as well as the centre.
    const struct {
        Key key;
        Key modifier;
    } cases[] = {{Key::S, Key::LeftCtrl}, {Key::S, Key::RightCtrl}, {Key::X, Key::LeftAlt},
                 {Key::A, Key::LeftAlt},  {Key::W, Key::LeftSuper}, {Key::Down, Key::LeftCtrl},
                 {Key::Q, Key::LeftCtrl}, {Key::E, Key::RightAlt}};
    for (const auto& c : cases) {
        const vec2 centre = state.world.cameraCenter;
        const float scale = state.world.rawCameraScale;
        const auto hold = [&](bool down) {
            return [=](ImGuiIO& io) {
                io.KeysDown[static_cast<int>(c.key)] = down;
                io.KeysDown[static_cast<int>(c.modifier)] = down;
                io.KeyCtrl = down && (c.modifier == Key::LeftCtrl || c.modifier == Key::RightCtrl);
                io.KeyAlt = down && (c.modifier == Key::LeftAlt || c.modifier == Key::RightAlt);
                io.KeySuper = down && c.modifier == Key::LeftSuper;
            };
        };
        // Two frames, so that neither the press itself nor the key being held afterwards moves the
        // view.
        Frame(hold(true));
        Frame();
        EXPECT_EQ(state.world.cameraCenter, centre)
            << static_cast<int>(c.key) << " with " << static_cast<int>(c.modifier);
        EXPECT_EQ(state.world.rawCameraScale, scale) << static_cast<int>(c.key);
        // Both keys go up before the next case; a key left down without its modifier would pan or
        // zoom there.
        Frame(hold(false));
    }
    // The same key alone still moves the view.
    Frame(Keys({Key::S}));
    // Shows that the unchanged positions above came from the modifiers and not from keys that do
    // nothing.
    EXPECT_GT(state.world.cameraCenter.y, 0.0f);
}

TEST_F(CameraInputTest, DigitKeysSetTheGameSpeedAndResume) {
    // The last row holds three digits at once and expects 1, the speed Digit1 gives alone, so the
    // lowest digit wins.
    const struct {
        std::vector<Key> keys;
        float speed;
    } cases[] = {{{Key::Digit2}, 3.0f},
                 {{Key::Digit3}, 9.0f},
                 {{Key::Digit4}, 18.0f},
                 {{Key::Digit1}, 1.0f},
                 {{Key::Digit4, Key::Digit3, Key::Digit1}, 1.0f}};
    for (const auto& c : cases) {
        // Stopped anew for every row, so the digit itself has to start the clock.
        state.running = false;
        Frame(Keys(c.keys));
        EXPECT_FLOAT_EQ(state.speed, c.speed);
        EXPECT_TRUE(state.running);
        Frame(Keys(c.keys, false));
    }
}

TEST_F(CameraInputTest, SpaceStopsAndRestartsTheClockOncePerPressUnlessInputIsHeld) {
    ASSERT_TRUE(state.running);
    const float speed = state.speed;
    Frame(Keys({Key::Space}));
    EXPECT_FALSE(state.running);
    Frame(Keys({Key::Space}));
    EXPECT_FALSE(state.running) << "held down it does not toggle again";
    // The toggle answers to the key going down, so a release must come between two presses.
    Frame(Keys({Key::Space}, false));
    Frame(Keys({Key::Space}));
    EXPECT_TRUE(state.running);
    EXPECT_FLOAT_EQ(state.speed, speed) << "the speed chosen before stays";
    Frame(Keys({Key::Space}, false));

    // A digit starts the clock again at its speed, as the speed buttons do.
    Frame(Keys({Key::Space}));
    Frame(Keys({Key::Space}, false));
    ASSERT_FALSE(state.running);
    Frame(Keys({Key::Digit2}));
    EXPECT_TRUE(state.running);
    Frame(Keys({Key::Digit2}, false));

    // The menu or a victory holds the game paused: Space does not start it under them.
    state.inputDisabled = true;
    state.running = false;
    Frame(Keys({Key::Space}));
    EXPECT_FALSE(state.running);
    Frame(Keys({Key::Space}, false));
    state.inputDisabled = false;
}

TEST_F(CameraInputTest, QAndEZoomLikeTheWheelAroundThePointer) {
    const vec2 anchor = ScreenToWorld(state, vec2(640.0f, 400.0f));
    Frame(Keys({Key::Q, Key::E}));
    EXPECT_NEAR(state.world.rawCameraScale, 1.02f, 1e-5f) << "E wins";
    EXPECT_TRUE(state.settings.hasZoomedCamera);
    // The zoom keys are released and the pointer moved one frame before the wheel turns, so the
    // world point read next belongs to a settled view.
    Frame([](ImGuiIO& io) {
        io.KeysDown[static_cast<int>(Key::Q)] = false;
        io.KeysDown[static_cast<int>(Key::E)] = false;
        io.MousePos = ImVec2(200.0f, 100.0f);
    });
    const vec2 pointerWorld = ScreenToWorld(state, vec2(200.0f, 100.0f));
    Frame([](ImGuiIO& io) { io.MouseWheel = 2.0f; });
    // Two notches add 0.1 each: 1.02 * 1.2 = 1.224. Compounding 1.1 twice would give about 1.234,
    // outside the tolerance.
    EXPECT_NEAR(state.world.rawCameraScale, 1.02f * 1.2f, 1e-4f);
    // The world point that was under the pointer before the zoom must map back to the same pixel,
    // (200, 100).
    const vec2 after = WorldToScreen(state, pointerWorld);
    EXPECT_NEAR(after.x, 200.0f, 1e-2f);
    EXPECT_NEAR(after.y, 100.0f, 1e-2f);
    (void)anchor;
}

TEST_F(CameraInputTest, DragOnEmptyWorldPansAndGlidesAfterRelease) {
    Frame(); // hover: a press here would pan
    EXPECT_EQ(state.pointerMode, PressMode::Pan);
    Frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    const vec2 pressCamera = state.world.cameraCenter;
    float x = 640.0f;
    // Ten steps of 20 pixels take the pointer from 640 to 440.
    for (int i = 0; i < 10; ++i) {
        x -= 20.0f;
        Frame([x](ImGuiIO& io) { io.MousePos = ImVec2(x, 400.0f); });
    }
    EXPECT_GT(state.world.cameraCenter.x, pressCamera.x + 100.0f)
        << "dragging left shows the world to the right";
    EXPECT_LT(state.world.cameraCenter.x, pressCamera.x + 200.0f);
    // The velocity follows the pointer, not the camera: about -20 for a step of 20 pixels to the
    // left, while the camera itself moves to the right.
    EXPECT_GT(state.dragVelocity.x, -25.0f);
    EXPECT_LT(state.dragVelocity.x, -15.0f);

    Frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
    const float released = state.world.cameraCenter.x;
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_GT(state.world.cameraCenter.x, released + 20.0f) << "the view keeps gliding";
    const float velocity = std::fabs(state.dragVelocity.x);
    Frame();
    // One frame at the default step keeps 93.5 percent of the speed, so a velocity of 10 would
    // become 9.35.
    EXPECT_NEAR(std::fabs(state.dragVelocity.x), velocity * 0.935f, 1e-3f);

    Frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    EXPECT_EQ(state.dragVelocity, vec2(0.0f)) << "a new click stops the glide";
}

TEST_F(CameraInputTest, OnlyThePlayersPanCountsAsHavingMovedTheView) {
    // A level's view starts wherever its ground put it, far from the origin: that is no move of the
    // player's, or the hint that teaches moving the view would never show.
    state.world.cameraCenter = vec2(35.0f, -120.0f);
    for (int i = 0; i < 3; ++i)
        Frame();
    Frame([](ImGuiIO& io) { io.MouseWheel = 1.0f; });
    EXPECT_TRUE(state.settings.hasZoomedCamera);
    EXPECT_FALSE(state.settings.hasMovedCamera) << "a zoom is no move";

    const struct {
        const char* how;
        std::function<void()> pan;
    } cases[] = {
        {"a pan key",
         [this] {
             Frame(Keys({Key::D}));
             Frame(Keys({Key::D}, false));
         }},
        {"a drag",
         [this] {
             Frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
             // The pointer goes from 640 to 520 in six steps, far enough to count as a drag and
             // not as a click.
             for (float x = 620.0f; x > 500.0f; x -= 20.0f)
                 Frame([x](ImGuiIO& io) { io.MousePos = ImVec2(x, 400.0f); });
             Frame([](ImGuiIO& io) { io.MouseDown[0] = false; });
         }},
    };
    for (const auto& c : cases) {
        state.settings.hasMovedCamera = false;
        // The pointer returns to the middle and an idle frame passes, so the assertion can show
        // that the flag stays clear until the case's own pan.
        ImGui::GetIO().MousePos = ImVec2(640.0f, 400.0f);
        Frame();
        ASSERT_FALSE(state.settings.hasMovedCamera) << c.how;
        c.pan();
        EXPECT_TRUE(state.settings.hasMovedCamera) << c.how;
    }
}

TEST_F(CameraInputTest, SmallPressDoesNotPan) {
    Frame();
    Frame([](ImGuiIO& io) { io.MouseDown[0] = true; });
    const vec2 camera = state.world.cameraCenter;
    // A move of 3 pixels across and 1 down, about 3.2 in all.
    Frame([](ImGuiIO& io) { io.MousePos = ImVec2(643.0f, 401.0f); });
    EXPECT_EQ(state.world.cameraCenter, camera) << "within the drag threshold";
}

TEST_F(CameraInputTest, CameraCannotLeaveTheUnlockedChunksByKeyboard) {
    const float chunk = state.parameters.game.chunkWidth;
    state.frameRate = 1.0f; // a huge step per frame
    for (int i = 0; i < 5; ++i)
        Frame(Keys({Key::Left}));
    // The centre must land exactly on the limit, two chunk widths from the origin: a step that
    // overshoots is cut short, not dropped.
    EXPECT_FLOAT_EQ(state.world.cameraCenter.x, -2.0f * chunk);
    // Left has to go up first, or it would cancel Right in the second half.
    Frame(Keys({Key::Left}, false));
    for (int i = 0; i < 5; ++i)
        Frame(Keys({Key::Right}));
    EXPECT_FLOAT_EQ(state.world.cameraCenter.x, 2.0f * chunk);
}

TEST_F(CameraInputTest, EscapeUndoesOneChoiceAtATime) {
    state.world.selectedSpeciesIndex = 0;
    state.world.selectedToolIndex = 0;
    // Press and release together make one full keystroke, so the next call counts as a new press.
    auto escape = [&] {
        Frame(Keys({Key::Escape}));
        Frame(Keys({Key::Escape}, false));
    };
    // The species goes first, then the tool, and the menu opens once neither is left; -1 stands
    // for no selection.
    escape();
    EXPECT_EQ(state.world.selectedSpeciesIndex, -1);
    EXPECT_EQ(state.world.selectedToolIndex, 0);
    escape();
    EXPECT_EQ(state.world.selectedToolIndex, -1);
    EXPECT_EQ(state.ui.openPanel, OpenPanel::None);
    escape();
    EXPECT_EQ(state.ui.openPanel, OpenPanel::Menu);
    EXPECT_TRUE(state.menuJustOpened);
}

TEST_F(CameraInputTest, RightClickDropsTheSelection) {
    state.world.selectedSpeciesIndex = 2;
    state.world.selectedToolIndex = 1;
    // Unlike Escape, one right click clears the species and the tool in the same frame.
    Frame([](ImGuiIO& io) { io.MouseDown[1] = true; });
    EXPECT_EQ(state.world.selectedSpeciesIndex, -1);
    EXPECT_EQ(state.world.selectedToolIndex, -1);
}

TEST_F(CameraInputTest, PointerBelowTheGroundLineIsNoticed) {
    // The flag follows the pointer in both directions: set at y = 600, cleared again at y = 200.
    Frame([](ImGuiIO& io) { io.MousePos = ImVec2(640.0f, 600.0f); });
    EXPECT_TRUE(state.pointerBelowGround);
    Frame([](ImGuiIO& io) { io.MousePos = ImVec2(640.0f, 200.0f); });
    EXPECT_FALSE(state.pointerBelowGround);
}

} // namespace
} // namespace Process
