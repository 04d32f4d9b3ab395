/*
 * Answers questions about a node document held in memory and edits it: parameter lookup by name
 * and type, conversion between frames and screen pixels, depth-first walks, and two linking tools.
 * Child graphs are owned by their nodes, so the walks recurse through the node lists. Linking a
 * child graph goes through LoadGraphFromFile, which draws node ids from a counter the caller
 * shares between documents.
 */
#include "parameters/Graph.h"

#include "base/Assert.h"
#include "parameters/GraphJson.h"

#include <algorithm>
#include <filesystem>

namespace Process {

// ---------------------------------------------------------------------------------------------------
// The document's own parameters

int32_t Graph::findParameter(std::string_view name, ParameterType type) const {
    return FindParameterIn(parameters, name, type);
}

int32_t Graph::findOrAddParameter(std::string_view name, ParameterType type, vec4 value) {
    return FindOrAddParameterIn(parameters, nullptr, name, type, value);
}

// This getter and those below pad the default to a vec4, look up by name and type together, and
// cut the result back to the width asked for. createMissing is passed along with the list, which
// is why they are not const.
float Graph::getFloat(std::string_view name, float defaultValue) {
    return LookUpParameterValue(parameters, createMissing, nullptr, name, ParameterType::Float,
                                vec4(defaultValue, 0.0f, 0.0f, 0.0f))
        .x;
}

vec2 Graph::getFloat2(std::string_view name, vec2 defaultValue) {
    return vec2(LookUpParameterValue(parameters, createMissing, nullptr, name, ParameterType::Float2,
                                     vec4(defaultValue, 0.0f, 0.0f)));
}

vec3 Graph::getFloat3(std::string_view name, vec3 defaultValue) {
    return vec3(LookUpParameterValue(parameters, createMissing, nullptr, name, ParameterType::Float3,
                                     vec4(defaultValue, 0.0f)));
}

vec4 Graph::getFloat4(std::string_view name, vec4 defaultValue) {
    return LookUpParameterValue(parameters, createMissing, nullptr, name, ParameterType::Float4,
                                defaultValue);
}

vec3 Graph::getColor3(std::string_view name, vec3 defaultValue) {
    return vec3(LookUpParameterValue(parameters, createMissing, nullptr, name, ParameterType::Color3,
                                     vec4(defaultValue, 0.0f)));
}

vec4 Graph::getColor4(std::string_view name, vec4 defaultValue) {
    return LookUpParameterValue(parameters, createMissing, nullptr, name, ParameterType::Color4,
                                defaultValue);
}

// On success error is left untouched, so it tells success from failure only if it was empty before
// the call.
std::vector<KeyFrame> Graph::keyFramesOfParameter(std::string_view name, std::string& error) const {
    const int32_t position = findParameter(name, ParameterType::Float2);
    if (position < 0) {
        error = "Graph key frame parameter is missing: " + std::string(name);
        return {};
    }
    const Parameter& p = parameters[static_cast<size_t>(position)];
    if (!p.hasKeyFrameVectors()) {
        error = "Graph parameter doesn't have any keyframes: " + std::string(name);
        return {};
    }
    // Refused rather than handing out the first of its lists alone.
    if (p.keyFramesArePerComponent) {
        error = "Graph parameter key frames are per component: " + std::string(name);
        return {};
    }
    return p.keyFrames[0].curve;
}

std::string Graph::fileName() const {
    const size_t slash = filePath.rfind('/');
    return slash == std::string::npos ? filePath : filePath.substr(slash + 1);
}

// ---------------------------------------------------------------------------------------------------
// Time axis

vec2 Graph::nodeScreenPosition(const GraphNode& node) const {
    // Frames to seconds to pixels: x = 120 at 60 frames and 30 pixels per second lands 60 pixels
    // right of offset.x. The y coordinate is in pixels already.
    return vec2(node.position.x / static_cast<float>(framesPerSecond) * pixelsPerSecond + offset.x,
                node.position.y + offset.y);
}

void Graph::moveOriginToNode(size_t nodeIndex) {
    GAME_ASSERT(nodeIndex < nodes.size());
    // Must be a copy: the loop below also moves this node to zero, and a reference would then
    // leave the later nodes unshifted.
    const vec2 p = nodes[nodeIndex].position;
    offset.x += p.x / static_cast<float>(framesPerSecond) * pixelsPerSecond;
    offset.y += p.y;
    for (GraphNode& node : nodes)
        node.position -= p;
}

// ---------------------------------------------------------------------------------------------------
// Walking

void Graph::visitGraphs(const std::function<void(Graph&)>& visit) {
    GAME_ASSERT(visit);
    // The graph is visited before its nodes are walked, so visit may still change that graph's
    // node list. It must not resize the lists of the graphs above it, which are being iterated.
    visit(*this);
    for (GraphNode& node : nodes) {
        for (Graph& child : node.childGraphs)
            child.visitGraphs(visit);
    }
}

void Graph::visitNodesWithGraph(const std::function<void(Graph&, GraphNode&)>& visit) {
    GAME_ASSERT(visit);
    for (GraphNode& node : nodes) {
        // The node comes before its child graphs, so visit may load or drop them here, but must
        // not add or remove nodes of the graph being walked.
        visit(*this, node);
        for (Graph& child : node.childGraphs)
            child.visitNodesWithGraph(visit);
    }
}

void Graph::visitNodes(const std::function<void(GraphNode&)>& visit) {
    GAME_ASSERT(visit);
    visitNodesWithGraph([&visit](Graph&, GraphNode& node) { visit(node); });
}

// ---------------------------------------------------------------------------------------------------
// Editing tools

void Graph::autoConnectInput(size_t nodeIndex) {
    if (nodeIndex >= nodes.size()) return;
    GraphNode& s = nodes[nodeIndex];
    if (!s.autoConnectInput || s.inputs.size() != 1) return;
    // The input's time in frames: a node at x = 60, 80 wide, with progress 0.5 gives 100.
    const float t = s.inputs[0].progress * s.size.x + s.position.x;
    int32_t best = -1;
    float gap = 99999.0f;
    float top = -99999.0f;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GraphNode& n = nodes[i];
        if (i == nodeIndex || n.outputCount != 1) continue;
        if (!(n.position.y + n.size.y < s.position.y)) continue; // wholly above only
        const float left = n.position.x;
        const float right = n.position.x + n.size.x;
        if (left <= t && t <= right) {
            // Screen y grows downwards, so among the covering nodes the largest y is the one
            // closest above.
            if (n.position.y > top) {
                best = static_cast<int32_t>(i);
                // A gap of zero shuts out the nearest-node branch from now on; a covering node
                // also replaces a nearest one found earlier.
                gap = 0.0f;
                top = n.position.y;
            }
        } else if (gap > 0.0f) {
            const float d = t < left ? left - t : t - right;
            // With t = 100, a node ending at 70 has gap 30 and one starting at 120 has gap 20, so
            // the second wins. On a tie the earlier node stays.
            if (d < gap) {
                best = static_cast<int32_t>(i);
                gap = d;
            }
        }
    }
    // Without a candidate the existing connection stays. Output 0 is the sole output, since
    // candidates have exactly one.
    if (best != -1) {
        s.inputs[0].nodeI = best;
        s.inputs[0].outputI = 0;
    }
}

namespace {

// Both slash kinds separate components, whatever the platform.
std::filesystem::path PathFromText(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text);
}

} // namespace

void GraphNode::loadChildGraph(const Graph& document, uint64_t& nodeIdCounter, std::string& error) {
    std::string documentPath = document.filePath;
    std::replace(documentPath.begin(), documentPath.end(), '\\', '/');
    // With a trailing slash parent_path would only strip the slash and return the path itself
    // instead of its folder. A lone "/" is kept.
    while (documentPath.size() > 1 && documentPath.back() == '/')
        documentPath.pop_back();
    // "docs/tree.json" with "parts\leaf.json" gives "docs/parts/leaf.json". An absolute child path
    // replaces the folder altogether.
    const std::filesystem::path childPath =
        PathFromText(documentPath).parent_path() / PathFromText(childGraphFilePath);

    childGraphs.clear();
    childGraphs.push_back(LoadGraphFromFile(childPath.string(), nodeIdCounter, error));
    // error must be empty on entry: an older text left in it would discard a child graph that
    // loaded well.
    if (!error.empty()) {
        childGraphs.clear();
        return;
    }
    Graph& child = childGraphs.back();
    child.parentNodeId = id;
    // Connections of the inputs that remain are kept; added ones start unconnected at -1. A
    // negative count is taken as none.
    inputs.resize(static_cast<size_t>(std::max(child.inputCount, 0)));
    outputCount = child.outputCount;
    for (Parameter& c : child.parameters) {
        // Just numericValue is handed over, so types that keep their value elsewhere are passed
        // by.
        if (c.type == ParameterType::String || c.type == ParameterType::File ||
            c.type == ParameterType::Enum) {
            continue;
        }
        for (const Parameter& p : initialChildGraphParameters) {
            // Both name and type must match, otherwise the child keeps the value from its own
            // file. If the list repeats a pair, the last one wins.
            if (p.type == c.type && p.name == c.name) c.numericValue = p.numericValue;
        }
    }
}

} // namespace Process
