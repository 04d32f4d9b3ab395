#pragma once
// The behaviour-tree editor's state and everything it does that needs no window: the selection, edits
// with undo and redo, the node clipboard, the inspector's rules for a node's children, the graph's
// layout and hit test, the editor's file paths (only inside the folders it was given), opening,
// saving and reloading tree and stem files, the file chooser's answers and the two preferences kept
// between runs. ShowBehaviourTreeEditor (BehaviourEditor.h) draws this state once per frame.
//
// The editor shows one window per tree: the main tree's, and one for every child tree opened from a
// node (the very tree the node holds, shared). The preview never ticks a tree of a window: it runs a
// copy of the main tree (BehaviourEditorPreview.h), so a window always shows the tree as it will be
// written, and saving never writes a running state or the values scripts left in the parameters.
#include "base/MathTypes.h"
#include "behavior/BehaviorTree.h"
#include "behavior/Stem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Process {

using BehaviourNodePath = std::vector<int32_t>;

// One undo or redo step: a whole copy of the tree that the step changed, and where it lives.
struct BehaviourEditorSnapshot {
    std::shared_ptr<BehaviorTree> target; // an open child tree, or empty for the main tree
    BehaviorTree tree;
    BehaviourNodePath selectedPath;
};

// Pan and zoom of one tree's graph.
struct BehaviourGraphView {
    vec2 pan{0.0f, 0.0f};
    float zoom = 1.0f;
};

// Open or New waiting for the user to give up unsaved edits.
struct BehaviourPendingDiscard {
    enum class Kind { None, Open, New };
    Kind kind = Kind::None;
    std::string path;                     // Open: the file chosen
    std::shared_ptr<BehaviorTree> target; // New: the open child tree, or empty for the main tree
    bool shown = false;                   // the question has been put in front once
};

// The editor's own file chooser, standing where a desktop's file dialog would: a path typed or picked
// from the tree files inside the editor's folders. An empty answer is a cancelled choice.
struct BehaviourFileChooser {
    enum class Purpose { None, OpenTree, SaveTreeAs, OpenStem, SaveStem };
    Purpose purpose = Purpose::None;
    std::shared_ptr<BehaviorTree> target; // Save as: the open child tree, or empty for the main tree
    std::string field;                    // the path as typed
    std::string error;                    // why the last answer could not be taken
    std::string replacing;                // an existing file the answer would replace, until allowed
    std::vector<std::string> files;       // what the chooser lists, as they are typed
    bool toOpen = false;                  // the chooser opens in the next frame
};

// A text store of the editor's preferences by key, kept in one file between runs. Without a file
// path nothing is kept and every key reads empty, which the editor takes as "nothing stored".
struct BehaviourPreferences {
    std::string path;
    std::string load(const std::string& key) const;
    // Answers whether the file now holds the value; a failure is logged.
    bool save(const std::string& key, const std::string& value) const;
};

inline constexpr const char* kLastTreePathPreference = "lastBehaviorTreeFilePath";
inline constexpr const char* kRepeatCountPreference = "behaviorEditorRepeatCount";
// Ticks a frame are kept within this: a larger count would hold the frame for seconds.
inline constexpr int32_t kMaxPreviewRepeatCount = 10000;

struct BehaviourPreview {
    std::shared_ptr<BehaviorTree> tree; // a deep copy of the main tree, ticked on `stem`
    Stem stem;
    uint64_t revision = ~uint64_t(0); // the editor's revision the copy was taken at
    int32_t ticks = 0;
};

struct BehaviourEditor {
    BehaviorTree mainTree;
    BehaviourNodePath selectedPath;             // child indices from the root, [0] is the root
    std::shared_ptr<BehaviorTree> selectedTree; // empty: the main tree
    std::vector<std::shared_ptr<BehaviorTree>> openTrees;
    bool isInitialised = false; // the first tree window has read the preferences
    // A node of type None: nothing copied yet.
    BehaviorNode clipboardNode = [] {
        BehaviorNode none;
        none.type = BehaviorNodeType::None;
        return none;
    }();
    std::vector<BehaviourEditorSnapshot> undoStack;
    std::vector<BehaviourEditorSnapshot> redoStack;
    bool isPlaying = false; // turns true at the end of the first frame
    int32_t repeatCount = 1;
    int32_t previewSeed = 0;
    bool firstFrameShown = false;

    // Folders that files may be opened from and saved to; a relative path is taken inside the first.
    std::vector<std::string> allowedFolders;
    BehaviourPreferences preferences;

    // Successive edits of one text or drag field while it stays active make one undo step.
    uint32_t lastEditField = 0;
    std::shared_ptr<BehaviorTree> lastEditTarget;
    bool lastEditOnMain = false;
    // Counts every change of any tree; the preview starts again when it moves.
    uint64_t revision = 0;

    BehaviourFileChooser chooser;
    BehaviourPendingDiscard pendingDiscard;
    // Each tree's file text as last opened, reloaded or saved, to tell unsaved edits.
    std::map<const BehaviorTree*, std::string> savedTexts;
    // Files the user allowed to be replaced: saving there again asks no more. The file a tree was
    // opened from or saved to is its own and is written without a question.
    std::vector<std::string> confirmedPaths;

    // The "Child Count" field is being typed into: the children's rule waits until it is left, or the
    // field would set its number again every frame against the rule.
    bool childCountActive = false;

    std::string statusText; // the last file message, shown in the playback window
    bool statusIsError = false;

    BehaviourPreview preview;
    // Graph views by window: index 0 the main tree, then one per entry of openTrees.
    std::vector<BehaviourGraphView> graphViews;
    // The GUI library's id of each open tree's window, given when the window is first drawn and kept
    // while it stays open (TreeWindowName).
    std::map<const BehaviorTree*, uint32_t> windowIds;
    uint32_t nextWindowId = 1;
    // Where named items were last drawn (x, y, width, height), announced when they move, so that a
    // script driving the editor knows where to click.
    std::map<std::string, vec4> itemRects;
};

// ----- Trees and paths

// The node at `path`, or with `parent` the node that holds its last index (for [0], the root
// itself). Null for an empty path, a path not starting with 0, or an index outside the children.
BehaviorNode* FindNodeByPath(BehaviorTree& tree, const BehaviourNodePath& path, bool parent);
const BehaviorNode* FindNodeByPath(const BehaviorTree& tree, const BehaviourNodePath& path, bool parent);
// The root, then depth first with each node's path ([0] for the root). The path is one list kept for
// the whole walk: a visitor that keeps it copies it.
void ForEachNodeWithPath(const BehaviorTree& tree,
                         const std::function<void(const BehaviorNode&, const BehaviourNodePath&)>& visitor);
// A copy that shares nothing with `tree`: child trees and child processes are copied too.
std::shared_ptr<BehaviorTree> CopyTreeDeep(const BehaviorTree& tree);
// The text after the last "/" of a path (the whole path without one; empty for an empty path).
std::string TreeFileName(const std::string& path);
// A tree window's title: "Editor - NAME" for the main tree; for an open tree the same, or followed by
// a number when trees before it show the same file (the second 2, the third 3). At most 63 bytes.
std::string TreeWindowTitle(const BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& openTree);
// The name the window is begun with: its title, then "###" and an id of the window's own. The GUI
// library keys a window by that id alone, so two trees whose titles read the same (a child tree saved
// in the user's folder under the main tree's file name) still get a window each.
std::string TreeWindowName(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& openTree);

BehaviorTree& SelectedTree(BehaviourEditor& editor);
BehaviorNode* SelectedNode(BehaviourEditor& editor);
// Selects the tree (empty: the main tree); a different tree clears the node selection.
void SelectTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& tree);

// ----- Edits, undo and redo

// Runs `edit` on the selected tree. When it answers true the tree as it was goes on the undo stack
// (unless `field` is the same non-zero field that made the previous edit of this tree), the redo
// stack is emptied and the revision moves on. `structural`: the tree is numbered afresh.
bool EditSelectedTree(BehaviourEditor& editor, const std::function<bool(BehaviorTree&)>& edit,
                      uint32_t field = 0, bool structural = true);
// Records an edit already made in place on the selected tree, given the tree as it was before.
// `dropsRedo` false: an undo step is kept, but what was undone may still be redone.
void RecordEdit(BehaviourEditor& editor, BehaviorTree before, uint32_t field, bool structural,
                bool dropsRedo = true);
// A change the editor's rules made by themselves (a node's children brought in line with its type):
// no undo step of its own, or undoing past it would only bring it back.
void NoteRuleChange(BehaviourEditor& editor, BehaviorTree& tree);
// Each answers whether a step was taken, and writes the stacks' sizes to the standard output.
bool Undo(BehaviourEditor& editor);
bool Redo(BehaviourEditor& editor);

// Keys of a tree window. Each answers whether the tree changed (copy never does).
bool DeleteSelectedNode(BehaviourEditor& editor); // not the root; clears the selection
bool CopySelectedNode(BehaviourEditor& editor);   // the root included; answers whether copied
bool CutSelectedNode(BehaviourEditor& editor);    // copy, then delete
// The clipboard's node takes the selected node's place. With the root selected it becomes the
// root's last child where the root can take one (Sequence, Selector, a Decorator without child).
bool PasteOverSelectedNode(BehaviourEditor& editor);

// The inspector's rule, applied every frame to the selected node: a Sequence or Selector without
// children gets two default children, a Decorator exactly one child, a Leaf, ChildTree or
// ChildProcess none; None keeps what it has. Answers whether the children changed.
bool ShapeChildrenForType(BehaviorNode& node);
// "Child Count": default nodes appended, or nodes removed from the end, never fewer than none (a
// Sequence or Selector set to none gets its two defaults again in the next frame). Answers whether
// the children changed.
bool SetChildCount(BehaviorNode& node, int32_t count);

// ----- The graph's layout

inline constexpr float kGraphBoxWidth = 70.0f;
inline constexpr float kGraphBoxHeight = 40.0f;
inline constexpr float kGraphGap = 15.0f;
inline constexpr float kGraphFirstRowY = 80.0f;
inline constexpr float kGraphRowDistance = 60.0f;

struct BehaviourGraphBox {
    BehaviourNodePath path;
    const BehaviorNode* node = nullptr;
    vec2 position{0.0f, 0.0f}; // top-left corner, unzoomed, relative to the window's top-left corner
    int32_t parent = -1;       // index of the parent's box
};

// Boxes in walk order (root first, depth first), each centred over its subtree, rows by depth.
std::vector<BehaviourGraphBox> LayoutBehaviourGraph(const BehaviorTree& tree, float width);
// Index of the box under `point` (window coordinates after pan and zoom), or -1.
int32_t BoxAtPoint(const std::vector<BehaviourGraphBox>& boxes, const BehaviourGraphView& view, vec2 point);
// Zooms by `factor` around `point`, keeping what is under it in place; zoom stays in 0.25..4.
void ZoomGraphAround(BehaviourGraphView& view, vec2 point, float factor);

// ----- Files

struct ResolvedEditorPath {
    std::string path;  // lexically normal, absolute; empty when refused
    std::string error; // why refused
};
// A path typed or stored: relative paths are taken inside the first allowed folder, absolute ones
// must lie inside one of them. Refused: empty text, a ".." part, a path outside, and one that reaches
// outside through a symbolic link (an existing link, or a dangling one).
ResolvedEditorPath ResolveEditorPath(const std::string& text, const std::vector<std::string>& allowedFolders);

// Opens the tree file into the main tree; both stacks are emptied and the path is stored as the last
// tree. A file that cannot be read leaves the tree as it was, with the reason as its error text.
bool OpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text);
// Writes the tree (empty target: the main tree) to `text`, or to its own file when `text` is empty.
// Another existing file is replaced only once allowed (confirmedPaths). Answers whether written.
bool SaveTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context,
                  const std::shared_ptr<BehaviorTree>& target, const std::string& text);
// The preview's stem from or to a file whose root object holds "stem".
bool OpenStemFile(BehaviourEditor& editor, const std::string& text);
bool SaveStemFile(BehaviourEditor& editor, const std::string& text);
// A tree's file as written: child trees that come from files of their own are left out (their nodes
// name them), so the file stays what the game reads.
std::string TreeFileText(const BehaviorTree& tree);
// The tree of the window (empty target: the main tree) becomes an empty tree; both stacks are
// emptied; for the main tree no last tree is stored any more.
void NewTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& target);
// Whether a tree (empty target: the main tree and every open tree) differs from its file as last
// opened, reloaded or saved.
bool HasUnsavedEdits(const BehaviourEditor& editor);
bool HasUnsavedEdits(const BehaviourEditor& editor, const BehaviorTree& tree);
// Open and New as the user asks for them: with unsaved edits they wait in pendingDiscard for a yes
// (ConfirmDiscard) or a no (CancelDiscard). Each answers whether the tree was replaced.
bool RequestOpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text);
bool RequestNewTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& target);
bool ConfirmDiscard(BehaviourEditor& editor, BehaviorTreeContext& context);
void CancelDiscard(BehaviourEditor& editor);

// "Reset" and "Restart": the main tree read afresh from its file (unsaved edits are given up), every
// child tree's window closed, the preview started again on an empty stem at time 0. A file that cannot
// be read leaves the main tree as it was, with the reason as its error text; the rest still happens.
bool ReloadMainTree(BehaviourEditor& editor, BehaviorTreeContext& context);

// The folder a node's child tree is named relative to: the folder of the tree that holds the node,
// else (a tree not yet saved) the main tree's, else the asset folder's "behavior_trees".
std::string ChildTreeFolder(const BehaviourEditor& editor, const BehaviorTree& holder);
// "Open" of a ChildTree or ChildProcess node of the selected tree: loads its child tree when it has
// none and opens it in a window of its own, once. Answers whether it is open.
bool OpenChildTreeOfSelectedNode(BehaviourEditor& editor, BehaviorTreeContext& context);
// The window of openTrees[index] goes; the selection goes with it when its tree was selected.
void CloseOpenTree(BehaviourEditor& editor, size_t index);

// ----- The file chooser

// Opens the chooser for a purpose, listing the files of the editor's folders that suit it.
void AskForFile(BehaviourEditor& editor, BehaviourFileChooser::Purpose purpose,
                const std::shared_ptr<BehaviorTree>& target, const std::string& defaultName);
// The path a save offers: a tree "behavior_trees/behavior_tree.json" among the game's trees; a stem
// "stems/stem.json" in the user's folder (the second folder; the first without one), away from the
// trees, since a stem is no tree and the game never reads one.
std::string DefaultSavePath(const BehaviourEditor& editor, BehaviourFileChooser::Purpose purpose);

// What a JSON file of the editor holds, told by its first member: "behavior_tree" or "stem".
enum class BehaviourFileKind { Other, Tree, Stem };
BehaviourFileKind BehaviourFileKindOf(const std::string& path);
// The files the chooser offers for a purpose: the tree files (to open or save a tree) or the stem
// files (to open or save a stem) under the first folder's "behavior_trees", as paths relative to that
// folder, and under the other folders as full paths; sorted.
std::vector<std::string> ChooserFiles(const std::vector<std::string>& allowedFolders,
                                      BehaviourFileChooser::Purpose purpose);
// The user's answer: the path in the field is taken for the chooser's purpose. A save over an existing
// file waits for AllowReplacing. Answers whether the chooser is done (its purpose back to None).
bool AnswerChooser(BehaviourEditor& editor, BehaviorTreeContext& context);
bool AllowReplacing(BehaviourEditor& editor, BehaviorTreeContext& context);
void CancelChooser(BehaviourEditor& editor);

// ----- Preferences

// The first tree window's frame: the stored repeat count is taken, and the stored last tree opened.
void ReadEditorPreferences(BehaviourEditor& editor, BehaviorTreeContext& context);
// The repeat count as edited, kept within 0..kMaxPreviewRepeatCount and stored.
void SetRepeatCount(BehaviourEditor& editor, int32_t count);

} // namespace Process
