#include "behavior/Stem.h"
#include "parameters/Noise.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Process {
namespace {

// The plain walk the stem's own walk must match: a heap-allocated stack and a type-erased visitor,
// with the same visit bound for links broken by hand.
struct Visit {
    int32_t index;
    ParentData parentData;
};
std::vector<Visit> ReferenceWalk(Stem& stem, int32_t start, const ParentData& parentData) {
    std::vector<Visit> visits;
    if (!stem.isValidIndex(start)) return visits;
    const std::function<void(StemNode&, const ParentData&, ParentData&)> visitor =
        [&](StemNode& node, const ParentData& parent, ParentData& child) {
            visits.push_back({static_cast<int32_t>(&node - stem.nodes.data()), parent});
            child = {parent.position + vec2(1.0f, node.distance), parent.angle + node.angle};
        };
    std::vector<Visit> pending{{start, parentData}};
    int64_t budget = static_cast<int64_t>(stem.nodes.size());
    while (!pending.empty() && budget-- > 0) {
        const Visit current = pending.back();
        pending.pop_back();
        ParentData childData;
        visitor(stem.nodes[current.index], current.parentData, childData);
        const auto& children = stem.nodes[current.index].childrenI;
        int32_t used = 0;
        while (used < StemNode::maxChildCount && children[used] != -1)
            ++used;
        for (int32_t slot = used - 1; slot >= 0; --slot)
            if (stem.isValidIndex(children[slot])) pending.push_back({children[slot], childData});
    }
    return visits;
}

std::vector<Visit> StemWalk(Stem& stem, int32_t start, const ParentData& parentData) {
    std::vector<Visit> visits;
    stem.forEachNode(
        start,
        [&](StemNode& node, const ParentData& parent, ParentData& child) {
            visits.push_back({static_cast<int32_t>(&node - stem.nodes.data()), parent});
            child = {parent.position + vec2(1.0f, node.distance), parent.angle + node.angle};
        },
        parentData);
    return visits;
}

TEST(StemTest, NodesLinkUnderTheirParentsInCreationOrder) {
    Stem stem;
    EXPECT_EQ(stem.createNode(-1, 0.0f), 0);
    EXPECT_EQ(stem.nodes[0].depth, 0);
    EXPECT_EQ(stem.nodes[0].parentI, -1);
    EXPECT_EQ(stem.nodes[0].childCount(), 0);
    EXPECT_EQ(stem.maxDepth, 0);
    EXPECT_EQ(stem.createNode(0, 10.0f), 1);
    EXPECT_EQ(stem.createNode(0, 20.0f), 2);
    EXPECT_EQ(stem.createNode(0, 30.0f), 3);
    EXPECT_EQ(stem.nodes[0].childrenI[0], 1);
    EXPECT_EQ(stem.nodes[0].childrenI[1], 2);
    EXPECT_EQ(stem.nodes[0].childrenI[2], 3);
    EXPECT_EQ(stem.nodes[0].childCount(), 3);
    EXPECT_EQ(stem.nodes[3].angle, 30.0f);
    EXPECT_EQ(stem.nodes[3].depth, 1);
    EXPECT_EQ(stem.maxDepth, 1);
}

TEST(StemTest, DistancesAccumulateAndTheMaximumNeverShrinks) {
    Stem stem;
    stem.createNode(-1, 0.0f);
    stem.setNodeDistance(0, 30.0f);
    stem.createNode(0, 0.0f);
    EXPECT_EQ(stem.nodes[1].accumulatedLength, 30.0f);
    stem.setNodeDistance(1, 20.0f);
    EXPECT_EQ(stem.nodes[1].accumulatedLength, 50.0f);
    EXPECT_EQ(stem.maxLength, 50.0f);
    stem.setNodeDistance(1, 10.0f);
    EXPECT_EQ(stem.nodes[1].accumulatedLength, 40.0f);
    EXPECT_EQ(stem.maxLength, 50.0f);
}

TEST(StemTest, BadIndicesAndFullParentsAreRefused) {
    Stem stem;
    EXPECT_EQ(stem.createNode(0, 0.0f), -1) << "no parent yet";
    stem.createNode(-1, 0.0f);
    for (int i = 0; i < StemNode::maxChildCount; ++i)
        EXPECT_EQ(stem.createNode(0, 0.0f), i + 1);
    EXPECT_EQ(stem.createNode(0, 0.0f), -1) << "all eight slots are used";
    EXPECT_EQ(stem.createNode(-7, 0.0f), -1);
    EXPECT_EQ(stem.createNode(1000, 0.0f), -1);
    const Stem before = stem;
    EXPECT_FALSE(stem.setNodeAngle(-1, 5.0f));
    EXPECT_FALSE(stem.setNodeDistance(9, 5.0f));
    EXPECT_FALSE(stem.setNodeType(INT32_MIN, 1));
    EXPECT_EQ(stem, before);

    Stem full;
    full.createNode(-1, 0.0f);
    for (int i = 1; i < Stem::maxNodeCount; ++i)
        full.createNode(i - 1, 0.0f);
    EXPECT_EQ(full.createNode(-1, 0.0f), -1);
    int visited = 0;
    full.forEachNode(0, [&](StemNode&, const ParentData&, ParentData&) { ++visited; }, {});
    EXPECT_EQ(visited, Stem::maxNodeCount) << "a long chain is walked without recursion";
}

TEST(StemTest, PositionsAreExactPolarSumsWithoutWind) {
    Stem stem;
    stem.createNode(-1, 0.0f);
    stem.setNodeDistance(0, 30.0f);
    stem.createNode(0, 90.0f);
    stem.setNodeDistance(1, 20.0f);
    CalculateStemPositions(stem, vec2(100.0f, 500.0f), 0.5f, StemSwayRule::ByLength, StemSway{});
    EXPECT_NEAR(stem.nodes[0].position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(stem.nodes[0].position.y, 485.0f, 1e-4f);
    EXPECT_NEAR(stem.nodes[1].position.x, 110.0f, 1e-4f);
    EXPECT_NEAR(stem.nodes[1].position.y, 485.0f, 1e-4f);
}

// A node's swayed place and direction worked out in full from its parent's, one noise at a time: what
// the kept turns, the paired and the four-point noise must give bit for bit.
ParentData PlacedOneNoiseAtATime(const StemNode& node, const ParentData& parent, float maxLength, float scale,
                                 StemSwayRule rule, const StemSway& sway) {
    const float theta = parent.angle + node.angle;
    const float radians = theta * 3.14159265358979f / 180.0f;
    const float x = parent.position.x + std::cos(radians) * node.distance * scale;
    const float y = parent.position.y + std::sin(radians) * node.distance * scale;
    const float base = sway.time * sway.noiseSpeed + sway.noiseFrequency * x;
    const float nx = SimplexNoise2D(base, sway.noiseFrequency * y);
    const float ny = SimplexNoise2D(base + sway.yOffset, sway.noiseFrequency * y);
    float k = 0.0f;
    if (rule == StemSwayRule::ByDepth)
        k = 0.0125f * static_cast<float>(node.depth);
    else if (maxLength > 0.0f)
        k = 0.15f * node.accumulatedLength / maxLength;
    return ParentData{vec2(x + nx * sway.noiseIntensity.x * k, y + ny * sway.noiseIntensity.y * k), theta};
}

// The swayed positions worked out in full every time, one noise at a time: what the kept turns and the
// paired noise must give bit for bit.
std::vector<vec2> PositionsInFull(const Stem& stem, vec2 origin, float scale, StemSwayRule rule,
                                  const StemSway& sway) {
    Stem copy = stem;
    std::vector<vec2> positions(copy.nodes.size(), vec2(-1.0f));
    if (copy.nodes.empty()) return positions;
    std::vector<Visit> pending{{0, ParentData{origin, -90.0f}}};
    while (!pending.empty()) {
        const Visit current = pending.back();
        pending.pop_back();
        const StemNode& node = copy.nodes[static_cast<std::size_t>(current.index)];
        const ParentData placed = PlacedOneNoiseAtATime(node, current.parentData, copy.maxLength, scale, rule, sway);
        positions[static_cast<std::size_t>(current.index)] = placed.position;
        for (int32_t slot = node.childCount() - 1; slot >= 0; --slot)
            pending.push_back({node.childrenI[static_cast<std::size_t>(slot)], placed});
    }
    return positions;
}

// A stem's positions are worked out again and again while its script turns a few of its nodes: each
// node keeps the turn of its last direction, and the positions must stay those of the full working
// whatever changed (a direction of +0 on a new node, a turn of one ulp, a parent's turn that moves its
// children's directions, a direction turned back, one that is not a number, a copied stem).
TEST(StemTest, KeptTurnsGiveTheFullWorkingsPositions) {
    Stem stem;
    stem.createNode(-1, 90.0f); // a direction of +0 from the root's -90: the turn a new node holds
    stem.setNodeDistance(0, 30.0f);
    for (int32_t i = 1; i < 12; ++i) {
        const int32_t node = stem.createNode((i - 1) / 2, static_cast<float>(i * 7 % 5) * 11.0f - 20.0f);
        stem.setNodeDistance(node, 8.0f + static_cast<float>(i));
    }
    StemSway sway;
    sway.time = 412.5f;
    sway.noiseFrequency = 0.002f;
    sway.noiseIntensity = vec2(12.0f, 4.0f);
    sway.noiseSpeed = 0.6f;
    const std::vector<StemNode> first = stem.nodes;
    struct Change {
        const char* name;
        std::function<void(Stem&)> apply;
    };
    const Change changes[] = {
        {"first working", [](Stem&) {}},
        {"nothing turned", [](Stem&) {}},
        {"one ulp", [](Stem& s) { s.nodes[3].angle = std::nextafter(s.nodes[3].angle, 100.0f); }},
        {"a parent turned", [](Stem& s) { s.nodes[1].angle += 15.0f; }},
        {"turned back",
         [&first](Stem& s) {
             for (std::size_t i = 0; i < s.nodes.size(); ++i)
                 s.nodes[i].angle = first[i].angle;
         }},
        {"whole turns", [](Stem& s) { s.nodes[2].angle += 360.0f; }},
        {"not a number", [](Stem& s) { s.nodes[5].angle = NAN; }},
        {"a copy", [](Stem& s) { s = Stem(s); }},
    };
    for (const StemSwayRule rule : {StemSwayRule::ByLength, StemSwayRule::ByDepth})
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            change.apply(stem);
            sway.time += 0.25f;
            const std::vector<vec2> expected = PositionsInFull(stem, vec2(-310.0f, 42.0f), 0.7f, rule, sway);
            CalculateStemPositions(stem, vec2(-310.0f, 42.0f), 0.7f, rule, sway);
            for (std::size_t i = 0; i < stem.nodes.size(); ++i) {
                const vec2 at = stem.nodes[i].position;
                if (std::isnan(expected[i].x) || std::isnan(expected[i].y)) {
                    EXPECT_TRUE(std::isnan(at.x) && std::isnan(at.y)) << "node " << i;
                    continue;
                }
                EXPECT_EQ(std::bit_cast<uint64_t>(at), std::bit_cast<uint64_t>(expected[i])) << "node " << i;
            }
        }
}

TEST(StemTest, AWalkStopsAtTheFirstEmptySlot) {
    Stem stem;
    stem.createNode(-1, 0.0f);
    stem.createNode(0, 0.0f);
    stem.nodes[0].childrenI = {-1, 1, -1, -1, -1, -1, -1, -1};
    int visited = 0;
    stem.forEachNode(0, [&](StemNode&, const ParentData&, ParentData&) { ++visited; }, {});
    EXPECT_EQ(visited, 1);
}

TEST(StemTest, TheWalkVisitsAsAPlainDepthFirstWalkDoesOnEveryShape) {
    // A comb: every level's first node has eight children, so dozens of siblings wait at once.
    Stem comb;
    comb.createNode(-1, 1.0f);
    int32_t spine = 0;
    for (int32_t level = 0; level < 20; ++level) {
        int32_t first = -1;
        for (int32_t k = 0; k < StemNode::maxChildCount; ++k) {
            const int32_t child = comb.createNode(spine, static_cast<float>(k));
            comb.setNodeDistance(child, static_cast<float>(level));
            if (k == 0) first = child;
        }
        spine = first;
    }
    Stem chain;
    chain.createNode(-1, 0.0f);
    for (int32_t i = 1; i < 300; ++i)
        chain.setNodeDistance(chain.createNode(i - 1, 2.0f), static_cast<float>(i));
    Stem twice = chain; // a node listed by two parents, by hand
    twice.nodes[0].childrenI[1] = 5;
    Stem cycle = chain; // a child that is its own ancestor: the visit bound ends the walk
    cycle.nodes[9].childrenI[1] = 3;
    Stem gap = comb; // a slot emptied by hand hides the children after it
    gap.nodes[0].childrenI[2] = -1;
    Stem outOfRange = chain;
    outOfRange.nodes[4].childrenI[1] = 100000;
    outOfRange.nodes[4].childrenI[2] = -7;

    struct Case {
        const char* name;
        Stem* stem;
        int32_t start;
    };
    Stem empty;
    const Case cases[] = {{"comb", &comb, 0},
                          {"comb from inside", &comb, 9},
                          {"chain", &chain, 0},
                          {"listed twice", &twice, 0},
                          {"cycle", &cycle, 0},
                          {"gap", &gap, 0},
                          {"out of range", &outOfRange, 0},
                          {"empty", &empty, 0},
                          {"bad start", &comb, -1},
                          {"start past the end", &comb, 100000}};
    const ParentData from{vec2(3.0f, -4.0f), -90.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Visit> expected = ReferenceWalk(*c.stem, c.start, from);
        const std::vector<Visit> walked = StemWalk(*c.stem, c.start, from);
        ASSERT_EQ(walked.size(), expected.size());
        for (std::size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(walked[i].index, expected[i].index) << "visit " << i;
            EXPECT_EQ(walked[i].parentData.position, expected[i].parentData.position) << "visit " << i;
            EXPECT_EQ(walked[i].parentData.angle, expected[i].parentData.angle) << "visit " << i;
        }
    }
    EXPECT_EQ(StemWalk(comb, 0, from).size(), comb.nodes.size());
}

// A plant's stem as its script grows it: a stalk with two leaves, a hub and seven rays of three
// flowers each (the middle flower of each ray is where a head stands).
Stem Umbel() {
    Stem stem;
    int32_t top = stem.createNode(-1, 0.0f);
    stem.setNodeDistance(top, 6.0f);
    for (int32_t segment = 0; segment < 5; ++segment) {
        if (segment == 1 || segment == 3)
            stem.setNodeDistance(stem.createNode(top, segment == 1 ? -55.0f : 55.0f), 40.0f);
        top = stem.createNode(top, static_cast<float>(segment * 3 - 5));
        stem.setNodeDistance(top, 60.0f + static_cast<float>(segment));
    }
    const int32_t hub = stem.createNode(top, 0.0f);
    stem.setNodeDistance(hub, 20.0f);
    for (int32_t ray = 0; ray < 7; ++ray) {
        const int32_t r = stem.createNode(hub, static_cast<float>(ray * 20 - 60));
        stem.setNodeDistance(r, 50.0f + static_cast<float>(ray));
        for (int32_t k = 0; k < 3; ++k)
            stem.setNodeDistance(stem.createNode(r, static_cast<float>(k * 35 - 35)), 7.5f);
    }
    return stem;
}

// Working out the nodes on the paths to a few targets alone gives each of them the bits the whole
// working gives it, leaves every other node as it was, and takes exactly the nodes the walk from the
// root passes on its way to a target; a stem that is not one tree under node 0, each node listed once
// by its parent (a second root, an orphan, links broken by hand), gives no paths at all.
TEST(StemTest, ThePathsToTargetsAreWorkedOutAsTheWholeStemIs) {
    Stem umbel = Umbel();
    Stem twoRoots = Umbel(); // a second root with a child: the walk from node 0 never meets them
    const int32_t otherRoot = twoRoots.createNode(-1, 10.0f);
    twoRoots.setNodeDistance(twoRoots.createNode(otherRoot, 5.0f), 9.0f);
    twoRoots.nodes[static_cast<std::size_t>(otherRoot)].childrenI[1] = 3; // read by no walk from node 0
    twoRoots.forgetShape();
    Stem orphan = Umbel(); // the last flower of the first ray names the ray, which lists it no more
    orphan.nodes[9].childrenI[2] = -1;
    orphan.forgetShape();
    Stem twice = Umbel(); // a node listed by two parents, by hand
    twice.nodes[0].childrenI[1] = 20;
    twice.forgetShape();
    Stem moved = twice; // a node listed by a node it does not name, and no more by its parent
    moved.nodes[17].childrenI[2] = -1;
    moved.forgetShape();
    Stem cycle = Umbel(); // a flower that lists its own ray
    cycle.nodes[20].childrenI[0] = 17;
    cycle.forgetShape();

    std::vector<int32_t> middles; // the umbel's head nodes
    for (int32_t i = 0; i < static_cast<int32_t>(umbel.nodes.size()); ++i)
        if (umbel.nodes[i].childCount() == 3) middles.push_back(umbel.nodes[i].childrenI[1]);
    ASSERT_EQ(middles.size(), 7u);
    struct Case {
        const char* name;
        Stem* stem;
        std::vector<int32_t> targets;
        bool trusted;
    };
    Stem empty;
    const Case cases[] = {
        {"heads", &umbel, middles, true},
        {"the root, a leaf, a duplicate and strays", &umbel, {0, 3, 3, -1, 100000, 40}, true},
        {"no targets", &umbel, {}, true},
        {"targets past a second root", &twoRoots, {middles[2], otherRoot, otherRoot + 1}, false},
        {"an orphan and its sibling", &orphan, {12, 11}, false},
        {"listed twice", &twice, middles, false},
        {"listed by another", &moved, middles, false},
        {"cycle", &cycle, middles, false},
        {"empty", &empty, {0}, false},
    };
    StemSway sway;
    sway.time = 97.25f;
    sway.noiseFrequency = 0.004f;
    sway.noiseIntensity = vec2(25.0f, 8.0f);
    sway.noiseSpeed = 1.3f;
    const vec2 origin(812.0f, -41.5f);
    for (const StemSwayRule rule : {StemSwayRule::ByLength, StemSwayRule::ByDepth})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<int32_t> order{5, 6};
            ASSERT_EQ(StemPathsTo(*c.stem, c.targets, order), c.trusted);
            if (!c.trusted) {
                EXPECT_TRUE(order.empty());
                continue;
            }
            // The nodes the walk passes on its way to each target it reaches, by the parent that
            // handed each its data.
            const std::size_t count = c.stem->nodes.size();
            std::vector<bool> walked(count, false);
            for (const Visit& visit : ReferenceWalk(*c.stem, 0, ParentData{}))
                walked[static_cast<std::size_t>(visit.index)] = true;
            std::vector<int32_t> walkParent(count, -1);
            for (std::size_t i = 0; i < count; ++i)
                for (int32_t child : c.stem->nodes[i].childrenI)
                    if (walked[i] && c.stem->isValidIndex(child) && walked[static_cast<std::size_t>(child)])
                        walkParent[static_cast<std::size_t>(child)] = static_cast<int32_t>(i);
            std::vector<int32_t> expected;
            for (int32_t target : c.targets) {
                if (!c.stem->isValidIndex(target) || !walked[static_cast<std::size_t>(target)]) continue;
                for (int32_t i = target; i >= 0; i = walkParent[static_cast<std::size_t>(i)])
                    if (std::find(expected.begin(), expected.end(), i) == expected.end())
                        expected.push_back(i);
            }
            std::vector<int32_t> taken = order;
            std::sort(taken.begin(), taken.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(taken, expected);
            for (std::size_t k = 0; k < order.size(); ++k) {
                const int32_t parent = c.stem->nodes[order[k]].parentI;
                if (parent >= 0)
                    EXPECT_NE(std::find(order.begin(), order.begin() + k, parent), order.begin() + k)
                        << "node " << order[k] << " comes after its parent";
            }

            Stem whole = *c.stem;
            CalculateStemPositions(whole, origin, 0.45f, rule, sway);
            Stem some = *c.stem;
            for (std::size_t i = 0; i < some.nodes.size(); ++i)
                some.nodes[i].position = vec2(-7.0f, static_cast<float>(i));
            CalculateStemPositionsOf(some, order, origin, 0.45f, rule, sway);
            for (std::size_t i = 0; i < some.nodes.size(); ++i) {
                const bool onPath =
                    std::find(order.begin(), order.end(), static_cast<int32_t>(i)) != order.end();
                const vec2 want = onPath ? whole.nodes[i].position : vec2(-7.0f, static_cast<float>(i));
                EXPECT_EQ(std::bit_cast<uint64_t>(some.nodes[i].position), std::bit_cast<uint64_t>(want))
                    << "node " << i;
            }
        }
}

// The positions the stem's own walk gives them, one noise at a time, over whatever links the stem holds;
// the nodes the walk never reaches keep what they held.
std::vector<vec2> PositionsByTheWalk(Stem stem, vec2 origin, float scale, StemSwayRule rule,
                                     const StemSway& sway) {
    const float maxLength = stem.maxLength;
    stem.forEachNode(
        0,
        [&](StemNode& node, const ParentData& parent, ParentData& child) {
            child = PlacedOneNoiseAtATime(node, parent, maxLength, scale, rule, sway);
            node.position = child.position;
        },
        ParentData{origin, -90.0f});
    std::vector<vec2> positions;
    for (const StemNode& node : stem.nodes)
        positions.push_back(node.position);
    return positions;
}

// A plant whose heads are worked out every step keeps what their paths read of its stem from one edit
// to the next: through every kind of change (a step of the wind alone, the stem's own edits, a change by
// hand told through forgetShape, another scale, a root without a share of the sway at a -0 foot, an
// infinite wind, other paths) the kept working gives the path nodes the plain working's bits and leaves
// the other nodes as they were.
TEST(StemTest, KeptPathsGiveThePlainWorkingsBitsThroughEveryEdit) {
    Stem stem = Umbel();
    std::vector<int32_t> middles;
    for (int32_t i = 0; i < static_cast<int32_t>(stem.nodes.size()); ++i)
        if (stem.nodes[i].childCount() == 3) middles.push_back(stem.nodes[i].childrenI[1]);
    std::vector<int32_t> order;
    ASSERT_TRUE(StemPathsTo(stem, middles, order));
    StemSway sway;
    sway.time = 41.0f;
    sway.noiseFrequency = 0.004f;
    sway.noiseIntensity = vec2(25.0f, 8.0f);
    sway.noiseSpeed = 1.3f;
    vec2 origin(-230.5f, 17.0f);
    float scale = 0.37f;
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"first working", [] {}},
        {"the wind alone", [] {}},
        {"a ray turned", [&] { stem.setNodeAngle(order.back(), 12.5f); }},
        {"a stalk lengthened", [&] { stem.setNodeDistance(2, 90.0f); }},
        {"a stalk turned by hand",
         [&] {
             stem.nodes[1].angle += 7.0f;
             stem.forgetShape();
         }},
        {"another scale", [&] { scale = 0.41f; }},
        {"a root without sway", [&] { stem.setNodeDistance(0, 0.0f); }},
        {"an infinite wind", [&] { sway.noiseIntensity.x = INFINITY; }},
        {"a calm again", [&] { sway.noiseIntensity = vec2(3.0f, 2.0f); }},
        {"at a -0 foot", [&] { origin = vec2(-0.0f, -0.0f); }},
        {"a new node and other paths",
         [&] {
             stem.setNodeDistance(stem.createNode(middles[3], 15.0f), 4.0f);
             middles.push_back(static_cast<int32_t>(stem.nodes.size()) - 1);
             ASSERT_TRUE(StemPathsTo(stem, middles, order));
         }},
    };
    for (const StemSwayRule rule : {StemSwayRule::ByLength, StemSwayRule::ByDepth}) {
        KeptStemPaths kept;
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            change.apply();
            sway.time += 0.5f;
            Stem plain = stem;
            CalculateStemPositionsOf(plain, order, origin, scale, rule, sway);
            for (std::size_t i = 0; i < stem.nodes.size(); ++i)
                stem.nodes[i].position = vec2(-7.0f, static_cast<float>(i));
            CalculateStemPositionsOf(stem, order, origin, scale, rule, sway, kept);
            for (std::size_t i = 0; i < stem.nodes.size(); ++i) {
                const bool onPath =
                    std::find(order.begin(), order.end(), static_cast<int32_t>(i)) != order.end();
                const vec2 want = onPath ? plain.nodes[i].position : vec2(-7.0f, static_cast<float>(i));
                const vec2 at = stem.nodes[i].position;
                if (std::isnan(want.x) || std::isnan(want.y)) {
                    EXPECT_EQ(std::isnan(at.x), std::isnan(want.x)) << "node " << i;
                    EXPECT_EQ(std::isnan(at.y), std::isnan(want.y)) << "node " << i;
                    continue;
                }
                EXPECT_EQ(std::bit_cast<uint64_t>(at), std::bit_cast<uint64_t>(want)) << "node " << i;
            }
        }
    }
}

// The whole stem's positions are those its walk gives on every shape: links it can trust are followed
// in node order with pairs of nodes placed together, and any other links (a node listed twice, or by a
// node it does not name, a cycle, a gap, an index out of range, a root that names a parent) by the
// walk itself, bound and all.
TEST(StemTest, TheWholeStemsPositionsAreThoseOfItsWalkOnEveryShape) {
    std::vector<std::pair<const char*, Stem>> cases;
    cases.emplace_back("umbel", Umbel());
    {
        Stem twoRoots = Umbel();
        const int32_t otherRoot = twoRoots.createNode(-1, 10.0f);
        twoRoots.setNodeDistance(twoRoots.createNode(otherRoot, 5.0f), 9.0f);
        twoRoots.nodes[static_cast<std::size_t>(otherRoot)].childrenI[1] = 3;
        cases.emplace_back("a second root", twoRoots);
        Stem orphan = Umbel();
        orphan.nodes[9].childrenI[2] = -1;
        orphan.forgetShape();
        cases.emplace_back("an orphan", orphan);
        Stem comb;
        comb.createNode(-1, 1.0f);
        for (int32_t spine = 0, level = 0; level < 12; ++level) {
            const int32_t first = comb.createNode(spine, 4.0f);
            for (int32_t k = 1; k < StemNode::maxChildCount; ++k)
                comb.setNodeDistance(comb.createNode(spine, static_cast<float>(k * 9)),
                                     static_cast<float>(k));
            comb.setNodeDistance(first, 12.0f);
            spine = first;
        }
        cases.emplace_back("comb", comb);
        Stem chain;
        chain.createNode(-1, 0.0f);
        for (int32_t i = 1; i < 300; ++i)
            chain.setNodeDistance(chain.createNode(i - 1, 2.0f), static_cast<float>(i % 17));
        cases.emplace_back("chain", chain);
        Stem twice = Umbel();
        twice.nodes[0].childrenI[1] = 20;
        twice.forgetShape();
        cases.emplace_back("listed twice", twice);
        Stem moved = twice;
        moved.nodes[17].childrenI[2] = -1;
        moved.forgetShape();
        cases.emplace_back("listed by another", moved);
        Stem again = Umbel(); // a ray that lists its first flower twice: the walk's bound leaves one node out
        again.nodes[9].childrenI[3] = 10;
        again.forgetShape();
        cases.emplace_back("listed twice by its parent", again);
        Stem instead = Umbel(); // a ray that lists its first flower again in place of its last
        instead.nodes[9].childrenI[2] = 10;
        instead.forgetShape();
        cases.emplace_back("listed twice, one left out", instead);
        Stem cycle = Umbel();
        cycle.nodes[20].childrenI[0] = 17;
        cycle.forgetShape();
        cases.emplace_back("cycle", cycle);
        Stem gap = Umbel();
        gap.nodes[8].childrenI[2] = -1;
        gap.forgetShape();
        cases.emplace_back("gap", gap);
        Stem outOfRange = Umbel();
        outOfRange.nodes[12].childrenI[0] = 100000;
        outOfRange.forgetShape();
        cases.emplace_back("out of range", outOfRange);
        Stem namedRoot = Umbel();
        namedRoot.nodes[0].parentI = 4;
        namedRoot.forgetShape();
        cases.emplace_back("a root that names a parent", namedRoot);
    }
    StemSway sway;
    sway.time = 611.75f;
    sway.noiseFrequency = 0.0035f;
    sway.noiseIntensity = vec2(22.0f, 9.0f);
    sway.noiseSpeed = 0.9f;
    const vec2 origin(-2047.5f, 388.0f);
    for (const StemSwayRule rule : {StemSwayRule::ByLength, StemSwayRule::ByDepth})
        for (auto& [name, stem] : cases) {
            SCOPED_TRACE(name);
            for (std::size_t i = 0; i < stem.nodes.size(); ++i)
                stem.nodes[i].position = vec2(-7.0f, static_cast<float>(i));
            const std::vector<vec2> expected = PositionsByTheWalk(stem, origin, 0.6f, rule, sway);
            CalculateStemPositions(stem, origin, 0.6f, rule, sway);
            for (std::size_t i = 0; i < stem.nodes.size(); ++i)
                EXPECT_EQ(std::bit_cast<uint64_t>(stem.nodes[i].position),
                          std::bit_cast<uint64_t>(expected[i]))
                    << "node " << i;
        }
}

// The stem's kept verdict on its links is the one a fresh look gives after every change its functions
// make: a plant's growth (plain throughout), a second root, a full parent's refusal, a child that takes a
// slot before an index left there by hand (the lists now reach it), and a record read over a plain stem.
TEST(StemTest, TheKeptVerdictOnTheLinksFollowsEveryChange) {
    const auto fresh = [](const Stem& stem) {
        Stem copy = stem;
        copy.forgetShape();
        return StemLinksArePlain(copy);
    };
    struct Change {
        const char* name;
        std::function<void(Stem&)> make;
    };
    const Change changes[] = {
        {"a second root", [](Stem& stem) { stem.createNode(-1, 4.0f); }},
        {"a child of the last node",
         [](Stem& stem) { stem.createNode(static_cast<int32_t>(stem.nodes.size()) - 1, 4.0f); }},
        {"a child of a full parent",
         [](Stem& stem) {
             for (int32_t k = 0; k < StemNode::maxChildCount + 1; ++k)
                 stem.createNode(0, static_cast<float>(k));
         }},
        {"a child before a stray index",
         [](Stem& stem) {
             stem.nodes[9].childrenI[4] = 12; // after the ray's empty slot: read by no walk yet
             stem.forgetShape();
             EXPECT_TRUE(StemLinksArePlain(stem));
             stem.createNode(9, 1.0f);
         }},
        {"a record with two roots read over it",
         [](Stem& stem) {
             Stem twoRoots;
             twoRoots.createNode(-1, 0.0f);
             twoRoots.createNode(-1, 0.0f);
             rapidjson::Document document;
             ASSERT_EQ(StemFromJSON(StemToJSON(twoRoots, document.GetAllocator()), stem), "");
         }},
        {"a type and an angle",
         [](Stem& stem) {
             stem.setNodeType(3, StemFlower);
             stem.setNodeAngle(3, 12.0f);
         }},
    };
    Stem grown;
    for (int32_t i = 0; i < 40; ++i) {
        grown.createNode(i == 0 ? -1 : (i - 1) / 3, static_cast<float>(i));
        ASSERT_TRUE(StemLinksArePlain(grown)) << "node " << i;
    }
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Stem stem = Umbel();
        ASSERT_TRUE(StemLinksArePlain(stem));
        change.make(stem);
        EXPECT_EQ(StemLinksArePlain(stem), fresh(stem));
        stem.createNode(static_cast<int32_t>(stem.nodes.size()) - 1, 2.0f); // and one more on top
        EXPECT_EQ(StemLinksArePlain(stem), fresh(stem));
    }
}

TEST(StemTest, RecordsRoundTripAndKeepAbsentMembers) {
    Stem stem;
    stem.createNode(-1, 3.0f);
    stem.setNodeDistance(0, 12.0f);
    stem.createNode(0, -40.0f);
    stem.createNode(0, 40.0f);
    stem.createNode(0, 0.0f);
    stem.setNodeType(2, 2);
    stem.nodes[1].position = vec2(4.5f, -7.25f);
    rapidjson::Document document;
    JSONValue value = StemToJSON(stem, document.GetAllocator());
    EXPECT_EQ(JsonToText(value["nodes"][0]["childrenI"]), "[1,2,3,-1,-1,-1,-1,-1]");
    EXPECT_EQ(value["nodes"][0]["parentI"].GetInt(), -1);
    Stem read;
    ASSERT_EQ(StemFromJSON(value, read), "");
    EXPECT_EQ(read, stem);

    JSONValue empty = StemToJSON(Stem{}, document.GetAllocator());
    EXPECT_EQ(empty.MemberCount(), 2u);
    ASSERT_EQ(StemFromJSON(empty, read), "");
    EXPECT_EQ(read.nodes.size(), 4u) << "a record without nodes leaves the list";
}

TEST(StemTest, DamagedRecordsAreRefusedAndLeaveTheStemUnchanged) {
    const char* node = R"({"parentI":-1,"childrenI":[1,-1,-1,-1,-1,-1,-1,-1]})";
    const char* child = R"({"parentI":0,"childrenI":[-1,-1,-1,-1,-1,-1,-1,-1]})";
    const std::string cases[] = {
        R"([])", R"({"nodes":{}})", R"({"nodes":[1]})", R"({"nodes":[{"childrenI":[1,2]}]})",
        R"({"nodes":[{"childrenI":[-1,-1,-1,-1,-1,-1,-1,"x"]}]})", R"({"nodes":[{"angle":"up"}]})",
        R"({"nodes":[{"position":[1]}]})", R"({"nodes":[{"parentI":2.5}]})", R"({"maxLength":"long"})",
        std::string(R"({"nodes":[)") + node + R"(]})",                       // child out of range
        R"({"nodes":[{"parentI":0,"childrenI":[0,-1,-1,-1,-1,-1,-1,-1]}]})", // its own parent
        R"({"nodes":[{"parentI":1},{"parentI":-1,"childrenI":[0,-1,-1,-1,-1,-1,-1,-1]}]})", // parent after
                                                                                            // child
        std::string(R"({"nodes":[{"childrenI":[1,1,-1,-1,-1,-1,-1,-1]},)") + child + "]}",  // listed twice
        std::string(R"({"nodes":[{"childrenI":[-1,1,-1,-1,-1,-1,-1,-1]},)") + child + "]}", // after a gap
        R"({"nodes":[{"childrenI":[1,-1,-1,-1,-1,-1,-1,-1]},{"parentI":-1}]})",             // other parent
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        rapidjson::Document document;
        ASSERT_EQ(ParseJsonText(text, document), "");
        Stem stem;
        stem.createNode(-1, 5.0f);
        const Stem before = stem;
        EXPECT_NE(StemFromJSON(document, stem), "");
        EXPECT_EQ(stem, before);
    }
    rapidjson::Document nan;
    nan.Parse<rapidjson::kParseNanAndInfFlag>(R"({"nodes":[{"distance":NaN}]})");
    Stem stem;
    EXPECT_NE(StemFromJSON(nan, stem), "");
}

} // namespace
} // namespace Process
