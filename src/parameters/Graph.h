#pragma once
// The node-graph parameter document ("tree_game.json"): nodes on a time axis, each with its own
// parameter set, inputs connecting it to other nodes and possibly a child graph. The game takes its
// tunables from the parameter set of the last node; the rest is kept for the editing tools.
#include "base/MathTypes.h"
#include "parameters/ParameterSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Process {

enum class NodePreview : int32_t {
    None = 0,
    Left = 1,
    Right = 2,
    LeftInside = 3,
    RightInside = 4,
    Center = 5,
    TiledInside = 6,
};

struct MediaMetadata {
    float inT = 0.0f;
    float outT = 0.0f;
    std::vector<std::string> tags;

    bool operator==(const MediaMetadata&) const = default;
};

// Inputs connect by position: nodeI is the feeding node's position in the document, outputI its output.
struct NodeInput {
    int32_t nodeI = -1;
    int32_t outputI = -1;
    std::vector<Parameter> parameters;
    float progress = 0.5f; // fraction along the node's width where the input sits
};

struct Graph;

// A node is a parameter set with a place on the time axis (x in frames, y in pixels).
struct GraphNode : ParameterSet {
    std::string name;
    std::vector<NodeInput> inputs;
    int32_t outputCount = 1;
    float outputProgress = 0.5f;
    vec2 outputSize{0.0f};
    std::string type; // "Output" marks the output node
    std::string script;
    vec2 position{0.0f};
    vec2 size{80.0f, 32.0f}; // width in frames, height in pixels
    NodePreview preview = NodePreview::None;
    bool inputCountIsDynamic = false;
    bool autoConnectInput = false;
    bool hasChildGraph = false;
    std::string childGraphFilePath; // relative to the folder of the document's file; either slash kind
    std::vector<Parameter> initialChildGraphParameters;
    uint64_t id = 0;                // from the node id counter when read
    std::vector<Graph> childGraphs; // at most one: the loaded child graph

    // Loads the child graph named by childGraphFilePath, relative to the folder of document's file.
    // On an error text the node keeps no child graph and its inputs and output count are unchanged.
    // A file that cannot be opened raises "Failed to open file".
    void loadChildGraph(const Graph& document, uint64_t& nodeIdCounter, std::string& error);
};

struct Graph {
    std::vector<GraphNode> nodes;
    std::vector<Parameter> parameters; // the document's own parameters
    int32_t inputCount = 0;
    int32_t outputCount = 1;
    float duration = 10.0f; // seconds
    vec2 offset{0.0f};      // screen position, in pixels, of node coordinates (0, 0)
    float pixelsPerSecond = 30.0f;
    int32_t framesPerSecond = 60; // not stored: node x and width count frames of this rate
    int32_t outputNodeIndex = -1;
    bool outputWidthDeterminesDuration = false;
    bool createMissing = false; // rules the getters on the document's own parameters
    std::unordered_map<std::string, MediaMetadata> mediaMetadata;
    uint64_t parentNodeId = 0; // the node whose child graph this is; 0 for a top-level document
    std::string filePath;

    // ----- The document's own parameters: as the parameter set getters, by linear search.
    int32_t findParameter(std::string_view name, ParameterType type) const;
    int32_t findOrAddParameter(std::string_view name, ParameterType type, vec4 value);
    float getFloat(std::string_view name, float defaultValue);
    vec2 getFloat2(std::string_view name, vec2 defaultValue);
    vec3 getFloat3(std::string_view name, vec3 defaultValue);
    vec4 getFloat4(std::string_view name, vec4 defaultValue);
    vec3 getColor3(std::string_view name, vec3 defaultValue);
    vec4 getColor4(std::string_view name, vec4 defaultValue);
    // A copy of the first list of the document's own Float2 parameter of that name; on failure an
    // empty list and the reason in `error`.
    std::vector<KeyFrame> keyFramesOfParameter(std::string_view name, std::string& error) const;

    // The part of filePath after its last forward slash.
    std::string fileName() const;

    // ----- Time axis
    vec2 nodeScreenPosition(const GraphNode& node) const;
    // Moves the origin of node coordinates to the node; screen positions stay where they were.
    void moveOriginToNode(size_t nodeIndex);

    // ----- Walking the document and its child graphs, depth first in node order.
    void visitGraphs(const std::function<void(Graph&)>& visit);
    void visitNodesWithGraph(const std::function<void(Graph&, GraphNode&)>& visit);
    void visitNodes(const std::function<void(GraphNode&)>& visit);

    // Connects the single input of the node at nodeIndex to the best node above it: one whose span
    // covers the input's time (the lowest such), else the nearest one.
    void autoConnectInput(size_t nodeIndex);
};

} // namespace Process
