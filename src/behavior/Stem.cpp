#include "behavior/Stem.h"
#include "parameters/NoiseLanes.h"
#include "serialization/JsonValues.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Process {

int32_t Stem::createNode(int32_t parentI, float angle) {
    if (static_cast<int32_t>(nodes.size()) >= maxNodeCount) return -1;
    if (parentI != -1 && !isValidIndex(parentI)) return -1;
    const int32_t index = static_cast<int32_t>(nodes.size());
    int32_t depth = 0;
    float length = 0.0f;
    if (parentI != -1) {
        StemNode& parent = nodes[parentI];
        int32_t* slot = nullptr;
        for (int32_t& child : parent.childrenI)
            if (child == -1) {
                slot = &child;
                break;
            }
        if (!slot) return -1;
        *slot = index;
        depth = parent.depth + 1;
        length = parent.accumulatedLength;
    }
    StemNode node;
    node.angle = angle;
    node.depth = depth;
    node.accumulatedLength = length;
    node.parentI = parentI;
    nodes.push_back(node);
    if (depth > maxDepth) maxDepth = depth;
    return index;
}

void StemWalkStack::grow() {
    const std::size_t capacity = capacity_ * 2;
    if (data_ == inline_) heap_.assign(inline_, inline_ + size_);
    heap_.resize(capacity);
    data_ = heap_.data();
    capacity_ = capacity;
}

namespace {

// What every node's working reads besides its own record and its parent's, taken by value once: every
// node calls the noise, and values behind a reference would be read again after each call.
struct SwayWorking {
    float maxLength;
    float drift;
    float frequency;
    float yOffset;
    vec2 intensity;
    float scale;
    StemSwayRule rule;

    SwayWorking(const Stem& stem, float atScale, StemSwayRule swayRule, const StemSway& sway)
        : maxLength(stem.maxLength), drift(sway.time * sway.noiseSpeed), frequency(sway.noiseFrequency),
          yOffset(sway.yOffset), intensity(sway.noiseIntensity), scale(atScale), rule(swayRule) {}

    // Writes the node's position from its parent's and its parent's direction from the root, and
    // returns its own direction (which its kept turn holds after).
    float place(StemNode& node, vec2 parentPosition, float parentAngle) const {
        const float theta = parentAngle + node.angle;
        StemNode::KeptTurn& turn = node.keptTurn;
        if (std::bit_cast<uint32_t>(turn.direction) != std::bit_cast<uint32_t>(theta)) {
            const float radians = theta * 3.14159265358979f / 180.0f;
            turn = StemNode::KeptTurn{theta, std::cos(radians), std::sin(radians)};
        }
        const float x = parentPosition.x + turn.cos * node.distance * scale;
        const float y = parentPosition.y + turn.sin * node.distance * scale;
        const float base = drift + frequency * x;
        const float height = frequency * y;
        const NoisePair n = SimplexNoise2DPair(base, height, base + yOffset, height);
        const float nx = n.a;
        const float ny = n.b;
        float k = 0.0f;
        if (rule == StemSwayRule::ByDepth)
            k = 0.0125f * static_cast<float>(node.depth);
        else if (maxLength > 0.0f)
            k = 0.15f * node.accumulatedLength / maxLength;
        node.position = vec2(x + nx * intensity.x * k, y + ny * intensity.y * k);
        return theta;
    }
};

} // namespace

void CalculateStemPositions(Stem& stem, vec2 origin, float scale, StemSwayRule rule, const StemSway& sway) {
    if (stem.nodes.empty()) return;
    const SwayWorking working(stem, scale, rule, sway);
    stem.forEachNode(
        0,
        [working](StemNode& node, const ParentData& parent, ParentData& child) {
            child.angle = working.place(node, parent.position, parent.angle);
            child.position = node.position;
        },
        ParentData{origin, -90.0f});
}

bool StemPathsTo(const Stem& stem, const std::vector<int32_t>& targets, std::vector<int32_t>& order) {
    order.clear();
    if (stem.nodes.empty() || !CheckStemLinks(stem).empty()) return false;
    // With those links every node is listed by no node but the one it names, and at most once, so the
    // walk from node 0 reaches a node exactly when each node on its line of parents lists the next, and
    // then once, as that parent's child: a node's depth below node 0 along that line, -1 for the rest.
    const int32_t count = static_cast<int32_t>(stem.nodes.size());
    std::vector<int32_t> depth(static_cast<std::size_t>(count), -1);
    depth[0] = 0;
    for (int32_t i = 1; i < count; ++i) {
        const int32_t parent = stem.nodes[i].parentI;
        if (parent < 0 || depth[parent] < 0) continue;
        const auto& listed = stem.nodes[parent].childrenI;
        if (std::find(listed.begin(), listed.end(), i) != listed.end()) depth[i] = depth[parent] + 1;
    }
    // Each node on a target's path once: a node taken has its depth d written as -2 - d, so that the
    // climb from the next target stops where the paths meet.
    for (int32_t target : targets) {
        if (!stem.isValidIndex(target)) continue;
        for (int32_t i = target; i >= 0 && depth[i] >= 0; i = stem.nodes[i].parentI) {
            order.push_back(i);
            depth[i] = -2 - depth[i];
        }
    }
    std::sort(order.begin(), order.end(), [&depth](int32_t a, int32_t b) {
        const int32_t depthA = -2 - depth[a], depthB = -2 - depth[b];
        return depthA != depthB ? depthA < depthB : a < b;
    });
    return true;
}

void CalculateStemPositionsOf(Stem& stem, const std::vector<int32_t>& order, vec2 origin, float scale,
                              StemSwayRule rule, const StemSway& sway) {
    const SwayWorking working(stem, scale, rule, sway);
    StemNode* nodes = stem.nodes.data();
    // A node's parent came first, and its kept turn holds the direction this working gave it.
    for (const int32_t index : order) {
        StemNode& node = nodes[index];
        const int32_t parent = node.parentI;
        if (parent < 0)
            working.place(node, origin, -90.0f);
        else
            working.place(node, nodes[parent].position, nodes[parent].keptTurn.direction);
    }
}

std::string CheckStemLinks(const Stem& stem) {
    const int32_t count = static_cast<int32_t>(stem.nodes.size());
    if (count > Stem::maxNodeCount)
        return fmt::format("a stem holds {} nodes, more than {}", count, Stem::maxNodeCount);
    for (int32_t i = 0; i < count; ++i) {
        const StemNode& node = stem.nodes[i];
        if (node.parentI != -1 && (node.parentI < 0 || node.parentI >= i))
            return fmt::format("node {} names parent {}, which is not an earlier node", i, node.parentI);
        bool ended = false;
        int32_t previous = i;
        for (int32_t child : node.childrenI) {
            if (child == -1) {
                ended = true;
                continue;
            }
            if (ended) return fmt::format("node {} has a child after an empty slot", i);
            if (child <= previous || child >= count)
                return fmt::format("node {} lists child {} out of order or out of range", i, child);
            if (stem.nodes[child].parentI != i)
                return fmt::format("node {} lists child {}, whose parent is {}", i, child,
                                   stem.nodes[child].parentI);
            previous = child;
        }
    }
    return {};
}

// ----- Records

JSONValue StemNodeToJSON(const StemNode& node, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddFloatMember(object, "width", node.width, allocator);
    AddIntMember(object, "depth", node.depth, allocator);
    AddVec2Member(object, "position", node.position, allocator);
    AddFloatMember(object, "angle", node.angle, allocator);
    AddFloatMember(object, "distance", node.distance, allocator);
    AddIntMember(object, "attribute", node.attribute, allocator);
    AddIntMember(object, "type", node.type, allocator);
    AddFloatMember(object, "accumulatedLength", node.accumulatedLength, allocator);
    AddIntMember(object, "parentI", node.parentI, allocator);
    JSONValue children(rapidjson::kArrayType);
    for (int32_t child : node.childrenI)
        children.PushBack(child, allocator);
    AddMember(object, "childrenI", std::move(children), allocator);
    return object;
}

JSONValue StemToJSON(const Stem& stem, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    if (!stem.nodes.empty()) {
        JSONValue nodes(rapidjson::kArrayType);
        for (const StemNode& node : stem.nodes)
            nodes.PushBack(StemNodeToJSON(node, allocator), allocator);
        AddMember(object, "nodes", std::move(nodes), allocator);
    }
    AddIntMember(object, "maxDepth", stem.maxDepth, allocator);
    AddFloatMember(object, "maxLength", stem.maxLength, allocator);
    return object;
}

namespace {

std::string ReadStrictFloat(const JSONValue& object, const char* key, float& out) {
    const JSONValue* value = FindMember(object, key);
    if (!value) return {};
    if (!value->IsNumber()) return fmt::format("\"{}\" is not a number", key);
    const double number = value->GetDouble();
    if (!std::isfinite(number) || std::fabs(number) > 3.4028234663852886e38)
        return fmt::format("\"{}\" is not a finite float", key);
    out = static_cast<float>(number);
    return {};
}

std::string ReadStrictInt(const JSONValue& object, const char* key, int32_t& out) {
    const JSONValue* value = FindMember(object, key);
    if (!value) return {};
    if (!NumberAsInt(*value, out)) return fmt::format("\"{}\" is not a 32-bit integer", key);
    return {};
}

std::string ReadNode(const JSONValue& object, StemNode& node) {
    if (!object.IsObject()) return "a node is not an object";
    const std::pair<const char*, float*> floats[] = {{"width", &node.width},
                                                     {"angle", &node.angle},
                                                     {"distance", &node.distance},
                                                     {"accumulatedLength", &node.accumulatedLength}};
    for (const auto& [key, target] : floats)
        if (std::string error = ReadStrictFloat(object, key, *target); !error.empty()) return error;
    const std::pair<const char*, int32_t*> ints[] = {{"depth", &node.depth},
                                                     {"attribute", &node.attribute},
                                                     {"type", &node.type},
                                                     {"parentI", &node.parentI}};
    for (const auto& [key, target] : ints)
        if (std::string error = ReadStrictInt(object, key, *target); !error.empty()) return error;
    if (const JSONValue* position = FindMember(object, "position")) {
        if (!position->IsArray() || position->Size() != 2 || !(*position)[0].IsNumber() ||
            !(*position)[1].IsNumber() || !std::isfinite((*position)[0].GetDouble()) ||
            !std::isfinite((*position)[1].GetDouble()))
            return "\"position\" is not two finite numbers";
        node.position = vec2(static_cast<float>((*position)[0].GetDouble()),
                             static_cast<float>((*position)[1].GetDouble()));
    }
    if (const JSONValue* children = FindMember(object, "childrenI")) {
        if (!children->IsArray() || children->Size() != StemNode::maxChildCount)
            return "\"childrenI\" is not an array of eight integers";
        for (rapidjson::SizeType i = 0; i < StemNode::maxChildCount; ++i) {
            if (!NumberAsInt((*children)[i], node.childrenI[i]))
                return "\"childrenI\" is not an array of eight integers";
        }
    }
    return {};
}

} // namespace

std::string StemFromJSON(const JSONValue& value, Stem& stem) {
    if (!value.IsObject()) return "the stem is not an object";
    Stem read = stem;
    if (const JSONValue* nodes = FindMember(value, "nodes")) {
        if (!nodes->IsArray()) return "\"nodes\" is not an array";
        if (nodes->Size() > static_cast<rapidjson::SizeType>(Stem::maxNodeCount))
            return fmt::format("the stem holds {} nodes, more than {}", nodes->Size(), Stem::maxNodeCount);
        read.nodes.resize(nodes->Size());
        for (rapidjson::SizeType i = 0; i < nodes->Size(); ++i)
            if (std::string error = ReadNode((*nodes)[i], read.nodes[i]); !error.empty())
                return fmt::format("node {}: {}", i, error);
    }
    if (std::string error = ReadStrictInt(value, "maxDepth", read.maxDepth); !error.empty()) return error;
    if (std::string error = ReadStrictFloat(value, "maxLength", read.maxLength); !error.empty()) return error;
    if (std::string error = CheckStemLinks(read); !error.empty()) return error;
    stem = std::move(read);
    return {};
}

} // namespace Process
