/*
 * Answers keyboard questions from the GUI library's input state and proves at compile time that
 * the Key values match the GLFW codes indexing that state. Each key query turns its Key into an
 * index and lets the library judge held, pressed or released; the modifier queries read the
 * library's own flags instead. Nothing is stored here, so asking does not use up a press.
 */
#include "view/Keys.h"

#include "base/Assert.h"
#include "widgets/ImGuiCompat.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace Process {

// The values are the back end's key codes; keep them in step with the platform header.
static_assert(static_cast<int>(Key::Space) == GLFW_KEY_SPACE);
static_assert(static_cast<int>(Key::Apostrophe) == GLFW_KEY_APOSTROPHE);
static_assert(static_cast<int>(Key::Comma) == GLFW_KEY_COMMA);
static_assert(static_cast<int>(Key::Minus) == GLFW_KEY_MINUS);
static_assert(static_cast<int>(Key::Period) == GLFW_KEY_PERIOD);
static_assert(static_cast<int>(Key::Slash) == GLFW_KEY_SLASH);
// Only the two ends are checked: the enumerators between them count up by one, and so do GLFW's
// digit codes. The letters and function keys below are covered the same way.
static_assert(static_cast<int>(Key::Digit0) == GLFW_KEY_0 && static_cast<int>(Key::Digit9) == GLFW_KEY_9);
static_assert(static_cast<int>(Key::Semicolon) == GLFW_KEY_SEMICOLON);
static_assert(static_cast<int>(Key::Equal) == GLFW_KEY_EQUAL);
static_assert(static_cast<int>(Key::A) == GLFW_KEY_A && static_cast<int>(Key::Z) == GLFW_KEY_Z);
static_assert(static_cast<int>(Key::Escape) == GLFW_KEY_ESCAPE);
static_assert(static_cast<int>(Key::Enter) == GLFW_KEY_ENTER);
static_assert(static_cast<int>(Key::Tab) == GLFW_KEY_TAB);
static_assert(static_cast<int>(Key::Backspace) == GLFW_KEY_BACKSPACE);
static_assert(static_cast<int>(Key::Insert) == GLFW_KEY_INSERT);
static_assert(static_cast<int>(Key::Delete) == GLFW_KEY_DELETE);
static_assert(static_cast<int>(Key::Right) == GLFW_KEY_RIGHT);
static_assert(static_cast<int>(Key::Left) == GLFW_KEY_LEFT);
static_assert(static_cast<int>(Key::Down) == GLFW_KEY_DOWN);
static_assert(static_cast<int>(Key::Up) == GLFW_KEY_UP);
static_assert(static_cast<int>(Key::PageUp) == GLFW_KEY_PAGE_UP);
static_assert(static_cast<int>(Key::PageDown) == GLFW_KEY_PAGE_DOWN);
static_assert(static_cast<int>(Key::Home) == GLFW_KEY_HOME);
static_assert(static_cast<int>(Key::End) == GLFW_KEY_END);
static_assert(static_cast<int>(Key::F1) == GLFW_KEY_F1 && static_cast<int>(Key::F12) == GLFW_KEY_F12);
// The keypad's Enter has its own code, so a query for Key::Enter does not see it; code that
// accepts both must ask for both.
static_assert(static_cast<int>(Key::KeypadEnter) == GLFW_KEY_KP_ENTER);
static_assert(static_cast<int>(Key::LeftShift) == GLFW_KEY_LEFT_SHIFT);
static_assert(static_cast<int>(Key::LeftCtrl) == GLFW_KEY_LEFT_CONTROL);
static_assert(static_cast<int>(Key::LeftAlt) == GLFW_KEY_LEFT_ALT);
static_assert(static_cast<int>(Key::LeftSuper) == GLFW_KEY_LEFT_SUPER);
static_assert(static_cast<int>(Key::RightShift) == GLFW_KEY_RIGHT_SHIFT);
static_assert(static_cast<int>(Key::RightCtrl) == GLFW_KEY_RIGHT_CONTROL);
static_assert(static_cast<int>(Key::RightAlt) == GLFW_KEY_RIGHT_ALT);
static_assert(static_cast<int>(Key::RightSuper) == GLFW_KEY_RIGHT_SUPER);
// The comparison is strict because the highest code is itself used as an index.
static_assert(GLFW_KEY_LAST < IM_ARRAYSIZE(ImGuiIO::KeysDown), "every key code must index the key state");

namespace {
int Index(Key key) {
    return static_cast<int>(key);
}
} // namespace

// Counts up from Digit0, so 7 gives 48 + 7 = 55, which is Digit7. The range matters: 11 would give
// 59, the semicolon.
Key DigitKey(int digit) {
    GAME_ASSERT(digit >= 0 && digit <= 9);
    return static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
}

bool KeyHeld(Key key) {
    return ImGui::IsKeyDown(Index(key));
}
// The false turns the library's key repeat off, leaving only the frame in which the key went down.
bool KeyPressed(Key key) {
    return ImGui::IsKeyPressed(Index(key), false);
}
bool KeyPressedOrRepeated(Key key) {
    return ImGui::IsKeyPressed(Index(key), true);
}
bool KeyReleased(Key key) {
    return ImGui::IsKeyReleased(Index(key));
}

bool ShiftHeld() {
    return ImGui::GetIO().KeyShift;
}
bool CtrlHeld() {
    return ImGui::GetIO().KeyCtrl;
}
bool AltHeld() {
    return ImGui::GetIO().KeyAlt;
}
bool SuperHeld() {
    return ImGui::GetIO().KeySuper;
}
// Both modifiers count on every platform, so a shortcut tested with this also fires with the one
// that is not customary there.
bool CommandHeld() {
    return CtrlHeld() || SuperHeld();
}

} // namespace Process
