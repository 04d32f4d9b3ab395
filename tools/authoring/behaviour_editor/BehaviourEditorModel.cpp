// The behaviour-tree editor's state and its operations: selection, edits with undo and redo, the node
// clipboard, the graph's layout, the files, the chooser's answers and the preferences. Nothing here draws.
#include "BehaviourEditorModel.h"

#include "base/Log.h"
#include "serialization/JsonValues.h"
#include "serialization/SafeFileWriter.h"
#include "serialization/SaveDocument.h"
#include "text/Localization.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace Process {

namespace fs = std::filesystem;

// ----- Trees and paths

namespace {

// One body serves both the const and the mutable lookup. A path starts with 0 for the root and
// goes on with child indices: {0, 2, 1} is the second child of the root's third child. With
// `parent` set the walk stops one step earlier, at the root's third child here. For {0} the root
// itself comes back in both cases, so a caller that needs a real parent must check the path's
// length as well.
template <typename Tree, typename Node>
Node* FindNodeByPathIn(Tree& tree, const BehaviourNodePath& path, bool parent) {
    if (path.empty() || path.front() != 0) return nullptr;
    Node* node = &tree.rootNode;
    const size_t steps = parent ? path.size() - 1 : path.size();
    for (size_t i = 1; i < steps; ++i) {
        const int32_t index = path[i];
        if (index < 0 || index >= static_cast<int32_t>(node->children.size())) return nullptr;
        node = &node->children[index];
    }
    // The last index is checked though the walk doesn't follow it. Callers rely on this: a
    // non-null parent of a path with two or more entries means children[path.back()] exists and
    // can be erased or assigned.
    if (parent && path.size() > 1) {
        const int32_t last = path.back();
        if (last < 0 || last >= static_cast<int32_t>(node->children.size())) return nullptr;
    }
    return node;
}

// Visits a node before its children, and children in order. The one path object is extended and
// cut back during the walk, so a visitor that wants to keep the path must copy it.
void WalkWithPath(const BehaviorNode& node, BehaviourNodePath& path,
                  const std::function<void(const BehaviorNode&, const BehaviourNodePath&)>& visitor) {
    visitor(node, path);
    for (size_t i = 0; i < node.children.size(); ++i) {
        path.push_back(static_cast<int32_t>(i));
        WalkWithPath(node.children[i], path, visitor);
        path.pop_back();
    }
}

// Copying a node copies only the pointer to its child tree. This gives the node a child tree of
// its own and calls back into CopyTreeDeep, so nested trees are followed to the bottom; the
// recursion ends only when no tree contains itself.
void DeepenNode(BehaviorNode& node) {
    if (node.childTree) node.childTree = CopyTreeDeep(*node.childTree);
    for (BehaviorNode& child : node.children)
        DeepenNode(child);
}

} // namespace

BehaviorNode* FindNodeByPath(BehaviorTree& tree, const BehaviourNodePath& path, bool parent) {
    return FindNodeByPathIn<BehaviorTree, BehaviorNode>(tree, path, parent);
}

const BehaviorNode* FindNodeByPath(const BehaviorTree& tree, const BehaviourNodePath& path, bool parent) {
    return FindNodeByPathIn<const BehaviorTree, const BehaviorNode>(tree, path, parent);
}

void ForEachNodeWithPath(const BehaviorTree& tree,
                         const std::function<void(const BehaviorNode&, const BehaviourNodePath&)>& visitor) {
    BehaviourNodePath path{0};
    WalkWithPath(tree.rootNode, path, visitor);
}

// The plain copy still shares its child processes and child trees with the source, and each shared
// pointer is then replaced by a deep copy. A tree that was reachable twice in the source becomes
// two separate trees in the copy.
std::shared_ptr<BehaviorTree> CopyTreeDeep(const BehaviorTree& tree) {
    auto copy = std::make_shared<BehaviorTree>(tree);
    for (auto& process : copy->childProcesses)
        if (process) process = CopyTreeDeep(*process);
    DeepenNode(copy->rootNode);
    return copy;
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the name.
// A path ending in a slash gives an empty name.
std::string TreeFileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Windows on the same file are numbered by their place: the main tree comes first, then the open
// trees in order. If the main tree and two open trees all have the path "t/a.json", the titles are
// "Editor - a.json", "Editor - a.json 2" and "Editor - a.json 3". Full paths are compared, so
// equal names from different folders get no number.
std::string TreeWindowTitle(const BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& openTree) {
    const BehaviorTree& tree = openTree ? *openTree : editor.mainTree;
    int32_t same = 0;
    if (openTree) {
        same += editor.mainTree.filePath == tree.filePath ? 1 : 0;
        for (const auto& other : editor.openTrees) {
            if (other == openTree) break;
            same += other->filePath == tree.filePath ? 1 : 0;
        }
    }
    const std::string name = TreeFileName(tree.filePath);
    const std::string title =
        same > 0 ? fmt::format("Editor - {} {}", name, same + 1) : fmt::format("Editor - {}", name);
    // A title is kept in 64 bytes; a name is never cut inside a character.
    return std::string(CutUtf8(title, 63));
}

// The part from "###" on doesn't depend on the title, so it stays the same when the tree is saved
// under another name or its number among equal files changes.
std::string TreeWindowName(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& openTree) {
    const std::string title = TreeWindowTitle(editor, openTree);
    if (!openTree) return title + "###tree main";
    // An id is kept by the tree's address: a tree lives as long as its window is open, and a later
    // tree at the same address is never open beside it.
    auto [id, added] = editor.windowIds.try_emplace(openTree.get(), editor.nextWindowId);
    // try_emplace leaves the number of a known tree alone and uses nextWindowId only for a new
    // one, so the counter moves on only then and no two entries share a number.
    if (added) ++editor.nextWindowId;
    return title + "###tree " + std::to_string(id->second);
}

// A null selectedTree stands for the main tree, which is held by value and has no shared pointer.
// The `target` arguments and the history steps follow the same convention.
BehaviorTree& SelectedTree(BehaviourEditor& editor) {
    return editor.selectedTree ? *editor.selectedTree : editor.mainTree;
}

// Null when nothing is selected or when the stored path no longer fits the tree, for example after
// an edit removed children. Callers must check before using it.
BehaviorNode* SelectedNode(BehaviourEditor& editor) {
    return FindNodeByPath(SelectedTree(editor), editor.selectedPath, false);
}

// A path has meaning only within one tree, so it is dropped when the tree changes and kept when
// the same tree is selected again.
void SelectTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& tree) {
    if (tree != editor.selectedTree) editor.selectedPath.clear();
    editor.selectedTree = tree;
}

// ----- Edits, undo and redo

namespace {

// Nodes are renumbered only when the change may have added, removed or replaced some. The revision
// rises for every change, so comparing it with a remembered value shows whether anything happened
// since.
void AfterChange(BehaviourEditor& editor, BehaviorTree& tree, bool structural) {
    if (structural) tree.numberNodes();
    ++editor.revision;
}

} // namespace

// Called after the change is made, with the tree as it was before. The tree is taken from the
// selection, so the selection must still point at the edited tree. Edits in a row with the same
// nonzero `field` share one undo step: if a value goes 3, 4, 5, only the tree with 3 is stored,
// and one Undo returns to 3. A `field` of 0 never merges.
void RecordEdit(BehaviourEditor& editor, BehaviorTree before, uint32_t field, bool structural,
                bool dropsRedo) {
    const bool onMain = !editor.selectedTree;
    // Merging needs the same tree as well as the same field. An empty undo stack rules it out too,
    // since no step would then hold the state from before the run of edits.
    const bool sameField = field != 0 && field == editor.lastEditField &&
                           editor.lastEditTarget == editor.selectedTree && editor.lastEditOnMain == onMain &&
                           !editor.undoStack.empty();
    // The selection goes into the step as it is now, so a caller that changes the selection as
    // part of an edit must do so after this call if Undo is to bring the old one back.
    if (!sameField) editor.undoStack.push_back({editor.selectedTree, std::move(before), editor.selectedPath});
    editor.lastEditField = field;
    editor.lastEditTarget = editor.selectedTree;
    editor.lastEditOnMain = onMain;
    // Redo steps are whole trees, so replaying one after a new edit would overwrite that edit.
    // This runs for merged edits too, which add no undo step of their own.
    if (dropsRedo) editor.redoStack.clear();
    AfterChange(editor, SelectedTree(editor), structural);
}

// For a change that gets no undo step. Setting the last field to 0 ends any run of merged edits,
// so the next edit stores a step that already contains this change.
void NoteRuleChange(BehaviourEditor& editor, BehaviorTree& tree) {
    editor.lastEditField = 0;
    AfterChange(editor, tree, true);
}

// Copies the whole tree, runs `edit` on the live one and records a step only when it returns true.
// An `edit` that returns false must have left the tree as it was, because nothing is restored
// here.
bool EditSelectedTree(BehaviourEditor& editor, const std::function<bool(BehaviorTree&)>& edit, uint32_t field,
                      bool structural) {
    BehaviorTree& tree = SelectedTree(editor);
    // Child trees stay shared between this copy and the live tree. An edit inside a child tree is
    // therefore not held by its parent's steps but by steps whose target is the child.
    BehaviorTree before = tree;
    if (!edit(tree)) return false;
    RecordEdit(editor, std::move(before), field, structural);
    return true;
}

namespace {

// Takes the last step of `from`, puts the tree's present state on `to`, and restores the step.
bool StepHistory(BehaviourEditor& editor, std::vector<BehaviourEditorSnapshot>& from,
                 std::vector<BehaviourEditorSnapshot>& to) {
    if (from.empty()) return false;
    // The step is moved out before pop_back destroys its element. Its target pointer shares
    // ownership, so a child tree whose window was closed still exists here.
    BehaviourEditorSnapshot step = std::move(from.back());
    from.pop_back();
    BehaviorTree& tree = step.target ? *step.target : editor.mainTree;
    // The present state must be stored before the next line overwrites it. With undo steps A and B
    // and the tree at C, one Undo leaves A on the undo stack, B in the tree and C on the redo
    // stack; Redo then brings C back.
    to.push_back({step.target, tree, editor.selectedPath});
    // The tree is assigned in place, not swapped for another object. Nodes that share this child
    // tree see the restored state, and savedTexts and windowIds, both keyed by the tree's address,
    // still find it.
    tree = std::move(step.tree);
    // Show where the step happened: its tree (its window opened again when it was closed), its selection.
    if (step.target &&
        std::find(editor.openTrees.begin(), editor.openTrees.end(), step.target) == editor.openTrees.end()) {
        editor.openTrees.push_back(step.target);
        // graphViews holds the main tree's view at index 0 and the view of openTrees[i] at i + 1,
        // so its size is kept one above the number of open trees.
        editor.graphViews.resize(editor.openTrees.size() + 1);
    }
    editor.selectedTree = step.target;
    editor.selectedPath = step.selectedPath;
    // Without this, the next edit of the same field could merge into a step from before the undo
    // or redo, and the restored state would not get a step of its own.
    editor.lastEditField = 0;
    AfterChange(editor, tree, true);
    return true;
}

void PrintStackSizes(const char* what, const BehaviourEditor& editor) {
    std::printf("JUST FINISHED %s: undo stack size: %d, redo stack size: %d\n", what,
                static_cast<int>(editor.undoStack.size()), static_cast<int>(editor.redoStack.size()));
    // Output to a pipe or file is held in a buffer; the flush makes the line appear right after
    // the step.
    std::fflush(stdout);
}

} // namespace

bool Undo(BehaviourEditor& editor) {
    if (!StepHistory(editor, editor.undoStack, editor.redoStack)) return false;
    PrintStackSizes("UNDO", editor);
    return true;
}

// The same move as Undo with the two stacks swapped, so each puts on the other's stack what is
// needed to reverse it.
bool Redo(BehaviourEditor& editor) {
    if (!StepHistory(editor, editor.redoStack, editor.undoStack)) return false;
    PrintStackSizes("REDO", editor);
    return true;
}

bool DeleteSelectedNode(BehaviourEditor& editor) {
    const BehaviourNodePath path = editor.selectedPath;
    // A path shorter than two entries is either no selection or the root, and the root can't be
    // deleted.
    if (path.size() < 2) return false;
    const bool changed = EditSelectedTree(editor, [&](BehaviorTree& tree) {
        // The lookup also checks the last index, so the iterator passed to erase below is valid
        // whenever the parent is not null.
        BehaviorNode* parent = FindNodeByPath(tree, path, true);
        if (!parent) return false;
        parent->children.erase(parent->children.begin() + path.back());
        return true;
    });
    // Cleared only after the edit, so the recorded step still has the deleted node's path and Undo
    // selects the node again. Left in place, the path would point at the next sibling or at
    // nothing.
    editor.selectedPath.clear();
    return changed;
}

bool CopySelectedNode(BehaviourEditor& editor) {
    const BehaviorNode* node = SelectedNode(editor);
    if (!node) return false;
    // The node is copied by value with all its children, so later edits to the tree, or opening
    // another one, don't change the clipboard. Child trees are still shared with the original
    // node.
    editor.clipboardNode = *node;
    return true;
}

// The root is turned away before the copy, so a refused cut leaves the clipboard as it was. The
// copy has to come before the deletion, which removes the node and clears the selection.
bool CutSelectedNode(BehaviourEditor& editor) {
    if (editor.selectedPath.size() < 2 || !CopySelectedNode(editor)) return false;
    return DeleteSelectedNode(editor);
}

bool PasteOverSelectedNode(BehaviourEditor& editor) {
    // A clipboard node of type None means that nothing was copied yet, so an untyped node can be
    // copied but not pasted.
    if (editor.clipboardNode.type == BehaviorNodeType::None) return false;
    const BehaviourNodePath path = editor.selectedPath;
    return EditSelectedTree(editor, [&](BehaviorTree& tree) {
        // The root is not replaced: the pasted node becomes its last child. That works only for
        // types that take children, and a Decorator takes one only while it has none. A refusal
        // returns false, so no undo step is made.
        if (path.size() == 1 && path.front() == 0) {
            BehaviorNode& root = tree.rootNode;
            const bool takesChild = root.type == BehaviorNodeType::Sequence ||
                                    root.type == BehaviorNodeType::Selector ||
                                    (root.type == BehaviorNodeType::Decorator && root.children.empty());
            if (!takesChild) return false;
            root.children.push_back(editor.clipboardNode);
            return true;
        }
        BehaviorNode* parent = FindNodeByPath(tree, path, true);
        if (!parent || path.size() < 2) return false;
        // Any other selected node is replaced together with its subtree. The clipboard keeps its
        // copy, so the same node can be pasted again.
        parent->children[path.back()] = editor.clipboardNode;
        return true;
    });
}

// Growing appends default nodes and shrinking drops the last children with their subtrees: five
// children set to 2 keep the first two. The count is forced into 0 to kMaxBehaviorTreeNodes first,
// and false means the number was already right, so a caller can skip the undo step.
bool SetChildCount(BehaviorNode& node, int32_t count) {
    count = std::clamp(count, 0, kMaxBehaviorTreeNodes);
    if (static_cast<int32_t>(node.children.size()) == count) return false;
    node.children.resize(static_cast<size_t>(count));
    return true;
}

// Fits the children to the type the node has now. A Sequence or Selector keeps what it has and
// gets two default nodes only when empty. A Decorator ends with exactly one, so of three children
// the first stays. None leaves the children alone, and the remaining types lose all of theirs.
bool ShapeChildrenForType(BehaviorNode& node) {
    switch (node.type) {
    case BehaviorNodeType::Sequence:
    case BehaviorNodeType::Selector:
        if (!node.children.empty()) return false;
        node.children.resize(2);
        return true;
    case BehaviorNodeType::Decorator:
        return SetChildCount(node, 1);
    case BehaviorNodeType::None:
        return false;
    default:
        return SetChildCount(node, 0);
    }
}
// ----- The graph's layout

std::vector<BehaviourGraphBox> LayoutBehaviourGraph(const BehaviorTree& tree, float width) {
    std::vector<BehaviourGraphBox> boxes;
    std::vector<float> subtreeWidth;
    // Boxes in walk order; a subtree's width is known once its children's are, so sum bottom-up.
    ForEachNodeWithPath(tree, [&](const BehaviorNode& node, const BehaviourNodePath& path) {
        BehaviourGraphBox box;
        box.path = path;
        // Points into the tree that was passed in. It dangles once the tree's children are
        // inserted, removed or resized, so the boxes must be laid out again after an edit.
        box.node = &node;
        if (path.size() > 1) {
            // The parent is the nearest earlier box one level up.
            for (int32_t i = static_cast<int32_t>(boxes.size()) - 1; i >= 0; --i)
                if (boxes[i].path.size() == path.size() - 1) {
                    // The walk visits parents before children and finishes one subtree before the
                    // next, so the last box one level up is the parent. In the order root, A, A1,
                    // A2, B the search for B's parent passes A2, A1 and A and stops at the root.
                    box.parent = i;
                    break;
                }
        }
        boxes.push_back(std::move(box));
        subtreeWidth.push_back(0.0f);
    });
    // Parents come before their children in the list, so going backwards every child has added its
    // width before its parent is reached.
    for (int32_t i = static_cast<int32_t>(boxes.size()) - 1; i >= 0; --i) {
        // A width still at 0 means that no child added anything: a leaf, which is one box wide.
        // With box width W and gap G, two leaves give their parent 2W + 2G, and taking off one gap
        // leaves 2W + G.
        if (subtreeWidth[i] == 0.0f)
            subtreeWidth[i] = kGraphBoxWidth;
        else
            subtreeWidth[i] -= kGraphGap; // one gap fewer than children
        const int32_t parent = boxes[i].parent;
        if (parent >= 0) subtreeWidth[parent] += subtreeWidth[i] + kGraphGap;
    }
    // Each subtree starts where its previous sibling's ended; a first child where its parent's did.
    std::vector<float> subtreeStart(boxes.size(), 0.0f);
    // For each parent, the left edge at which its next child's subtree begins. It moves right by a
    // subtree and a gap as each child is placed, which needs siblings in their order, as the walk
    // gives them.
    std::vector<float> nextChildStart(boxes.size(), 0.0f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        float x = 0.0f;
        if (boxes[i].parent < 0) {
            // The root's subtree is centred in the given width. A tree wider than that starts at a
            // negative x.
            x = width * 0.5f - subtreeWidth[i] * 0.5f;
        } else {
            const size_t parent = static_cast<size_t>(boxes[i].parent);
            x = boxes[i].path.back() == 0 ? subtreeStart[parent] : nextChildStart[parent];
            nextChildStart[parent] = x + subtreeWidth[i] + kGraphGap;
        }
        subtreeStart[i] = x;
        // The box sits in the middle of its subtree's width. For the two-leaf parent above that is
        // (W + G) / 2 to the right of the subtree's start. The row comes from the path's length:
        // the root's has one entry and lands on row 0.
        boxes[i].position =
            vec2(x + subtreeWidth[i] * 0.5f - kGraphBoxWidth * 0.5f,
                 kGraphFirstRowY + kGraphRowDistance * static_cast<float>(boxes[i].path.size() - 1));
    }
    return boxes;
}

// Returns an index into `boxes`, or -1 when the point hits none. The left and top edges belong to
// a box, the right and bottom ones don't. Where boxes overlap, the later one in the list wins.
int32_t BoxAtPoint(const std::vector<BehaviourGraphBox>& boxes, const BehaviourGraphView& view, vec2 point) {
    // Undoes the drawing transform, point = local * zoom + pan. With pan (100, 0) and zoom 2, the
    // point (300, 80) is (100, 40) in the graph.
    const vec2 local = (point - view.pan) / view.zoom;
    for (int32_t i = static_cast<int32_t>(boxes.size()) - 1; i >= 0; --i) {
        const vec2 corner = boxes[i].position;
        if (local.x >= corner.x && local.x < corner.x + kGraphBoxWidth && local.y >= corner.y &&
            local.y < corner.y + kGraphBoxHeight)
            return i;
    }
    return -1;
}

void ZoomGraphAround(BehaviourGraphView& view, vec2 point, float factor) {
    // The zoom stays between 0.25 and 4. At a limit it no longer changes, and the pan below then
    // works out to its old value, so the graph doesn't drift.
    const float zoom = std::clamp(view.zoom * factor, 0.25f, 4.0f);
    // The graph position under the point, which must be taken with the old zoom, before the next
    // line changes it. From pan 0, zoom 1 and x = 200, a factor of 2 gives pan 200 - 200 * 2 =
    // -200, and 200 * 2 - 200 is again 200, so what was under the point stays there.
    const vec2 under = (point - view.pan) / view.zoom;
    view.zoom = zoom;
    view.pan = point - under * zoom;
}

// ----- Files

namespace {

// Compares whole path components, so "/a/bc" is not inside "/a/b" although the text begins the
// same. It looks only at names and follows no links; both paths must be normalised before. The
// folder itself counts as inside.
bool IsInsideFolder(const fs::path& path, const fs::path& folder) {
    auto pathIt = path.begin();
    for (auto folderIt = folder.begin(); folderIt != folder.end(); ++folderIt, ++pathIt) {
        // A path such as "/a/b/" has an empty last component, which the path under test has no
        // match for.
        if (folderIt->empty() && std::next(folderIt) == folder.end()) break; // a trailing slash
        if (pathIt == path.end() || *pathIt != *folderIt) return false;
    }
    return true;
}

void SetStatus(BehaviourEditor& editor, std::string text, bool isError) {
    // Logged first, because the next line moves the text away.
    if (isError) LOG_ERROR("Behaviour tree editor: {}", text);
    editor.statusText = std::move(text);
    editor.statusIsError = isError;
}

// The match is by exact text, and AllowReplacing stores resolved paths, so only a path that came
// out of ResolveEditorPath should be asked about.
bool IsConfirmed(const BehaviourEditor& editor, const std::string& path) {
    return std::find(editor.confirmedPaths.begin(), editor.confirmedPaths.end(), path) !=
           editor.confirmedPaths.end();
}

// Whether anything stands at the path, a dangling link included.
bool Occupied(const std::string& path) {
    std::error_code error;
    // symlink_status looks at the link itself and not at its target. If the place can't be
    // examined for another reason, the type is not `not_found`, so the path counts as occupied and
    // the user is asked.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// A node that names a file gives up its loaded tree, so its contents are not written into the
// parent's file; a child tree without a path stays in the node. Only meant for a copy, as on the
// live tree it would detach child trees that are open.
void StripFileChildTrees(BehaviorNode& node) {
    if (!node.childTreePath.empty()) node.childTree.reset();
    for (BehaviorNode& child : node.children)
        StripFileChildTrees(child);
}

// The tree of a window, when its window is still there: the main tree (empty target) or an open one.
BehaviorTree* WindowTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& target) {
    if (!target) return &editor.mainTree;
    const bool open =
        std::find(editor.openTrees.begin(), editor.openTrees.end(), target) != editor.openTrees.end();
    // The pointer alone doesn't tell whether the window exists: a chooser or a waiting question
    // can keep a tree alive after its window was closed. Being listed in openTrees is what counts.
    return open ? target.get() : nullptr;
}

// The path must already be resolved and allowed to be replaced. When writing fails, the file path
// and the remembered text stay as they were, so the tree still counts as edited.
bool WriteTree(BehaviourEditor& editor, BehaviorTreeContext& context, BehaviorTree& tree,
               const std::string& path) {
    const std::string text = TreeFileText(tree);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (const std::string error = SaveDocumentToFile(path, document); !error.empty()) {
        tree.errorText = fmt::format("Could not save '{}': {}", path, error);
        SetStatus(editor, tree.errorText, true);
        return false;
    }
    tree.filePath = path;
    tree.errorText.clear();
    // HasUnsavedEdits compares against this text, so the tree counts as unedited from here until
    // its text differs.
    editor.savedTexts[&tree] = text;
    context.treeCache.erase(path); // the next read sees what was written
    // Only the main tree is opened again at the next start, so saving a child tree leaves the
    // preference alone.
    if (&tree == &editor.mainTree) editor.preferences.save(kLastTreePathPreference, path);
    SetStatus(editor, fmt::format("Saved '{}'", path), false);
    return true;
}

bool WriteStem(BehaviourEditor& editor, const std::string& path) {
    rapidjson::Document document;
    document.SetObject();
    // The stem goes under the member "stem", which is what OpenStemFile looks for and
    // BehaviourFileKindOf recognises.
    AddMember(document, "stem", StemToJSON(editor.preview.stem, document.GetAllocator()),
              document.GetAllocator());
    if (const std::string error = SaveDocumentToFile(path, document); !error.empty()) {
        SetStatus(editor, fmt::format("Could not save '{}': {}", path, error), true);
        return false;
    }
    SetStatus(editor, fmt::format("Saved the stem to '{}'", path), false);
    return true;
}

} // namespace

// Returns either a path or an error, and callers test which by whether the path is empty. Relative
// text is taken from the first allowed folder: with "/assets" first, "behavior_trees/x.json"
// becomes "/assets/behavior_trees/x.json". The file need not exist, since the same check is used
// for saving.
ResolvedEditorPath ResolveEditorPath(const std::string& text,
                                     const std::vector<std::string>& allowedFolders) {
    if (text.empty()) return {{}, "No file path given"};
    if (allowedFolders.empty()) return {{}, "No folder is open to the editor"};
    // System calls stop at a zero character, so the path opened would be shorter than the one
    // checked here.
    if (text.find('\0') != std::string::npos) return {{}, "The path holds a zero character"};
    const fs::path typed(text);
    // Looked for before normalising, which would fold the ".." away. Even "a/../b.json", which
    // stays inside, is refused.
    for (const fs::path& part : typed)
        if (part == "..") return {{}, fmt::format("'{}' climbs out of its folder with \"..\"", text)};
    const fs::path full =
        (typed.is_absolute() ? typed : fs::path(allowedFolders.front()) / typed).lexically_normal();
    if (!full.has_filename()) return {{}, fmt::format("'{}' names a folder, not a file", text)};
    for (const std::string& folderText : allowedFolders) {
        const fs::path folder = fs::path(folderText).lexically_normal();
        // This first test goes by names alone. The first folder that contains the path decides: if
        // its link checks fail, the error is returned and no later folder is tried.
        if (!IsInsideFolder(full, folder)) continue;
        // Links: where the path really leads must still be inside the folder's real place. A link
        // that leads nowhere yet would be followed by a write, so it is refused as well.
        std::error_code error;
        // weakly_canonical resolves links in the part that exists and keeps the rest as written,
        // so it also works for a file that is still to be created. The folder is resolved too,
        // because it may itself be reached through a link.
        const fs::path realFolder = fs::weakly_canonical(folder, error);
        if (error) return {{}, fmt::format("The folder of '{}' cannot be reached", text)};
        // exists follows the link and symlink_status doesn't, so the two together single out a
        // link whose target is missing.
        if (fs::is_symlink(fs::symlink_status(full, error)) && !fs::exists(full, error))
            return {{}, fmt::format("'{}' is a link that leads nowhere", text)};
        const fs::path realPath = fs::weakly_canonical(full, error);
        if (error || !IsInsideFolder(realPath, realFolder))
            return {{}, fmt::format("'{}' leads outside its folder through a link", text)};
        // The path comes back normalised but with its links unresolved. Comparisons with a tree's
        // filePath and with confirmedPaths rely on this one form.
        return {full.string(), {}};
    }
    std::string folders;
    for (const std::string& folder : allowedFolders)
        folders += (folders.empty() ? "" : ", ") + folder;
    return {{}, fmt::format("'{}' is outside the editor's folders ({})", text, folders)};
}

// The one text form of a tree, used both to write it and to tell whether it was edited, so the two
// can't disagree. It is empty when the JSON can't be written.
std::string TreeFileText(const BehaviorTree& tree) {
    // Works on a copy, since the stripping below would otherwise take loaded child trees away from
    // the live nodes.
    BehaviorTree copy = tree;
    StripFileChildTrees(copy.rootNode);
    rapidjson::Document document;
    document.SetObject();
    AddMember(document, "behavior_tree", BehaviorTreeToJSON(copy, document.GetAllocator()),
              document.GetAllocator());
    std::string text;
    std::string error;
    if (!WriteCompactJson(document, text, error)) return {};
    return text;
}

// Replaces the tree without asking; RequestNewTree is the way in that looks for unsaved edits
// first. Nothing happens when the target's window is closed.
void NewTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& target) {
    BehaviorTree* tree = WindowTree(editor, target);
    if (!tree) return;
    *tree = BehaviorTree();
    tree->numberNodes();
    // One pair of stacks serves the main tree and all child trees, so this drops the steps of the
    // others as well.
    editor.undoStack.clear();
    editor.redoStack.clear();
    editor.lastEditField = 0;
    // The empty tree's own text becomes the saved one, so a new tree counts as unedited until
    // something is changed.
    editor.savedTexts[tree] = TreeFileText(*tree);
    // A new child tree leaves the main tree's file the one to reopen.
    if (!target) editor.preferences.save(kLastTreePathPreference, "");
    ++editor.revision;
}

// Compares texts instead of counting edits, so undoing back to the saved state counts as unedited.
// A tree with no remembered text falls back on whether there is any undo step. The tree is written
// out as text on each call, which costs time with large trees.
bool HasUnsavedEdits(const BehaviourEditor& editor, const BehaviorTree& tree) {
    const auto saved = editor.savedTexts.find(&tree);
    return saved == editor.savedTexts.end() ? !editor.undoStack.empty() : saved->second != TreeFileText(tree);
}

bool HasUnsavedEdits(const BehaviourEditor& editor) {
    if (HasUnsavedEdits(editor, editor.mainTree)) return true;
    for (const auto& tree : editor.openTrees)
        if (HasUnsavedEdits(editor, *tree)) return true;
    return false;
}

// False means either that opening failed or that a question now waits for ConfirmDiscard or
// CancelDiscard; pendingDiscard.kind tells the two apart.
bool RequestOpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text) {
    // Only the main tree is replaced: the windows of child trees stay with their own edits.
    if (!HasUnsavedEdits(editor, editor.mainTree)) return OpenTreeFile(editor, context, text);
    editor.pendingDiscard = {BehaviourPendingDiscard::Kind::Open, text, nullptr};
    SetStatus(editor, "The tree has unsaved edits: give them up?", false);
    return false;
}

bool RequestNewTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& target) {
    const BehaviorTree* tree = WindowTree(editor, target);
    if (!tree) return false;
    if (!HasUnsavedEdits(editor, *tree)) {
        NewTree(editor, target);
        return true;
    }
    // The question keeps its own pointer to the target, so the tree still exists when the answer
    // comes, even if its window doesn't.
    editor.pendingDiscard = {BehaviourPendingDiscard::Kind::New, {}, target};
    SetStatus(editor, "The tree has unsaved edits: give them up?", false);
    return false;
}

bool ConfirmDiscard(BehaviourEditor& editor, BehaviorTreeContext& context) {
    // The request is taken out and cleared before it is acted on, so one answer counts once. The
    // local copy also owns the path that OpenTreeFile receives by reference.
    const BehaviourPendingDiscard pending = std::move(editor.pendingDiscard);
    editor.pendingDiscard = {};
    switch (pending.kind) {
    case BehaviourPendingDiscard::Kind::Open:
        return OpenTreeFile(editor, context, pending.path);
    case BehaviourPendingDiscard::Kind::New:
        if (!WindowTree(editor, pending.target)) return false; // its window was closed meanwhile
        NewTree(editor, pending.target);
        return true;
    case BehaviourPendingDiscard::Kind::None:
        return false;
    }
    return false;
}

void CancelDiscard(BehaviourEditor& editor) {
    // Without a waiting question there is nothing to cancel, and the current status message must
    // not be replaced.
    if (editor.pendingDiscard.kind == BehaviourPendingDiscard::Kind::None) return;
    editor.pendingDiscard = {};
    SetStatus(editor, "The edits are kept", false);
}

// Replaces the main tree without asking about unsaved edits; RequestOpenTreeFile does that first.
// The file is loaded into a separate tree, so on failure the old tree stays with its history and
// only gets an error text.
bool OpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text) {
    editor.mainTree.errorText.clear();
    auto fail = [&](const std::string& why) {
        editor.mainTree.errorText = why;
        SetStatus(editor, why, true);
        return false;
    };
    const ResolvedEditorPath resolved = ResolveEditorPath(text, editor.allowedFolders);
    if (resolved.path.empty()) return fail(resolved.error);
    std::error_code error;
    if (!fs::is_regular_file(resolved.path, error))
        return fail(fmt::format("There is no tree file at '{}'", resolved.path));
    // Checked before loading so that the user is pointed to the right menu entry and doesn't get a
    // parse error.
    if (BehaviourFileKindOf(resolved.path) == BehaviourFileKind::Stem)
        return fail(
            fmt::format("'{}' is a stem file, not a behaviour tree: \"Open Stem\" reads it", resolved.path));
    context.treeCache.erase(resolved.path); // read what is on disk now
    std::shared_ptr<BehaviorTree> tree = LoadBehaviorTree(context, resolved.path, "");
    if (!tree) return fail(context.errorText);
    // Assigned by value into the existing object: the main tree keeps its address, which
    // savedTexts uses as its key, and edits to it don't reach the loaded object.
    editor.mainTree = *tree;
    editor.mainTree.errorText.clear();
    editor.undoStack.clear();
    editor.redoStack.clear();
    editor.lastEditField = 0;
    editor.savedTexts[&editor.mainTree] = TreeFileText(editor.mainTree);
    editor.preferences.save(kLastTreePathPreference, resolved.path);
    ++editor.revision;
    SetStatus(editor, fmt::format("Opened '{}'", resolved.path), false);
    return true;
}

// Empty `text` means a plain Save to the tree's own file. That path is resolved again as well, so
// a tree whose file lies outside the allowed folders can't be saved back there.
bool SaveTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context,
                  const std::shared_ptr<BehaviorTree>& target, const std::string& text) {
    BehaviorTree* tree = WindowTree(editor, target);
    if (!tree) {
        SetStatus(editor, "Not saved: the tree's window was closed", true);
        return false;
    }
    const std::string typed = text.empty() ? tree->filePath : text;
    if (typed.empty()) {
        tree->errorText = "Not saved: the tree has no file yet; \"Save as...\" names one";
        SetStatus(editor, tree->errorText, true);
        return false;
    }
    const ResolvedEditorPath resolved = ResolveEditorPath(typed, editor.allowedFolders);
    if (resolved.path.empty()) {
        tree->errorText = "Not saved: " + resolved.error;
        SetStatus(editor, tree->errorText, true);
        return false;
    }
    // A tree may overwrite its own file without a question. Any other occupied path needs an
    // earlier yes, recorded by AllowReplacing. The chooser asks beforehand; this check covers
    // calls that don't come through it.
    if (resolved.path != tree->filePath && Occupied(resolved.path) && !IsConfirmed(editor, resolved.path)) {
        SetStatus(editor,
                  fmt::format("Not saved: '{}' exists and was not allowed to be replaced", resolved.path),
                  true);
        return false;
    }
    return WriteTree(editor, context, *tree, resolved.path);
}

// Each step runs only while `error` is empty, so the first failure is the one reported. The
// preview's stem is replaced at the very end, so a failed read leaves the old one in place.
bool OpenStemFile(BehaviourEditor& editor, const std::string& text) {
    const ResolvedEditorPath resolved = ResolveEditorPath(text, editor.allowedFolders);
    if (resolved.path.empty()) {
        SetStatus(editor, resolved.error, true);
        return false;
    }
    rapidjson::Document document;
    document.SetObject();
    std::string error = LoadDocumentFromFile(resolved.path, document);
    const JSONValue* member = error.empty() && document.IsObject() ? FindMember(document, "stem") : nullptr;
    if (error.empty() && !member)
        error = BehaviourFileKindOf(resolved.path) == BehaviourFileKind::Tree
                    ? "it is a behaviour tree, not a stem: \"Open\" reads it"
                    : "the file holds no \"stem\"";
    Stem stem;
    // `member` is not null here: the test above sets an error whenever it is missing.
    if (error.empty()) error = StemFromJSON(*member, stem);
    if (!error.empty()) {
        SetStatus(editor, fmt::format("Could not open the stem '{}': {}", resolved.path, error), true);
        return false;
    }
    editor.preview.stem = std::move(stem);
    SetStatus(editor, fmt::format("Opened the stem '{}'", resolved.path), false);
    return true;
}

bool SaveStemFile(BehaviourEditor& editor, const std::string& text) {
    const ResolvedEditorPath resolved = ResolveEditorPath(text, editor.allowedFolders);
    if (resolved.path.empty()) {
        SetStatus(editor, resolved.error, true);
        return false;
    }
    // Unlike a tree, a stem has no file path of its own here, so there is no exception for writing
    // back to the same file: an existing one has to be confirmed.
    if (Occupied(resolved.path) && !IsConfirmed(editor, resolved.path)) {
        SetStatus(editor,
                  fmt::format("Not saved: '{}' exists and was not allowed to be replaced", resolved.path),
                  true);
        return false;
    }
    return WriteStem(editor, resolved.path);
}

// Reads the main tree from disk without asking about unsaved edits. The whole cache is emptied so
// that child tree files are read again too. If the read fails, the old main tree stays and shows
// the reason, but the child windows are closed either way.
bool ReloadMainTree(BehaviourEditor& editor, BehaviorTreeContext& context) {
    context.treeCache.clear();
    bool read = false;
    if (editor.mainTree.filePath.empty()) {
        editor.mainTree.errorText = "The tree has no file to read again: open or save one first";
    } else if (std::shared_ptr<BehaviorTree> tree = LoadBehaviorTree(context, editor.mainTree.filePath, "")) {
        editor.mainTree = *tree;
        editor.mainTree.errorText.clear();
        editor.savedTexts[&editor.mainTree] = TreeFileText(editor.mainTree);
        read = true;
    } else {
        editor.mainTree.errorText = context.errorText;
    }
    if (read)
        SetStatus(editor, fmt::format("Read '{}' again", editor.mainTree.filePath), false);
    else
        SetStatus(editor, editor.mainTree.errorText, true);
    editor.openTrees.clear();
    // Only the main tree's view, at index 0, is left, to match the emptied openTrees.
    editor.graphViews.resize(1);
    // A selected child tree has no window any more.
    if (editor.selectedTree) SelectTree(editor, nullptr);
    editor.lastEditField = 0;
    ++editor.revision;
    return read;
}

// A child's path is relative to the folder of the tree that holds it. A holder without a file
// borrows the main tree's folder, and if that has none, the first allowed folder's
// "behavior_trees" is used, such as "/assets/behavior_trees". With no allowed folder the result is
// empty.
std::string ChildTreeFolder(const BehaviourEditor& editor, const BehaviorTree& holder) {
    if (std::string folder = BehaviorTreeFolder(holder.filePath); !folder.empty()) return folder;
    if (std::string folder = BehaviorTreeFolder(editor.mainTree.filePath); !folder.empty()) return folder;
    if (editor.allowedFolders.empty()) return {};
    return (fs::path(editor.allowedFolders.front()) / "behavior_trees").lexically_normal().string();
}

bool OpenChildTreeOfSelectedNode(BehaviourEditor& editor, BehaviorTreeContext& context) {
    BehaviorTree& holder = SelectedTree(editor);
    BehaviorNode* node = SelectedNode(editor);
    if (!node || (node->type != BehaviorNodeType::ChildTree && node->type != BehaviorNodeType::ChildProcess))
        return false;
    // A child tree that is already loaded is shown as it is and not read again, so its unsaved
    // edits survive closing and reopening the window.
    if (!node->childTree) {
        // Tested before the path is joined to a folder, as it comes from the node and may hold
        // anything that was typed or read.
        if (!IsSafeBehaviorTreePath(node->childTreePath)) {
            SetStatus(editor, fmt::format("'{}' is not a path inside the tree's folder", node->childTreePath),
                      true);
            return false;
        }
        const ResolvedEditorPath resolved = ResolveEditorPath(
            ChildTreeFolder(editor, holder) + "/" + node->childTreePath, editor.allowedFolders);
        if (resolved.path.empty()) {
            SetStatus(editor, resolved.error, true);
            return false;
        }
        // The loaded tree is put on the node itself, so edits in its window are edits to what the
        // parent uses. No undo step is needed: TreeFileText leaves out the tree of a node that
        // names a file, so the parent's text is unchanged.
        node->childTree = LoadBehaviorTree(context, resolved.path, holder.filePath);
        if (!node->childTree) {
            SetStatus(editor, context.errorText, true);
            return false;
        }
    }
    // A tree that already has a window is not added twice, and the call still counts as a success.
    if (std::find(editor.openTrees.begin(), editor.openTrees.end(), node->childTree) ==
        editor.openTrees.end()) {
        editor.openTrees.push_back(node->childTree);
        editor.savedTexts[node->childTree.get()] = TreeFileText(*node->childTree);
        editor.graphViews.resize(editor.openTrees.size() + 1);
    }
    return true;
}

void CloseOpenTree(BehaviourEditor& editor, size_t index) {
    if (index >= editor.openTrees.size()) return;
    // Done before the erase, which would make openTrees[index] another tree or none.
    if (editor.selectedTree == editor.openTrees[index]) SelectTree(editor, nullptr);
    editor.openTrees.erase(editor.openTrees.begin() + static_cast<std::ptrdiff_t>(index));
    // The view of openTrees[index] is at index + 1, so closing the first child tree removes
    // graphViews[1] and the other views keep their pan and zoom.
    if (index + 1 < editor.graphViews.size())
        editor.graphViews.erase(editor.graphViews.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

// ----- The file chooser

void AskForFile(BehaviourEditor& editor, BehaviourFileChooser::Purpose purpose,
                const std::shared_ptr<BehaviorTree>& target, const std::string& defaultName) {
    BehaviourFileChooser& chooser = editor.chooser;
    // Starts from a blank chooser so that no error, file list or replace question from an earlier
    // use is left over.
    chooser = {};
    chooser.purpose = purpose;
    chooser.target = target;
    chooser.field = defaultName;
    // The folders are searched once, when the chooser is asked for. Files that appear later show
    // up the next time.
    chooser.files = ChooserFiles(editor.allowedFolders, purpose);
    chooser.toOpen = true;
}

// Trees get a relative path, which ResolveEditorPath places in the first folder. Stems go to the
// second folder when there is one: with "/assets" and "/user" the result is
// "/user/stems/stem.json".
std::string DefaultSavePath(const BehaviourEditor& editor, BehaviourFileChooser::Purpose purpose) {
    if (purpose != BehaviourFileChooser::Purpose::SaveStem) return "behavior_trees/behavior_tree.json";
    if (editor.allowedFolders.size() < 2) return "stems/stem.json";
    return (fs::path(editor.allowedFolders[1]) / "stems" / "stem.json").lexically_normal().string();
}

// Tells a file's kind from its contents, not its name or place. Anything that can't be read,
// doesn't start with an object or has another first member is Other.
BehaviourFileKind BehaviourFileKindOf(const std::string& path) {
    // The first member is all that is needed, and a writer of either kind puts it first.
    std::string head;
    if (!ReadFileBytes(path, head, std::size_t(1) << 20).empty()) return BehaviourFileKind::Other;
    head.resize(std::min<std::size_t>(head.size(), 256));
    const std::size_t brace = head.find_first_not_of(" \t\r\n");
    if (brace == std::string::npos || head[brace] != '{') return BehaviourFileKind::Other;
    const std::size_t key = head.find_first_not_of(" \t\r\n", brace + 1);
    if (key == std::string::npos) return BehaviourFileKind::Other;
    // The compared lengths include both quotes: 15 characters for "behavior_tree" and 6 for
    // "stem". The closing quote keeps a longer key such as "stems" from matching.
    if (head.compare(key, 15, "\"behavior_tree\"") == 0) return BehaviourFileKind::Tree;
    if (head.compare(key, 6, "\"stem\"") == 0) return BehaviourFileKind::Stem;
    return BehaviourFileKind::Other;
}

std::vector<std::string> ChooserFiles(const std::vector<std::string>& allowedFolders,
                                      BehaviourFileChooser::Purpose purpose) {
    using Purpose = BehaviourFileChooser::Purpose;
    // Trees and stems are never offered for each other, nor the game's settings or an editor's
    // preferences that share the user's folder.
    const BehaviourFileKind wanted = purpose == Purpose::OpenStem || purpose == Purpose::SaveStem
                                         ? BehaviourFileKind::Stem
                                         : BehaviourFileKind::Tree;
    // A folder's walk stops early: the chooser lists what one can pick from, not a whole disk.
    constexpr size_t kMostFiles = 400;
    std::vector<std::string> files;
    for (size_t i = 0; i < allowedFolders.size(); ++i) {
        const fs::path base = fs::path(allowedFolders[i]).lexically_normal();
        // In the first folder only "behavior_trees" is searched, in the others everything. A
        // folder that doesn't exist sets `error`, and the loop is skipped.
        const fs::path root = i == 0 ? base / "behavior_trees" : base;
        std::error_code error;
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
        size_t found = 0;
        for (; !error && it != end && found < kMostFiles; it.increment(error)) {
            // Entries directly in the root have depth 0. A folder at depth 3 is still entered and
            // one at depth 4 is not, so "a/b/c/d/x.json" is listed and anything deeper isn't.
            if (it.depth() > 3) it.disable_recursion_pending();
            std::error_code kind;
            if (!it->is_regular_file(kind) || it->path().extension() != ".json") continue;
            // Comes last because it opens the file; the tests on type and extension are cheaper.
            if (BehaviourFileKindOf(it->path().string()) != wanted) continue;
            // Paths from the first folder are shown relative to it, "behavior_trees/x.json" for
            // example, and ResolveEditorPath turns them back. Paths from other folders must stay
            // full, since relative text is looked up only in the first.
            files.push_back(i == 0 ? it->path().lexically_relative(base).string() : it->path().string());
            ++found;
        }
    }
    // A directory walk has no fixed order, so sorting keeps the list the same from one use to the
    // next.
    std::sort(files.begin(), files.end());
    return files;
}

// True means the chooser is finished and has been reset. False keeps it up, either with a reason
// in `error` or with a path in `replacing` that waits for AllowReplacing.
bool AnswerChooser(BehaviourEditor& editor, BehaviorTreeContext& context) {
    BehaviourFileChooser& chooser = editor.chooser;
    chooser.error.clear();
    if (chooser.field.empty()) {
        CancelChooser(editor); // an empty answer is no choice
        return true;
    }
    using Purpose = BehaviourFileChooser::Purpose;
    const bool saving = chooser.purpose == Purpose::SaveTreeAs || chooser.purpose == Purpose::SaveStem;
    if (saving) {
        const ResolvedEditorPath resolved = ResolveEditorPath(chooser.field, editor.allowedFolders);
        if (resolved.path.empty()) {
            chooser.error = resolved.error;
            return false;
        }
        const BehaviorTree* tree = WindowTree(editor, chooser.target);
        // Choosing the tree's current file in "Save as..." is the same as Save, so no replace
        // question is asked. Stems have no such case.
        const bool ownFile =
            chooser.purpose == Purpose::SaveTreeAs && tree && tree->filePath == resolved.path;
        if (!ownFile && Occupied(resolved.path) && !IsConfirmed(editor, resolved.path)) {
            chooser.replacing = resolved.path;
            return false;
        }
    }
    bool done = false;
    switch (chooser.purpose) {
    // A question about unsaved edits also finishes the chooser: the path is already stored in
    // pendingDiscard, and the answer goes to ConfirmDiscard.
    case Purpose::OpenTree:
        done = RequestOpenTreeFile(editor, context, chooser.field) ||
               editor.pendingDiscard.kind != BehaviourPendingDiscard::Kind::None;
        break;
    case Purpose::SaveTreeAs:
        done = SaveTreeFile(editor, context, chooser.target, chooser.field);
        break;
    case Purpose::OpenStem:
        done = OpenStemFile(editor, chooser.field);
        break;
    case Purpose::SaveStem:
        done = SaveStemFile(editor, chooser.field);
        break;
    case Purpose::None:
        done = true;
        break;
    }
    if (!done) {
        // The file operations put their reason in the status text, so it can be shown in the
        // chooser too.
        chooser.error = editor.statusText;
        return false;
    }
    // Reset only now, because the calls above were given the chooser's target and field by
    // reference.
    chooser = {};
    return true;
}

// Records the yes for this path and then runs the answer again from the start. The field is
// resolved anew there, so if it names another existing file by now, that one gets its own
// question.
bool AllowReplacing(BehaviourEditor& editor, BehaviorTreeContext& context) {
    BehaviourFileChooser& chooser = editor.chooser;
    if (chooser.replacing.empty()) return false;
    if (!IsConfirmed(editor, chooser.replacing)) editor.confirmedPaths.push_back(chooser.replacing);
    chooser.replacing.clear();
    return AnswerChooser(editor, context);
}

// This also releases the chooser's hold on its target tree.
void CancelChooser(BehaviourEditor& editor) {
    editor.chooser = {};
}

// ----- Preferences

std::string BehaviourPreferences::load(const std::string& key) const {
    // An empty result covers a missing path, file or key as well as a damaged file. Only the
    // damaged file is logged, since a missing one is normal on a first run.
    std::error_code missing;
    if (path.empty() || !fs::exists(path, missing)) return {};
    std::string text;
    rapidjson::Document document;
    std::string error = ReadFileToString(path, text);
    if (error.empty()) error = ParseJsonText(text, document);
    if (error.empty() && !document.IsObject()) error = "not a JSON object";
    if (!error.empty()) {
        LOG_ERROR(
            "Behaviour tree editor: the preferences in '{}' cannot be read ({}); nothing is taken from them",
            path, error);
        return {};
    }
    std::string value;
    ReadString(document, key, value);
    return value;
}

// Reads the whole file, changes one key and writes everything back. An empty path means that
// preferences are not kept, and it returns false without logging.
bool BehaviourPreferences::save(const std::string& key, const std::string& value) const {
    if (path.empty()) return false;
    rapidjson::Document document;
    std::string text;
    std::error_code missing;
    // The other keys stay; a damaged file is replaced by one holding what is saved now.
    if (fs::exists(path, missing) && ReadFileToString(path, text).empty() &&
        ParseJsonText(text, document).empty() && document.IsObject()) {
        // AddMember in rapidjson doesn't look for an existing key, so without this removal the
        // object would hold the key twice.
        document.RemoveMember(key.c_str());
    } else {
        document.SetObject();
    }
    AddStringMember(document, key.c_str(), value, document.GetAllocator());
    std::string error = EnsureParentFolderExists(path);
    if (error.empty()) error = WriteFileSafely(path, JsonToSortedText(document));
    if (!error.empty()) {
        LOG_ERROR("Behaviour tree editor: could not keep the preference {} in '{}': {}", key, path, error);
        return false;
    }
    return true;
}

void ReadEditorPreferences(BehaviourEditor& editor, BehaviorTreeContext& context) {
    editor.isInitialised = true;
    editor.clipboardNode.type = BehaviorNodeType::None;
    // Both preferences are read before the tree is opened, since OpenTreeFile writes to the same
    // file.
    const std::string lastPath = editor.preferences.load(kLastTreePathPreference);
    const std::string repeat = editor.preferences.load(kRepeatCountPreference);
    if (!repeat.empty()) {
        int32_t count = 0;
        // from_chars stops at the first character that doesn't fit, so the end is checked as well:
        // "12abc" gives 12 but is refused. A number too large for int32_t is refused by its error
        // code, while a readable one out of range, such as "-5", is accepted and clamped to 0.
        const auto [end, failed] = std::from_chars(repeat.data(), repeat.data() + repeat.size(), count);
        if (failed == std::errc() && end == repeat.data() + repeat.size())
            editor.repeatCount = std::clamp(count, 0, kMaxPreviewRepeatCount);
        else
            LOG_ERROR("Behaviour tree editor: the stored repeat count '{}' is not a whole number; kept {}",
                      repeat, editor.repeatCount);
    }
    if (!lastPath.empty()) OpenTreeFile(editor, context, lastPath);
}

void SetRepeatCount(BehaviourEditor& editor, int32_t count) {
    editor.repeatCount = std::clamp(count, 0, kMaxPreviewRepeatCount);
    // The clamped number is stored, not the one asked for, so the next start reads back what was
    // in use.
    editor.preferences.save(kRepeatCountPreference, std::to_string(editor.repeatCount));
}

} // namespace Process
