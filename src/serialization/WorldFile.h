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

// Replaces the state's world by a fresh world set up in its place and read from the file at `path`.
// The file is checked whole first, against the registration the state's world was set up with: a
// missing, unreadable or damaged file, or a record that does not fit, returns the reason and leaves the
// state's world as it was (a world that was never set up is set up, and stays empty).
std::string LoadWorldFromFile(const std::string& path, TreeGameState& state);

} // namespace Process
