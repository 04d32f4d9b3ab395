/*
 * Converts node documents, prototype libraries, single nodes and gradients between JSON text and
 * the structs in memory. Reading parses the text, then fills default-constructed structs member by
 * member, tolerating absent or mistyped members, and numbers the nodes from a counter the caller
 * passes in. For a whole graph it then finds the output node, converts pixel positions to frames
 * where needed and moves the origin to that node, in this order. Writing builds a tree of JSON
 * values in the allocator of a local document and turns it into text before that document goes
 * away. Failures are reported as text, and where this goes through an error parameter, success
 * leaves the parameter untouched.
 */
#include "parameters/GraphJson.h"

#include "base/Log.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace Process {

namespace {

// ---------------------------------------------------------------------------------------------------
// Loose readers

const JsonValue kNullValue;

// The last member of that name (a later duplicate overrides an earlier one), or null when the value is
// not an object or has no such member.
const JsonValue* Member(const JsonValue& object, std::string_view key) {
    // The result points into the parsed document and is valid only as long as that document lives
    // unchanged. The scan runs on past a match because the last duplicate has to win.
    if (!object.IsObject()) return nullptr;
    const JsonValue* found = nullptr;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == key) found = &it->value;
    }
    return found;
}

// An explicit null counts as absent, so callers that test this keep the default already in the
// struct.
bool Present(const JsonValue* value) {
    return value && !value->IsNull();
}
// Lets lookups be chained without null checks: Member on the shared null value returns null again.
// The reference stays valid because kNullValue lives for the whole program.
const JsonValue& ValueOrNull(const JsonValue* value) {
    return value ? *value : kNullValue;
}

// A number beyond the float range reads as 0, like a missing one.
float Float(const JsonValue* value) {
    float out = 0.0f;
    if (value) NumberAsFloat(*value, out);
    return out;
}

int32_t Int(const JsonValue* value) {
    return value ? NumberAsClampedInt(*value, 0) : 0;
}

bool Bool(const JsonValue* value) {
    // Just the literal true counts; the number 1 or the text "true" reads as false.
    return value && value->IsTrue();
}

std::string Text(const JsonValue* value) {
    if (!value || !value->IsString()) return {};
    // Built with the length, so text containing a zero character is not cut short.
    return std::string(value->GetString(), value->GetStringLength());
}

// The elements of an array; nothing for any other value.
struct Elements {
    // Borrowed and possibly null. In that case, or for a value that is no array, begin and end are
    // both null and a loop over it runs zero times.
    const JsonValue* array;
    const JsonValue* begin() const { return array && array->IsArray() ? array->Begin() : nullptr; }
    const JsonValue* end() const { return array && array->IsArray() ? array->End() : nullptr; }
    size_t size() const { return array && array->IsArray() ? array->Size() : 0; }
};

// Each element is constructed in the list first and then filled in place, so members its JSON
// lacks keep the defaults of Parameter. Elements that are no objects still take a slot, which
// keeps positions as in the file.
std::vector<Parameter> ReadParameterList(const JsonValue* array) {
    std::vector<Parameter> parameters;
    parameters.reserve(Elements{array}.size());
    for (const JsonValue& element : Elements{array})
        ReadParameterJSON(parameters.emplace_back(), element);
    return parameters;
}

KeyFrame CurveKeyOf(const JsonValue& object) {
    KeyFrame k;
    // An absent vector is passed on as the null value, for which the readers have a zero fallback.
    k.value = Vec2FromJSONArray(ValueOrNull(Member(object, "value")));
    k.inDir = Vec2FromJSONArray(ValueOrNull(Member(object, "inDir")));
    k.outDir = Vec2FromJSONArray(ValueOrNull(Member(object, "outDir")));
    return k;
}

ColorStop ColorStopOf(const JsonValue& object) {
    ColorStop stop;
    stop.color = Vec4FromJSONArray(ValueOrNull(Member(object, "color")));
    stop.x = Float(Member(object, "x"));
    return stop;
}

std::vector<ColorStop> ColorStopsFromJSON(const JsonValue* array) {
    std::vector<ColorStop> stops;
    for (const JsonValue& element : Elements{array})
        stops.push_back(ColorStopOf(element));
    return stops;
}

void TakeNodeId(GraphNode& node, uint64_t& nodeIdCounter) {
    // Takes the current count and then advances it. parentNodeId uses 0 for "no parent", so a
    // counter started at 0 would give the first node an id that means none. Sharing one counter
    // between documents keeps ids distinct across them.
    node.id = nodeIdCounter++;
}

// Indexed by the numeric value of ParameterType, so the order has to follow the enum. The count 9
// is repeated in both functions that use the table and must change with it.
constexpr const char* kParameterTypeNames[] = {"Float",  "Float2", "Float3", "Float4", "Color3",
                                               "Color4", "String", "File",   "Enum"};
// The same arrangement for NodePreview, with the count 7 in its two functions.
constexpr const char* kNodePreviewNames[] = {"None",        "Left",   "Right",      "LeftInside",
                                             "RightInside", "Center", "TiledInside"};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Names

ParameterType ParameterTypeFromName(std::string_view name) {
    // The comparison is exact and case-sensitive. An unknown or missing type name ends as
    // Unrecognized, and the parameter is kept in its list.
    for (int32_t i = 0; i < 9; ++i) {
        if (name == kParameterTypeNames[i]) return static_cast<ParameterType>(i);
    }
    return ParameterType::Unrecognized;
}

// Returns string literals, which live for the whole program; ParameterToJSON relies on this when
// it refers to the name without copying it.
const char* ParameterTypeName(ParameterType type) {
    const auto i = static_cast<int32_t>(type);
    return i >= 0 && i < 9 ? kParameterTypeNames[i] : "Unrecognized";
}

NodePreview NodePreviewFromName(std::string_view name) {
    for (int32_t i = 0; i < 7; ++i) {
        if (name == kNodePreviewNames[i]) return static_cast<NodePreview>(i);
    }
    // An unknown name is not kept: the node is written back with "None".
    return NodePreview::None;
}

const char* NodePreviewName(NodePreview preview) {
    const auto i = static_cast<int32_t>(preview);
    return i >= 0 && i < 7 ? kNodePreviewNames[i] : "None";
}

// ---------------------------------------------------------------------------------------------------
// Reading

vec2 Vec2FromJSONArray(const JsonValue& value) {
    return Vec2FromJSON(value, vec2(0.0f));
}
vec4 Vec4FromJSONArray(const JsonValue& value) {
    return Vec4FromJSON(value, vec4(0.0f));
}

std::vector<KeyFrame> KeyFramesFromJSON(const JsonValue& array) {
    std::vector<KeyFrame> keys;
    for (const JsonValue& element : Elements{&array})
        keys.push_back(CurveKeyOf(element));
    return keys;
}

// Components the type does not use are set to zero, so a Float3 of [1, 2, 3] becomes (1, 2, 3, 0).
// Types without a numeric value give all zeros.
vec4 ParameterValueFromJSON(ParameterType type, const JsonValue& value) {
    switch (type) {
    case ParameterType::Float:
        return vec4(Float(&value), 0.0f, 0.0f, 0.0f);
    case ParameterType::Float2:
        return vec4(Vec2FromJSONArray(value), 0.0f, 0.0f);
    case ParameterType::Float3:
    case ParameterType::Color3:
        return vec4(Vec3FromJSON(value, vec3(0.0f)), 0.0f);
    case ParameterType::Float4:
    case ParameterType::Color4:
        return Vec4FromJSONArray(value);
    default:
        return vec4(0.0f);
    }
}

// The type is settled first because it decides how value, the limits and the key frames are read.
// p should be freshly constructed: several members are written only when the JSON has them.
void ReadParameterJSON(Parameter& p, const JsonValue& object) {
    p.name = Text(Member(object, "name"));
    p.type = ParameterTypeFromName(Text(Member(object, "type")));
    p.isConstant = Bool(Member(object, "isConstant"));
    p.isCode = Bool(Member(object, "isCode"));

    const JsonValue* value = Member(object, "value");
    switch (p.type) {
    case ParameterType::String:
    case ParameterType::File:
        p.stringValue = Text(value);
        break;
    case ParameterType::Enum: {
        // A value that is no object gives index 0 and no options, by way of the shared null value.
        const JsonValue& enumObject = ValueOrNull(value);
        p.enumValue.index = Int(Member(enumObject, "index"));
        p.enumValue.options.clear();
        for (const JsonValue& option : Elements{Member(enumObject, "options")}) {
            p.enumValue.options.push_back(Text(&option));
        }
        break;
    }
    default:
        // Unlike the limits below, the value is overwritten even when the file has none.
        p.numericValue = ParameterValueFromJSON(p.type, ValueOrNull(value));
        // The limits are read in the parameter's own type, and an absent one keeps what p holds.
        if (const JsonValue* min = Member(object, "minValue"); Present(min)) {
            p.minValue = ParameterValueFromJSON(p.type, *min);
        }
        if (const JsonValue* max = Member(object, "maxValue"); Present(max)) {
            p.maxValue = ParameterValueFromJSON(p.type, *max);
        }
        break;
    }

    // Float and Float2 use the curve half of a key frame list, colours the stops half. For other
    // types key frames in the file are ignored.
    const bool isCurve = p.type == ParameterType::Float || p.type == ParameterType::Float2;
    const bool isColour = p.type == ParameterType::Color3 || p.type == ParameterType::Color4;
    if (const JsonValue* keys = Member(object, "keyFrames"); Present(keys)) {
        // Indexing needs at least one list in keyFrames, which holds for a parameter whose list
        // count has not been reduced to zero.
        if (isCurve) p.keyFrames[0].curve = KeyFramesFromJSON(*keys);
        if (isColour) p.keyFrames[0].stops = ColorStopsFromJSON(keys);
    }
    if (p.type != ParameterType::Float2) return;
    // Read after keyFrames, so when a file has both, the first vector replaces the curve read
    // above.
    if (const JsonValue* vectors = Member(object, "keyFrameVectors"); Present(vectors)) {
        // The count is 0 for anything but an array, so the index operator below, which requires an
        // array, is not reached for other values.
        const size_t count = Elements{vectors}.size();
        // At least one list is kept even for an empty array, so that keyFrames[0] stays valid for
        // code that indexes it directly.
        p.keyFrames.resize(std::max<size_t>(count, 1));
        for (size_t j = 0; j < count; ++j) {
            p.keyFrames[j].curve = KeyFramesFromJSON((*vectors)[static_cast<rapidjson::SizeType>(j)]);
        }
    }
    // Has to follow the reading of the lists, since the answer depends on them. Without vectors
    // these three settings keep their defaults.
    if (p.hasKeyFrameVectors()) {
        p.pathYIsUp = Bool(Member(object, "pathYIsUp"));
        p.previewUnderPathAlpha = Float(Member(object, "previewUnderPathAlpha"));
        p.keyFramesArePerComponent = Bool(Member(object, "keyFramesArePerComponent"));
    }
}

// Appends parameters and inputs, so node must be new. The id is not set here; callers follow up
// with TakeNodeId.
void ReadNodeJSON(GraphNode& node, const JsonValue& object) {
    node.name = Text(Member(object, "name"));
    // Members read without a Present test replace the struct's default: a node without outputCount
    // gets 0, not 1.
    node.outputCount = Int(Member(object, "outputCount"));
    node.type = Text(Member(object, "type"));
    node.script = Text(Member(object, "script"));
    node.position = Vec2FromJSONArray(ValueOrNull(Member(object, "position")));
    // width sets the horizontal size alone; a size array, read afterwards, wins when both are
    // there. With neither, the default width of 80 stays.
    if (const JsonValue* width = Member(object, "width"); Present(width)) node.size.x = Float(width);
    if (const JsonValue* size = Member(object, "size"); Present(size)) node.size = Vec2FromJSONArray(*size);
    node.size.y = 32.0f; // nodes are always drawn this high
    node.preview = NodePreviewFromName(Text(Member(object, "preview")));
    node.inputCountIsDynamic = Bool(Member(object, "inputCountIsDynamic"));
    node.autoConnectInput = Bool(Member(object, "autoConnectInput"));
    if (const JsonValue* progress = Member(object, "outputProgress"); Present(progress)) {
        node.outputProgress = Float(progress);
    }
    // The presence of a path, even an empty one, marks the node as having a child graph. The file
    // itself is not opened here: GraphNode::loadChildGraph does that later and then applies the
    // initial parameters read here.
    if (const JsonValue* child = Member(object, "childGraphFilePath"); Present(child)) {
        node.childGraphFilePath = Text(child);
        node.hasChildGraph = true;
        node.initialChildGraphParameters = ReadParameterList(Member(object, "initialChildGraphParameters"));
    }
    if (const JsonValue* outputSize = Member(object, "outputSize"); Present(outputSize)) {
        node.outputSize = Vec2FromJSONArray(*outputSize);
    }
    for (const JsonValue& element : Elements{Member(object, "parameters")}) {
        ReadParameterJSON(node.parameters.emplace_back(), element);
    }

    // One placed input is enough to switch the even spread off; the inputs without a progress of
    // their own then stay at the default 0.5.
    bool anyProgress = false;
    for (const JsonValue& element : Elements{Member(object, "inputs")}) {
        NodeInput& input = node.inputs.emplace_back();
        input.nodeI = Int(Member(element, "nodeI"));
        input.outputI = Int(Member(element, "outputI"));
        if (const JsonValue* progress = Member(element, "progress"); Present(progress)) {
            input.progress = Float(progress);
            anyProgress = true;
        }
        input.parameters = ReadParameterList(Member(element, "parameters"));
    }
    if (!anyProgress) {
        // Spread evenly along the node when the file places none of them.
        const size_t n = node.inputs.size();
        for (size_t i = 0; i < n; ++i) {
            // The middle of n equal slots: two inputs sit at 0.25 and 0.75, a single one at 0.5.
            node.inputs[i].progress = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        }
    }
}

// Expects a newly constructed graph, because nodes are appended and absent settings keep the
// defaults of Graph. Node ids follow the order in the file.
void ReadGraphJSON(Graph& graph, const JsonValue& object, uint64_t& nodeIdCounter) {
    for (const JsonValue& element : Elements{Member(object, "nodes")}) {
        GraphNode& node = graph.nodes.emplace_back();
        ReadNodeJSON(node, element);
        TakeNodeId(node, nodeIdCounter);
    }
    if (const JsonValue* v = Member(object, "inputCount"); Present(v)) graph.inputCount = Int(v);
    if (const JsonValue* v = Member(object, "outputCount"); Present(v)) graph.outputCount = Int(v);
    if (const JsonValue* v = Member(object, "duration"); Present(v)) graph.duration = Float(v);
    if (const JsonValue* v = Member(object, "offset"); Present(v)) graph.offset = Vec2FromJSONArray(*v);
    // Kept in a variable because its absence is tested again below, where it marks positions given
    // in screen pixels.
    const JsonValue* pixelsPerSecond = Member(object, "pixelsPerSecond");
    if (Present(pixelsPerSecond)) graph.pixelsPerSecond = Float(pixelsPerSecond);
    if (const JsonValue* v = Member(object, "parameters"); Present(v))
        graph.parameters = ReadParameterList(v);
    if (const JsonValue* v = Member(object, "mediaMetadata"); Present(v) && v->IsObject()) {
        // As a map: one entry per name, a later duplicate replacing an earlier one.
        std::map<std::string, const JsonValue*> entries;
        for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) {
            // Only the last duplicate's pointer survives, so the tags of two entries with the same
            // name are never joined.
            entries[std::string(it->name.GetString(), it->name.GetStringLength())] = &it->value;
        }
        for (const auto& [name, media] : entries) {
            MediaMetadata& entry = graph.mediaMetadata[name];
            entry.inT = Float(Member(*media, "inT"));
            entry.outT = Float(Member(*media, "outT"));
            for (const JsonValue& tag : Elements{Member(*media, "tags")})
                entry.tags.push_back(Text(&tag));
        }
    }
    graph.outputWidthDeterminesDuration = Bool(Member(object, "outputWidthDeterminesDuration"));

    graph.outputNodeIndex = -1;
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        // The first node of this type wins; later ones are treated as ordinary nodes.
        if (graph.nodes[i].type == "Output") {
            graph.outputNodeIndex = static_cast<int32_t>(i);
            break;
        }
    }
    // Without an output node there is neither a width to derive the scale from nor an origin to
    // move to, so positions stay as they are in the file.
    if (graph.outputNodeIndex < 0) return;
    const size_t output = static_cast<size_t>(graph.outputNodeIndex);

    if (!Present(pixelsPerSecond)) {
        // Older files placed nodes in screen pixels: convert to frames on the time axis.
        float scale = graph.nodes[output].size.x / graph.duration;
        // A zero duration gives infinity or not-a-number, and a negative one a negative scale. The
        // fallback is then the default of Graph, since the file named no value.
        if (!(std::isfinite(scale) && scale > 0.0f)) {
            LOG_WARN("Parameter document without a usable duration ({}); placing its nodes at {} pixels per "
                     "second",
                     graph.duration, graph.pixelsPerSecond);
            scale = graph.pixelsPerSecond;
        }
        // Stored so that nodeScreenPosition multiplies by the same scale that the loop divides by,
        // which puts the nodes back where they were on screen, up to rounding.
        graph.pixelsPerSecond = scale;
        const float fps = static_cast<float>(graph.framesPerSecond);
        for (GraphNode& node : graph.nodes) {
            // With offset 50, scale 30 and 60 frames per second, x = 350 becomes (350 - 50) / 30 *
            // 60 = 600. The offset comes off because nodeScreenPosition adds it again.
            node.position.x = std::round((node.position.x - graph.offset.x) / scale * fps);
            node.position.y = node.position.y - graph.offset.y;
            node.size.x = std::round(node.size.x / scale * fps);
        }
    }
    // Comes after the conversion, as it takes positions in frames and uses pixelsPerSecond. The
    // output node ends at (0, 0).
    graph.moveOriginToNode(output);
}

// Valid JSON that is not an object gives a default graph and no error, so a caller that needs
// nodes has to check for them. filePath is left empty, as there is no file.
Graph ParseGraphJSONText(std::string_view text, uint64_t& nodeIdCounter, std::string& error) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) {
        error = parseError;
        return Graph{};
    }
    Graph graph;
    if (document.IsObject()) ReadGraphJSON(graph, document, nodeIdCounter);
    return graph;
}

Graph LoadGraphFromFile(const std::string& path, uint64_t& nodeIdCounter, std::string& error) {
    std::string text;
    if (const std::string reason = ReadFileToString(path, text); !reason.empty()) {
        error = reason + ": " + path;
        return Graph{};
    }
    // An empty file is caught here to give a message that names the path.
    if (text.empty()) {
        error = "Failed to load graph json file at file path: " + path;
        return Graph{};
    }
    Graph graph = ParseGraphJSONText(text, nodeIdCounter, error);
    // The path is recorded only while error is empty, so error must come in empty. loadChildGraph
    // later resolves child files against the folder of this path.
    if (error.empty()) graph.filePath = path;
    return graph;
}

// Uses an error text of its own, so the caller has nothing to clear. An empty return means
// success. The previous content of graph is replaced in any case.
std::string LoadParameterDocument(const std::string& path, uint64_t& nodeIdCounter, Graph& graph) {
    std::string error;
    graph = LoadGraphFromFile(path, nodeIdCounter, error);
    if (!error.empty()) {
        graph = Graph{};
        return error;
    }
    // Also catches valid JSON that is not an object, which parses to a graph without nodes.
    if (graph.nodes.empty()) return "Parameter document has no node: " + path;
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Writing

JsonValue Vec2ToJSONArray(vec2 v, JsonAllocator& allocator) {
    return Vec2ToJSON(v, allocator);
}
JsonValue Vec3ToJSONArray(vec3 v, JsonAllocator& allocator) {
    return Vec3ToJSON(v, allocator);
}
JsonValue Vec4ToJSONArray(vec4 v, JsonAllocator& allocator) {
    return Vec4ToJSON(v, allocator);
}

// Writes as many components as the type has, the counterpart of ParameterValueFromJSON: a Float
// goes out as one number, a Color3 as three. Types not listed get all four.
JsonValue VectorValueToJSON(vec4 value, ParameterType type, JsonAllocator& allocator) {
    switch (type) {
    case ParameterType::Float:
        return FloatToJSON(value.x, "value");
    case ParameterType::Float2:
        return Vec2ToJSON(vec2(value), allocator, "value");
    case ParameterType::Float3:
    case ParameterType::Color3:
        return Vec3ToJSON(vec3(value), allocator, "value");
    default:
        return Vec4ToJSON(value, allocator, "value");
    }
}

JsonValue ParameterValueToJSON(const Parameter& p, JsonAllocator& allocator) {
    switch (p.type) {
    case ParameterType::String:
    case ParameterType::File:
        // The text is copied into the allocator, so the result does not depend on p staying alive.
        // The explicit length keeps zero characters.
        return JsonValue(p.stringValue.c_str(), static_cast<rapidjson::SizeType>(p.stringValue.size()),
                         allocator);
    case ParameterType::Enum: {
        JsonValue object(rapidjson::kObjectType);
        AddIntMember(object, "index", p.enumValue.index, allocator);
        JsonValue options(rapidjson::kArrayType);
        for (const std::string& option : p.enumValue.options) {
            options.PushBack(
                JsonValue(option.c_str(), static_cast<rapidjson::SizeType>(option.size()), allocator),
                allocator);
        }
        AddMember(object, "options", std::move(options), allocator);
        return object;
    }
    default:
        return VectorValueToJSON(p.numericValue, p.type, allocator);
    }
}

// Takes the half of the list that ReadParameterJSON fills for the type: curve for Float and
// Float2, stops for the colours. Other types give an empty array.
JsonValue KeyFramesToJSON(ParameterType type, const KeyFrameList& list, JsonAllocator& allocator) {
    JsonValue array(rapidjson::kArrayType);
    if (type == ParameterType::Float || type == ParameterType::Float2) {
        for (const KeyFrame& k : list.curve)
            array.PushBack(CurveKeyToJSON(k, allocator), allocator);
    } else if (type == ParameterType::Color3 || type == ParameterType::Color4) {
        for (const ColorStop& s : list.stops)
            array.PushBack(ColorStopToJSON(s, allocator), allocator);
    }
    return array;
}

JsonValue ParameterToJSON(const Parameter& p, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMember(object, "name", p.name, allocator);
    // StringRef stores the pointer without copying, which works because ParameterTypeName returns
    // string literals.
    AddMember(object, "type", JsonValue(rapidjson::StringRef(ParameterTypeName(p.type))), allocator);
    AddMember(object, "value", ParameterValueToJSON(p, allocator), allocator);
    // Written only when true; a missing flag reads as false.
    if (p.isConstant) AddBoolMember(object, "isConstant", true, allocator);
    if (p.isCode && p.type == ParameterType::String) AddBoolMember(object, "isCode", true, allocator);
    // Parameters that are not numeric end here, without limits or key frames.
    if (!IsNumericParameterType(p.type)) return object;

    AddMember(object, "minValue", VectorValueToJSON(p.minValue, p.type, allocator), allocator);
    AddMember(object, "maxValue", VectorValueToJSON(p.maxValue, p.type, allocator), allocator);
    // A single list goes out as keyFrames and is left out when empty; a Float2 with two lists goes
    // out as keyFrameVectors. ReadParameterJSON accepts both forms.
    if (p.keyFrames.size() == 1 && !p.keyFrames[0].empty()) {
        AddMember(object, "keyFrames", KeyFramesToJSON(p.type, p.keyFrames[0], allocator), allocator);
    } else if (p.type == ParameterType::Float2 && p.keyFrames.size() == 2) {
        JsonValue vectors(rapidjson::kArrayType);
        for (const KeyFrameList& list : p.keyFrames) {
            vectors.PushBack(KeyFramesToJSON(ParameterType::Float2, list, allocator), allocator);
        }
        AddMember(object, "keyFrameVectors", std::move(vectors), allocator);
    }
    // The same condition under which ReadParameterJSON takes these three settings.
    if (p.type == ParameterType::Float2 && p.hasKeyFrameVectors()) {
        AddBoolMember(object, "pathYIsUp", p.pathYIsUp, allocator);
        AddFloatMember(object, "previewUnderPathAlpha", p.previewUnderPathAlpha, allocator);
        AddBoolMember(object, "keyFramesArePerComponent", p.keyFramesArePerComponent, allocator);
    }
    return object;
}

namespace {

JsonValue ParameterListToJSON(const std::vector<Parameter>& parameters, JsonAllocator& allocator) {
    JsonValue array(rapidjson::kArrayType);
    for (const Parameter& p : parameters)
        array.PushBack(ParameterToJSON(p, allocator), allocator);
    return array;
}

} // namespace

// The node's id is not written, as reading assigns a new one. A loaded child graph is represented
// by its file path and parameter values; its nodes are not embedded.
JsonValue NodeToJSON(const GraphNode& node, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMember(object, "name", node.name, allocator);
    AddIntMember(object, "outputCount", node.outputCount, allocator);
    AddStringMember(object, "type", node.type, allocator);
    AddStringMember(object, "script", node.script, allocator);
    AddVec2Member(object, "position", node.position, allocator);
    AddVec2Member(object, "size", node.size, allocator);
    AddMember(object, "preview", JsonValue(rapidjson::StringRef(NodePreviewName(node.preview))), allocator);
    AddBoolMember(object, "inputCountIsDynamic", node.inputCountIsDynamic, allocator);
    AddBoolMember(object, "autoConnectInput", node.autoConnectInput, allocator);
    AddFloatMember(object, "outputProgress", node.outputProgress, allocator);
    if (node.hasChildGraph) {
        AddStringMember(object, "childGraphFilePath", node.childGraphFilePath, allocator);
        // The loaded child graph's current values are what the node hands on next time.
        if (!node.childGraphs.empty() && !node.childGraphs[0].parameters.empty()) {
            AddMember(object, "initialChildGraphParameters",
                      ParameterListToJSON(node.childGraphs[0].parameters, allocator), allocator);
        }
    }
    // Left out while both sides are zero, the default; otherwise rounded to whole numbers.
    if (node.outputSize.x > 0.0f || node.outputSize.y > 0.0f) {
        AddVec2Member(object, "outputSize", glm::round(node.outputSize), allocator);
    }
    AddMember(object, "parameters", ParameterListToJSON(node.parameters, allocator), allocator);
    JsonValue inputs(rapidjson::kArrayType);
    for (const NodeInput& input : node.inputs) {
        JsonValue in(rapidjson::kObjectType);
        AddIntMember(in, "nodeI", input.nodeI, allocator);
        AddIntMember(in, "outputI", input.outputI, allocator);
        AddFloatMember(in, "progress", input.progress, allocator);
        if (!input.parameters.empty()) {
            AddMember(in, "parameters", ParameterListToJSON(input.parameters, allocator), allocator);
        }
        // PushBack moves the value, so in is null afterwards and must not be used again.
        inputs.PushBack(in, allocator);
    }
    AddMember(object, "inputs", std::move(inputs), allocator);
    return object;
}

// outputNodeIndex and framesPerSecond are not written: the first is found again from the node
// types on reading, the second is fixed in Graph.
JsonValue GraphToJSON(const Graph& graph, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    JsonValue nodes(rapidjson::kArrayType);
    for (const GraphNode& node : graph.nodes)
        nodes.PushBack(NodeToJSON(node, allocator), allocator);
    AddMember(object, "nodes", std::move(nodes), allocator);
    AddIntMember(object, "inputCount", graph.inputCount, allocator);
    AddIntMember(object, "outputCount", graph.outputCount, allocator);
    if (graph.duration != 0.0f) AddFloatMember(object, "duration", graph.duration, allocator);
    AddVec2Member(object, "offset", graph.offset, allocator);
    // Has to be written every time: without it ReadGraphJSON would take the positions for screen
    // pixels and convert them a second time.
    AddFloatMember(object, "pixelsPerSecond", graph.pixelsPerSecond, allocator);
    AddBoolMember(object, "outputWidthDeterminesDuration", graph.outputWidthDeterminesDuration, allocator);
    if (!graph.parameters.empty()) {
        AddMember(object, "parameters", ParameterListToJSON(graph.parameters, allocator), allocator);
    }
    JsonValue media(rapidjson::kObjectType);
    for (const auto& [name, entry] : graph.mediaMetadata) {
        // An entry holding nothing but defaults carries no information and is dropped.
        if (entry.inT == 0.0f && entry.outT == 0.0f && entry.tags.empty()) continue;
        JsonValue m(rapidjson::kObjectType);
        AddFloatMember(m, "inT", entry.inT, allocator);
        AddFloatMember(m, "outT", entry.outT, allocator);
        JsonValue tags(rapidjson::kArrayType);
        for (const std::string& tag : entry.tags) {
            tags.PushBack(JsonValue(tag.c_str(), static_cast<rapidjson::SizeType>(tag.size()), allocator),
                          allocator);
        }
        AddMember(m, "tags", std::move(tags), allocator);
        // Names are copied into the allocator and m is moved in. The map has no defined order, so
        // neither has the order in which members are added here.
        media.AddMember(JsonValue(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator), m,
                        allocator);
    }
    if (media.MemberCount() > 0) AddMember(object, "mediaMetadata", std::move(media), allocator);
    return object;
}

// The local document only supplies the allocator that owns the values. The text is produced while
// it still exists; a JsonValue returned from here instead would point into freed memory.
std::string GraphToJSONText(const Graph& graph) {
    rapidjson::Document document;
    return JsonToSortedText(GraphToJSON(graph, document.GetAllocator()));
}

std::string NodeToJSONText(const GraphNode& node) {
    rapidjson::Document document;
    return JsonToSortedText(NodeToJSON(node, document.GetAllocator()));
}

// Wraps the nodes in an object with a "nodes" member, the shape that ParsePrototypeLibraryJSONText
// and ReadGraphJSON look for.
std::string NodesToJSONText(const std::vector<GraphNode>& nodes) {
    rapidjson::Document document;
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    JsonValue array(rapidjson::kArrayType);
    for (const GraphNode& node : nodes)
        array.PushBack(NodeToJSON(node, allocator), allocator);
    AddMember(object, "nodes", std::move(array), allocator);
    return JsonToSortedText(object);
}

// Writes a bare array of stops, the form GradientFromJSONText reads back.
std::string GradientToJSONText(const std::vector<ColorStop>& stops) {
    rapidjson::Document document;
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue array(rapidjson::kArrayType);
    for (const ColorStop& s : stops)
        array.PushBack(ColorStopToJSON(s, allocator), allocator);
    return JsonToSortedText(array);
}

std::vector<ColorStop> GradientFromJSONText(std::string_view text, std::string& error) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) {
        error = parseError;
        return {};
    }
    // The stops are built as independent values, so they outlive the document. JSON that is not an
    // array gives an empty gradient without an error.
    return ColorStopsFromJSON(&document);
}

// ---------------------------------------------------------------------------------------------------
// Prototype library and single nodes

PrototypeLibrary ParsePrototypeLibraryJSONText(std::string_view text, uint64_t& nodeIdCounter,
                                               std::string& error) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) {
        error = parseError;
        return {};
    }
    PrototypeLibrary library;
    // Nodes are taken as they stand: the search for an output node, the pixel conversion and the
    // shift of origin belong to ReadGraphJSON. A document without a "nodes" array gives an empty
    // library and no error.
    for (const JsonValue& element : Elements{Member(document, "nodes")}) {
        GraphNode& node = library.nodes.emplace_back();
        ReadNodeJSON(node, element);
        TakeNodeId(node, nodeIdCounter);
    }
    return library;
}

PrototypeLibrary LoadPrototypeLibraryFromFile(const std::string& path, uint64_t& nodeIdCounter,
                                              std::string& error) {
    std::string text;
    // An unreadable file and an empty one end in the same message; the specific reason is not
    // passed on.
    if (const std::string reason = ReadFileToString(path, text); !reason.empty() || text.empty()) {
        error = "Failed to load prototype library file";
        return {};
    }
    PrototypeLibrary library = ParsePrototypeLibraryJSONText(text, nodeIdCounter, error);
    // As in LoadGraphFromFile, the path is set only if error was empty on entry and parsing left
    // it so.
    if (error.empty()) library.filePath = path;
    return library;
}

// A parse error leaves the counter alone. Valid JSON that is not an object still produces a node,
// with empty texts and outputCount 0, and uses up an id.
GraphNode NodeFromJSONText(std::string_view text, uint64_t& nodeIdCounter, std::string& error) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) {
        error = parseError;
        return GraphNode{};
    }
    GraphNode node;
    ReadNodeJSON(node, document);
    TakeNodeId(node, nodeIdCounter);
    return node;
}

} // namespace Process
