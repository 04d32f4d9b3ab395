#pragma once
// The behaviour-tree editor's document and everything it does to it that needs no window: the
// selection, edits with undo and redo, the node clipboard, the graph's layout and hit test, the
// editor's file paths (only inside the folders it was given) and opening and saving tree and stem
// files. ShowBehaviourTreeEditor (BehaviourEditor.h) draws this state once per frame.
//
// The editor owns one document per open tree: the main tree, and the child trees opened from its
// nodes (shared with those nodes). The preview never ticks a document: it runs a copy of its own
// (BehaviourEditorPreview.h), so a document is always the tree as written, and saving it never
// writes a running state.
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

// A save that waits for the user to allow replacing an existing file.
struct BehaviourPendingOverwrite {
    enum class Kind { None, Tree, Stem };
    Kind kind = Kind::None;
    std::string path;
    std::shared_ptr<BehaviorTree> target; // for a tree: the open child tree, or empty for the main tree
};

// An open or a new tree that waits for the user to give up unsaved edits.
struct BehaviourPendingDiscard {
    enum class Kind { None, Open, New };
    Kind kind = Kind::None;
    std::string path;
};

struct BehaviourPreview {
    std::shared_ptr<BehaviorTree> tree; // a deep copy of the main tree, ticked on `stem`
    Stem stem;
    uint64_t revision = ~uint64_t(0); // the document revision the copy was taken from
    int32_t ticks = 0;
};

struct BehaviourEditor {
    // Folders that files may be opened from and saved to; a relative path is taken inside the first.
    std::vector<std::string> allowedFolders;

    BehaviorTree mainTree;
    std::vector<std::shared_ptr<BehaviorTree>> openTrees;
    std::shared_ptr<BehaviorTree> selectedTree; // empty: the main tree
    BehaviourNodePath selectedPath;             // child indices from the root, [0] is the root

    // A node of type None: nothing copied yet.
    BehaviorNode clipboardNode = [] {
        BehaviorNode none;
        none.type = BehaviorNodeType::None;
        return none;
    }();
    std::vector<BehaviourEditorSnapshot> undoStack;
    std::vector<BehaviourEditorSnapshot> redoStack;
    // Successive edits of one text or drag field while it stays active make one undo step.
    uint32_t lastEditField = 0;
    std::shared_ptr<BehaviorTree> lastEditTarget;
    bool lastEditOnMain = false;

    // Counts every change of any document; the preview restarts when it moves.
    uint64_t revision = 0;

    // Paths the user allowed to be replaced: saving there again asks no more. Any other existing
    // file, one this editor wrote earlier included, is replaced only after a yes.
    std::vector<std::string> confirmedPaths;
    BehaviourPendingOverwrite pendingOverwrite;
    BehaviourPendingDiscard pendingDiscard;
    // Each document's file text as last opened or saved, to tell unsaved edits.
    std::map<const BehaviorTree*, std::string> savedTexts;

    std::string pathText;   // the file field
    std::string statusText; // the last file message
    bool statusIsError = false;

    bool isPlaying = true;
    int32_t repeatCount = 1;
    int32_t previewSeed = 0;
    BehaviourPreview preview;
    // Graph views by tree: index 0 the main tree, then one per entry of openTrees.
    std::vector<BehaviourGraphView> graphViews;
    const BehaviorTree* shownTree = nullptr; // the tree whose tab showed last (compared, never read)
    // Where the main fields were last drawn (x, y, width, height), announced when they move, so
    // that a script driving the editor knows where to click.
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
void RecordEdit(BehaviourEditor& editor, BehaviorTree before, uint32_t field, bool structural);
bool Undo(BehaviourEditor& editor);
bool Redo(BehaviourEditor& editor);

// Keys of the graph. Each answers whether the document changed (copy never does).
bool DeleteSelectedNode(BehaviourEditor& editor); // not the root; clears the selection
bool CopySelectedNode(BehaviourEditor& editor);   // the root included; answers whether copied
bool CutSelectedNode(BehaviourEditor& editor);    // copy, then delete
// The clipboard's node takes the selected node's place. With the root selected it becomes the
// root's last child where the root can take one (Sequence, Selector, a Decorator without child).
bool PasteOverSelectedNode(BehaviourEditor& editor);

// Inspector rules: a node's children follow its type. Sequence and Selector keep at least one
// child (two default children when it had none), a Decorator exactly one, Leaf, ChildTree and
// ChildProcess none; None keeps what it has. Answers whether the children changed.
bool ShapeChildrenForType(BehaviorNode& node);
// Sets the number of children (default nodes appended, or nodes removed from the end); a Sequence
// or Selector keeps at least one, a Decorator exactly one and the leaf-like types none.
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
    vec2 position{0.0f, 0.0f}; // top-left corner, unzoomed, relative to the graph's origin
    int32_t parent = -1;       // index of the parent's box
};

// Boxes in walk order (root first, depth first), each centred over its subtree, rows by depth.
std::vector<BehaviourGraphBox> LayoutBehaviourGraph(const BehaviorTree& tree, float width);
// Index of the box under `point` (graph coordinates after pan and zoom), or -1.
int32_t BoxAtPoint(const std::vector<BehaviourGraphBox>& boxes, const BehaviourGraphView& view, vec2 point);
// Zooms by `factor` around `point`, keeping what is under it in place; zoom stays in 0.25..4.
void ZoomGraphAround(BehaviourGraphView& view, vec2 point, float factor);

// ----- Files

struct ResolvedEditorPath {
    std::string path;  // lexically normal, absolute; empty when refused
    std::string error; // why refused
};
// A path typed into the file field: relative paths are taken inside the first allowed folder,
// absolute ones must lie inside one of them. Refused: empty text, a ".." part, a path outside, and
// one that reaches outside through a symbolic link (an existing link, or a dangling one).
ResolvedEditorPath ResolveEditorPath(const std::string& text, const std::vector<std::string>& allowedFolders);

// Opens the tree file into the main tree (closing child trees and clearing both stacks).
bool OpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text);
// Saves the selected tree to `text` (empty: its own file). When the file exists and its replacing was
// not allowed before, nothing is written and the save waits in pendingOverwrite. Answers whether the
// file was written.
bool SaveTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text);
bool OpenStemFile(BehaviourEditor& editor, const std::string& text);
bool SaveStemFile(BehaviourEditor& editor, const std::string& text);
// The user's answer to pendingOverwrite.
bool ConfirmOverwrite(BehaviourEditor& editor, BehaviorTreeContext& context);
void CancelOverwrite(BehaviourEditor& editor);
// The selected tree's document as written to its file: child trees that come from files of their
// own are left out (their nodes name them), so the file stays what the game reads.
std::string TreeFileText(const BehaviorTree& tree);
// Replaces every document with an empty main tree.
void NewTree(BehaviourEditor& editor);
// Whether a document differs from its file as last opened or saved.
bool HasUnsavedEdits(const BehaviourEditor& editor);
// Open and New as the user asks for them: with unsaved edits they wait in pendingDiscard for a yes
// (ConfirmDiscard) or a no (CancelDiscard). Each answers whether the documents were replaced.
bool RequestOpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text);
bool RequestNewTree(BehaviourEditor& editor);
bool ConfirmDiscard(BehaviourEditor& editor, BehaviorTreeContext& context);
void CancelDiscard(BehaviourEditor& editor);
// Loads the child tree of the selected node (ChildTree or ChildProcess) and opens it beside the
// main tree; answers whether a tree was opened or already open.
bool OpenChildTreeOfSelectedNode(BehaviourEditor& editor, BehaviorTreeContext& context);
void CloseOpenTree(BehaviourEditor& editor, size_t index);

} // namespace Process
