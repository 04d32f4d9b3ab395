// The behaviour-tree editor's document operations: selection, edits with undo and redo, the node
// clipboard, the graph's layout and the files. Nothing here draws.
#include "BehaviourEditorModel.h"

#include "base/Log.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>

namespace Process {

namespace fs = std::filesystem;

// ----- Trees and paths

namespace {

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
    if (parent && path.size() > 1) {
        const int32_t last = path.back();
        if (last < 0 || last >= static_cast<int32_t>(node->children.size())) return nullptr;
    }
    return node;
}

void WalkWithPath(const BehaviorNode& node, BehaviourNodePath& path,
                  const std::function<void(const BehaviorNode&, const BehaviourNodePath&)>& visitor) {
    visitor(node, path);
    for (size_t i = 0; i < node.children.size(); ++i) {
        path.push_back(static_cast<int32_t>(i));
        WalkWithPath(node.children[i], path, visitor);
        path.pop_back();
    }
}

void DeepenNode(BehaviorNode& node) {
    if (node.childTree) node.childTree = CopyTreeDeep(*node.childTree);
    for (BehaviorNode& child : node.children) DeepenNode(child);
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

std::shared_ptr<BehaviorTree> CopyTreeDeep(const BehaviorTree& tree) {
    auto copy = std::make_shared<BehaviorTree>(tree);
    for (auto& process : copy->childProcesses)
        if (process) process = CopyTreeDeep(*process);
    DeepenNode(copy->rootNode);
    return copy;
}

BehaviorTree& SelectedTree(BehaviourEditor& editor) {
    return editor.selectedTree ? *editor.selectedTree : editor.mainTree;
}

BehaviorNode* SelectedNode(BehaviourEditor& editor) {
    return FindNodeByPath(SelectedTree(editor), editor.selectedPath, false);
}

void SelectTree(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& tree) {
    if (tree != editor.selectedTree) editor.selectedPath.clear();
    editor.selectedTree = tree;
}

// ----- Edits, undo and redo

namespace {

void AfterChange(BehaviourEditor& editor, BehaviorTree& tree, bool structural) {
    if (structural) tree.numberNodes();
    ++editor.revision;
}

} // namespace

void RecordEdit(BehaviourEditor& editor, BehaviorTree before, uint32_t field, bool structural) {
    const bool onMain = !editor.selectedTree;
    const bool sameField = field != 0 && field == editor.lastEditField &&
                           editor.lastEditTarget == editor.selectedTree && editor.lastEditOnMain == onMain &&
                           !editor.undoStack.empty();
    if (!sameField)
        editor.undoStack.push_back({editor.selectedTree, std::move(before), editor.selectedPath});
    editor.lastEditField = field;
    editor.lastEditTarget = editor.selectedTree;
    editor.lastEditOnMain = onMain;
    editor.redoStack.clear();
    AfterChange(editor, SelectedTree(editor), structural);
}

bool EditSelectedTree(BehaviourEditor& editor, const std::function<bool(BehaviorTree&)>& edit, uint32_t field,
                      bool structural) {
    BehaviorTree& tree = SelectedTree(editor);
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
    BehaviourEditorSnapshot step = std::move(from.back());
    from.pop_back();
    BehaviorTree& tree = step.target ? *step.target : editor.mainTree;
    to.push_back({step.target, tree, editor.selectedPath});
    tree = std::move(step.tree);
    // Show where the step happened: its tree (opened again when it was closed), its selection.
    if (step.target &&
        std::find(editor.openTrees.begin(), editor.openTrees.end(), step.target) == editor.openTrees.end()) {
        editor.openTrees.push_back(step.target);
        editor.graphViews.resize(editor.openTrees.size() + 1);
    }
    editor.selectedTree = step.target;
    editor.selectedPath = step.selectedPath;
    editor.lastEditField = 0;
    AfterChange(editor, tree, true);
    return true;
}

} // namespace

bool Undo(BehaviourEditor& editor) {
    return StepHistory(editor, editor.undoStack, editor.redoStack);
}

bool Redo(BehaviourEditor& editor) {
    return StepHistory(editor, editor.redoStack, editor.undoStack);
}

bool DeleteSelectedNode(BehaviourEditor& editor) {
    const BehaviourNodePath path = editor.selectedPath;
    if (path.size() < 2) return false;
    const bool changed = EditSelectedTree(editor, [&](BehaviorTree& tree) {
        BehaviorNode* parent = FindNodeByPath(tree, path, true);
        if (!parent) return false;
        parent->children.erase(parent->children.begin() + path.back());
        return true;
    });
    editor.selectedPath.clear();
    return changed;
}

bool CopySelectedNode(BehaviourEditor& editor) {
    const BehaviorNode* node = SelectedNode(editor);
    if (!node) return false;
    editor.clipboardNode = *node;
    return true;
}

bool CutSelectedNode(BehaviourEditor& editor) {
    if (editor.selectedPath.size() < 2 || !CopySelectedNode(editor)) return false;
    return DeleteSelectedNode(editor);
}

bool PasteOverSelectedNode(BehaviourEditor& editor) {
    if (editor.clipboardNode.type == BehaviorNodeType::None) return false;
    const BehaviourNodePath path = editor.selectedPath;
    return EditSelectedTree(editor, [&](BehaviorTree& tree) {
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
        parent->children[path.back()] = editor.clipboardNode;
        return true;
    });
}

bool SetChildCount(BehaviorNode& node, int32_t count) {
    switch (node.type) {
    case BehaviorNodeType::Sequence:
    case BehaviorNodeType::Selector: count = std::max(count, 1); break;
    case BehaviorNodeType::Decorator: count = 1; break;
    case BehaviorNodeType::None: count = std::max(count, 0); break;
    default: count = 0; break;
    }
    count = std::min(count, kMaxBehaviorTreeNodes);
    if (static_cast<int32_t>(node.children.size()) == count) return false;
    node.children.resize(static_cast<size_t>(count));
    return true;
}

bool ShapeChildrenForType(BehaviorNode& node) {
    switch (node.type) {
    case BehaviorNodeType::Sequence:
    case BehaviorNodeType::Selector:
        if (!node.children.empty()) return false;
        node.children.resize(2);
        return true;
    case BehaviorNodeType::None: return false;
    default: return SetChildCount(node, 0);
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
        box.node = &node;
        if (path.size() > 1) {
            // The parent is the nearest earlier box one level up.
            for (int32_t i = static_cast<int32_t>(boxes.size()) - 1; i >= 0; --i)
                if (boxes[i].path.size() == path.size() - 1) {
                    box.parent = i;
                    break;
                }
        }
        boxes.push_back(std::move(box));
        subtreeWidth.push_back(0.0f);
    });
    for (int32_t i = static_cast<int32_t>(boxes.size()) - 1; i >= 0; --i) {
        if (subtreeWidth[i] == 0.0f) subtreeWidth[i] = kGraphBoxWidth;
        else subtreeWidth[i] -= kGraphGap; // one gap fewer than children
        const int32_t parent = boxes[i].parent;
        if (parent >= 0) subtreeWidth[parent] += subtreeWidth[i] + kGraphGap;
    }
    // Each subtree starts where its previous sibling's ended; a first child where its parent's did.
    std::vector<float> subtreeStart(boxes.size(), 0.0f);
    std::vector<float> nextChildStart(boxes.size(), 0.0f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        float x = 0.0f;
        if (boxes[i].parent < 0) {
            x = width * 0.5f - subtreeWidth[i] * 0.5f;
        } else {
            const size_t parent = static_cast<size_t>(boxes[i].parent);
            x = boxes[i].path.back() == 0 ? subtreeStart[parent] : nextChildStart[parent];
            nextChildStart[parent] = x + subtreeWidth[i] + kGraphGap;
        }
        subtreeStart[i] = x;
        boxes[i].position =
            vec2(x + subtreeWidth[i] * 0.5f - kGraphBoxWidth * 0.5f,
                 kGraphFirstRowY + kGraphRowDistance * static_cast<float>(boxes[i].path.size() - 1));
    }
    return boxes;
}

int32_t BoxAtPoint(const std::vector<BehaviourGraphBox>& boxes, const BehaviourGraphView& view, vec2 point) {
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
    const float zoom = std::clamp(view.zoom * factor, 0.25f, 4.0f);
    const vec2 under = (point - view.pan) / view.zoom;
    view.zoom = zoom;
    view.pan = point - under * zoom;
}

// ----- Files

namespace {

bool IsInsideFolder(const fs::path& path, const fs::path& folder) {
    auto pathIt = path.begin();
    for (auto folderIt = folder.begin(); folderIt != folder.end(); ++folderIt, ++pathIt) {
        if (folderIt->empty() && std::next(folderIt) == folder.end()) break; // a trailing slash
        if (pathIt == path.end() || *pathIt != *folderIt) return false;
    }
    return true;
}

void SetStatus(BehaviourEditor& editor, std::string text, bool isError) {
    if (isError) LOG_ERROR("Behaviour tree editor: {}", text);
    editor.statusText = std::move(text);
    editor.statusIsError = isError;
}

bool IsConfirmed(const BehaviourEditor& editor, const std::string& path) {
    return std::find(editor.confirmedPaths.begin(), editor.confirmedPaths.end(), path) !=
           editor.confirmedPaths.end();
}

void Confirm(BehaviourEditor& editor, const std::string& path) {
    if (!IsConfirmed(editor, path)) editor.confirmedPaths.push_back(path);
}

// Whether anything stands at the path, a dangling link included.
bool Occupied(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

void StripFileChildTrees(BehaviorNode& node) {
    if (!node.childTreePath.empty()) node.childTree.reset();
    for (BehaviorNode& child : node.children) StripFileChildTrees(child);
}

bool WriteTree(BehaviourEditor& editor, BehaviorTreeContext& context, BehaviorTree& tree, const std::string& path) {
    const std::string text = TreeFileText(tree);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (const std::string error = SaveDocumentToFile(path, document); !error.empty()) {
        SetStatus(editor, fmt::format("Could not save '{}': {}", path, error), true);
        return false;
    }
    tree.filePath = path;
    tree.errorText.clear();
    editor.savedTexts[&tree] = text;
    context.treeCache.erase(path); // the next read sees what was written
    SetStatus(editor, fmt::format("Saved '{}'", path), false);
    return true;
}

bool WriteStem(BehaviourEditor& editor, const std::string& path) {
    rapidjson::Document document;
    document.SetObject();
    AddMember(document, "stem", StemToJSON(editor.preview.stem, document.GetAllocator()), document.GetAllocator());
    if (const std::string error = SaveDocumentToFile(path, document); !error.empty()) {
        SetStatus(editor, fmt::format("Could not save '{}': {}", path, error), true);
        return false;
    }
    SetStatus(editor, fmt::format("Saved the stem to '{}'", path), false);
    return true;
}

} // namespace

ResolvedEditorPath ResolveEditorPath(const std::string& text, const std::vector<std::string>& allowedFolders) {
    if (text.empty()) return {{}, "No file path given"};
    if (allowedFolders.empty()) return {{}, "No folder is open to the editor"};
    if (text.find('\0') != std::string::npos) return {{}, "The path holds a zero character"};
    const fs::path typed(text);
    for (const fs::path& part : typed)
        if (part == "..") return {{}, fmt::format("'{}' climbs out of its folder with \"..\"", text)};
    const fs::path full = (typed.is_absolute() ? typed : fs::path(allowedFolders.front()) / typed).lexically_normal();
    if (!full.has_filename()) return {{}, fmt::format("'{}' names a folder, not a file", text)};
    for (const std::string& folderText : allowedFolders) {
        const fs::path folder = fs::path(folderText).lexically_normal();
        if (!IsInsideFolder(full, folder)) continue;
        // Links: where the path really leads must still be inside the folder's real place. A link
        // that leads nowhere yet would be followed by a write, so it is refused as well.
        std::error_code error;
        const fs::path realFolder = fs::weakly_canonical(folder, error);
        if (error) return {{}, fmt::format("The folder of '{}' cannot be reached", text)};
        if (fs::is_symlink(fs::symlink_status(full, error)) && !fs::exists(full, error))
            return {{}, fmt::format("'{}' is a link that leads nowhere", text)};
        const fs::path realPath = fs::weakly_canonical(full, error);
        if (error || !IsInsideFolder(realPath, realFolder))
            return {{}, fmt::format("'{}' leads outside its folder through a link", text)};
        return {full.string(), {}};
    }
    std::string folders;
    for (const std::string& folder : allowedFolders) folders += (folders.empty() ? "" : ", ") + folder;
    return {{}, fmt::format("'{}' is outside the editor's folders ({})", text, folders)};
}

std::string TreeFileText(const BehaviorTree& tree) {
    BehaviorTree copy = tree;
    StripFileChildTrees(copy.rootNode);
    rapidjson::Document document;
    document.SetObject();
    AddMember(document, "behavior_tree", BehaviorTreeToJSON(copy, document.GetAllocator()), document.GetAllocator());
    std::string text;
    std::string error;
    if (!WriteCompactJson(document, text, error)) return {};
    return text;
}

void NewTree(BehaviourEditor& editor) {
    editor.mainTree = BehaviorTree();
    editor.mainTree.numberNodes();
    editor.openTrees.clear();
    editor.graphViews.assign(1, {});
    editor.selectedTree.reset();
    editor.selectedPath.clear();
    editor.undoStack.clear();
    editor.redoStack.clear();
    editor.lastEditField = 0;
    editor.pendingOverwrite = {};
    editor.pendingDiscard = {};
    editor.savedTexts.clear();
    editor.savedTexts[&editor.mainTree] = TreeFileText(editor.mainTree);
    ++editor.revision;
}

bool HasUnsavedEdits(const BehaviourEditor& editor) {
    auto differs = [&](const BehaviorTree& tree) {
        const auto saved = editor.savedTexts.find(&tree);
        return saved == editor.savedTexts.end() ? !editor.undoStack.empty() : saved->second != TreeFileText(tree);
    };
    if (differs(editor.mainTree)) return true;
    for (const auto& tree : editor.openTrees)
        if (differs(*tree)) return true;
    return false;
}

bool RequestOpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text) {
    if (!HasUnsavedEdits(editor)) return OpenTreeFile(editor, context, text);
    editor.pendingDiscard = {BehaviourPendingDiscard::Kind::Open, text};
    SetStatus(editor, "There are unsaved edits: give them up?", false);
    return false;
}

bool RequestNewTree(BehaviourEditor& editor) {
    if (!HasUnsavedEdits(editor)) {
        NewTree(editor);
        return true;
    }
    editor.pendingDiscard = {BehaviourPendingDiscard::Kind::New, {}};
    SetStatus(editor, "There are unsaved edits: give them up?", false);
    return false;
}

bool ConfirmDiscard(BehaviourEditor& editor, BehaviorTreeContext& context) {
    const BehaviourPendingDiscard pending = std::move(editor.pendingDiscard);
    editor.pendingDiscard = {};
    switch (pending.kind) {
    case BehaviourPendingDiscard::Kind::Open: return OpenTreeFile(editor, context, pending.path);
    case BehaviourPendingDiscard::Kind::New: NewTree(editor); return true;
    case BehaviourPendingDiscard::Kind::None: return false;
    }
    return false;
}

void CancelDiscard(BehaviourEditor& editor) {
    if (editor.pendingDiscard.kind == BehaviourPendingDiscard::Kind::None) return;
    editor.pendingDiscard = {};
    SetStatus(editor, "The edits are kept", false);
}

bool OpenTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text) {
    const ResolvedEditorPath resolved = ResolveEditorPath(text, editor.allowedFolders);
    if (resolved.path.empty()) {
        SetStatus(editor, resolved.error, true);
        return false;
    }
    std::error_code error;
    if (!fs::is_regular_file(resolved.path, error)) {
        SetStatus(editor, fmt::format("There is no tree file at '{}'", resolved.path), true);
        return false;
    }
    context.treeCache.erase(resolved.path); // read what is on disk now
    std::shared_ptr<BehaviorTree> tree = LoadBehaviorTree(context, resolved.path, "");
    if (!tree) {
        SetStatus(editor, context.errorText, true);
        return false;
    }
    NewTree(editor);
    editor.mainTree = *tree;
    editor.savedTexts[&editor.mainTree] = TreeFileText(editor.mainTree);
    editor.pathText = resolved.path;
    SetStatus(editor, fmt::format("Opened '{}'", resolved.path), false);
    return true;
}

bool SaveTreeFile(BehaviourEditor& editor, BehaviorTreeContext& context, const std::string& text) {
    BehaviorTree& tree = SelectedTree(editor);
    const ResolvedEditorPath resolved = ResolveEditorPath(text.empty() ? tree.filePath : text, editor.allowedFolders);
    if (resolved.path.empty()) {
        SetStatus(editor, resolved.error, true);
        return false;
    }
    if (Occupied(resolved.path) && !IsConfirmed(editor, resolved.path)) {
        editor.pendingOverwrite = {BehaviourPendingOverwrite::Kind::Tree, resolved.path, editor.selectedTree};
        SetStatus(editor, fmt::format("'{}' exists: replace it?", resolved.path), false);
        return false;
    }
    return WriteTree(editor, context, tree, resolved.path);
}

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
    if (error.empty() && !member) error = "the file is missing or holds no \"stem\"";
    Stem stem;
    if (error.empty()) error = StemFromJSON(*member, stem);
    if (!error.empty()) {
        SetStatus(editor, fmt::format("Could not open the stem '{}': {}", resolved.path, error), true);
        return false;
    }
    // The loaded stem is shown as it is: the run stops so that no tick grows it further.
    editor.preview.stem = std::move(stem);
    editor.isPlaying = false;
    SetStatus(editor, fmt::format("Opened the stem '{}'", resolved.path), false);
    return true;
}

bool SaveStemFile(BehaviourEditor& editor, const std::string& text) {
    const ResolvedEditorPath resolved = ResolveEditorPath(text, editor.allowedFolders);
    if (resolved.path.empty()) {
        SetStatus(editor, resolved.error, true);
        return false;
    }
    if (Occupied(resolved.path) && !IsConfirmed(editor, resolved.path)) {
        editor.pendingOverwrite = {BehaviourPendingOverwrite::Kind::Stem, resolved.path, nullptr};
        SetStatus(editor, fmt::format("'{}' exists: replace it?", resolved.path), false);
        return false;
    }
    return WriteStem(editor, resolved.path);
}

bool ConfirmOverwrite(BehaviourEditor& editor, BehaviorTreeContext& context) {
    const BehaviourPendingOverwrite pending = std::move(editor.pendingOverwrite);
    editor.pendingOverwrite = {};
    if (pending.kind != BehaviourPendingOverwrite::Kind::None) Confirm(editor, pending.path);
    switch (pending.kind) {
    case BehaviourPendingOverwrite::Kind::Tree: {
        const bool open = !pending.target || std::find(editor.openTrees.begin(), editor.openTrees.end(),
                                                       pending.target) != editor.openTrees.end();
        if (!open) return false; // its window was closed meanwhile
        return WriteTree(editor, context, pending.target ? *pending.target : editor.mainTree, pending.path);
    }
    case BehaviourPendingOverwrite::Kind::Stem: return WriteStem(editor, pending.path);
    case BehaviourPendingOverwrite::Kind::None: return false;
    }
    return false;
}

void CancelOverwrite(BehaviourEditor& editor) {
    if (editor.pendingOverwrite.kind == BehaviourPendingOverwrite::Kind::None) return;
    editor.pendingOverwrite = {};
    SetStatus(editor, "Nothing was saved", false);
}

bool OpenChildTreeOfSelectedNode(BehaviourEditor& editor, BehaviorTreeContext& context) {
    BehaviorTree& tree = SelectedTree(editor);
    BehaviorNode* node = SelectedNode(editor);
    if (!node ||
        (node->type != BehaviorNodeType::ChildTree && node->type != BehaviorNodeType::ChildProcess))
        return false;
    if (!node->childTree) {
        if (!IsSafeBehaviorTreePath(node->childTreePath)) {
            SetStatus(editor, fmt::format("'{}' is not a path inside the tree's folder", node->childTreePath), true);
            return false;
        }
        const std::string folder = BehaviorTreeFolder(tree.filePath);
        node->childTree = LoadBehaviorTree(context, (folder.empty() ? "" : folder + "/") + node->childTreePath,
                                           tree.filePath);
        if (!node->childTree) {
            SetStatus(editor, context.errorText, true);
            return false;
        }
    }
    if (std::find(editor.openTrees.begin(), editor.openTrees.end(), node->childTree) == editor.openTrees.end()) {
        editor.openTrees.push_back(node->childTree);
        editor.savedTexts[node->childTree.get()] = TreeFileText(*node->childTree);
        editor.graphViews.resize(editor.openTrees.size() + 1);
    }
    return true;
}

void CloseOpenTree(BehaviourEditor& editor, size_t index) {
    if (index >= editor.openTrees.size()) return;
    if (editor.selectedTree == editor.openTrees[index]) SelectTree(editor, nullptr);
    editor.savedTexts.erase(editor.openTrees[index].get());
    editor.openTrees.erase(editor.openTrees.begin() + static_cast<std::ptrdiff_t>(index));
    if (index + 1 < editor.graphViews.size())
        editor.graphViews.erase(editor.graphViews.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

} // namespace Process
