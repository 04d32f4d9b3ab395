#pragma once
// Reading and writing the parameter graph document and its parts.
//
// Reading follows loose rules so that hand-edited files still load: a key that is absent, null or of
// another kind reads as 0, false, an empty text or an empty list; integers may come from numbers
// written with a fraction (truncated); when a key occurs twice the last one counts. Vectors take the
// first n elements of an array of at least n, and are all 0 otherwise.
// Every node read takes the next id from the node id counter the caller passes (the process keeps one
// counter, starting at 1, so ids are unique across documents).
// The *Text writers give compact text with object keys in sorted order.
#include "parameters/Graph.h"
#include "serialization/JsonValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

// ----- Loading. Error texts are only ever set, never cleared: pass them in empty.

// An empty file gives "Failed to load graph json file at file path: <path>"; text that is not JSON gives
// the parser's message; both with an empty document. A file that cannot be opened raises
// std::runtime_error("Failed to open file").
Graph LoadGraphFromFile(const std::string& path, uint64_t& nodeIdCounter, std::string& error);
Graph ParseGraphJSONText(std::string_view text, uint64_t& nodeIdCounter, std::string& error);
// For start-up: every failure as an error text, including a file that cannot be opened and a document
// without any node (which has no parameter set for the game). Empty on success.
std::string LoadParameterDocument(const std::string& path, uint64_t& nodeIdCounter, Graph& graph);

void ReadGraphJSON(Graph& graph, const JsonValue& object, uint64_t& nodeIdCounter);
void ReadNodeJSON(GraphNode& node, const JsonValue& object);
void ReadParameterJSON(Parameter& parameter, const JsonValue& object);
vec4 ParameterValueFromJSON(ParameterType type, const JsonValue& value);
vec2 Vec2FromJSONArray(const JsonValue& value);
vec4 Vec4FromJSONArray(const JsonValue& value);
std::vector<KeyFrame> KeyFramesFromJSON(const JsonValue& array);

ParameterType ParameterTypeFromName(std::string_view name); // Unrecognized for any other text
const char* ParameterTypeName(ParameterType type);          // "Unrecognized" outside 0 to 8
NodePreview NodePreviewFromName(std::string_view name);     // None for any other text
const char* NodePreviewName(NodePreview preview);           // "None" outside the table

// ----- Writing

JsonValue GraphToJSON(const Graph& graph, JsonAllocator& allocator);
JsonValue NodeToJSON(const GraphNode& node, JsonAllocator& allocator);
JsonValue ParameterToJSON(const Parameter& parameter, JsonAllocator& allocator);
JsonValue ParameterValueToJSON(const Parameter& parameter, JsonAllocator& allocator);
// A number for Float, [x, y] for Float2, [x, y, z] for Float3 and Color3, [x, y, z, w] otherwise.
JsonValue VectorValueToJSON(vec4 value, ParameterType type, JsonAllocator& allocator);
// Curve key frames for Float and Float2, colour stops for Color3 and Color4, an empty array otherwise.
JsonValue KeyFramesToJSON(ParameterType type, const KeyFrameList& list, JsonAllocator& allocator);
JsonValue Vec2ToJSONArray(vec2 v, JsonAllocator& allocator);
JsonValue Vec3ToJSONArray(vec3 v, JsonAllocator& allocator);
JsonValue Vec4ToJSONArray(vec4 v, JsonAllocator& allocator);

std::string GraphToJSONText(const Graph& graph);
std::string NodeToJSONText(const GraphNode& node);
// {"nodes": [...]} in list order.
std::string NodesToJSONText(const std::vector<GraphNode>& nodes);
std::string GradientToJSONText(const std::vector<ColorStop>& stops);
// Empty with the parser's message in `error` when the text is not JSON.
std::vector<ColorStop> GradientFromJSONText(std::string_view text, std::string& error);

// ----- Prototype library and single nodes

struct PrototypeLibrary {
    std::vector<GraphNode> nodes;
    std::string filePath;
};

// An empty file gives "Failed to load prototype library file"; a file that cannot be opened raises
// std::runtime_error("Failed to open file").
PrototypeLibrary LoadPrototypeLibraryFromFile(const std::string& path, uint64_t& nodeIdCounter,
                                              std::string& error);
PrototypeLibrary ParsePrototypeLibraryJSONText(std::string_view text, uint64_t& nodeIdCounter,
                                               std::string& error);
// On a syntax error, a default node that took no id.
GraphNode NodeFromJSONText(std::string_view text, uint64_t& nodeIdCounter, std::string& error);

} // namespace Process
