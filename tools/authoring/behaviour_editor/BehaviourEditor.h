#pragma once
// The behaviour-tree editor, a developer tool beside the game (nothing in the game opens it): the
// tree as a graph of nodes with pan, zoom and selection, an inspector that edits the selected node
// or the tree's parameters in place, a preview that grows the tree's plant with the game's own code,
// a file field for opening and saving tree and stem files inside the allowed folders, keys (Ctrl or
// Super with S, C, X, V, Z, Shift+Z, Y; Backspace or Delete), undo, redo and a node clipboard.
//
// A host calls ShowBehaviourTreeEditor once per GUI frame, inside a frame it has begun, with a
// context of the editor's own (its dt is the preview's step) whose lifetime covers the editor's.
#include "BehaviourEditorModel.h"
#include "BehaviourEditorPreview.h"

namespace Process {

// Draws the editor into what is left of the current window.
void ShowBehaviourTreeEditor(BehaviourEditor& editor, BehaviorTreeContext& context);

// The assets folder and the user's folder, for a new editor's allowedFolders.
std::vector<std::string> DefaultBehaviourEditorFolders();

} // namespace Process
