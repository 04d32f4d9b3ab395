#pragma once
// The behaviour-tree editor, a developer tool beside the game (nothing in the game opens it). Its
// windows: "Playback" (play, pause, reset, restart, ticks a frame), one "Editor - NAME" window per
// tree with its File menu (New, Open, Save, Save as..., Close, Open Stem, Save Stem) and its graph
// of nodes (pan, zoom, click to select), "Inspector" (the selected node, or the tree's parameters)
// and "Preview" (the main tree's plant grown by the game's own code). Files are chosen in the
// editor's own chooser, inside the allowed folders. Keys: Ctrl or Super with S, C, X, V, Z, Shift+Z
// or Y; Backspace or Delete. The last tree and the ticks a frame are kept between runs.
//
// A host calls ShowBehaviourTreeEditor once per GUI frame, inside a frame it has begun, with a
// context of the editor's own (its dt is the preview's step) whose lifetime covers the editor's.
#include "BehaviourEditorModel.h"
#include "BehaviourEditorPreview.h"

namespace Process {

// Draws the editor's windows.
void ShowBehaviourTreeEditor(BehaviourEditor& editor, BehaviorTreeContext& context);

// The assets folder and the user's folder, for a new editor's allowedFolders.
std::vector<std::string> DefaultBehaviourEditorFolders();

} // namespace Process
