/*
 * Loads behaviour trees through a per-context cache, gives their child trees file paths, and ticks
 * them. A tree's tick runs its child processes first, then those of its child trees, and then its
 * root node, which hands the tick down and passes a Running, Success or Failure back up. Nodes
 * keep their place between ticks in currentChildI, so a running branch resumes where it stopped.
 * The context carries the current tree, its compiled scripts and the nesting depth; small scope
 * objects set these and put them back. File paths must be set before setup, since child paths are
 * built from them.
 */
#include "behavior/BehaviorTree.h"
#include "base/Log.h"
#include "behavior/Stem.h"
#include "serialization/JsonValues.h"
#include "serialization/NameTable.h"
#include "serialization/SaveDocument.h"

#include <rapidjson/document.h>

#include <atomic>

namespace Process {

// ----- Context

namespace {
// Never reset, not even between tests: stamps are only compared, and taking one twice could let a tree
// trust an entry of a map that has been cleared since.
std::atomic<uint64_t> lastScriptStatesStamp{0};
} // namespace

// The first stamp handed out is 1, so a link still at its default stamp of 0 matches no map.
BehaviorScriptStates::BehaviorScriptStates() : _stamp(++lastScriptStatesStamp) {}
BehaviorScriptStates::~BehaviorScriptStates() = default;

BehaviorTreeScripts* BehaviorScriptStates::find(const std::string& path) const {
    auto found = _entries.find(path);
    return found == _entries.end() ? nullptr : found->second.get();
}

// Makes an empty entry when the path is new. The key handed back points at the map's own copy of
// the path, so it lasts only as long as the entry does.
BehaviorTreeScripts& BehaviorScriptStates::get(const std::string& path, const std::string** key) {
    auto found = _entries.try_emplace(path).first;
    if (!found->second) found->second = std::make_unique<BehaviorTreeScripts>();
    if (key) *key = &found->first;
    return *found->second;
}

void BehaviorScriptStates::clear() {
    _entries.clear();
    // Trees may still hold pointers to the entries just destroyed; the new stamp is what tells
    // them not to follow those.
    _stamp = ++lastScriptStatesStamp;
}

BehaviorTreeContext::BehaviorTreeContext() = default;
BehaviorTreeContext::~BehaviorTreeContext() = default;

void BehaviorTreeContext::clear() {
    treeCache.clear();
    scriptStates.clear();
    // This pointed into the entries cleared above.
    treeScripts = nullptr;
    errorText.clear();
}

// ----- Names

namespace {
// The tables are indexed by the enum's number, so names must stay in the order of the enumerators.
const NameTable<3> kResultNames({"Running", "Success", "Failure"});
const NameTable<8> kNodeTypeNames({"None", "Leaf", "ChildTree", "ChildProcess", "Decorator", "Sequence",
                                   "Selector", "Count"});
const NameTable<8> kParameterTypeNames({"Float", "Float2", "Float3", "Float4", "Color3", "Color4", "EntityID",
                                        "Count"});
} // namespace

const char* BehaviorResultToString(BehaviorResult value) {
    return kResultNames.name(static_cast<int32_t>(value));
}
BehaviorResult BehaviorResultFromString(std::string_view name) {
    return static_cast<BehaviorResult>(kResultNames.value(name));
}
const char* BehaviorNodeTypeToString(BehaviorNodeType value) {
    return kNodeTypeNames.name(static_cast<int32_t>(value));
}
BehaviorNodeType BehaviorNodeTypeFromString(std::string_view name) {
    return static_cast<BehaviorNodeType>(kNodeTypeNames.value(name));
}
const char* BehaviorParameterTypeToString(BehaviorParameterType value) {
    return kParameterTypeNames.name(static_cast<int32_t>(value));
}
BehaviorParameterType BehaviorParameterTypeFromString(std::string_view name) {
    return static_cast<BehaviorParameterType>(kParameterTypeNames.value(name));
}

// ----- Paths

bool IsSafeBehaviorTreePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('/', start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // An empty part comes from a doubled or a trailing slash: "oak//leaf" and "oak/" are both
        // refused, "oak/leaf" passes.
        if (part.empty() || part == "." || part == "..") return false;
        // On Windows a backslash separates folders and a colon can mark a drive, and a null
        // character would cut the path short as a C string.
        for (char c : part)
            if (c == '\\' || c == ':' || c == '\0') return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string BehaviorTreeFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

namespace {
std::string JoinTreePath(const std::string& folder, const std::string& relative) {
    return folder.empty() ? relative : folder + "/" + relative;
}

// Makes a tree the context's current one for as long as the scope lives. The compiled scripts are
// cleared with it because they belong to the tree before; both come back on every way out, early
// returns included.
struct TreeScope {
    TreeScope(BehaviorTreeContext& c, BehaviorTree* tree)
        : context(c), previous(c.tree), previousScripts(c.treeScripts) {
        c.tree = tree;
        c.treeScripts = nullptr;
    }
    ~TreeScope() {
        context.tree = previous;
        context.treeScripts = previousScripts;
    }
    BehaviorTreeContext& context;
    BehaviorTree* previous;
    BehaviorTreeScripts* previousScripts;
};

// Counts the scope itself before the limit is compared: with a limit of 16, a depth of 16 still
// runs and 17 does not.
struct DepthScope {
    explicit DepthScope(BehaviorTreeContext& c) : context(c) { ++c.tickDepth; }
    ~DepthScope() { --context.tickDepth; }
    BehaviorTreeContext& context;
};

// Logs only when the text differs from the last one, so a tree that meets the same error on every
// tick does not fill the log.
void SetTreeError(BehaviorTree& tree, std::string text) {
    if (tree.errorText != text) LOG_WARN("Behaviour tree '{}': {}", tree.filePath, text);
    tree.errorText = std::move(text);
}
} // namespace

// ----- Loading

std::shared_ptr<BehaviorTree> LoadBehaviorTree(BehaviorTreeContext& context, const std::string& path,
                                               const std::string& parentPath) {
    std::shared_ptr<BehaviorTree> result;
    if (auto cached = context.treeCache.find(path); cached != context.treeCache.end()) {
        // The copy has its own nodes and result, so one plant's progress through the tree does not
        // move another's.
        result = std::make_shared<BehaviorTree>(*cached->second);
    } else {
        rapidjson::Document document;
        // A new document is JSON null; as an empty object it can be searched for the member even
        // if the load put nothing in it.
        document.SetObject();
        std::string error = LoadDocumentFromFile(path, document);
        const JSONValue* member = error.empty() ? FindMember(document, "behavior_tree") : nullptr;
        if (error.empty() && !member) error = "the file is missing or holds no \"behavior_tree\"";
        auto tree = std::make_shared<BehaviorTree>();
        if (error.empty()) error = BehaviorTreeFromJSON(*member, *tree);
        if (!error.empty()) {
            context.errorText = "Failed to setup child tree at path: " + path;
            LOG_ERROR("{}: {}", context.errorText, error);
            // Nothing was cached, so the next request for this path reads the file again.
            return nullptr;
        }
        context.treeCache[path] = tree;
        result = std::make_shared<BehaviorTree>(*tree);
    }
    // Must come before setup, which takes the folder for child paths from it.
    result->filePath = path;
    if (!parentPath.empty()) {
        const std::string folder = BehaviorTreeFolder(parentPath);
        const std::string prefix = folder.empty() ? std::string() : folder + "/";
        // With the parent "trees/oak/main.json", the path "trees/oak/leaf.json" becomes
        // "leaf.json". A path outside the parent's folder is kept whole.
        result->relativeFilePath =
            path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
    }
    result->setup(context);
    return result;
}

// Works down through trees already attached to this one. A node that has only a childTreePath is
// left alone here; compileScripts loads its tree when the node is ticked.
void BehaviorTree::setup(BehaviorTreeContext& context) {
    TreeScope scope(context, this);
    const std::string folder = BehaviorTreeFolder(filePath);
    // Saved trees name their child trees by paths relative to this folder; one that would leave it
    // is dropped rather than given a file path outside.
    for (auto it = childProcesses.begin(); it != childProcesses.end();) {
        if (!*it || !IsSafeBehaviorTreePath((*it)->relativeFilePath)) {
            SetTreeError(*this, "Dropped a child process with an unsafe path");
            // Erasing gives the iterator of the next process, so this branch must not advance it
            // again.
            it = childProcesses.erase(it);
            continue;
        }
        (*it)->filePath = JoinTreePath(folder, (*it)->relativeFilePath);
        (*it)->setup(context);
        ++it;
    }
    rootNode.forEach([&](BehaviorNode& node) {
        if (!node.childTree) return;
        if (!IsSafeBehaviorTreePath(node.childTree->relativeFilePath)) {
            SetTreeError(*this, "Dropped a child tree with an unsafe path");
            node.childTree.reset();
            return;
        }
        node.childTree->filePath = JoinTreePath(folder, node.childTree->relativeFilePath);
        node.childTree->setup(context);
    });
}

// Numbers follow the walk, children before parents: a root with two leaves gives the leaves 0 and
// 1, the root 2, and a nodeCount of 3. Run it again after nodes are added, removed or moved, or
// the indexes no longer fit the tree.
void BehaviorTree::numberNodes() {
    int32_t counter = 0;
    rootNode.forEach([&](BehaviorNode& node) {
        if (node.type != BehaviorNodeType::ChildTree && node.type != BehaviorNodeType::ChildProcess)
            node.childTreePath.clear();
        node.nodeIndex = counter++;
    });
    nodeCount = counter;
}

// ----- Ticking

BehaviorResult BehaviorTree::tick(BehaviorTreeContext& context) {
    TreeScope scope(context, this);
    DepthScope depth(context);
    // What tickChildProcesses() does, at the same depth, with the walk over the child trees also
    // clearing each node's flag: the processes and child trees it ticks are trees of their own, which
    // never read this tree's flags, so one walk does the work of two.
    const bool tooDeep = context.tickDepth > kMaxBehaviorTreeNesting;
    // Index-based: a process's own tick may append to this list.
    if (!tooDeep)
        for (size_t i = 0; i < childProcesses.size(); ++i) {
            // Holds its own reference: if the list grows during the tick, its storage may move,
            // but the process stays alive.
            std::shared_ptr<BehaviorTree> process = childProcesses[i];
            process->tick(context);
        }
    rootNode.forEach([&](BehaviorNode& node) {
        // This reaches child trees under nodes that the root will not get to this time, so their
        // processes keep running. Flags are cleared before the root ticks, so afterwards they show
        // which nodes this tick reached.
        if (node.childTree && !tooDeep) node.childTree->tickChildProcesses(context);
        node.wasTicked = false;
    });
    // A finished tree keeps its result and its root is not ticked again, though the processes
    // above still are. Starting it anew takes setting the result back to Running.
    if (result == BehaviorResult::Running) {
        if (tooDeep) {
            SetTreeError(*this, "Child trees are nested too deeply");
            result = BehaviorResult::Failure;
        } else {
            result = rootNode.tick(context);
        }
    }
    return result;
}

// Leaves this tree's root and result alone; only the processes here and in the child trees below
// move on.
void BehaviorTree::tickChildProcesses(BehaviorTreeContext& context) {
    TreeScope scope(context, this);
    DepthScope depth(context);
    if (context.tickDepth > kMaxBehaviorTreeNesting) return;
    // Index-based: a process's own tick may append to this list.
    for (size_t i = 0; i < childProcesses.size(); ++i) {
        std::shared_ptr<BehaviorTree> process = childProcesses[i];
        process->tick(context);
    }
    rootNode.forEach([&](BehaviorNode& node) {
        if (node.childTree) node.childTree->tickChildProcesses(context);
    });
}

// A tree that has its own result is still not done while a process or a child tree below it runs.
// Failure counts as done just as Success does.
bool BehaviorTree::isDone(BehaviorTreeContext& context) const {
    if (result == BehaviorResult::Running) return false;
    for (const auto& process : childProcesses)
        if (!process->isDone(context)) return false;
    bool done = true;
    rootNode.forEach([&](const BehaviorNode& node) {
        if (node.childTree && !node.childTree->isDone(context)) done = false;
    });
    return done;
}

BehaviorResult BehaviorNode::tick(BehaviorTreeContext& context) {
    using R = BehaviorResult;
    // An idle node of this type starts without a tree, so compileScripts loads a fresh one for
    // each process.
    if (currentChildI == -1 && type == BehaviorNodeType::ChildProcess) childTree.reset();
    // A node with no child tree to load and no script (a sequence, mostly) has nothing to compile.
    if (!childTreePath.empty() || !onStart.empty() || !onUpdate.empty() || !onDone.empty())
        compileScripts(context);
    wasTicked = true;

    // Entered only when the node leaves idle. Index 0 marks it as started, even for types that
    // have no use for a child index, so onStart is not repeated while the node keeps running.
    if (currentChildI == -1) {
        // Without this a restarted node would get the kept result of the last run back at once.
        if (type == BehaviorNodeType::ChildTree && childTree) childTree->result = R::Running;
        currentChildI = 0;
        if (!onStart.empty()) {
            R started = R::Running;
            runScript(context, 0, started);
            // An onStart that sets Success or Failure ends the node here, before its children,
            // onUpdate or onDone.
            if (started != R::Running) {
                currentChildI = -1;
                return started;
            }
        }
    }

    R value = R::Failure;
    switch (type) {
    case BehaviorNodeType::Leaf: {
        if (onUpdate.empty()) {
            currentChildI = -1;
            return R::Success;
        }
        // Starts as Success, so an onUpdate that leaves the result alone finishes the leaf in one
        // tick; a longer action has to set Running each time.
        R updated = R::Success;
        runScript(context, 1, updated);
        if (updated == R::Running) return R::Running;
        currentChildI = -1;
        return updated;
    }
    case BehaviorNodeType::ChildTree:
        // A child tree that could not be loaded is a failure of its node, never a null handed on.
        if (!childTree) {
            currentChildI = -1;
            return R::Failure;
        }
        value = childTree->tick(context);
        break;
    case BehaviorNodeType::Decorator:
        if (children.empty()) {
            currentChildI = -1;
            return R::Failure;
        }
        // Only the first child is used. The decorator's effect comes from onDone below, which may
        // change the child's result, for example from Success to Failure.
        value = children.front().tick(context);
        break;
    case BehaviorNodeType::Sequence:
    case BehaviorNodeType::Selector: {
        // A sequence moves on after Success and stops at the first Failure; a selector does the
        // reverse. A selector whose children give Failure, then Success, ends with Success at
        // index 1; if all fail, it runs off the end and returns Failure.
        const R advanceOn = type == BehaviorNodeType::Sequence ? R::Success : R::Failure;
        for (;;) {
            // An empty list ends up here at index 0, so a sequence without children fails too.
            if (currentChildI < 0 || currentChildI >= static_cast<int32_t>(children.size())) {
                currentChildI = -1;
                return R::Failure;
            }
            const R childResult = children[currentChildI].tick(context);
            // The index stays put, so the next tick resumes at this child and skips those before
            // it. Children that finish at once are passed in the same tick.
            if (childResult == R::Running) return R::Running;
            if (childResult != advanceOn) {
                currentChildI = -1;
                return childResult;
            }
            if (++currentChildI == static_cast<int32_t>(children.size())) {
                currentChildI = -1;
                return advanceOn;
            }
        }
    }
    case BehaviorNodeType::ChildProcess: {
        // The process joins the tree being ticked, not the node. That tree has already gone
        // through its list in this tick, so the new process gets its first tick in a later one.
        BehaviorTree* owner = context.tree;
        if (!childTree || !owner) {
            currentChildI = -1;
            return R::Failure;
        }
        if (static_cast<int32_t>(owner->childProcesses.size()) >= kMaxBehaviorChildProcesses) {
            SetTreeError(*owner, "Too many child processes");
            // Left on the node, the tree would be walked as a child tree, and isDone would wait
            // for a root that is not ticked.
            childTree.reset();
            currentChildI = -1;
            return R::Failure;
        }
        if (!onStart.empty()) {
            R ignored = R::Running;
            runScript(context, 0, ignored);
        }
        owner->childProcesses.push_back(std::move(childTree));
        childTree.reset();
        currentChildI = -1;
        // Starting the process is the whole task of this node; how the process ends does not reach
        // it.
        return R::Success;
    }
    default:
        return R::Failure;
    }

    if (value == R::Running) return R::Running;
    // Reached by child trees and decorators only; the other types have returned by now.
    if (!onDone.empty()) {
        runScript(context, 2, value);
        // Setting Running here keeps the node started, so onStart is not run again. A decorator
        // then ticks its child afresh on the next tick, while a finished child tree just gives its
        // kept result and onDone runs once more.
        if (value == R::Running) return R::Running;
    }
    currentChildI = -1;
    return value;
}

} // namespace Process
