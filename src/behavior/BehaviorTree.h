#pragma once
// Behaviour trees: trees of nodes whose short scripts grow a plant's stem. A plant owns a copy of a
// tree read from "behavior_trees/" and ticks it once per simulation step until it is done.
//
// Trees come from asset files and saved worlds. Child-tree paths resolve only inside the folder of
// the tree that names them (no "..", no absolute paths); a child tree that cannot be loaded makes its
// node fail; script results other than Running, Success and Failure count as Failure; nesting of
// child trees and the number of running child processes are bounded.
#include "base/JSONTypes.h"
#include "base/MathTypes.h"
#include "behavior/BehaviorTreeContext.h"
#include "behavior/ScriptLanguage.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

enum class BehaviorNodeType : int32_t {
    None = 0,
    Leaf = 1,
    ChildTree = 2,
    ChildProcess = 3,
    Decorator = 4,
    Sequence = 5,
    Selector = 6,
    Count = 7,
};

enum class BehaviorParameterType : int32_t {
    Float = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    Color3 = 4,
    Color4 = 5,
    EntityID = 6,
    Count = 7,
};

enum class BehaviorResult : int32_t { Running = 0, Success = 1, Failure = 2 };

// Inline and by table: every script run stages the tree's parameters through it, float by float.
// Float, Float2, Float3, Float4, Color3, Color4, EntityID; anything else (Count, a value out of range) 1.
inline int32_t BehaviorParameterWidth(BehaviorParameterType type) {
    static constexpr int32_t kWidths[] = {1, 2, 3, 4, 3, 4, 2};
    static_assert(std::size(kWidths) == static_cast<std::size_t>(BehaviorParameterType::Count));
    const auto index = static_cast<uint32_t>(type);
    return index < std::size(kWidths) ? kWidths[index] : 1;
}

const char* BehaviorResultToString(BehaviorResult value);
BehaviorResult BehaviorResultFromString(std::string_view name);
const char* BehaviorNodeTypeToString(BehaviorNodeType value);
BehaviorNodeType BehaviorNodeTypeFromString(std::string_view name);
const char* BehaviorParameterTypeToString(BehaviorParameterType value);
BehaviorParameterType BehaviorParameterTypeFromString(std::string_view name);

// Bounds on what a file or a save may hold, and on nesting while ticking.
inline constexpr int32_t kMaxBehaviorNodeDepth = 64;   // levels of nodes within one tree
inline constexpr int32_t kMaxBehaviorTreeNesting = 16; // trees within trees (child trees, processes)
inline constexpr int32_t kMaxBehaviorTreeNodes = 4096; // nodes of one tree
inline constexpr int32_t kMaxBehaviorChildProcesses = 64;

struct BehaviorTree;
struct BehaviorTreeScripts;

// What a node's compile last read when it found every script of the node compiled and current: the
// compiled scripts of its tree's file (with their map's stamp and their count of changes), the float
// counts of its tree's and child tree's parameters, the tree's node count, the node's index and which of
// its scripts were set. The same facts again mean the compile would find nothing to do again.
struct BehaviorNodeCompiledMark {
    const BehaviorTreeScripts* scripts = nullptr;
    uint64_t stamp = 0;
    uint64_t changes = 0;
    int32_t parameterFloats = -1;
    int32_t childFloats = -1;
    int32_t nodeCount = -1;
    int32_t nodeIndex = -1;
    uint32_t scriptsSet = 0;
    bool operator==(const BehaviorNodeCompiledMark&) const = default;
};

struct BehaviorTreeParameter {
    BehaviorParameterType type = BehaviorParameterType::Float;
    std::string name;
    std::array<float, 4> value{0.0f, 0.0f, 0.0f, 0.0f};
};

struct BehaviorNode {
    std::string name;
    vec2 position{0.0f, 0.0f}; // place in an editor's graph view
    BehaviorNodeType type = BehaviorNodeType::Leaf;
    std::string childTreePath; // relative to the folder of the tree that holds the node
    std::shared_ptr<BehaviorTree> childTree;
    int32_t currentChildI = -1; // -1 while idle
    bool wasTicked = false;
    int32_t nodeIndex = -1;
    std::vector<BehaviorNode> children;
    std::string onStart;
    std::string onUpdate;
    std::string onDone;
    // Where compileScripts last found nothing to do (NodeScripts.cpp); not saved. A copy's mark is
    // checked as the node's own: every fact it holds is compared again.
    BehaviorNodeCompiledMark compiledMark;

    BehaviorResult tick(BehaviorTreeContext& context);
    // Loads a missing child tree and compiles what is not compiled yet (NodeScripts.cpp).
    void compileScripts(BehaviorTreeContext& context);
    // Runs onStart (0), onUpdate (1) or onDone (2) with "result" holding `result`, and writes back what
    // the script left (always Running, Success or Failure).
    void runScript(BehaviorTreeContext& context, int32_t which, BehaviorResult& result);
    // Children before their parent, children in list order. A template, not a std::function: every
    // tick walks the whole tree twice. A child without children of its own (most nodes are leaves) is
    // handed over here, without a call of the walk for it.
    template <typename Function> void forEach(const Function& function) {
        for (BehaviorNode& child : children) {
            if (child.children.empty())
                function(child);
            else
                child.forEach(function);
        }
        function(*this);
    }
    template <typename Function> void forEach(const Function& function) const {
        for (const BehaviorNode& child : children) {
            if (child.children.empty())
                function(child);
            else
                child.forEach(function);
        }
        function(*this);
    }
};

// A tree's entry in a context's compiled scripts, with the map's key it was found under and the stamp
// of the map then (BehaviorScriptStates). Never saved; a copy's link is trusted as any other, only
// while the stamp is its context's and the key its own file path.
struct BehaviorTreeScriptsLink {
    BehaviorTreeScripts* scripts = nullptr;
    const std::string* key = nullptr;
    uint64_t stamp = 0;
};

struct BehaviorTree {
    std::vector<std::shared_ptr<BehaviorTree>> childProcesses;
    BehaviorResult result = BehaviorResult::Running;
    std::string errorText; // the last load or compile error met while ticking; not saved
    std::string filePath;  // where the tree was read from; the key of its compiled scripts; not saved
    std::string relativeFilePath;
    std::vector<BehaviorTreeParameter> parameters;
    BehaviorNode rootNode;
    int32_t nodeCount = -1;
    // Where the context's compiled scripts of `filePath` were found last; trusted while the context's
    // stamp and the file path are those it was found with (NodeScripts.cpp).
    mutable BehaviorTreeScriptsLink scriptsLink;

    void setup(BehaviorTreeContext& context);
    void numberNodes();
    BehaviorResult tick(BehaviorTreeContext& context);
    void tickChildProcesses(BehaviorTreeContext& context);
    bool isDone(BehaviorTreeContext& context) const;
};

// The compiled scripts of one node of one tree file.
struct BehaviorNodeScripts {
    ScriptProgram onStartProgram;
    ScriptProgram onUpdateProgram;
    ScriptProgram onDoneProgram;
    std::vector<float> childParameterValues;
};

// The compiled scripts of one tree file and the staging storage of its parameters.
struct BehaviorTreeScripts {
    std::vector<float> parameterValues;
    std::vector<BehaviorNodeScripts> nodeScripts;
    // Counts every change a compile makes to the above (a staging resized, programs dropped or compiled),
    // so a node's compiled mark made before one no longer holds.
    uint64_t changes = 0;
};

// Whether `path` may name a child tree: relative, no "." or ".." part, no empty part, no backslash.
bool IsSafeBehaviorTreePath(std::string_view path);
// The folder of a path (before its last "/"), empty when it has none.
std::string BehaviorTreeFolder(std::string_view path);

// A fresh copy of the tree in the file at `path` (read once, then from the cache), or empty with the
// context's errorText set. `parentPath` is the file path of the tree that asks for a child tree.
std::shared_ptr<BehaviorTree> LoadBehaviorTree(BehaviorTreeContext& context, const std::string& path,
                                               const std::string& parentPath);

// ----- Records (BehaviorTreeJson.cpp)

JSONValue BehaviorTreeToJSON(const BehaviorTree& tree, JSONAllocator& allocator);
JSONValue BehaviorNodeToJSON(const BehaviorNode& node, JSONAllocator& allocator);
// Reads into `tree` (each key only when present) and numbers its nodes. Returns an empty text, or the
// reason the value was refused (a member of the wrong kind, nesting or size beyond the bounds, a
// child path outside the folder, a current child index out of range); a refused tree is discarded
// by its caller.
std::string BehaviorTreeFromJSON(const JSONValue& value, BehaviorTree& tree);

} // namespace Process
