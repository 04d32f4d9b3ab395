// The JSON form of behaviour trees, their nodes and parameters: tree files and the trees of growing
// plants in saved worlds. Texts are copied into the document, so a save may be written on the worker
// after the plant has dropped its tree.
#include "behavior/BehaviorTree.h"
#include "serialization/JsonValues.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <cmath>

namespace Process {

namespace {

// Writes one parameter as an object with "type", "name" and "value". All four floats go out
// whatever the type's width, because Reader::parameter accepts a "value" only when it holds
// exactly four numbers.
JSONValue ParameterToJSON(const BehaviorTreeParameter& parameter, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddStringMember(object, "type", BehaviorParameterTypeToString(parameter.type), allocator);
    AddStringMember(object, "name", parameter.name, allocator);
    AddVec4Member(object, "value",
                  vec4(parameter.value[0], parameter.value[1], parameter.value[2], parameter.value[3]),
                  allocator);
    return object;
}

// Reading: every key only when present; a member of the wrong kind refuses the whole value.
struct Reader {
    // Counts the nodes of the tree being read at the moment, not of the whole document; tree()
    // saves and resets it around each nested tree.
    int32_t nodesRead = 0;

    // The returned text is the error, and an empty one means success, as for every method of this
    // struct. A missing key also counts as success and leaves `out` as it was, so callers that
    // must tell the two apart look the member up again.
    std::string string(const JSONValue& object, const char* key, std::string& out) {
        const JSONValue* value = FindMember(object, key);
        if (!value) return {};
        if (!value->IsString()) return fmt::format("\"{}\" is not a string", key);
        out.assign(value->GetString(), value->GetStringLength());
        return {};
    }

    // Accepts only an array of exactly `count` elements; a shorter or longer one is refused, not
    // padded or cut.
    std::string numbers(const JSONValue& object, const char* key, float* out, rapidjson::SizeType count) {
        const JSONValue* value = FindMember(object, key);
        if (!value) return {};
        if (!value->IsArray() || value->Size() != count)
            return fmt::format("\"{}\" is not an array of {} numbers", key, count);
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            const JSONValue& element = (*value)[i];
            // The size is tested on the double, because converting a double beyond float's range
            // to float is undefined behaviour.
            if (!element.IsNumber() || !std::isfinite(element.GetDouble()) ||
                std::fabs(element.GetDouble()) > 3.4028234663852886e38)
                return fmt::format("\"{}\" holds a value that is not a finite number", key);
        }
        // Copying waits until every element has passed, so a bad third number cannot leave the
        // first two already written to `out`.
        for (rapidjson::SizeType i = 0; i < count; ++i)
            out[i] = static_cast<float>((*value)[i].GetDouble());
        return {};
    }

    std::string parameter(const JSONValue& object, BehaviorTreeParameter& parameter) {
        if (!object.IsObject()) return "a parameter is not an object";
        std::string typeName;
        if (std::string error = string(object, "type", typeName); !error.empty()) return error;
        // Without this test a missing "type" would convert the empty name and overwrite the type
        // the parameter already has.
        if (FindMember(object, "type")) parameter.type = BehaviorParameterTypeFromString(typeName);
        if (std::string error = string(object, "name", parameter.name); !error.empty()) return error;
        return numbers(object, "value", parameter.value.data(), 4);
    }

    // Reads a node and everything below it. `depth` counts levels of children inside one tree and
    // starts again at 0 in a child tree, while `treeNesting` passes unchanged to children and
    // grows by one only on entering a child tree. Both are bounded, which keeps the recursion
    // finite on hostile or damaged input.
    std::string node(const JSONValue& object, BehaviorNode& node, int32_t depth, int32_t treeNesting) {
        if (!object.IsObject()) return "a node is not an object";
        if (depth > kMaxBehaviorNodeDepth) return "nodes are nested too deeply";
        // The node counts itself before the test, so a tree of exactly kMaxBehaviorTreeNodes nodes
        // is still accepted.
        if (++nodesRead > kMaxBehaviorTreeNodes) return "the tree holds too many nodes";
        for (auto [key, target] : {std::pair<const char*, std::string*>{"name", &node.name},
                                   {"childTreePath", &node.childTreePath},
                                   {"onStart", &node.onStart},
                                   {"onUpdate", &node.onUpdate},
                                   {"onDone", &node.onDone}})
            if (std::string error = string(object, key, *target); !error.empty()) return error;
        // Starts from the node's present position, so a missing "position" writes the same values
        // back.
        float position[2] = {node.position.x, node.position.y};
        if (std::string error = numbers(object, "position", position, 2); !error.empty()) return error;
        node.position = vec2(position[0], position[1]);
        std::string typeName;
        if (std::string error = string(object, "type", typeName); !error.empty()) return error;
        if (FindMember(object, "type")) node.type = BehaviorNodeTypeFromString(typeName);
        if (const JSONValue* child = FindMember(object, "childTree")) {
            // Read into a tree of its own and attached only on success, so the node never holds a
            // half-read child tree.
            auto tree = std::make_shared<BehaviorTree>();
            if (std::string error = this->tree(*child, *tree, treeNesting + 1); !error.empty()) return error;
            node.childTree = std::move(tree);
        }
        if (const JSONValue* current = FindMember(object, "currentChildI")) {
            int32_t index = 0;
            // -1 is the lowest value accepted. The upper bound has to wait until the children and
            // the type are known, further down.
            if (!NumberAsInt(*current, index) || index < -1) return "\"currentChildI\" is not an index";
            node.currentChildI = index;
        }
        if (const JSONValue* children = FindMember(object, "children")) {
            if (!children->IsArray()) return "\"children\" is not an array";
            // Tested before the resize, so an oversized array is refused without allocating nodes
            // for it. The running count in nodesRead still limits the total over all levels.
            if (children->Size() > static_cast<rapidjson::SizeType>(kMaxBehaviorTreeNodes))
                return "the tree holds too many nodes";
            // Sized once before the recursion, since each call fills its element in place through
            // a reference that a later growth would invalidate.
            node.children.resize(children->Size());
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i)
                if (std::string error = this->node((*children)[i], node.children[i], depth + 1, treeNesting);
                    !error.empty())
                    return error;
        }
        // This check needs both the type and the path, so it comes after they are read. An empty
        // path is accepted, as a node may name no child tree.
        const bool hasChildPath =
            node.type == BehaviorNodeType::ChildTree || node.type == BehaviorNodeType::ChildProcess;
        if (hasChildPath && !node.childTreePath.empty() && !IsSafeBehaviorTreePath(node.childTreePath))
            return fmt::format("child tree path \"{}\" leaves the behaviour tree folder", node.childTreePath);
        const bool indexesChildren =
            node.type == BehaviorNodeType::Sequence || node.type == BehaviorNodeType::Selector;
        // With three children the accepted values are -1 to 2, and 3 is refused; with none, only
        // -1 passes. Other node types are not held to this.
        if (indexesChildren && node.currentChildI >= static_cast<int32_t>(node.children.size()))
            return "\"currentChildI\" is beyond the node's children";
        return {};
    }

    std::string tree(const JSONValue& object, BehaviorTree& tree, int32_t nesting) {
        if (!object.IsObject()) return "a tree is not an object";
        if (nesting > kMaxBehaviorTreeNesting) return "trees are nested too deeply";
        // A child tree is read in the middle of its parent's nodes, so the parent's count is set
        // aside and put back at the end. If the parent stands at 5 and the child holds 3, the
        // parent goes on from 5, not 8. Error returns skip the restoring, which does no harm
        // because every caller passes the error up and reading ends.
        const int32_t outerNodes = nodesRead;
        nodesRead = 0;
        if (const JSONValue* processes = FindMember(object, "childProcesses")) {
            if (!processes->IsArray()) return "\"childProcesses\" is not an array";
            if (processes->Size() > static_cast<rapidjson::SizeType>(kMaxBehaviorChildProcesses))
                return "the tree holds too many child processes";
            tree.childProcesses.resize(processes->Size());
            for (rapidjson::SizeType i = 0; i < processes->Size(); ++i) {
                auto process = std::make_shared<BehaviorTree>();
                // Child processes share the nesting bound with child trees: either kind lies one
                // level deeper than the tree that holds it.
                if (std::string error = this->tree((*processes)[i], *process, nesting + 1); !error.empty())
                    return error;
                tree.childProcesses[i] = std::move(process);
            }
        }
        std::string resultName;
        if (std::string error = string(object, "result", resultName); !error.empty()) return error;
        if (FindMember(object, "result")) tree.result = BehaviorResultFromString(resultName);
        if (std::string error = string(object, "relativeFilePath", tree.relativeFilePath); !error.empty())
            return error;
        if (const JSONValue* parameters = FindMember(object, "parameters")) {
            if (!parameters->IsArray()) return "\"parameters\" is not an array";
            if (parameters->Size() > 256) return "the tree holds too many parameters";
            tree.parameters.resize(parameters->Size());
            for (rapidjson::SizeType i = 0; i < parameters->Size(); ++i)
                if (std::string error = parameter((*parameters)[i], tree.parameters[i]); !error.empty())
                    return error;
        }
        if (const JSONValue* root = FindMember(object, "rootNode"))
            if (std::string error = node(*root, tree.rootNode, 0, nesting); !error.empty()) return error;
        // Node indices are not part of the JSON, so numbering waits until the whole node tree is
        // in place. Compiling skips a node whose index is negative or not below the tree's
        // nodeCount.
        tree.numberNodes();
        nodesRead = outerNodes;
        return {};
    }
};

} // namespace

JSONValue BehaviorNodeToJSON(const BehaviorNode& node, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddStringMember(object, "name", node.name, allocator);
    AddVec2Member(object, "position", node.position, allocator);
    AddStringMember(object, "type", BehaviorNodeTypeToString(node.type), allocator);
    AddStringMember(object, "childTreePath", node.childTreePath, allocator);
    // The child tree is embedded whole beside its path, so its progress and parameter values
    // survive a save. A node read back with it does not load the file again when its scripts are
    // compiled.
    if (node.childTree)
        AddMember(object, "childTree", BehaviorTreeToJSON(*node.childTree, allocator), allocator);
    AddIntMember(object, "currentChildI", node.currentChildI, allocator);
    if (!node.children.empty()) {
        JSONValue children(rapidjson::kArrayType);
        for (const BehaviorNode& child : node.children)
            children.PushBack(BehaviorNodeToJSON(child, allocator), allocator);
        AddMember(object, "children", std::move(children), allocator);
    }
    AddStringMember(object, "onStart", node.onStart, allocator);
    AddStringMember(object, "onUpdate", node.onUpdate, allocator);
    AddStringMember(object, "onDone", node.onDone, allocator);
    return object;
}

// Calls itself for child processes and, through BehaviorNodeToJSON, for child trees. The tree's
// filePath, errorText and script link are not written.
JSONValue BehaviorTreeToJSON(const BehaviorTree& tree, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    if (!tree.childProcesses.empty()) {
        JSONValue processes(rapidjson::kArrayType);
        // Null entries are skipped, so later processes move up: a list of A, null, B is read back
        // as A, B.
        for (const auto& process : tree.childProcesses)
            if (process) processes.PushBack(BehaviorTreeToJSON(*process, allocator), allocator);
        AddMember(object, "childProcesses", std::move(processes), allocator);
    }
    AddStringMember(object, "result", BehaviorResultToString(tree.result), allocator);
    AddStringMember(object, "relativeFilePath", tree.relativeFilePath, allocator);
    if (!tree.parameters.empty()) {
        JSONValue parameters(rapidjson::kArrayType);
        for (const BehaviorTreeParameter& parameter : tree.parameters)
            parameters.PushBack(ParameterToJSON(parameter, allocator), allocator);
        // rapidjson moves values into their parent instead of copying them, so everything built
        // here has to use the one allocator passed down.
        AddMember(object, "parameters", std::move(parameters), allocator);
    }
    AddMember(object, "rootNode", BehaviorNodeToJSON(tree.rootNode, allocator), allocator);
    return object;
}

// Returns an empty text on success, otherwise the reason. Members are filled as they are read, so
// after an error `tree` may be partly changed; keys that are missing keep what it held before.
std::string BehaviorTreeFromJSON(const JSONValue& value, BehaviorTree& tree) {
    Reader reader;
    return reader.tree(value, tree, 0);
}

} // namespace Process
