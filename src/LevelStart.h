#pragma once
// Starting a campaign level or a free-play forest: from its save when it has one, else a fresh world of
// the level's own settings with the terrain of its file.
#include "serialization/WorldFile.h"

#include <string>

namespace Process {

struct TreeGameState;
struct CampaignLevel;
class Localization;

// The terrain a fresh world of the level stands on, read from "ground_noise/<fileName>" into the
// level's settings. Returns an empty text, or what was wrong (the level is then unchanged).
std::string LoadLevelTerrain(CampaignLevel& level);

// Replaces the state's world by a fresh world of the level, set up in its final place, and shows it.
// A terrain that cannot be read is logged and returned, and the world in place stays.
std::string StartFreshLevelWorld(TreeGameState& state, CampaignLevel& level);

// What every newly started world shares: no overlays left from the last one, the menu closed, the
// game running at normal speed.
void ShowNewWorld(TreeGameState& state);

// How a level start went, for the player.
struct LevelStartOutcome {
    bool fromSave = false;
    // The save existed but could not be read: where it was moved (empty: it was not unreadable, or it
    // could not be moved).
    std::string unreadableSaveKeptAs;
    // The damaged save's backup was opened in its place (the world is the backup's).
    bool openedFromBackup = false;
    // The damaged save that could not be moved aside: this level's saves are refused until it is gone.
    std::string damagedSaveStuckAt;
    // Why the save was not read (None when it was, or there was none).
    SaveRefusal refusal = SaveRefusal::None;
    // The backup was there but could not be read either: where it was moved (empty: there was no backup,
    // it was read, or it could not be moved).
    std::string unreadableBackupKeptAs;
};

// Starts the level and hands the program to the game. A level with a save (`started`) loads it (the
// ".json" form when `fromJson`); a missing save starts afresh. A save that cannot be read is moved
// aside to "<save>.corrupt" (or the first free "<save>.corrupt<N>") and its backup is opened in its
// place; without a readable backup the level starts afresh, and a backup that was refused too is moved
// aside the same way ("<save>.backup.corrupt"), so that no later save turns it over. The outcome names
// the kept files. A damaged save that cannot be moved aside makes the state refuse to save over that
// one file (and only that one); the level starts afresh. A fresh world takes the terrain of the level's
// file (a file that cannot be read is logged and the record's terrain stays).
LevelStartOutcome StartLevel(TreeGameState& state, CampaignLevel& level, bool fromJson);

// What the player is told of a start whose save was not read as it was (empty when there is nothing to
// tell): the backup opened, or the forest started afresh with why and where the refused files were kept.
std::string LevelStartNotice(const Localization& texts, const LevelStartOutcome& outcome);

// Moves an unreadable save out of the way. Returns the new path, or empty when it could not be moved.
std::string MoveUnreadableSaveAside(const std::string& path);

// Builds a fresh world of the level's settings (its terrain read from its file first) in the state.
void BuildFreshLevelWorld(TreeGameState& state, CampaignLevel& level);

} // namespace Process
