/*
 * Checks how graph documents are read from JSON, normalised and written back. Text goes through
 * the Parse helpers into a Graph, or through ParseParameter into one Parameter, and the tests then
 * look at the fields or at the JSON the writer makes of them. Reading is lenient about missing or
 * mistyped fields, while syntax errors and unreadable files come back as message text. Node ids
 * come from a counter the caller owns, so a test that reads several documents with one counter
 * sees the ids run on.
 */
#include "parameters/GraphJson.h"

#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace Process;
using Process::Testing::TempFolder;
using Process::Testing::WriteTextFile;

namespace {

// The caller keeps the counter, so ids carry on over several calls. A parse error is reported as a
// non-fatal failure and the graph is still returned, because a fatal assertion cannot be used in a
// function that returns a value.
Graph Parse(const std::string& text, uint64_t& counter) {
    std::string error;
    Graph graph = ParseGraphJSONText(text, counter, error);
    EXPECT_EQ(error, "");
    return graph;
}

// For tests that do not care about ids: each call starts a fresh counter at 1.
Graph Parse(const std::string& text) {
    uint64_t counter = 1;
    return Parse(text, counter);
}

// Reads one parameter on its own, without a graph around it, so type rules can be tested on short
// snippets. The reader fills a default-constructed Parameter.
Parameter ParseParameter(const std::string& text) {
    rapidjson::Document document;
    EXPECT_EQ(ParseJsonText(text, document), "");
    Parameter p;
    ReadParameterJSON(p, document);
    return p;
}

// Turns the written value into a document of its own. Everything is allocated from the allocator
// of the document that is returned, so the values live as long as the result does.
rapidjson::Document ParameterJson(const Parameter& p) {
    rapidjson::Document document;
    document.CopyFrom(ParameterToJSON(p, document.GetAllocator()), document.GetAllocator());
    return document;
}

// Ids are left out on purpose, since a second reading hands out new ones. The sizes are asserted
// before the loops index both lists. A fatal failure leaves only this helper, so the calling test
// still runs on. For the parameters of an input only the number is compared, not the content.
void ExpectSameNodes(const std::vector<GraphNode>& a, const std::vector<GraphNode>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].script, b[i].script);
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].outputCount, b[i].outputCount);
        EXPECT_EQ(a[i].outputProgress, b[i].outputProgress);
        EXPECT_EQ(a[i].outputSize, b[i].outputSize);
        EXPECT_EQ(a[i].preview, b[i].preview);
        EXPECT_EQ(a[i].inputCountIsDynamic, b[i].inputCountIsDynamic);
        EXPECT_EQ(a[i].autoConnectInput, b[i].autoConnectInput);
        EXPECT_EQ(a[i].hasChildGraph, b[i].hasChildGraph);
        EXPECT_EQ(a[i].childGraphFilePath, b[i].childGraphFilePath);
        ASSERT_EQ(a[i].parameters.size(), b[i].parameters.size());
        for (size_t j = 0; j < a[i].parameters.size(); ++j) {
            EXPECT_TRUE(a[i].parameters[j].sameContent(b[i].parameters[j])) << a[i].parameters[j].name;
        }
        ASSERT_EQ(a[i].inputs.size(), b[i].inputs.size());
        for (size_t j = 0; j < a[i].inputs.size(); ++j) {
            EXPECT_EQ(a[i].inputs[j].nodeI, b[i].inputs[j].nodeI);
            EXPECT_EQ(a[i].inputs[j].outputI, b[i].inputs[j].outputI);
            EXPECT_EQ(a[i].inputs[j].progress, b[i].inputs[j].progress);
            EXPECT_EQ(a[i].inputs[j].parameters.size(), b[i].inputs[j].parameters.size());
        }
    }
}

// A document using every kind of value the format has.
const char* kRichDocument = R"({
  "duration": 12.5, "offset": [40, 8], "pixelsPerSecond": 24, "inputCount": 1, "outputCount": 2,
  "outputWidthDeterminesDuration": true,
  "parameters": [{"name": "gravity", "type": "Float", "value": 9.81, "minValue": 0, "maxValue": 20}],
  "mediaMetadata": {"clip": {"inT": 0.5, "outT": 2, "tags": ["wind", "rain"]}},
  "nodes": [
    {"name": "Source", "type": "Noise", "script": "x = 1", "position": [-120, -80], "size": [90, 70],
     "outputCount": 1, "preview": "LeftInside", "outputSize": [64, 32],
     "parameters": [
       {"name": "label", "type": "String", "value": "bark", "isCode": true},
       {"name": "texture", "type": "File", "value": "textures/bark.png", "isConstant": true},
       {"name": "mode", "type": "Enum", "value": {"index": 1, "options": ["soft", "hard"]}},
       {"name": "curve", "type": "Float", "value": 0.25, "keyFrames": [
          {"value": [0, 0], "inDir": [0, 0], "outDir": [0.3, 0]}, {"value": [1, 1], "inDir": [-0.3, 0], "outDir": [0, 0]}]},
       {"name": "route", "type": "Float2", "value": [1, 2], "minValue": [0, 0], "maxValue": [100, 50],
        "pathYIsUp": true, "previewUnderPathAlpha": 0.5,
        "keyFrames": [{"value": [0, 0], "inDir": [0, 0], "outDir": [10, 0]}, {"value": [100, 50], "inDir": [-10, 0], "outDir": [0, 0]}]},
       {"name": "split", "type": "Float2", "value": [0, 0], "keyFramesArePerComponent": true,
        "keyFrameVectors": [[{"value": [0, 1], "inDir": [0, 0], "outDir": [0, 0]}], []]},
       {"name": "tint", "type": "Color3", "value": [0.2, 0.4, 0.6]},
       {"name": "sky", "type": "Color4", "value": [1, 1, 1, 1],
        "keyFrames": [{"color": [0, 0, 0.5, 1], "x": 0}, {"color": [1, 0.8, 0.6, 1], "x": 1}]},
       {"name": "box", "type": "Float4", "value": [1, 2, 3, 4]},
       {"name": "pos", "type": "Float3", "value": [5, 6, 7]}
     ],
     "inputs": []},
    {"name": "Output", "type": "Output", "position": [0, 0], "size": [600, 32], "outputCount": 1,
     "autoConnectInput": true, "inputCountIsDynamic": true, "outputProgress": 0.25,
     "parameters": [{"name": "game.speed", "type": "Float", "value": 1.5}],
     "inputs": [{"nodeI": 0, "outputI": 0, "progress": 0.3,
                 "parameters": [{"name": "weight", "type": "Float", "value": 2}]},
                {"nodeI": -1, "outputI": -1, "progress": 0.7}]}
  ]
})";

} // namespace

// A document without pixelsPerSecond counts as the older form, with node positions and widths in
// pixels. The same node is read in both forms to show what the missing key changes.
TEST(GraphDocument, OlderPixelFormIsConvertedToFrames) {
    const char* node = R"({"name": "Output", "type": "Output", "position": [600, 40], "size": [300, 70]})";
    const Graph older =
        Parse(std::string(R"({"offset": [100, 10], "duration": 10, "nodes": [)") + node + "]}");
    // The scale comes from the output node: 300 pixels wide for 10 seconds is 30 pixels a second.
    EXPECT_EQ(older.pixelsPerSecond, 30.0f);
    ASSERT_EQ(older.nodes.size(), 1u);
    // The width goes from 300 to 600, two frames to a pixel at this scale. The height becomes 32
    // whatever the document says, here 70.
    EXPECT_EQ(older.nodes[0].size, vec2(600, 32));
    EXPECT_EQ(older.nodes[0].position, vec2(0, 0));
    // The output node is moved to the origin and the offset takes up the shift, so the node stays
    // where it was on screen. An older position is already a screen position, hence (600, 40)
    // without the stored offset added.
    EXPECT_EQ(older.offset, vec2(600, 40));
    EXPECT_EQ(older.nodeScreenPosition(older.nodes[0]), vec2(600, 40));
    EXPECT_EQ(older.outputNodeIndex, 0);

    const Graph current =
        Parse(std::string(R"({"offset": [100, 10], "duration": 10, "pixelsPerSecond": 30, "nodes": [)") +
              node + "]}");
    EXPECT_EQ(current.nodes[0].size, vec2(300, 32));
    EXPECT_EQ(current.nodes[0].position, vec2(0, 0));
    // Here the position is in frames: 600 frames are 300 pixels across, and 100 + 300 = 400. The
    // vertical part is not scaled: 10 + 40 = 50.
    EXPECT_EQ(current.offset, vec2(400, 50));

    // Without an output node there is nothing to take a scale or an origin from, so positions stay
    // as written and the index is -1.
    const Graph noOutput = Parse(R"({"nodes": [{"type": "Noise", "position": [600, 40]}]})");
    EXPECT_EQ(noOutput.outputNodeIndex, -1);
    EXPECT_EQ(noOutput.nodes[0].position, vec2(600, 40));

    // A zero duration cannot give a scale: the default one is used and nothing becomes infinite.
    const Graph zero = Parse(std::string(R"({"offset": [100, 10], "duration": 0, "nodes": [)") + node + "]}");
    EXPECT_EQ(zero.pixelsPerSecond, 30.0f);
    EXPECT_EQ(zero.nodes[0].size, vec2(600, 32));
}

TEST(GraphDocument, NodeFieldsFollowTheReadingRules) {
    const Graph graph = Parse(R"({"pixelsPerSecond": 30, "nodes": [
        {"name": "a", "size": [120, 50], "inputs": [{}, {}, {}]},
        {"name": "b", "width": 90, "inputs": [{}, {"progress": 0.2}, {}]},
        {"name": "c", "width": 90, "size": [40, 10], "preview": "Sideways", "outputCount": 2.9},
        {"name": "d", "preview": "TiledInside", "childGraphFilePath": "sub/child.json",
         "initialChildGraphParameters": [{"name": "speed", "type": "Float", "value": 4}]},
        {"name": "e", "initialChildGraphParameters": [{"name": "speed", "type": "Float", "value": 4}]}
    ]})");
    ASSERT_EQ(graph.nodes.size(), 5u);
    const GraphNode& a = graph.nodes[0];
    EXPECT_EQ(a.size, vec2(120, 32));
    EXPECT_EQ(a.outputCount, 0); // absent reads as 0, not the record's default
    ASSERT_EQ(a.inputs.size(), 3u);
    // When no input states its progress, the inputs are spread evenly at the middle of equal
    // shares: (2i + 1) / 2n, so 1/6, 3/6 and 5/6 for three.
    EXPECT_FLOAT_EQ(a.inputs[0].progress, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(a.inputs[1].progress, 0.5f);
    EXPECT_FLOAT_EQ(a.inputs[2].progress, 5.0f / 6.0f);
    EXPECT_EQ(a.inputs[0].nodeI, 0);
    const GraphNode& b = graph.nodes[1];
    EXPECT_EQ(b.size, vec2(90, 32));
    // As soon as one input has a progress of its own, the spreading is off and the others fall
    // back to 0.5.
    EXPECT_EQ(b.inputs[0].progress, 0.5f);
    EXPECT_EQ(b.inputs[1].progress, 0.2f);
    EXPECT_EQ(b.inputs[2].progress, 0.5f);
    // Both keys are present here and size wins; width alone is accepted too, as node b shows.
    EXPECT_EQ(graph.nodes[2].size, vec2(40, 32));
    // An unknown preview name reads as None rather than as an error.
    EXPECT_EQ(graph.nodes[2].preview, NodePreview::None);
    EXPECT_EQ(graph.nodes[2].outputCount, 2); // an integer from a number with a fraction
    EXPECT_EQ(graph.nodes[3].preview, NodePreview::TiledInside);
    EXPECT_TRUE(graph.nodes[3].hasChildGraph);
    EXPECT_EQ(graph.nodes[3].initialChildGraphParameters.size(), 1u);
    // The initial child parameters count only together with a child graph path. Node e has the
    // same list as node d but no path, so the list is dropped.
    EXPECT_FALSE(graph.nodes[4].hasChildGraph);
    EXPECT_TRUE(graph.nodes[4].initialChildGraphParameters.empty());
}

TEST(GraphDocument, LooseJsonRules) {
    const Graph graph = Parse(R"({"pixelsPerSecond": 30, "duration": "long", "inputCount": 3.7,
        "nodes": [{"name": 5, "type": "Output", "autoConnectInput": 1, "position": [1],
                   "parameters": [{"name": "x", "type": "Float", "value": 1}, {"name": "y"}],
                   "name": "later"}]})");
    EXPECT_EQ(graph.duration, 0.0f); // present with another kind: 0
    EXPECT_EQ(graph.inputCount, 3);
    const GraphNode& node = graph.nodes[0];
    EXPECT_EQ(node.name, "later"); // a repeated key: the last one counts
    // A number is not taken for a boolean: 1 reads as false, not true.
    EXPECT_FALSE(node.autoConnectInput);
    EXPECT_EQ(node.position, vec2(0, 0));
    ASSERT_EQ(node.parameters.size(), 2u);
    // A parameter without a type is kept in the list as Unrecognized instead of being skipped, so
    // the count stays at 2.
    EXPECT_EQ(node.parameters[1].type, ParameterType::Unrecognized);

    // A top level that is not an object is an empty document without an error.
    uint64_t counter = 1;
    std::string error;
    EXPECT_TRUE(ParseGraphJSONText("[1, 2]", counter, error).nodes.empty());
    EXPECT_EQ(error, "");
}

TEST(GraphDocument, ParameterValuesAndKeyFramesByType) {
    const Parameter unknown = ParseParameter(R"({"name": "n", "type": "Float5", "value": [1, 2, 3, 4, 5]})");
    EXPECT_EQ(unknown.type, ParameterType::Unrecognized);
    // The numbers of an unknown type are not kept. The writer then gives the type as Unrecognized
    // with a value of four numbers, so the original name "Float5" is lost on saving.
    EXPECT_EQ(unknown.numericValue, vec4(0.0f));
    const auto unknownJson = ParameterJson(unknown);
    EXPECT_STREQ(unknownJson["type"].GetString(), "Unrecognized");
    EXPECT_EQ(unknownJson["value"].Size(), 4u);

    // An array too short for its type gives all zeros, not a partly filled value. One that is too
    // long is cut: Color3 takes three numbers and leaves the fourth component at 0.
    EXPECT_EQ(ParseParameter(R"({"type": "Color4", "value": [1, 2]})").numericValue, vec4(0.0f));
    EXPECT_EQ(ParseParameter(R"({"type": "Color3", "value": [0.1, 0.2, 0.3, 0.4]})").numericValue,
              vec4(0.1f, 0.2f, 0.3f, 0.0f));

    const char* curve = R"({"value": [0, 1], "inDir": [0, 0], "outDir": [0, 0]})";
    // Three key frame lists are read and kept, but the writer has a form only for one list or for
    // one per component of a Float2, so neither key appears in the output.
    const Parameter three = ParseParameter(std::string(R"({"type": "Float2", "keyFrameVectors": [[)") +
                                           curve + "], [], [" + curve + "]]}");
    EXPECT_EQ(three.keyFrames.size(), 3u);
    const auto threeJson = ParameterJson(three);
    EXPECT_FALSE(threeJson.HasMember("keyFrames"));
    EXPECT_FALSE(threeJson.HasMember("keyFrameVectors"));

    const Parameter two =
        ParseParameter(std::string(R"({"type": "Float2", "keyFrameVectors": [[)") + curve + "], []]}");
    const auto twoJson = ParameterJson(two);
    ASSERT_TRUE(twoJson.HasMember("keyFrameVectors"));
    EXPECT_EQ(twoJson["keyFrameVectors"].Size(), 2u);
    // The empty second list must be written as well: the position in the array tells which
    // component a list belongs to.
    EXPECT_EQ(twoJson["keyFrameVectors"][1].Size(), 0u);

    // Without key frames the path flags are not read.
    const Parameter bare = ParseParameter(
        R"({"type": "Float2", "keyFrames": [], "pathYIsUp": true, "keyFramesArePerComponent": true})");
    EXPECT_FALSE(bare.pathYIsUp);
    EXPECT_FALSE(bare.keyFramesArePerComponent);
    EXPECT_FALSE(ParameterJson(bare).HasMember("pathYIsUp"));

    // Key frames on a type that has none are ignored; colour types read stops.
    EXPECT_FALSE(ParseParameter(std::string(R"({"type": "Float3", "keyFrames": [)") + curve + "]}")
                     .hasKeyFrameVectors());
    const Parameter sky =
        ParseParameter(R"({"type": "Color4", "keyFrames": [{"color": [1, 0, 0, 1], "x": 0.5}, {}]})");
    ASSERT_EQ(sky.keyFrames[0].stops.size(), 2u);
    EXPECT_EQ(sky.keyFrames[0].stops[0], (ColorStop{vec4(1, 0, 0, 1), 0.5f}));
    // An empty stop object still counts as a stop and takes the default values. The stops of a
    // colour parameter sit together in the first key frame entry.
    EXPECT_EQ(sky.keyFrames[0].stops[1], ColorStop{});

    const Parameter text =
        ParseParameter(R"({"type": "String", "value": "a = 1", "isCode": true, "minValue": 3})");
    const auto textJson = ParameterJson(text);
    EXPECT_TRUE(textJson["isCode"].GetBool());
    // Which extras are written depends on the type: a String keeps isCode but has no limits, and a
    // File does not keep isCode either.
    EXPECT_FALSE(textJson.HasMember("minValue"));
    const Parameter file = ParseParameter(R"({"type": "File", "value": "a.png", "isCode": true})");
    EXPECT_FALSE(ParameterJson(file).HasMember("isCode"));
}

TEST(GraphDocument, WriterLeavesOutEmptyAndZeroParts) {
    Graph graph;
    graph.duration = 0.0f;
    // An entry with nothing but default values is not worth writing, and as it is the only one
    // here, the whole mediaMetadata member goes with it.
    graph.mediaMetadata["silent"] = MediaMetadata{};
    GraphNode& node = graph.nodes.emplace_back();
    node.outputSize = vec2(12.4f, 0.0f);
    uint64_t counter = 1;
    rapidjson::Document document;
    const std::string text = GraphToJSONText(graph);
    ASSERT_EQ(ParseJsonText(text, document), "");
    EXPECT_FALSE(document.HasMember("duration"));
    EXPECT_FALSE(document.HasMember("mediaMetadata"));
    EXPECT_FALSE(document.HasMember("parameters"));
    EXPECT_FALSE(document["nodes"][0].HasMember("width"));
    // The output size is written in whole numbers, so 12.4 becomes 12.
    EXPECT_EQ(document["nodes"][0]["outputSize"][0].GetDouble(), 12.0);
    // Left out and zero are not the same to the reader: an absent duration reads as the default
    // 10, while one of the wrong kind reads as 0.
    EXPECT_EQ(Parse(text, counter).duration, 10.0f);

    // A tag alone is enough for an entry to be written, even with both times at 0. The "silent"
    // entry is still in the map, so a member count of 1 shows that it is filtered out one by one.
    graph.mediaMetadata["clip"] = MediaMetadata{0.0f, 0.0f, {"tag"}};
    ASSERT_EQ(ParseJsonText(GraphToJSONText(graph), document), "");
    EXPECT_EQ(document["mediaMetadata"].MemberCount(), 1u);
    EXPECT_TRUE(document["mediaMetadata"].HasMember("clip"));
}

TEST(GraphDocument, WrittenDocumentReadsBackEqual) {
    uint64_t counter = 1;
    const Graph original = Parse(kRichDocument, counter);
    ASSERT_EQ(original.nodes.size(), 2u);
    // Counts what was read from the hand-written text first. Comparing only the two graphs would
    // not notice a parameter that was already dropped in the first reading.
    EXPECT_EQ(original.nodes[0].parameters.size(), 10u);
    EXPECT_EQ(original.mediaMetadata.at("clip").tags, (std::vector<std::string>{"wind", "rain"}));

    const std::string text = GraphToJSONText(original);
    const Graph copy = Parse(text, counter);
    ExpectSameNodes(original.nodes, copy.nodes);
    EXPECT_EQ(copy.duration, original.duration);
    EXPECT_EQ(copy.offset, original.offset);
    EXPECT_EQ(copy.pixelsPerSecond, original.pixelsPerSecond);
    EXPECT_EQ(copy.inputCount, original.inputCount);
    EXPECT_EQ(copy.outputCount, original.outputCount);
    EXPECT_EQ(copy.outputWidthDeterminesDuration, original.outputWidthDeterminesDuration);
    EXPECT_EQ(copy.mediaMetadata, original.mediaMetadata);
    ASSERT_EQ(copy.parameters.size(), 1u);
    EXPECT_TRUE(copy.parameters[0].sameContent(original.parameters[0]));
    // The first reading took ids 1 and 2 from the shared counter, so the copy starts at 3.
    EXPECT_EQ(copy.nodes[0].id, 3u); // new ids
    // Writing again gives the same text: keys sorted, numbers stable.
    EXPECT_EQ(GraphToJSONText(copy), text);
    EXPECT_LT(text.find("\"autoConnectInput\""), text.find("\"inputCountIsDynamic\""));
}

TEST(GraphDocument, LoadingErrors) {
    TempFolder folder;
    uint64_t counter = 1;
    std::string error;
    WriteTextFile(folder / "empty.json", "");
    const Graph empty = LoadGraphFromFile(folder / "empty.json", counter, error);
    // An empty file opens but holds no document, and gets its own message with the path instead of
    // the parser's text.
    EXPECT_EQ(error, "Failed to load graph json file at file path: " + (folder / "empty.json"));
    EXPECT_TRUE(empty.nodes.empty());

    error.clear();
    WriteTextFile(folder / "broken.json", "{");
    const Graph broken = LoadGraphFromFile(folder / "broken.json", counter, error);
    // The offset is the place in the text where parsing stopped, here right after the single
    // brace. The graph keeps an empty file path, so a failed load does not look like an opened
    // document.
    EXPECT_EQ(error, "Missing a name for object member. (at offset 1)");
    EXPECT_TRUE(broken.filePath.empty());

    error.clear();
    const Graph missing = LoadGraphFromFile(folder / "missing.json", counter, error);
    EXPECT_EQ(error, "Failed to open file: " + (folder / "missing.json"));
    EXPECT_TRUE(missing.nodes.empty());

    Graph graph;
    // This loader returns its message and fills the graph through the reference; an empty string
    // means success. It passes on the open and parse errors unchanged.
    EXPECT_EQ(LoadParameterDocument(folder / "missing.json", counter, graph),
              "Failed to open file: " + (folder / "missing.json"));
    EXPECT_EQ(LoadParameterDocument(folder / "broken.json", counter, graph),
              "Missing a name for object member. (at offset 1)");
    WriteTextFile(folder / "nodeless.json", R"({"nodes": []})");
    // The parser itself accepts a document without nodes; only this loader refuses it, as a
    // parameter document needs a node to hold its parameters.
    EXPECT_EQ(LoadParameterDocument(folder / "nodeless.json", counter, graph),
              "Parameter document has no node: " + (folder / "nodeless.json"));

    WriteTextFile(folder / "good.json", R"({"nodes": [{"type": "Output"}]})");
    error.clear();
    const Graph good = LoadGraphFromFile(folder / "good.json", counter, error);
    EXPECT_EQ(good.filePath, folder / "good.json");
    EXPECT_EQ(good.fileName(), "good.json");
}

TEST(GraphDocument, NodeIdsCountAcrossDocuments) {
    uint64_t counter = 1;
    const Graph first = Parse(R"({"nodes": [{}, {}]})", counter);
    const Graph second = Parse(R"({"nodes": [{}]})", counter);
    EXPECT_EQ(first.nodes[0].id, 1u);
    EXPECT_EQ(first.nodes[1].id, 2u);
    EXPECT_EQ(second.nodes[0].id, 3u);
    // The counter holds the next free id, so after three nodes it stands at 4.
    EXPECT_EQ(counter, 4u);
}

TEST(GraphDocument, GradientText) {
    const std::vector<ColorStop> stops = {{vec4(0.1f, 0.2f, 0.3f, 1), 0}, {vec4(1, 1, 1, 0.5f), 0.75f}};
    const std::string text = GradientToJSONText(stops);
    // Numbers are written in short form, 0.1 and not the longer decimal expansion of the float,
    // and must still read back to exactly the same float, which the comparison with the original
    // stops below relies on.
    EXPECT_EQ(text, R"([{"color":[0.1,0.2,0.3,1.0],"x":0.0},{"color":[1.0,1.0,1.0,0.5],"x":0.75}])");
    std::string error;
    EXPECT_EQ(GradientFromJSONText(text, error), stops);
    EXPECT_EQ(error, "");
    const auto partial = GradientFromJSONText(R"([{"color": [1, 1], "x": 0.5}])", error);
    ASSERT_EQ(partial.size(), 1u);
    // A colour with too few numbers becomes all zeros, as for a Color4 value, but the stop keeps
    // its place at 0.5.
    EXPECT_EQ(partial[0], (ColorStop{vec4(0.0f), 0.5f}));
    EXPECT_TRUE(GradientFromJSONText("[{", error).empty());
    EXPECT_NE(error, "");
}

TEST(GraphDocument, TheShippedDocumentHasOneOutputNode) {
    uint64_t counter = 1;
    Graph graph;
    // Reads the real asset rather than a snippet, so an edit to that file can fail this test. The
    // fatal checks come first because back() on an empty node list would be undefined.
    ASSERT_EQ(LoadParameterDocument(std::string(WILDMERE_ASSET_DIR) + "/tree_game.json", counter, graph), "");
    ASSERT_EQ(graph.nodes.size(), 1u);
    EXPECT_EQ(graph.nodes.back().type, "Output");
    EXPECT_EQ(graph.outputNodeIndex, 0);
}
