#include "behavior/Stem.h"
#include "parameters/NoiseLanes.h"
#include "serialization/JsonValues.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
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
    // A plain tree stays one under a new child, unless an index stood after the slot it takes: the lists
    // read past the slot now, and reach that stray. A new root leaves only an empty stem plain.
    bool keepsPlain = index == 0;
    if (parentI != -1) {
        StemNode& parent = nodes[parentI];
        int32_t slot = 0;
        while (slot < StemNode::maxChildCount && parent.childrenI[slot] != -1)
            ++slot;
        if (slot == StemNode::maxChildCount) return -1;
        parent.childrenI[slot] = index;
        keepsPlain =
            shape.plain == 1 && (slot + 1 == StemNode::maxChildCount || parent.childrenI[slot + 1] == -1);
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
    ++shape.changes;
    ++shape.edits;
    shape.plain = keepsPlain ? 1 : -1;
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

    // The node's end before the sway, from its parent's position and direction from the root; its kept
    // turn holds its own direction after.
    vec2 reach(StemNode& node, vec2 parentPosition, float parentAngle) const {
        const StemNode::KeptTurn& turn = Turn(node, parentAngle);
        return vec2(parentPosition.x + turn.cos * node.distance * scale,
                    parentPosition.y + turn.sin * node.distance * scale);
    }
    static const StemNode::KeptTurn& Turn(StemNode& node, float parentAngle) {
        const float theta = parentAngle + node.angle;
        StemNode::KeptTurn& turn = node.keptTurn;
        if (std::bit_cast<uint32_t>(turn.direction) != std::bit_cast<uint32_t>(theta)) {
            const float radians = theta * 3.14159265358979f / 180.0f;
            turn = StemNode::KeptTurn{theta, std::cos(radians), std::sin(radians)};
        }
        return turn;
    }
    float share(const StemNode& node) const {
        if (rule == StemSwayRule::ByDepth) return 0.0125f * static_cast<float>(node.depth);
        if (maxLength > 0.0f) return 0.15f * node.accumulatedLength / maxLength;
        return 0.0f;
    }
    // The noise's two points for a node's end: its sway across and along.
    float across(vec2 end) const { return drift + frequency * end.x; }
    float along(vec2 end) const { return frequency * end.y; }
    void sway(StemNode& node, vec2 end, float nx, float ny) const {
        const float k = share(node);
        node.position = vec2(end.x + nx * intensity.x * k, end.y + ny * intensity.y * k);
    }

    // Inline, with the two below: the walks call them for every node.
    [[gnu::always_inline]] void place(StemNode& node, vec2 parentPosition, float parentAngle) const {
        const vec2 end = reach(node, parentPosition, parentAngle);
        const float base = across(end);
        const float height = along(end);
        const NoisePair n = SimplexNoise2DPair(base, height, base + yOffset, height);
        sway(node, end, n.a, n.b);
    }
    // Two nodes neither of which is the other's parent, their four noises asked at once.
    [[gnu::always_inline]] void placeTwo(StemNode& a, vec2 parentPositionA, float parentAngleA, StemNode& b,
                                         vec2 parentPositionB, float parentAngleB) const {
        const vec2 endA = reach(a, parentPositionA, parentAngleA);
        const vec2 endB = reach(b, parentPositionB, parentAngleB);
        const float baseA = across(endA), heightA = along(endA);
        const float baseB = across(endB), heightB = along(endB);
#if defined(__SSE2__)
        alignas(16) float n[4];
        _mm_store_ps(n, SimplexNoise2DFourLanes(_mm_setr_ps(baseA, baseA + yOffset, baseB, baseB + yOffset),
                                                _mm_setr_ps(heightA, heightA, heightB, heightB)));
#else
        const std::array<float, 4> n = SimplexNoise2DFour({baseA, baseA + yOffset, baseB, baseB + yOffset},
                                                          {heightA, heightA, heightB, heightB});
#endif
        sway(a, endA, n[0], n[1]);
        sway(b, endB, n[2], n[3]);
    }
};

// Places the nodes order[0] to order[count - 1] (unordered, nodes 0 to count - 1), each after its
// parent (a node without one hangs from `origin`): a parent's kept turn holds the direction this
// working gave it. Two nodes in a row are placed together unless the first is the second's parent (the
// second's parent then came before both).
template <bool Ordered>
[[gnu::always_inline]] inline void PlaceNodes(const SwayWorking& working, StemNode* nodes,
                                              const int32_t* order, int32_t count, vec2 origin) {
    const auto parentPosition = [nodes, origin](const StemNode& node) {
        return node.parentI < 0 ? origin : nodes[node.parentI].position;
    };
    const auto parentAngle = [nodes](const StemNode& node) {
        return node.parentI < 0 ? -90.0f : nodes[node.parentI].keptTurn.direction;
    };
    const auto at = [order](int32_t k) { return Ordered ? order[k] : k; };
    int32_t k = 0;
    while (k < count) {
        const int32_t first = at(k);
        StemNode& a = nodes[first];
        if (k + 1 < count && nodes[at(k + 1)].parentI != first) {
            StemNode& b = nodes[at(k + 1)];
            working.placeTwo(a, parentPosition(a), parentAngle(a), b, parentPosition(b), parentAngle(b));
            k += 2;
        } else {
            working.place(a, parentPosition(a), parentAngle(a));
            ++k;
        }
    }
}

// StemLinksArePlain, looked at afresh. Each listed child names its lister and a list rises, so no
// node is listed twice, and as many listed as there are nodes after the first leaves none out: the
// walk from node 0 then reaches every node once, from its parent, and never runs out of visits.
bool LinksArePlainAfresh(const Stem& stem) {
    const int32_t count = static_cast<int32_t>(stem.nodes.size());
    if (count == 0 || count > Stem::maxNodeCount || stem.nodes[0].parentI != -1) return false;
    int32_t listed = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t previous = i;
        for (const int32_t child : stem.nodes[i].childrenI) {
            if (child == -1) break;
            if (child <= previous || child >= count || stem.nodes[child].parentI != i) return false;
            previous = child;
            ++listed;
        }
    }
    return listed == count - 1;
}

} // namespace

bool StemLinksArePlain(const Stem& stem) {
    if (stem.shape.plain < 0) stem.shape.plain = LinksArePlainAfresh(stem) ? 1 : 0;
    return stem.shape.plain == 1;
}

void CalculateStemPositions(Stem& stem, vec2 origin, float scale, StemSwayRule rule, const StemSway& sway) {
    if (stem.nodes.empty()) return;
    const SwayWorking working(stem, scale, rule, sway);
    // A plain tree's walk reaches every node once, from its parent: its nodes are placed in index order,
    // pairs of them together. Any other links take the walk itself.
    if (StemLinksArePlain(stem)) {
        PlaceNodes<false>(working, stem.nodes.data(), nullptr, static_cast<int32_t>(stem.nodes.size()),
                          origin);
        return;
    }
    stem.forEachNode(
        0,
        [working](StemNode& node, const ParentData& parent, ParentData& child) {
            working.place(node, parent.position, parent.angle);
            child.angle = node.keptTurn.direction;
            child.position = node.position;
        },
        ParentData{origin, -90.0f});
}

bool StemPathsTo(const Stem& stem, const std::vector<int32_t>& targets, std::vector<int32_t>& order) {
    order.clear();
    if (!StemLinksArePlain(stem)) return false;
    // Every node lies on the walk; a climb from a target stops where it meets a path already taken.
    const int32_t count = static_cast<int32_t>(stem.nodes.size());
    bool onPath[Stem::maxNodeCount];
    std::fill_n(onPath, count, false);
    for (const int32_t target : targets) {
        if (!stem.isValidIndex(target)) continue;
        for (int32_t i = target; i >= 0 && !onPath[i]; i = stem.nodes[i].parentI)
            onPath[i] = true;
    }
    // Shallower nodes first, in index order within a depth: the nodes of one depth never hang from one
    // another, so the working places most of them in pairs.
    int32_t depth[Stem::maxNodeCount];
    depth[0] = 0;
    for (int32_t i = 1; i < count; ++i)
        depth[i] = depth[stem.nodes[i].parentI] + 1;
    for (int32_t i = 0; i < count; ++i) {
        if (!onPath[i]) continue;
        order.push_back(i);
        for (std::size_t k = order.size() - 1; k > 0 && depth[order[k - 1]] > depth[i]; --k)
            std::swap(order[k - 1], order[k]);
    }
    return true;
}

void CalculateStemPositionsOf(Stem& stem, const std::vector<int32_t>& order, vec2 origin, float scale,
                              StemSwayRule rule, const StemSway& sway) {
    PlaceNodes<true>(SwayWorking(stem, scale, rule, sway), stem.nodes.data(), order.data(),
                     static_cast<int32_t>(order.size()), origin);
}

namespace {

// The kept nodes of `order` from the stem as it stands: each node's turn as the full working takes it
// (parents first, so a parent's kept turn holds its direction), its reach and share as the working
// reads them, and the pairs the working would place together.
void KeepStemPaths(Stem& stem, const std::vector<int32_t>& order, float scale, StemSwayRule rule,
                   KeptStemPaths& kept) {
    const SwayWorking working(stem, scale, rule, StemSway{});
    StemNode* nodes = stem.nodes.data();
    const int32_t count = static_cast<int32_t>(order.size());
    kept.nodes.resize(order.size());
    for (int32_t k = 0; k < count; ++k) {
        StemNode& node = nodes[order[k]];
        const float parentAngle = node.parentI < 0 ? -90.0f : nodes[node.parentI].keptTurn.direction;
        const StemNode::KeptTurn& turn = SwayWorking::Turn(node, parentAngle);
        // As PlaceNodes pairs them: the second of a pair is passed over, so its own flag is never read.
        const bool withNext = k + 1 < count && nodes[order[k + 1]].parentI != order[k];
        const float share = working.share(node);
        kept.nodes[k] = KeptStemPaths::Node{
            order[k], node.parentI, vec2(turn.cos * node.distance * scale, turn.sin * node.distance * scale),
            share,    withNext,     share == 0.0f};
    }
    kept.kept = true;
    kept.edits = stem.shape.edits;
    kept.scaleBits = std::bit_cast<uint32_t>(scale);
    kept.maxLengthBits = std::bit_cast<uint32_t>(stem.maxLength);
    kept.rule = rule;
}

} // namespace

void CalculateStemPositionsOf(Stem& stem, const std::vector<int32_t>& order, vec2 origin, float scale,
                              StemSwayRule rule, const StemSway& sway, KeptStemPaths& kept) {
    if (!kept.kept || kept.edits != stem.shape.edits || kept.scaleBits != std::bit_cast<uint32_t>(scale) ||
        kept.maxLengthBits != std::bit_cast<uint32_t>(stem.maxLength) || kept.rule != rule ||
        kept.nodes.size() != order.size())
        KeepStemPaths(stem, order, scale, rule, kept);
    const float drift = sway.time * sway.noiseSpeed;
    const float frequency = sway.noiseFrequency;
    const float yOffset = sway.yOffset;
    const vec2 intensity = sway.noiseIntensity;
    // A node without a share of the sway ends where it reaches whatever the noise: its noise is left
    // out when that is sure (the noise is finite at finite points, and its product with a finite
    // intensity then a zero of either sign, which leaves any end but -0 as it is).
    const bool intensityFinite = std::isfinite(intensity.x) && std::isfinite(intensity.y);
    constexpr uint32_t kNegativeZero = 0x80000000u;
    StemNode* nodes = stem.nodes.data();
    const KeptStemPaths::Node* path = kept.nodes.data();
    const int32_t count = static_cast<int32_t>(kept.nodes.size());
    const auto end = [nodes, origin](const KeptStemPaths::Node& node) {
        const vec2 from = node.parentI < 0 ? origin : nodes[node.parentI].position;
        return vec2(from.x + node.reach.x, from.y + node.reach.y);
    };
    const auto place = [nodes, intensity](const KeptStemPaths::Node& node, vec2 at, float nx, float ny) {
        nodes[node.index].position =
            vec2(at.x + nx * intensity.x * node.share, at.y + ny * intensity.y * node.share);
    };
    int32_t k = 0;
    while (k < count) {
        const KeptStemPaths::Node& a = path[k];
        const vec2 endA = end(a);
        const float baseA = drift + frequency * endA.x, heightA = frequency * endA.y;
        if (a.withNext) {
            const KeptStemPaths::Node& b = path[k + 1];
            const vec2 endB = end(b);
            const float baseB = drift + frequency * endB.x, heightB = frequency * endB.y;
#if defined(__SSE2__)
            alignas(16) float n[4];
            _mm_store_ps(n,
                         SimplexNoise2DFourLanes(_mm_setr_ps(baseA, baseA + yOffset, baseB, baseB + yOffset),
                                                 _mm_setr_ps(heightA, heightA, heightB, heightB)));
#else
            const std::array<float, 4> n = SimplexNoise2DFour(
                {baseA, baseA + yOffset, baseB, baseB + yOffset}, {heightA, heightA, heightB, heightB});
#endif
            place(a, endA, n[0], n[1]);
            place(b, endB, n[2], n[3]);
            k += 2;
            continue;
        }
        ++k;
        if (a.unswayed && intensityFinite && std::isfinite(baseA) && std::isfinite(baseA + yOffset) &&
            std::isfinite(heightA) && std::bit_cast<uint32_t>(endA.x) != kNegativeZero &&
            std::bit_cast<uint32_t>(endA.y) != kNegativeZero) {
            nodes[a.index].position = endA;
            continue;
        }
        const NoisePair n = SimplexNoise2DPair(baseA, heightA, baseA + yOffset, heightA);
        place(a, endA, n.a, n.b);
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
    read.forgetShape();
    stem = std::move(read);
    return {};
}

} // namespace Process
