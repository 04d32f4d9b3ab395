#pragma once
// The stem of a plant that grows by script: a list of nodes linked into a tree by indices, each node
// hanging from its parent at an angle and a distance. Behaviour-tree scripts grow it node by node;
// the plant computes world positions from it and draws it.
//
// Indices reach the operations from scripts and saved worlds, so every operation checks them: a call
// with an index out of range, or a parent without a free child slot, is refused and changes nothing.
// A stem read from a record is checked as a whole (every child after its parent, each child listed
// once by the parent it names), so walking it always ends.
#include "base/JSONTypes.h"
#include "base/MathTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Process {

struct StemNode {
    static constexpr int32_t maxChildCount = 8;

    float width = 0.0f;
    int32_t depth = 0;
    vec2 position{0.0f, 0.0f}; // world position of the node's end point
    float angle = 0.0f;        // degrees, relative to the parent's accumulated direction
    float distance = 0.0f;
    int32_t attribute = 0;
    int32_t type = 0; // 0 stem segment, 1 leaf, 2 flower; plants give other values their own meaning
    float accumulatedLength = 0.0f;
    int32_t parentI = -1;
    std::array<int32_t, maxChildCount> childrenI{-1, -1, -1, -1, -1, -1, -1, -1};

    // The turn the positions last worked out for the node: its direction from the root (degrees) and
    // that direction's cosine and sine. A growing stem's script changes few of its angles from one
    // working to the next, so most nodes find their turn here; a direction with other bits works it
    // out again. Only a memo of the function's values: not part of the node's value (it always compares
    // equal) and never written to a record. As made, it holds the true turn of a direction of +0.
    struct KeptTurn {
        float direction = 0.0f;
        float cos = 1.0f;
        float sin = 0.0f;
        bool operator==(const KeptTurn&) const { return true; }
    };
    KeptTurn keptTurn;

    // Inline: a flowering plant counts the children of every node every step.
    int32_t childCount() const {
        int32_t count = 0;
        for (int32_t child : childrenI)
            if (child != -1) ++count;
        return count;
    }
    bool operator==(const StemNode&) const = default;
};

// What the walk hands from a node to its children.
struct ParentData {
    vec2 position{0.0f, 0.0f};
    float angle = 0.0f; // degrees
};

enum StemNodeType : int32_t { StemSegment = 0, StemLeaf = 1, StemFlower = 2 };

// The nodes a stem walk has still to visit: held on the caller's stack up to a few dozen (every stem a
// script grows), on the heap beyond. The walk runs for every growing plant every step, so it neither
// allocates nor calls through a type-erased function in the common case.
class StemWalkStack {
  public:
    // Trivial, so the stack's own storage is left unset until pushed to.
    struct Entry {
        int32_t index;
        float angle;
        vec2 position;
    };

    StemWalkStack() = default;
    StemWalkStack(const StemWalkStack&) = delete;
    StemWalkStack& operator=(const StemWalkStack&) = delete;

    bool empty() const { return size_ == 0; }
    void push(int32_t index, const ParentData& parentData) {
        if (size_ == capacity_) grow();
        data_[size_++] = Entry{index, parentData.angle, parentData.position};
    }
    Entry pop() { return data_[--size_]; }

  private:
    static constexpr std::size_t kInline = 64;
    void grow();

    static_assert(std::is_trivially_default_constructible_v<Entry>);
    Entry inline_[kInline];
    std::vector<Entry> heap_;
    Entry* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

struct Stem {
    // Scripts run every tick; a stem never needs more nodes than this, and the bound keeps a runaway
    // script from growing one without end.
    static constexpr int32_t maxNodeCount = 4096;

    std::vector<StemNode> nodes;
    int32_t maxDepth = 0;
    float maxLength = 0.0f;

    // What the stem's functions know of its shape: a count of the changes they made to its links and
    // node types (a plant that found its flower heads at one count finds the same ones while it holds),
    // whether its links form one plain tree (StemLinksArePlain), 1 or 0, or -1 until a look finds
    // out, and a count of their calls that may have changed a node's angle, distance, type or links
    // (KeptStemPaths are kept while it holds). A growing stem changes its shape in few of its script's
    // ticks, and the positions' workings ask every time. Only a memo: not part of the stem's value (it
    // always compares equal) and never written to a record. Code that changes nodes' links, types,
    // angles or distances, or the list of nodes, any other way than through the stem's functions calls
    // forgetShape().
    struct KeptShape {
        uint32_t changes = 0;
        int32_t plain = -1;
        uint32_t edits = 0;
        bool operator==(const KeptShape&) const { return true; }
    };
    mutable KeptShape shape;
    void forgetShape() {
        ++shape.changes;
        shape.plain = -1;
        ++shape.edits;
    }

    // Appends a node under `parentI` (-1: without parent) and returns its index; -1 when refused (no
    // such parent, no free child slot, or the stem is full).
    int32_t createNode(int32_t parentI, float angle);
    // Each returns false and changes nothing for an index out of range. Inline: a growing plant's
    // script calls them for most of its nodes every tick.
    bool setNodeAngle(int32_t index, float angle) {
        if (!isValidIndex(index)) return false;
        nodes[index].angle = angle;
        ++shape.edits;
        return true;
    }
    bool setNodeDistance(int32_t index, float distance) {
        if (!isValidIndex(index)) return false;
        StemNode& node = nodes[index];
        node.accumulatedLength += distance - node.distance;
        node.distance = distance;
        if (node.accumulatedLength > maxLength) maxLength = node.accumulatedLength;
        ++shape.edits;
        return true;
    }
    bool setNodeType(int32_t index, int32_t type) {
        if (!isValidIndex(index)) return false;
        if (nodes[index].type != type) ++shape.changes;
        nodes[index].type = type;
        ++shape.edits;
        return true;
    }
    bool isValidIndex(int32_t index) const {
        return index >= 0 && index < static_cast<int32_t>(nodes.size());
    }

    // Depth first from `start`, parent before children, children in slot order; stops at a node's
    // first empty slot. Iterative, so a long chain cannot exhaust the stack. `visitor` is called as
    // visitor(StemNode& node, const ParentData& parentData, ParentData& childData).
    template <class Visitor> void forEachNode(int32_t start, Visitor&& visitor, const ParentData& parentData);

    bool operator==(const Stem&) const = default;
};

template <class Visitor>
void Stem::forEachNode(int32_t start, Visitor&& visitor, const ParentData& parentData) {
    if (!isValidIndex(start)) return;
    StemWalkStack pending;
    pending.push(start, parentData);
    // Every node is visited at most once along valid links; the bound also holds for links that a
    // caller has broken by hand.
    int64_t budget = static_cast<int64_t>(nodes.size());
    while (!pending.empty() && budget-- > 0) {
        const StemWalkStack::Entry current = pending.pop();
        ParentData childData;
        visitor(nodes[current.index], ParentData{current.position, current.angle}, childData);
        const auto& children = nodes[current.index].childrenI;
        int32_t used = 0;
        while (used < StemNode::maxChildCount && children[used] != -1)
            ++used;
        for (int32_t slot = used - 1; slot >= 0; --slot)
            if (isValidIndex(children[slot])) pending.push(children[slot], childData);
    }
}

// The wind and time that sway a stem's nodes.
struct StemSway {
    float time = 0.0f;
    float noiseFrequency = 0.0f;
    vec2 noiseIntensity{0.0f, 0.0f};
    float noiseSpeed = 0.0f;
    float yOffset = 57.432f;
};

// How far a node sways: the flowering plants by their share of the stem's length, the fern by depth.
enum class StemSwayRule { ByLength, ByDepth };

// True when node 0 is the stem's one root and every other node is listed once, by the earlier node it
// names as its parent (every stem a script grows): the walk from node 0 then reaches every node once,
// from its parent. Kept in the stem's shape memo.
bool StemLinksArePlain(const Stem& stem);

// Writes every reachable node's world position from the plant's origin and scale.
void CalculateStemPositions(Stem& stem, vec2 origin, float scale, StemSwayRule rule, const StemSway& sway);

// Into `order` (cleared first): every node the walk from node 0 passes on its way to one of `targets`,
// each once, shallower nodes first (so every node after its parent). What a reader of the targets' positions
// alone needs worked out. False, with `order` empty, unless node 0 is the one root and every other node
// is listed once, by the earlier node it names as its parent (every stem a script grows).
bool StemPathsTo(const Stem& stem, const std::vector<int32_t>& targets, std::vector<int32_t>& order);

// Writes the world positions of the nodes of `order` alone, from a StemPathsTo of the stem as it stands:
// each the bits CalculateStemPositions gives it. The other nodes keep theirs.
void CalculateStemPositionsOf(Stem& stem, const std::vector<int32_t>& order, vec2 origin, float scale,
                              StemSwayRule rule, const StemSway& sway);

// What the workings of the nodes of a StemPathsTo order read of the stem and its scale, kept from one
// edit of the stem to the next (its KeptShape's count of edits): a plant whose heads read those nodes
// every step while its script edits the stem once a stride works them out from here. Each node's reach
// from its parent's position (its direction's cosine and sine times its distance, times the scale),
// its share of the sway (and whether it is zero), and whether it is worked out together with the next.
// Only a memo, never saved; forget() it when the order changes.
struct KeptStemPaths {
    struct Node {
        int32_t index;
        int32_t parentI;
        vec2 reach;
        float share;
        bool withNext;
        bool unswayed; // a share of zero
    };
    std::vector<Node> nodes;
    bool kept = false;
    uint32_t edits = 0;
    uint32_t scaleBits = 0;
    uint32_t maxLengthBits = 0;
    StemSwayRule rule = StemSwayRule::ByLength;
    void forget() { kept = false; }
};

// CalculateStemPositionsOf(stem, order, ...), the same bits, through `kept`: taken afresh (with the
// nodes' kept turns, as the full working takes them) when it was forgotten or kept at another count of
// edits, scale, length, rule or length of the order.
void CalculateStemPositionsOf(Stem& stem, const std::vector<int32_t>& order, vec2 origin, float scale,
                              StemSwayRule rule, const StemSway& sway, KeptStemPaths& kept);

// Empty when the links of `stem` form a tree the walks can trust; otherwise what is wrong.
std::string CheckStemLinks(const Stem& stem);

// ----- Records

JSONValue StemNodeToJSON(const StemNode& node, JSONAllocator& allocator);
JSONValue StemToJSON(const Stem& stem, JSONAllocator& allocator);
// Reads `value` into `stem`, each key only when present. Returns an empty text on success; on any
// error (a member of the wrong kind, "childrenI" not of eight integers, a number that is not finite,
// too many nodes, or links that do not form a tree) `stem` is left unchanged and the reason returned.
std::string StemFromJSON(const JSONValue& value, Stem& stem);

} // namespace Process
