#pragma once
// Saving the game state's world to a file and loading one back. A ".zip" path is an archive with the
// single entry "forest.json", any other path plain JSON; both hold {"world": <world record>}.
#include <rapidjson/document.h>

#include <string>

namespace Process {

struct TreeGameState;

// The save document of the state's world. It copies every text the world holds and refers only to
// constant names that live as long as the program, so it may be written on a worker thread while the
// game goes on. Applies the world's marked deletions first (see GameWorldToJSON).
rapidjson::Document MakeWorldDocument(TreeGameState& state);

// Writes the state's world to `path` through the safe writer (the previous file stays as ".backup").
// Returns an empty text once the whole save is on disk, otherwise the reason.
std::string SaveWorldToFile(const std::string& path, TreeGameState& state);

// What kept a save from being read, in the terms the player is told.
enum class SaveRefusal {
    None,
    Missing,       // there is no file
    Unopened,      // the file is there but cannot be opened or read
    Damaged,       // the file is no save: not an archive or JSON, cut short, or holding no world
    RecordRefused, // the save holds a world, but a record in it is damaged (refused by its check)
};

// Replaces the state's world by a fresh world set up in its place and read from the file at `path`.
// The file is checked whole first, against the registration the state's world was set up with: a
// missing, unreadable or damaged file, or a record that does not fit, returns the reason and leaves the
// state's world as it was (a world that was never set up is set up, and stays empty). `refusal`, when
// given, receives the kind of the reason (None when the world was read).
std::string LoadWorldFromFile(const std::string& path, TreeGameState& state, SaveRefusal* refusal = nullptr);

} // namespace Process
