/*
 * Checks the key queries by writing key state into ImGui's input for a headless frame and asking
 * afterwards what is held, pressed, repeated or released. The answers depend on the frames before,
 * so the order of the frames within a test matters.
 */
#include "view/Keys.h"

#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::HeadlessGui;

// Builds the input callback for one frame. Key and state are captured by value, and the key's
// numeric value serves directly as the index into KeysDown.
auto SetKey(Key key, bool down) {
    return [=](ImGuiIO& io) { io.KeysDown[static_cast<int>(key)] = down; };
}

TEST(Keys, PressCountsInItsFirstFrameOnlyUnlessRepeatIsAsked) {
    HeadlessGui gui;
    gui.NextFrame(SetKey(Key::Escape, true));
    EXPECT_TRUE(KeyHeld(Key::Escape));
    EXPECT_TRUE(KeyPressed(Key::Escape));
    EXPECT_TRUE(KeyPressedOrRepeated(Key::Escape));
    EXPECT_FALSE(KeyPressed(Key::Enter));

    // No input is given, so the key stays down from the frame before: still held, no longer newly
    // pressed.
    gui.NextFrame();
    EXPECT_TRUE(KeyHeld(Key::Escape));
    EXPECT_FALSE(KeyPressed(Key::Escape));
    EXPECT_FALSE(KeyPressedOrRepeated(Key::Escape)) << "within the repeat delay";

    // The second argument is the frame's duration; one long frame carries the hold past the delay.
    gui.NextFrame(nullptr, ImGui::GetIO().KeyRepeatDelay + 0.01f);
    EXPECT_FALSE(KeyPressed(Key::Escape));
    EXPECT_TRUE(KeyPressedOrRepeated(Key::Escape)) << "held past the repeat delay";

    gui.NextFrame(SetKey(Key::Escape, false));
    EXPECT_FALSE(KeyHeld(Key::Escape));
    EXPECT_TRUE(KeyReleased(Key::Escape));
}

TEST(Keys, DigitLetterAndArrowKeysAreTheBackEndsCodes) {
    HeadlessGui gui;
    // The GLFW back end writes key state at GLFW's codes: '1' is 49, 'W' is 87, the left arrow 263.
    gui.NextFrame([](ImGuiIO& io) {
        io.KeysDown[49] = true;
        io.KeysDown[87] = true;
        io.KeysDown[263] = true;
    });
    EXPECT_TRUE(KeyPressed(DigitKey(1)));
    EXPECT_FALSE(KeyHeld(DigitKey(2)));
    EXPECT_TRUE(KeyHeld(Key::W));
    EXPECT_TRUE(KeyHeld(Key::Left));
    EXPECT_FALSE(KeyHeld(Key::Right));
}

TEST(Keys, ModifiersFollowTheBackEndsFlags) {
    HeadlessGui gui;
    // Modifiers are read from ImGui's own flags, so no entry of KeysDown is set here.
    gui.NextFrame([](ImGuiIO& io) {
        io.KeyShift = true;
        io.KeySuper = true;
    });
    EXPECT_TRUE(ShiftHeld());
    EXPECT_TRUE(SuperHeld());
    EXPECT_FALSE(CtrlHeld());
    EXPECT_FALSE(AltHeld());
}

} // namespace
} // namespace Process
