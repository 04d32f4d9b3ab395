// The kept box of a posed mesh: bit for bit the box the mesh itself gives, through a run of calls with
// one kept record, whatever changed between them (the pose by a bit, the point, the side, the vertices or
// the rest joints in place, a decal).
#include "entities/birds/KeptPosedBounds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace Process {
namespace {

Joint J(vec2 p, int32_t parent) {
    return Joint{"", p, parent};
}

Vertex V(vec2 p, int32_t joint, float w = 1.0f) {
    Vertex v;
    v.position = p;
    v.weights[0] = {joint, w};
    return v;
}

// Three joints in a chain, posed far from the origin and bent; single-weight vertices in groups of one,
// five and two (so the groups of four are filled out), then a vertex shared by two joints, one weighted
// in its second slot only, one weighted nowhere and one with a weight that is not one.
Mesh Chain() {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 0}, 1)};
    m.pose = {J({5003.7f, -211.3f}, -1), J({5011.1f, -217.9f}, 0), J({5013.3f, -228.2f}, 1)};
    m.vertices.push_back(V({-1.3f, 2.2f}, 0));
    for (int32_t i = 0; i < 5; ++i)
        m.vertices.push_back(V({8.0f + 1.7f * static_cast<float>(i), i % 2 == 0 ? 4.1f : -7.7f}, 1));
    m.vertices.push_back(V({21.1f, 3.3f}, 2));
    m.vertices.push_back(V({24.9f, -2.9f}, 2));
    Vertex shared = V({15.2f, 1.1f}, 1, 0.6f);
    shared.weights[1] = {2, 0.4f};
    m.vertices.push_back(shared);
    Vertex second = V({3.1f, -9.4f}, 0, 0.0f);
    second.weights[1] = {1, 1.0f};
    m.vertices.push_back(second);
    m.vertices.push_back(V({40.0f, 40.0f}, 1, 0.0f));
    m.vertices.push_back(V({26.5f, 0.4f}, 2, -0.3f));
    m.triangles = {Triangle{vec4(1), {0, 3, 6}}};
    return m;
}

uint64_t Bits(vec2 v) {
    return std::bit_cast<uint64_t>(v);
}

TEST(KeptPosedBounds, EveryCallGivesTheMeshsOwnBoxBitForBit) {
    struct Call {
        const char* what;
        std::function<void(Mesh&, vec2&, bool&)> change;
    };
    const Call calls[] = {
        {"first", [](Mesh&, vec2&, bool&) {}},
        {"asked again", [](Mesh&, vec2&, bool&) {}},
        {"mirrored", [](Mesh&, vec2&, bool& mirrored) { mirrored = true; }},
        {"mirrored again", [](Mesh&, vec2&, bool&) {}},
        {"the point a bit to the east",
         [](Mesh&, vec2& around, bool&) { around.x = std::nextafter(around.x, 1e9f); }},
        {"a posed joint a bit lower",
         [](Mesh& m, vec2&, bool&) { m.pose[2].position.y = std::nextafter(m.pose[2].position.y, 0.0f); }},
        {"the whole pose moved",
         [](Mesh& m, vec2&, bool&) {
             for (Joint& joint : m.pose)
                 joint.position += vec2(-311.0f, 27.5f);
         }},
        {"a vertex moved in place", [](Mesh& m, vec2&, bool&) { m.vertices[4].position.y = -60.0f; }},
        {"a weight moved to another joint",
         [](Mesh& m, vec2&, bool&) { m.vertices[0].weights[0].jointI = 2; }},
        {"a vertex added",
         [](Mesh& m, vec2&, bool&) {
             m.vertices.push_back(V({-30.0f, 12.0f}, 1));
         }},
        {"a rest joint moved", [](Mesh& m, vec2&, bool&) { m.joints[1].position = vec2(12.0f, -3.0f); }},
        {"a rest joint reparented", [](Mesh& m, vec2&, bool&) { m.joints[2].parentI = 0; }},
        {"scaled", [](Mesh& m, vec2&, bool&) { m.scale(vec2(2.5f, 2.5f), false); }},
        {"a decal",
         [](Mesh& m, vec2&, bool&) {
             m.decals = {Decal{6, 0, vec3(0.2f, 0.5f, 0.3f)}};
         }},
        {"the decal gone", [](Mesh& m, vec2&, bool&) { m.decals.clear(); }},
        {"posed at the origin about minus zero, unmirrored",
         [](Mesh& m, vec2& around, bool& mirrored) {
             m.pose = m.joints;
             m.vertices[0].position = vec2(0.0f, 0.0f);
             m.vertices[0].weights[0].jointI = 0;
             around = vec2(-0.0f, -0.0f);
             mirrored = false;
         }},
        {"and mirrored about it", [](Mesh&, vec2&, bool& mirrored) { mirrored = true; }},
        {"and about plus zero", [](Mesh&, vec2& around, bool&) { around = vec2(0.0f, 0.0f); }},
        {"the pose one joint short", [](Mesh& m, vec2&, bool&) { m.pose.pop_back(); }},
    };
    Mesh mesh = Chain();
    vec2 around(5010.0f, -220.0f);
    bool mirrored = false;
    KeptPosedBounds kept;
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        call.change(mesh, around, mirrored);
        Mesh own = mesh;
        vec2 ownLow, ownHigh;
        own.posedVertexBounds(around, mirrored, ownLow, ownHigh);
        vec2 low, high;
        KeptPosedVertexBounds(mesh, around, mirrored, kept, low, high);
        EXPECT_EQ(Bits(low), Bits(ownLow));
        EXPECT_EQ(Bits(high), Bits(ownHigh));
        EXPECT_EQ(mesh.pose.size(), own.pose.size()) << "the pose is mended as posing mends it";
    }
}

} // namespace
} // namespace Process
