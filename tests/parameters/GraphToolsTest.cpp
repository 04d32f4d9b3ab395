/*
 * Checks what graph nodes do beyond holding data: loading a child graph from a file,
 * auto-connecting an input, walking nested graphs, and going to JSON text and back. Files live in
 * a TempFolder made by the test that needs them, while the layout tests build graphs in memory
 * from NodeAt and WithTarget. Loading and parsing take an id counter and an error string from the
 * caller. The counter runs on from call to call, so expected ids depend on the order of calls, and
 * the error string is cleared before a check that must not see an earlier message.
 */
#include "parameters/GraphJson.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Process;
using Process::Testing::TempFolder;
using Process::Testing::WriteTextFile;

namespace {

// The x is the left edge, so a node spans x to x + width: NodeAt(50, 10, 100) covers frames 50 to
// 150. One output is the default because auto-connect passes over a node with two.
GraphNode NodeAt(float x, float y, float width, int32_t outputCount = 1) {
    GraphNode node;
    node.position = vec2(x, y);
    node.size = vec2(width, 32);
    node.outputCount = outputCount;
    return node;
}

// A target at y 200 whose single input sits at frame 100.
Graph WithTarget() {
    Graph graph;
    // From x 0 with width 200, the middle of the target is frame 100.
    GraphNode target = NodeAt(0, 200, 200);
    target.autoConnectInput = true;
    target.inputs.resize(1);
    graph.nodes.push_back(target);
    return graph;
}

// The counts differ from the one input and one output of the loading node, so a load that failed
// to take them over would show. All three parameters share a name, so only the type can tell them
// apart.
const char* kChildGraph = R"({"inputCount": 3, "outputCount": 2, "nodes": [{"type": "Output"}],
    "parameters": [{"name": "speed", "type": "Float", "value": 1}, {"name": "speed", "type": "Float2", "value": [1, 1]},
                   {"name": "speed", "type": "String", "value": "s"}]})";

} // namespace

TEST(GraphTools, ChildGraphLoadsRelativeToTheDocumentWithEitherSlash) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "a/b/sub");
    WriteTextFile(folder / "a/b/sub/child.json", kChildGraph);

    for (const char* childPath : {"sub/child.json", "sub\\child.json"}) {
        SCOPED_TRACE(childPath);
        Graph document;
        // The document's own path mixes both slashes too, so its folder must be found after the
        // last slash of either kind before childPath is joined to it.
        document.filePath = folder / "a\\b/doc.json";
        GraphNode& node = document.nodes.emplace_back();
        // An id far from the counter's 10 keeps the parent's id and the child's new ids from being
        // mistaken for each other.
        node.id = 77;
        node.hasChildGraph = true;
        node.childGraphFilePath = childPath;
        node.inputs.resize(1);
        // Marks an existing connection, which must survive when the inputs grow from one to three.
        node.inputs[0].nodeI = 4;
        Parameter speed;
        speed.name = "speed";
        speed.numericValue = vec4(3, 0, 0, 0);
        node.initialChildGraphParameters = {speed, speed};
        node.initialChildGraphParameters[1].numericValue = vec4(4, 0, 0, 0); // the last match counts

        uint64_t counter = 10;
        std::string error;
        node.loadChildGraph(document, counter, error);
        // The fatal checks come first because the lines below index into childGraphs and inputs.
        ASSERT_EQ(error, "");
        ASSERT_EQ(node.childGraphs.size(), 1u);
        const Graph& child = node.childGraphs[0];
        EXPECT_EQ(child.parentNodeId, 77u);
        EXPECT_EQ(child.nodes[0].id, 10u);
        ASSERT_EQ(node.inputs.size(), 3u);
        EXPECT_EQ(node.inputs[0].nodeI, 4);
        // An input added by the load starts unconnected, with -1 for its node, and halfway along
        // the width.
        EXPECT_EQ(node.inputs[2].nodeI, -1);
        EXPECT_EQ(node.inputs[2].progress, 0.5f);
        EXPECT_EQ(node.outputCount, 2);
        EXPECT_EQ(child.parameters[0].numericValue.x, 4.0f);
        EXPECT_EQ(child.parameters[1].numericValue.x, 1.0f); // another type is untouched
        EXPECT_EQ(child.parameters[2].stringValue, "s");

        // Written back, the node hands on the loaded child's values.
        rapidjson::Document written;
        ASSERT_EQ(ParseJsonText(NodeToJSONText(node), written), "");
        // The node was given two initial parameters but writes three, one for each parameter of
        // the child, and the first carries the overridden 4 rather than the file's 1.
        EXPECT_EQ(written["initialChildGraphParameters"].Size(), 3u);
        EXPECT_EQ(written["initialChildGraphParameters"][0]["value"].GetDouble(), 4.0);
    }
}

TEST(GraphTools, ChildGraphErrorsLeaveTheNodeAsItWas) {
    TempFolder folder;
    // This file exists but holds no JSON, so it opens and then fails to parse, which gives another
    // message than a file that isn't there.
    WriteTextFile(folder / "empty.json", "");
    Graph document;
    document.filePath = folder / "doc.json";
    GraphNode& node = document.nodes.emplace_back();
    node.childGraphFilePath = "empty.json";
    node.inputs.resize(2);
    uint64_t counter = 1;
    std::string error;
    node.loadChildGraph(document, counter, error);
    EXPECT_EQ(error, "Failed to load graph json file at file path: " + (folder / "empty.json"));
    EXPECT_TRUE(node.childGraphs.empty());
    // The two inputs and the single output stand as before, so a failed load must not resize
    // anything on the way.
    EXPECT_EQ(node.inputs.size(), 2u);
    EXPECT_EQ(node.outputCount, 1);

    node.childGraphFilePath = "missing.json";
    // Without this the message of the first failure would still be in the string when the second
    // is checked.
    error.clear();
    node.loadChildGraph(document, counter, error);
    EXPECT_EQ(error, "Failed to open file: " + (folder / "missing.json"));
    EXPECT_TRUE(node.childGraphs.empty());
}

TEST(GraphTools, AutoConnectPicksTheLowestCoveringNodeElseTheNearest) {
    Graph covering = WithTarget();
    // Both this node (frames 50 to 150) and the next (60 to 160) cover frame 100. Since y grows
    // downward, the one at y 50 is lower and closer to the target at 200, so index 2 wins.
    covering.nodes.push_back(NodeAt(50, 10, 100));
    covering.nodes.push_back(NodeAt(60, 50, 100));
    covering.nodes.push_back(NodeAt(50, 200, 100));   // same height as the target: never
    covering.nodes.push_back(NodeAt(50, 90, 100, 2)); // two outputs: never
    covering.autoConnectInput(0);
    EXPECT_EQ(covering.nodes[0].inputs[0].nodeI, 2);
    EXPECT_EQ(covering.nodes[0].inputs[0].outputI, 0);

    Graph nearest = WithTarget();
    // No node covers frame 100 here, so the gap to the nearer edge decides: 130 - 100 = 30 against
    // 100 - (38 + 50) = 12.
    nearest.nodes.push_back(NodeAt(130, 10, 50)); // 30 frames to the right
    nearest.nodes.push_back(NodeAt(38, 10, 50));  // ends 12 frames before
    nearest.autoConnectInput(0);
    EXPECT_EQ(nearest.nodes[0].inputs[0].nodeI, 2);

    Graph below = WithTarget();
    // It covers frame 100 but lies below the target's y of 200, so the input stays unconnected.
    below.nodes.push_back(NodeAt(50, 300, 100));
    below.autoConnectInput(0);
    EXPECT_EQ(below.nodes[0].inputs[0].nodeI, -1);

    Graph twoInputs = WithTarget();
    // With two inputs nothing is connected, even though a fitting node lies above.
    twoInputs.nodes[0].inputs.resize(2);
    twoInputs.nodes.push_back(NodeAt(50, 10, 100));
    twoInputs.autoConnectInput(0);
    EXPECT_EQ(twoInputs.nodes[0].inputs[0].nodeI, -1);
    // Back to one input, so the cleared flag is the one thing left that can prevent the
    // connection.
    twoInputs.nodes[0].inputs.resize(1);
    twoInputs.nodes[0].autoConnectInput = false;
    twoInputs.autoConnectInput(0);
    EXPECT_EQ(twoInputs.nodes[0].inputs[0].nodeI, -1);
}

TEST(GraphTools, VisitingGoesDepthFirstInNodeOrder) {
    Graph document;
    for (const char* name : {"1", "2", "3"})
        document.nodes.emplace_back().name = name;
    Graph child;
    for (const char* name : {"2a", "2b", "2c"})
        child.nodes.emplace_back().name = name;
    // The child is copied in, so its nodes have to be complete before this line.
    document.nodes[1].childGraphs.push_back(child);

    std::string order;
    document.visitNodes([&order](GraphNode& node) { order += node.name + " "; });
    // A node comes before its child graph's nodes, and those come before the node's next sibling.
    EXPECT_EQ(order, "1 2 2a 2b 2c 3 ");
    int graphs = 0;
    document.visitGraphs([&graphs](Graph&) { ++graphs; });
    // The document counts as a visited graph itself, beside its one child.
    EXPECT_EQ(graphs, 2);
}

TEST(GraphTools, NodeTextsAndPrototypeLibraries) {
    std::vector<GraphNode> nodes(2);
    nodes[0].name = "Grass";
    nodes[0].type = "Plant";
    nodes[0].outputSize = vec2(64, 32);
    nodes[0].parameters.emplace_back().name = "height";
    nodes[1].name = "Rain";
    nodes[1].inputs.resize(1);
    // Two nodes take ids 5 and 6 in list order, and the single node parsed later from the same
    // counter takes 7.
    uint64_t counter = 5;
    std::string error;
    const PrototypeLibrary library = ParsePrototypeLibraryJSONText(NodesToJSONText(nodes), counter, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(library.nodes.size(), 2u);
    EXPECT_EQ(library.nodes[0].name, "Grass");
    EXPECT_EQ(library.nodes[0].outputSize, vec2(64, 32));
    EXPECT_EQ(library.nodes[0].parameters.size(), 1u);
    EXPECT_EQ(library.nodes[1].inputs.size(), 1u);
    EXPECT_EQ(library.nodes[0].id, 5u);
    EXPECT_EQ(library.nodes[1].id, 6u);

    const GraphNode single = NodeFromJSONText(NodeToJSONText(nodes[0]), counter, error);
    EXPECT_EQ(single.name, "Grass");
    EXPECT_EQ(single.id, 7u);
    const GraphNode broken = NodeFromJSONText("{", counter, error);
    // Text that fails to parse gives a node with id 0 and uses up no id, so the counter stays at
    // 8.
    EXPECT_EQ(broken.id, 0u);
    EXPECT_EQ(counter, 8u);
    EXPECT_EQ(error, "Missing a name for object member. (at offset 1)");

    TempFolder folder;
    WriteTextFile(folder / "library.json", NodesToJSONText(nodes));
    WriteTextFile(folder / "empty.json", "");
    error.clear();
    const PrototypeLibrary loaded = LoadPrototypeLibraryFromFile(folder / "library.json", counter, error);
    EXPECT_EQ(loaded.filePath, folder / "library.json");
    EXPECT_EQ(loaded.nodes.size(), 2u);
    // The returned library is dropped, as this call is made for its error alone.
    LoadPrototypeLibraryFromFile(folder / "empty.json", counter, error);
    EXPECT_EQ(error, "Failed to load prototype library file");
}
