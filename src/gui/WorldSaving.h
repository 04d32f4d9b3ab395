#pragma once
// Saving the world being played, by the player's request or when the autosave falls due, without
// stalling the game: the main thread takes a snapshot of the world (pending removals applied first,
// serialization/WorldSnapshot.h), and the game state's one-thread "Background Queue" writes its
// records and the file through the safe writer (temporary file beside the target, previous save kept
// as ".backup", rename). The main thread and the worker
// share only `_savesInFlight` and `_saveError`; the worker writes the error before it lowers the count,
// and the main thread reads the error only once the count is back at 0.
//
// A failed save is logged once, shown to the player, and does not count as saved.
#include <string>

namespace Process {

struct TreeGameState;

enum class SaveKind : bool { Manual, Auto };

// Whether the autosave interval has passed and no save is being written.
bool AutosaveDue(const TreeGameState& state);

// The save file of the level or forest being played ("<key>.zip" in the campaign or free-play
// folder), or why there is none.
std::string SaveTargetPath(const TreeGameState& state, std::string& error);

// The campaign level's goal counts go into the player's level progress (free play: nothing).
void RecordLevelProgress(TreeGameState& state);

// Takes the world's snapshot and posts its writing to the background queue.
void PostSave(TreeGameState& state, SaveKind kind, const std::string& target);

// A manual save was made and the world has not changed since: no step has run and the player has made
// no edit. Leaving for the main menu then needs no question about unsaved progress.
bool NothingPlayedSinceSave(const TreeGameState& state);

// Step of the frame: an autosave when due, else the save the frame's buttons requested. At most one
// save a frame; a manual request in a frame that starts an autosave is served by it. A save that
// cannot even start (no save folder, a world without a name) fails like a failed write.
void PostDueSave(TreeGameState& state, bool saveRequested);

// Waits, at most `limit` seconds, until no save is in flight; logs a failed one. Whether all ended
// and none failed.
bool WaitForSavesInFlight(TreeGameState& state, float limit);

// When the game closes (its window, Ctrl+C or SIGTERM) while a level or forest is played: saves it and
// waits for the file, so closing never loses what was played since the last save; a save still in
// flight is waited for as well. Nothing while the main menu shows. Whether the world was saved.
bool SaveBeforeClosing(TreeGameState& state);

// Step of the frame: follows the saves in flight, logs and shows a failure once all are done, and
// draws the indicator (a full-screen "saving" cover for a manual save, a corner text for an autosave).
void ShowSavingIndicator(TreeGameState& state);

} // namespace Process
