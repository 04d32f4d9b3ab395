#pragma once
// The in-game interface over a running world, drawn once per frame inside the runner's host window
// after the world: one function that draws every window of the frame in a fixed order.
namespace Process {

struct TreeGameState;

void ShowTreeGameGUI(TreeGameState& state);

// Per-frame resets: the tool row to point at, the search focus, the speed-button hover, the layout.
void ResetFrameState(TreeGameState& state);
// Alt+X moves the interface to the next of the nine languages, one language a press (the in-game frame and
// the main menu both offer it).
void HandleLanguageKey(TreeGameState& state);
// Below this width in interface units the panels stack (narrow layout).
inline constexpr float kNarrowScreenWidth = 600.0f;

} // namespace Process
