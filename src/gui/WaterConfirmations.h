#pragma once
// The two questions about water: removing a water body the player pointed at, and digging one where
// plants stand. Each is a small dialog centred on the water surface over a full-screen container that
// catches the pointer; "yes" carries the action out, "no" drops it.
namespace Process {

struct TreeGameState;

void ShowWaterConfirmations(TreeGameState& state);

} // namespace Process
