#pragma once
// Keyboard queries for game code: "key 1 held", "Shift held", "Escape pressed this frame".
//
// The GUI library (1.86) keeps keyboard state indexed by the platform back end's key codes; with
// our GLFW back end those are GLFW key codes, which the Key values below are. The state is that
// of the GUI frame in progress (a GUI context must be current), so every query answers for the
// frame as a whole, however often it is asked.
#include <cstdint>

namespace Process {

enum class Key : std::int16_t {
    Space = 32,
    Apostrophe = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Digit0 = 48,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Semicolon = 59,
    Equal = 61,
    A = 65,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Escape = 256,
    Enter = 257,
    Tab = 258,
    Backspace = 259,
    Insert = 260,
    Delete = 261,
    Right = 262,
    Left = 263,
    Down = 264,
    Up = 265,
    PageUp = 266,
    PageDown = 267,
    Home = 268,
    End = 269,
    F1 = 290,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    KeypadEnter = 335,
    LeftShift = 340,
    LeftCtrl = 341,
    LeftAlt = 342,
    LeftSuper = 343,
    RightShift = 344,
    RightCtrl = 345,
    RightAlt = 346,
    RightSuper = 347,
};

// The key of the digit 0 to 9 on the main row.
Key DigitKey(int digit);

// Held down in this frame.
bool KeyHeld(Key key);
// Went down in this frame. Holding it does not count again.
bool KeyPressed(Key key);
// Went down in this frame, or has been held long enough to repeat in this frame (the GUI's key
// repeat delay, then its repeat rate), like a held key in a text field.
bool KeyPressedOrRepeated(Key key);
// Went up in this frame.
bool KeyReleased(Key key);

// Modifiers, either side.
bool ShiftHeld();
bool CtrlHeld();
bool AltHeld();
// The Windows or Command key.
bool SuperHeld();
// Ctrl or Super: what the editors' command keys (save, undo, copy, paste) take, as a desktop that
// keeps Super for itself leaves only Ctrl.
bool CommandHeld();

} // namespace Process
