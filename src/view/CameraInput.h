#pragma once
// The player's hands on the world: keyboard, wheel and pointer turned into camera moves, game-speed
// changes and clicks on entities. Runs once per frame at the start of the game update, before the
// simulation steps, inside the GUI frame (it reads the GUI library's input state of this frame).
//
// A press decides at its start what it does: over something clickable it acts on the world (and
// never pans), over empty world it drags the view (and never clicks). The hover highlight is rebuilt
// every frame the pointer rests over the world.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <array>

namespace Process {

struct TreeGameState;

// The click sound a pass asks for; the caller plays it (the input itself makes no sound).
enum class ClickSound : int32_t { None = 0, Normal = 1, Low = 2 };

// One input pass. `frameTime` is this frame's time in seconds (the glide after a drag uses it).
ClickSound HandleWorldInput(TreeGameState& state, float frameTime);

// Decides what a left press at the world point does (TreeGameState::pointerMode, see PressMode).
void ChoosePressMode(vec2 point, TreeGameState& state);

// Offers the world point to the entities under it, type by type in HitTestOrder() order (the
// registration rows' hit priorities: small and moving things before the ground, the ground before the
// large and static things behind it) and
// within a type from the last entity to the first. With `testOnly` nothing changes but the highlight.
// `sound` is left alone unless a click was taken.
bool HitTestWorld(vec2 point, TreeGameState& state, bool testOnly, ClickSound& sound);

// Clears the hovered entity, the further highlighted entities and the placement pointer.
void ResetHighlight(TreeGameState& state);

} // namespace Process
