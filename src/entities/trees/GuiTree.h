#pragma once
// The fixed young tree of each species that the interface draws as the species' picture. Each lives
// in a key-frame document among the assets, "gui_trees/gui_<species>.json":
//
//     {"type": "birch", "treeBranches": [{branch}, ...], "rootBranches": [{branch}, ...]}
//
// a branch being {"c": [child indices], "l": length, "o": offset on its parent, "p": [ancestor indices,
// stem first], "t": [{"i": [x, y], "o": [x, y], "v": [x, y]}, ...]} (the key frames of its centre line,
// at least two). Element 0 of each list is the stem or the main root; each list is moved so that its
// element 0 starts at the reader's position.
//
// The documents are outside input: a missing, unreadable or malformed one is an error text, never an
// exception or an assertion; the preview then draws nothing.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace Process {

class Branch;
class GameParameters;
class Random;
class Tree;
struct KeyFrame;
struct TreeGameState;
struct TreeParameters;
template <class T> class EntityVector;

// "gui_birch.json" … "gui_mountain_birch.json"; empty for a type that is not a tree species.
std::string GuiTreeFileName(EntityType type);

// The preview tree of a tree species, read from its document on the first request and kept for the
// rest of the run. A failure is logged once and cached as a tree without branches: it is not retried
// and later requests return the same tree without an error. `error` is written only by the request
// that failed (the caller passes it empty).
Tree& LoadGuiTree(TreeGameState& state, EntityType type, std::string& error);
// Forgets every cached preview tree (tests; a changed document is otherwise seen after a restart).
void ClearGuiTreeCache();

// Reads a whole document into a default-constructed tree. The same text always gives the same tree:
// every random choice comes from a generator with a fixed seed.
void ReadTreeFromBranchKeyFrames(const std::string& text, const vec2& position, GameParameters& parameters,
                                 TreeGameState& state, Tree& tree, std::string& error);
// Appends one branch per record to `branches`; for the tree list also their widths and leaves.
void BuildBranchesFromKeyFrames(const rapidjson::Value& records, EntityVector<Branch>& branches,
                                const vec2& position, const TreeParameters& species, Random& random,
                                bool isRoot, std::string& error);
// False when a number lies beyond the plausible range of a picture (the frames are then unusable).
bool KeyFramesFromJson(const rapidjson::Value& records, std::vector<KeyFrame>& frames);

// The record of one branch in the document's form, every number rounded to a whole one.
rapidjson::Value WriteTreeBranchKeyFrames(const Branch& branch,
                                          rapidjson::Document::AllocatorType& allocator);
rapidjson::Value KeyFramesToJson(const std::vector<KeyFrame>& frames,
                                 rapidjson::Document::AllocatorType& allocator);

} // namespace Process
