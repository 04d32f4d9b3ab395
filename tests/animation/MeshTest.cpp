// The skinned mesh: joint order, skinning and decals, animation frames and IK, transforms, hit tests,
// the outline and drawing into a headless draw list.
#include "animation/Mesh.h"
#include "TreeGameState.h"
#include "animation/DueTilt.h"
#include "animation/MeshJson.h"
#include "animation/PivotRotation.h"
#include "entities/mammals/WalkerBounds.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace Process {
namespace {

Joint J(vec2 p, int32_t parent, const char* name = "") {
    return Joint{name, p, parent};
}

Vertex V(vec2 p, int32_t joint, float w = 1.0f) {
    Vertex v;
    v.position = p;
    v.weights[0] = {joint, w};
    return v;
}

void ExpectNear(vec2 a, vec2 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

Curve Linear(std::initializer_list<std::pair<float, float>> keys) {
    Curve c;
    for (auto [x, y] : keys)
        c.push_back(KeyFrame{vec2(x, y), vec2(0.0f), vec2(0.0f)});
    return c;
}

TEST(Mesh, EmptyMeshAnswersItsEmptyCases) {
    Mesh m;
    EXPECT_EQ(m.rootJointIndex(), -1);
    EXPECT_EQ(m.minVertexPosition(), vec2(FLT_MAX));
    EXPECT_EQ(m.maxVertexPosition(), vec2(-FLT_MAX));
    EXPECT_TRUE(m.updateJointOrder());
    EXPECT_TRUE(m.jointOrder.empty());
    EXPECT_FALSE(m.containsPoint(vec2(0.0f)));
    m.generateOutline(); // no boundary: no outline, no stop
    EXPECT_TRUE(m.outline.empty());
}

TEST(Mesh, JointOrderIsBreadthFirstFromTheFirstRoot) {
    Mesh m;
    m.pose = {J({}, -1), J({}, 0), J({}, 1), J({}, 0), J({}, 3)};
    EXPECT_TRUE(m.updateJointOrder());
    EXPECT_EQ(m.jointOrder, (std::vector<int32_t>{0, 1, 3, 2, 4}));

    Mesh two;
    two.pose = {J({}, -1), J({}, 0), J({}, -1), J({}, 2)};
    EXPECT_FALSE(two.updateJointOrder());
    EXPECT_EQ(two.jointOrder, (std::vector<int32_t>{0, 1}));
    two.joints = {J({}, 1), J({}, -1)};
    EXPECT_EQ(two.rootJointIndex(), 1);
}

TEST(Mesh, SkinningCarriesVerticesAlongTheChain) {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 0}, 1)};
    m.pose = {J({0, 0}, -1), J({0, 10}, 0), J({0, 20}, 1)};
    m.vertices = {V({15, 0}, 2), V({15, 0}, 1), V({15, 0}, 0)};
    m.updatePosedVertices();
    ExpectNear(m.posedVertices[0], {0, 15});
    ExpectNear(m.posedVertices[1], {0, 15});
    ExpectNear(m.posedVertices[2], {15, 0}); // a root's frame never turns

    // A root that moves carries its vertices without turning them; an empty pose copies the joints.
    m.pose = {J({5, 5}, -1), J({15, 5}, 0), J({25, 5}, 1)};
    m.updatePosedVertices();
    ExpectNear(m.posedVertices[2], {20, 5});
    m.pose.clear();
    m.vertices = {V({3, 4}, 1, 0.5f)};
    m.vertices[0].weights[1] = {2, 0.5f};
    m.updatePosedVertices();
    EXPECT_EQ(m.pose, m.joints);
    ExpectNear(m.posedVertices[0], {3, 4});
}

// Posing keeps the rest pose's inverted transforms between calls; any change to the rest joints must
// pose the vertices as a mesh posing afresh does, to the bit.
TEST(Mesh, PosingAfterTheRestJointsChangeMatchesAFreshMesh) {
    struct Case {
        const char* change;
        void (*apply)(Mesh&);
    };
    const Case cases[] = {
        {"nothing", [](Mesh&) {}},
        {"a rest joint moved", [](Mesh& m) { m.joints[1].position.y += 0.25f; }},
        {"a rest joint moved to -0", [](Mesh& m) { m.joints[0].position.x = -0.0f; }},
        {"a parent changed", [](Mesh& m) { m.joints[2].parentI = 0; }},
        {"a joint added",
         [](Mesh& m) {
             m.joints.push_back(J({30, 0}, 2));
             m.pose.push_back(J({0, 30}, 2));
             m.vertices.push_back(V({28, 1}, 3));
         }},
        {"scaled", [](Mesh& m) { m.scale(vec2(2.0f, 0.5f), true); }},
        {"mirrored", [](Mesh& m) { m.mirrorX(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Mesh kept;
        kept.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 0}, 1)};
        kept.pose = {J({0, 0}, -1), J({7, 7}, 0), J({7, 17}, 1)};
        kept.vertices = {V({15, 1}, 2), V({5, -1}, 1), V({1, 1}, 0)};
        kept.vertices[0].weights[1] = {1, 0.5f};
        kept.updatePosedVertices();
        c.apply(kept);
        Mesh fresh = kept;
        fresh.restJointInverses.clear();
        fresh.restJointsInverted.clear();
        kept.updatePosedVertices();
        fresh.updatePosedVertices();
        ASSERT_EQ(kept.posedVertices.size(), fresh.posedVertices.size());
        for (size_t v = 0; v < kept.posedVertices.size(); ++v) {
            EXPECT_EQ(std::bit_cast<uint64_t>(kept.posedVertices[v]),
                      std::bit_cast<uint64_t>(fresh.posedVertices[v]))
                << "vertex " << v;
        }
    }
}

TEST(Mesh, ChildListedBeforeItsParentGetsTheSameTransform) {
    Mesh a;
    a.joints = {J({0, 0}, -1), J({10, 0}, 0), J({10, 10}, 1)};
    a.pose = {J({0, 0}, -1), J({0, 10}, 0), J({-10, 10}, 1)};
    a.vertices = {V({12, 12}, 2)};
    a.updatePosedVertices();
    Mesh b;
    b.joints = {J({10, 10}, 2), J({0, 0}, -1), J({10, 0}, 1)};
    b.pose = {J({-10, 10}, 2), J({0, 0}, -1), J({0, 10}, 1)};
    b.vertices = {V({12, 12}, 0)};
    b.updatePosedVertices();
    ExpectNear(a.posedVertices[0], b.posedVertices[0]);
}

TEST(Mesh, DecalsPinVerticesInListOrder) {
    Mesh m;
    m.joints = {J({0, 0}, -1)};
    m.pose = {J({1, 1}, -1)};
    m.vertices = {V({0, 0}, 0), V({10, 0}, 0), V({0, 10}, 0), V({99, 99}, 0), V({99, 99}, 0)};
    m.triangles = {Triangle{vec4(1), {0, 1, 2}}, Triangle{vec4(1), {3, 1, 2}}};
    m.decals = {Decal{3, 0, vec3(1.0f / 3.0f)}, Decal{4, 1, vec3(1.0f, 0.0f, 0.0f)}};
    m.updatePosedVertices();
    ExpectNear(m.posedVertices[3], vec2(10.0f / 3.0f + 1.0f));
    ExpectNear(m.posedVertices[4], m.posedVertices[3]); // sees the first decal's position
}

// The box found from the joints alone must hold every posed vertex, far from the origin too, for bent
// and stretched bones, weights that do not add up to one and decals; where it cannot be vouched for
// there is none.
TEST(Mesh, PosedBoundsHoldEveryPosedVertex) {
    struct Case {
        const char* name;
        vec2 origin;
        float bend;    // radians added at each joint
        float stretch; // the posed bones' length over the rest length
        float weightSum;
    };
    const Case cases[] = {
        {"rest", {0, 0}, 0.0f, 1.0f, 1.0f},
        {"curled far out", {31000, -2500}, 1.3f, 1.0f, 1.0f},
        {"stretched back", {-800, 400}, -2.6f, 1.7f, 1.0f},
        {"light weights", {12000, -300}, 0.7f, 0.6f, 0.8f},
        {"heavy weights", {12000, -300}, -0.4f, 1.2f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m;
        m.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 0}, 1), J({30, 0}, 2)};
        vec2 at = c.origin;
        float angle = 0.0f;
        m.pose = {J(at, -1)};
        for (int32_t i = 1; i < 4; ++i) {
            angle += c.bend;
            at += 10.0f * c.stretch * vec2(std::cos(angle), std::sin(angle));
            m.pose.push_back(J(at, i - 1));
        }
        for (int32_t i = 0; i < 8; ++i) {
            // Vertices above and below the chain, hung on one joint or shared between two.
            Vertex v = V({4.0f * static_cast<float>(i), i % 2 == 0 ? 6.0f : -9.0f}, i / 2, c.weightSum);
            if (i % 3 == 0) {
                v.weights[0].value = 0.5f * c.weightSum;
                v.weights[1] = {std::min(i / 2 + 1, 3), 0.5f * c.weightSum};
            }
            m.vertices.push_back(v);
        }
        m.vertices.push_back(V({0, 0}, 0, 0.0f)); // a decal's vertex: its weights do not count
        m.triangles = {Triangle{vec4(1), {0, 3, 7}}};
        m.decals = {Decal{8, 0, vec3(0.2f, 0.5f, 0.3f)}};
        vec2 low;
        vec2 high;
        ASSERT_TRUE(PosedMeshBounds(m, low, high));
        m.updatePosedVertices();
        for (const vec2 p : m.posedVertices) {
            EXPECT_LE(low.x, p.x);
            EXPECT_LE(low.y, p.y);
            EXPECT_GE(high.x, p.x);
            EXPECT_GE(high.y, p.y);
        }
        // Generous, not boundless: with whole weights, no wider than the chain and a bone's length each side.
        if (c.weightSum == 1.0f) EXPECT_LT(high.x - low.x, 30.0f * c.stretch + 2.0f * 30.0f + 4.0f);
    }

    vec2 low;
    vec2 high;
    Mesh none;
    EXPECT_FALSE(PosedMeshBounds(none, low, high));
    Mesh negative;
    negative.joints = {J({0, 0}, -1), J({10, 0}, 0)};
    negative.vertices = {V({5, 0}, 0, 1.5f)};
    negative.vertices[0].weights[1] = {1, -0.5f};
    EXPECT_FALSE(PosedMeshBounds(negative, low, high));
    negative.vertices[0].weights[1].value = 0.0f;
    negative.decals = {Decal{0, 0, vec3(1.2f, -0.2f, 0.0f)}};
    negative.triangles = {Triangle{vec4(1), {0, 0, 0}}};
    EXPECT_FALSE(PosedMeshBounds(negative, low, high)); // pinned outside its triangle
}

// The mesh keeps what the box takes from its rest mesh between calls: a mesh changed in place (its
// vertices, rest joints or decals), or a copy of one that kept it, gets the box a mesh that never kept
// it gives.
TEST(Mesh, PosedBoundsFollowARestMeshChangedInPlace) {
    Mesh base;
    base.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 0}, 1)};
    base.pose = {J({400, -30}, -1), J({408, -24}, 0), J({415, -31}, 1)};
    for (int32_t i = 0; i < 6; ++i)
        base.vertices.push_back(V({4.0f * static_cast<float>(i), i % 2 == 0 ? 5.0f : -6.0f}, i / 2));
    base.triangles = {Triangle{vec4(1), {0, 2, 4}}};
    const auto fresh = [](const Mesh& mesh) {
        Mesh plain;
        plain.vertices = mesh.vertices;
        plain.triangles = mesh.triangles;
        plain.joints = mesh.joints;
        plain.pose = mesh.pose;
        plain.decals = mesh.decals;
        std::pair<vec2, vec2> box{vec2(0.0f), vec2(0.0f)};
        EXPECT_TRUE(PosedMeshBounds(plain, box.first, box.second));
        return box;
    };
    struct Change {
        const char* name;
        void (*apply)(Mesh&);
    };
    const Change changes[] = {
        {"vertex moved", [](Mesh& m) { m.vertices[3].position.y = -40.0f; }},
        {"weight moved to another joint", [](Mesh& m) { m.vertices[0].weights[0].jointI = 2; }},
        {"weights short of one", [](Mesh& m) { m.vertices[4].weights[0].value = 0.5f; }},
        {"rest joint moved", [](Mesh& m) { m.joints[2].position = vec2(-30.0f, 0.0f); }},
        {"scaled", [](Mesh& m) { m.scale(vec2(3.0f, 3.0f), false); }},
        {"mirrored", [](Mesh& m) { m.mirrorX(); }},
        {"far vertex pinned by a decal",
         [](Mesh& m) {
             m.vertices[5].position = vec2(0.0f, 90.0f);
             m.decals = {Decal{5, 0, vec3(0.2f, 0.3f, 0.5f)}};
         }},
        {"vertex added",
         [](Mesh& m) {
             m.vertices.push_back(V({0, 70}, 1));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Mesh changed = base;
        change.apply(changed);
        const auto [freshLow, freshHigh] = fresh(changed);
        Mesh m = base;
        vec2 low;
        vec2 high;
        ASSERT_TRUE(PosedMeshBounds(m, low, high)); // kept for the mesh as it was
        Mesh copy = m;
        change.apply(m);
        change.apply(copy);
        ASSERT_TRUE(PosedMeshBounds(base, low, high)); // kept for the unchanged mesh
        for (const Mesh* asked : {&m, &copy}) {
            ASSERT_TRUE(PosedMeshBounds(*asked, low, high));
            EXPECT_EQ(std::bit_cast<uint64_t>(low), std::bit_cast<uint64_t>(freshLow));
            EXPECT_EQ(std::bit_cast<uint64_t>(high), std::bit_cast<uint64_t>(freshHigh));
        }
    }
}

// The box of the posed vertices found without writing them is the bits of posing the mesh and folding
// its vertices in order, mirrored or not, for shared and uneven weights and with decals.
TEST(Mesh, PosedVertexBoundsAreThoseOfThePosedVertices) {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 0}, 1)};
    m.pose = {J({5003.7f, -211.3f}, -1), J({5011.1f, -217.9f}, 0), J({5013.3f, -228.2f}, 1)};
    for (int32_t i = 0; i < 7; ++i) {
        Vertex v = V({3.3f * static_cast<float>(i), i % 2 == 0 ? 4.1f : -7.7f}, i % 3, i == 5 ? 0.7f : 1.0f);
        if (i % 2 == 1) v.weights[1] = {(i + 1) % 3, 0.35f};
        if (i == 3) v.weights[2] = {2, -0.2f};
        m.vertices.push_back(v);
    }
    m.triangles = {Triangle{vec4(1), {0, 3, 6}}};
    const auto folded = [](Mesh mesh, vec2 around, bool mirrored) {
        mesh.updatePosedVertices();
        std::pair<vec2, vec2> box{around, around};
        for (vec2 v : mesh.posedVertices) {
            if (mirrored) v.x = 2.0f * around.x - v.x;
            box = {glm::min(box.first, v), glm::max(box.second, v)};
        }
        return box;
    };
    const auto bits = [](vec2 v) { return std::bit_cast<uint64_t>(v); };
    for (const bool withDecal : {false, true}) {
        if (withDecal) m.decals = {Decal{6, 0, vec3(0.2f, 0.5f, 0.3f)}};
        for (const bool mirrored : {false, true}) {
            for (const vec2 around : {vec2(5010.0f, -220.0f), vec2(4000.0f, 0.0f)}) {
                SCOPED_TRACE(::testing::Message() << "decal " << withDecal << ", mirrored " << mirrored
                                                  << ", around " << around.x);
                const auto [low, high] = folded(m, around, mirrored);
                Mesh mesh = m;
                vec2 foundLow;
                vec2 foundHigh;
                mesh.posedVertexBounds(around, mirrored, foundLow, foundHigh);
                EXPECT_EQ(bits(foundLow), bits(low));
                EXPECT_EQ(bits(foundHigh), bits(high));
            }
        }
    }
}

// A root with one bone to joint 1, and an animation of 60 frames at 30 frames per second.
Mesh OneBone() {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({10, 0}, 0)};
    m.pose = m.joints;
    MeshAnimation a;
    a.framesPerSecond = 30;
    a.durationInFrames = 60;
    a.rotations = {{}, Linear({{0, 0}, {60, 6}})}; // one radian per ten frames
    a.rootJointY = Linear({{0, 0}, {60, 60}});
    m.animations = {a};
    return m;
}

TEST(MeshAnimation, FramePositionsWithAndWithoutLooping) {
    struct Case {
        float time;
        bool loop;
        float frame;
    };
    for (Case c : {Case{2.5f, true, 15.0f}, Case{2.5f, false, 59.0f}, Case{1.0f, false, 30.0f},
                   Case{-0.5f, false, -15.0f}, Case{-0.5f, true, -15.0f}}) {
        Mesh m = OneBone();
        EXPECT_FLOAT_EQ(m.applyAnimation(0, c.time, c.loop, false, false, 0.0f), c.frame) << c.time << c.loop;
    }
    Mesh m = OneBone();
    m.applyAnimation(0, 2.5f, true, false, false, 0.0f);
    ExpectNear(m.pose[0].position, {0, 15});
    ExpectNear(m.pose[1].position, vec2(10.0f * std::cos(1.5f), 10.0f * std::sin(1.5f) + 15.0f));
    // Before the first key the curves hold their first value.
    m.applyAnimation(0, -0.5f, false, false, false, 0.0f);
    ExpectNear(m.pose[1].position, {10, 0});

    Mesh k = OneBone();
    k.animations[0].keyFramesX = {{}, Linear({{0, 100}, {60, 160}})};
    EXPECT_EQ(k.applyAnimationKeyFrames(0, 2.5f), 15);
    ExpectNear(k.pose[0].position, {0, 0}); // no curve, not set
    ExpectNear(k.pose[1].position, {115, 0});
}

TEST(MeshAnimation, AnimationsThatCannotPlayLeaveThePoseAlone) {
    for (int32_t fps : {0, -5}) {
        Mesh m = OneBone();
        m.pose[1].position = vec2(3, 4);
        m.animations[0].framesPerSecond = fps;
        EXPECT_EQ(m.applyAnimation(0, 1.0f, true, false, false, 0.0f), 0.0f);
        EXPECT_EQ(m.applyAnimationKeyFrames(0, 1.0f), 0);
        EXPECT_EQ(m.animationDuration(0), 0.0f);
        ExpectNear(m.pose[1].position, {3, 4});
    }
    Mesh m = OneBone();
    m.animations[0].durationInFrames = 0;
    EXPECT_EQ(m.applyAnimation(0, 1.0f, true, false, false, 0.0f), 0.0f);
    EXPECT_EQ(m.applyAnimation(7, 1.0f, true, false, false, 0.0f), 0.0f);
    EXPECT_EQ(m.applyAnimation(-1, 1.0f, true, false, false, 0.0f), 0.0f);
    EXPECT_EQ(m.animationDuration(7), 0.0f);
    ExpectNear(m.pose[1].position, {10, 0});
    // Missing per-joint curves count as empty: the bone keeps its base shape.
    Mesh shortLists = OneBone();
    shortLists.animations[0].rotations.clear();
    shortLists.applyAnimation(0, 1.0f, true, false, false, 0.0f);
    ExpectNear(shortLists.pose[1].position, {10, 30});
    EXPECT_FLOAT_EQ(OneBone().animationDuration(0), 2.0f);
}

// A leg: hip (root) at (0, 0), knee, ankle, foot below the ankle, one IK handle.
Mesh Leg() {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({-2, 10}, 0), J({0, 20}, 1), J({-5, 20}, 2)};
    m.pose = m.joints;
    IKHandle h{0, 1, 2, std::sqrt(104.0f), std::sqrt(104.0f), false};
    const vec2 tip = m.joints[2].position, mid = m.joints[1].position;
    h.midJointIsLeftOfLine = tip.x * mid.y - tip.y * mid.x > 0.0f;
    m.ikHandles = {h};
    return m;
}

TEST(MeshIK, TwoBoneCases) {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({0, 10}, 0), J({0, 20}, 1)};
    m.pose = m.joints;
    m.ikHandles = {IKHandle{0, 1, 2, 10, 10, true}};
    struct Case {
        vec2 tip;
        bool left;
        vec2 mid;
    };
    const float r = 10.0f * std::sqrt(2.0f);
    const float s = std::sqrt(0.5f) * 10.0f;
    for (Case c : {Case{{r, 0}, true, {s, s}}, Case{{r, 0}, false, {s, -s}}, Case{{25, 0}, true, {12.5f, 0}},
                   Case{{19.995f, 0}, true, {9.9975f, 0}}, Case{{0, 0}, true, {0, 0}}}) {
        m.ikHandles[0].midJointIsLeftOfLine = c.left;
        m.pose[2].position = c.tip;
        m.solveIK(-1);
        ExpectNear(m.pose[1].position, c.mid, 1e-3f);
        ExpectNear(m.pose[2].position, c.tip); // the tip is never moved
    }
    m.pose[1].position = vec2(7, 7);
    m.solveIK(0); // joint 0 is no handle's tip
    ExpectNear(m.pose[1].position, {7, 7});
}

TEST(MeshAnimation, MirroredPlaybackIsTheMirrorImage) {
    Mesh m = Leg();
    MeshAnimation a;
    a.framesPerSecond = 10;
    a.durationInFrames = 10;
    a.rotations = {{}, Linear({{0, 0}, {10, 0.5f}}), {}, Linear({{0, 0}, {10, -0.4f}})};
    a.rootJointX = Linear({{0, 0}, {10, 6}});
    a.rootJointY = Linear({{0, 0}, {10, -3}});
    a.ikHandlesJointX = {Linear({{0, 0}, {10, -4}})};
    a.ikHandlesJointY = {Linear({{0, 0}, {10, -2}})};
    m.animations = {a};
    Mesh mirrored = m;
    mirrored.mirrorX();
    m.applyAnimation(0, 0.55f, false, false, false, 0.3f);
    mirrored.applyAnimation(0, 0.55f, false, true, false, -0.3f);
    for (size_t i = 0; i < m.pose.size(); ++i) {
        ExpectNear(mirrored.pose[i].position, vec2(-m.pose[i].position.x, m.pose[i].position.y), 1e-3f);
    }
    // Skipping the handles leaves the tips where they were and ignores the rotation.
    Mesh skip = Leg();
    skip.animations = {a};
    skip.pose[2].position = vec2(4, 4);
    skip.applyAnimation(0, 0.5f, false, false, true, 1.0f);
    ExpectNear(skip.pose[2].position, {4, 4});
}

// A root with two limbs of two bones each; a sway that moves the root in x and one that leaves it be.
Mesh TwoLimbs() {
    Mesh m;
    m.joints = {J({0, 0}, -1), J({10, 0}, 0), J({20, 5}, 1), J({-10, 0}, 0), J({-20, -5}, 3)};
    m.pose = m.joints;
    MeshAnimation sway;
    sway.framesPerSecond = 30;
    sway.durationInFrames = 40;
    sway.rootJointX = Linear({{0, 0}, {20, 7}, {40, 0}});
    sway.rotations = {{},
                      Linear({{0, 0}, {40, 0.8f}}),
                      Linear({{0, -0.3f}, {40, 0.6f}}),
                      {},
                      Linear({{0, 0.2f}, {40, -0.9f}})};
    sway.distances = {{}, {}, Linear({{0, 0}, {40, 3}})};
    MeshAnimation still = sway;
    still.rootJointX.clear();
    still.durationInFrames = 30;
    m.animations = {sway, still};
    return m;
}

bool SamePositionBits(const std::vector<Joint>& a, const std::vector<Joint>& b,
                      std::initializer_list<int32_t> only = {}) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (only.size() != 0 && std::find(only.begin(), only.end(), static_cast<int32_t>(i)) == only.end())
            continue;
        const vec2 p = a[i].position, q = b[i].position;
        if (std::bit_cast<uint64_t>(p) != std::bit_cast<uint64_t>(q)) return false;
    }
    return true;
}

// Posing a joint's chain gives its joints the bits of the whole pose, played after a run of chains the
// whole pose is the one the run of whole poses made; where a chain cannot say that the whole is posed.
TEST(MeshAnimation, PosingAChainMatchesTheWholePoseBitForBit) {
    Mesh whole = TwoLimbs();
    Mesh chain = TwoLimbs();
    const std::pair<int32_t, float> plays[] = {{0, 0.1f}, {0, 0.77f}, {1, 0.4f},
                                               {1, 2.3f}, {0, 5.05f}, {1, 0.9f}};
    for (auto [animation, time] : plays) {
        const float frame = whole.applyAnimation(animation, time, true, animation == 1, false, 0.0f);
        Mesh::PosedAlong posed = Mesh::PosedAlong::Nothing;
        EXPECT_EQ(chain.applyAnimationAlong(animation, time, true, animation == 1, 2, posed), frame);
        EXPECT_EQ(posed, Mesh::PosedAlong::Chain);
        EXPECT_TRUE(SamePositionBits(chain.pose, whole.pose, {0, 1, 2})) << animation << " at " << time;
    }
    chain.applyAnimation(1, 0.9f, true, true, false, 0.0f);
    EXPECT_TRUE(SamePositionBits(chain.pose, whole.pose));

    Mesh::PosedAlong posed = Mesh::PosedAlong::Chain;
    Mesh before = chain;
    EXPECT_EQ(chain.applyAnimationAlong(7, 1.0f, true, false, 2, posed), 0.0f);
    EXPECT_EQ(posed, Mesh::PosedAlong::Nothing);
    EXPECT_TRUE(SamePositionBits(chain.pose, before.pose))
        << "an animation that cannot play leaves the pose alone";

    // A handle, or a pose whose parents are not the rest joints', is posed whole at once.
    Mesh leg = Leg();
    MeshAnimation bend;
    bend.framesPerSecond = 10;
    bend.durationInFrames = 10;
    bend.rotations = {{}, Linear({{0, 0}, {10, 0.5f}}), {}, Linear({{0, 0}, {10, -0.4f}})};
    bend.ikHandlesJointX = {Linear({{0, 0}, {10, -4}})};
    leg.animations = {bend};
    Mesh wholeLeg = leg;
    Mesh tangled = TwoLimbs();
    tangled.pose[4].parentI = 1;
    Mesh wholeTangled = tangled;
    for (auto [m, w] : {std::pair{&leg, &wholeLeg}, std::pair{&tangled, &wholeTangled}}) {
        w->applyAnimation(0, 0.45f, true, false, false, 0.0f);
        m->applyAnimationAlong(0, 0.45f, true, false, 1, posed);
        EXPECT_EQ(posed, Mesh::PosedAlong::Whole);
        EXPECT_TRUE(SamePositionBits(m->pose, w->pose));
    }
}

TEST(MeshTransforms, ScaleAndMirror) {
    Mesh m;
    m.joints = {J({10, 0}, -1), J({20, 0}, 0), J({20, 10}, 1)};
    m.pose = {J({100, 0}, -1), J({110, 0}, 0), J({110, 10}, 1)};
    m.vertices = {V({12, 0}, 0)};
    m.ikHandles = {IKHandle{0, 1, 2, 10, 10, false}};
    MeshAnimation a;
    a.rotations = {{}, Linear({{0, 1}})};
    a.distances = {{}, Linear({{0, 2}})};
    a.rootJointX = Linear({{0, 3}});
    a.rootJointY = Linear({{0, 4}});
    m.animations = {a};
    Mesh s = m;
    s.scale(vec2(2, 2), true);
    ExpectNear(s.joints[1].position, {30, 0});
    ExpectNear(s.pose[1].position, {120, 0});
    ExpectNear(s.vertices[0].position, {14, 0});
    EXPECT_FLOAT_EQ(s.ikHandles[0].rootToMidLength, 20.0f);
    EXPECT_FLOAT_EQ(s.ikHandles[0].midToTipLength, 20.0f);
    Mesh f = m;
    f.scale(vec2(-1, 1), true);
    EXPECT_FLOAT_EQ(f.animations[0].rotations[1][0].value.y, -1.0f);
    EXPECT_FLOAT_EQ(f.animations[0].distances[1][0].value.y, -2.0f);
    EXPECT_FLOAT_EQ(f.animations[0].rootJointX[0].value.y, -3.0f);
    EXPECT_FLOAT_EQ(f.animations[0].rootJointY[0].value.y, 4.0f);
    Mesh h = m;
    h.scale(vec2(0.5f, 2), true);
    EXPECT_FLOAT_EQ(h.animations[0].rotations[1][0].value.y, 1.0f);
    EXPECT_FLOAT_EQ(h.animations[0].rootJointX[0].value.y, 1.5f);
    EXPECT_FLOAT_EQ(h.animations[0].rootJointY[0].value.y, 8.0f);

    Mesh noJoints;
    noJoints.vertices = {V({3, 4}, 0)};
    noJoints.scale(vec2(2, 2), true);
    ExpectNear(noJoints.vertices[0].position, {6, 8});
    noJoints.mirrorX();
    ExpectNear(noJoints.vertices[0].position, {6, 8});

    Mesh r = m;
    r.joints[1].position = vec2(8, 0);
    r.joints[0].position = vec2(5, 0);
    r.mirrorX();
    ExpectNear(r.joints[1].position, {2, 0});
    ExpectNear(r.pose[1].position, {90, 0});
    EXPECT_TRUE(r.ikHandles[0].midJointIsLeftOfLine); // recomputed from the mirrored rest joints
}

TEST(MeshTransforms, WindingAfterMirroringTwice) {
    Mesh m;
    m.joints = {J({0, 0}, -1)};
    m.vertices = {V({0, 0}, 0), V({10, 0}, 0), V({0, 10}, 0), V({5, 5}, 0)};
    m.triangles = {Triangle{vec4(1), {0, 2, 1}}, Triangle{vec4(1), {1, 2, 3}}}; // negative and flat
    const std::vector<Triangle> before = m.triangles;
    m.mirrorX();
    m.mirrorX();
    EXPECT_EQ(m.triangles, before);
    m.triangles = {Triangle{vec4(1), {0, 1, 2}}};
    m.fixTriangleWinding();
    EXPECT_EQ(m.triangles[0].indices, (std::array<int32_t, 3>{2, 1, 0}));
    m.fixTriangleWindingReversed();
    EXPECT_EQ(m.triangles[0].indices, (std::array<int32_t, 3>{0, 1, 2}));
}

TEST(MeshHitTests, PointInTriangleAndBarycentric) {
    const vec2 a(0, 0), b(10, 0), c(0, 10);
    struct Case {
        vec2 p;
        bool inside;
    };
    for (Case k : {Case{a, true}, Case{{5, 0}, true}, Case{{5, 5}, true}, Case{{2, 2}, true},
                   Case{{5.01f, 5.01f}, false}, Case{{-0.01f, 3}, false}}) {
        EXPECT_EQ(PointInTriangle(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(PointInTriangle(k.p, a, c, b), k.inside) << "other orientation";
    }
    struct Bary {
        vec2 p;
        vec3 w;
    };
    for (Bary k : {Bary{a, {1, 0, 0}}, Bary{b, {0, 1, 0}}, Bary{c, {0, 0, 1}},
                   Bary{{10.0f / 3.0f, 10.0f / 3.0f}, vec3(1.0f / 3.0f)}}) {
        const vec3 w = BarycentricCoordinates(k.p, a, b, c);
        EXPECT_NEAR(w.x, k.w.x, 1e-5f);
        EXPECT_NEAR(w.y, k.w.y, 1e-5f);
        EXPECT_NEAR(w.z, k.w.z, 1e-5f);
    }
    Mesh m;
    m.joints = {J({0, 0}, -1)};
    m.vertices = {V(a, 0), V(b, 0), V(c, 0)};
    m.triangles = {Triangle{vec4(1), {0, 1, 2}}};
    EXPECT_FALSE(m.containsPoint({1, 1})) << "never posed: nothing to hit, nothing read past the end";
    m.updatePosedVertices();
    EXPECT_TRUE(m.containsPoint({1, 1}));
    EXPECT_FALSE(m.containsPoint({9, 9}));
}

TEST(MeshOutline, TriangleAndSquare) {
    Mesh m;
    m.vertices = {V({0, 0}, 0), V({10, 0}, 0), V({0, 10}, 0)};
    m.triangles = {Triangle{vec4(1), {0, 1, 2}}};
    m.generateOutline();
    EXPECT_EQ(m.outline, (std::vector<int32_t>{0, 1, 2}));
    m.vertices.push_back(V({10, 10}, 0));
    m.triangles.push_back(Triangle{vec4(1), {1, 3, 2}});
    m.generateOutline();
    // Around the ring: from 1 the corner with fewer triangles (3) comes before the shared corner 2.
    EXPECT_EQ(m.outline, (std::vector<int32_t>{0, 1, 3, 2}));
}

TEST(MeshDrawing, VertexCountsAndColoursOnAHeadlessDrawList) {
    testing::HeadlessGui gui;
    TreeGameState state;
    state.viewSize = vec2(200, 100);
    state.world.cameraCenter = vec2(0, 0);
    state.world.cameraScale = 2.0f;
    Mesh m;
    m.joints = {J({0, 0}, -1)};
    for (int i = 0; i < 8; ++i) {
        m.vertices.push_back(V({float(i), 0}, 0));
        m.vertices.push_back(V({float(i), 1}, 0));
        m.vertices.push_back(V({float(i) + 1, 0}, 0));
        m.triangles.push_back(Triangle{vec4(0.2f), {3 * i, 3 * i + 1, 3 * i + 2}});
    }
    m.triangles[0].color = vec4(1, 0.5f, 0, 1);
    m.triangles[1].color = vec4(2, -1, 0.25f, 0.5f);
    m.triangles[2].color = vec4(1, 1, 1, 0); // not drawn
    m.updatePosedVertices();
    EXPECT_EQ(PackMeshColor(m.triangles[0].color), 0xFF0080FFu);
    EXPECT_EQ(PackMeshColor(m.triangles[1].color), 0x804000FFu);

    auto drawn = [&](auto&& draw) {
        ImDrawList* list = gui.DrawList();
        list->_ResetForNewFrame();
        list->Flags = ImDrawListFlags_None; // no anti-aliased fringes: three vertices per triangle
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        const int before = list->VtxBuffer.Size;
        draw(list);
        return (list->VtxBuffer.Size - before) / 3;
    };
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.draw(state.viewTransform(), l); }), 7);
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.drawTinted(state.viewTransform(), l, 0x00FFFFFF); }), 0);
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.drawTinted(state.viewTransform(), l, 0x10FFFFFF); }), 8);
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.drawFirstTriangles(state.viewTransform(), l, 1); }), 2);
    EXPECT_EQ(
        drawn([&](ImDrawList* l) { m.drawFirstTrianglesTinted(state.viewTransform(), l, 0xFF000000, -1); }),
        1);
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.drawTriangleRange(l, 0, 5, 9999999); }), 4);
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.drawTriangleRange(l, -1, 5, 9999999); }), 3);
    EXPECT_EQ(drawn([&](ImDrawList* l) { m.drawTriangleRangeTinted(l, 0xFFFFFFFF, 7, 3, 4); }), 2);

    // The first triangle's colour and its first corner, mapped from world to screen.
    ImDrawList* list = gui.DrawList();
    list->_ResetForNewFrame();
    list->Flags = ImDrawListFlags_None; // no anti-aliased fringes: three vertices per triangle
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    m.draw(state.viewTransform(), list);
    EXPECT_EQ(list->VtxBuffer[0].col, 0xFF0080FFu);
    EXPECT_EQ(list->VtxBuffer[3].col, 0x804000FFu);
    EXPECT_FLOAT_EQ(list->VtxBuffer[0].pos.x, 100.0f);
    EXPECT_FLOAT_EQ(list->VtxBuffer[0].pos.y, 50.0f);

    // Rest-transformed, centred on (100, 100); mirrored swaps the second and third corners.
    Mesh one;
    one.vertices = {V({0, 0}, 0), V({10, 0}, 0), V({0, 10}, 0)};
    one.triangles = {Triangle{vec4(1), {0, 1, 2}}};
    list->_ResetForNewFrame();
    list->Flags = ImDrawListFlags_None; // no anti-aliased fringes: three vertices per triangle
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    one.drawRestTransformedColored(vec2(100, 100), vec2(1, 1), vec2(0.5f, 0.5f), 0.0f, list);
    one.drawRestTransformed(vec2(100, 100), vec2(-1, 1), vec2(0.5f, 0.5f), 0.0f, list, 0xFF00FF00);
    ASSERT_EQ(list->VtxBuffer.Size, 6);
    EXPECT_FLOAT_EQ(list->VtxBuffer[0].pos.x, 95.0f);
    EXPECT_FLOAT_EQ(list->VtxBuffer[1].pos.x, 105.0f);
    EXPECT_FLOAT_EQ(list->VtxBuffer[2].pos.y, 105.0f);
    EXPECT_FLOAT_EQ(list->VtxBuffer[3].pos.x, 105.0f); // mirrored first corner
    EXPECT_FLOAT_EQ(list->VtxBuffer[4].pos.y, 105.0f); // the third corner comes second
    EXPECT_EQ(list->VtxBuffer[4].col, 0xFF00FF00u);
    // Without joints there are no posed corners: the posed operations draw nothing.
    EXPECT_EQ(drawn([&](ImDrawList* l) { one.draw(state.viewTransform(), l); }), 0);
}

TEST(Mesh, MovedFromIsEmptyAndCopiesCompareEqual) {
    Mesh m = Leg();
    m.vertices = {V({1, 1}, 1)};
    m.updatePosedVertices();
    Mesh copy = m;
    EXPECT_EQ(copy, m);
    copy.animations.push_back({});
    copy.decals.push_back({});
    EXPECT_EQ(copy, m);
    Mesh moved = std::move(copy);
    EXPECT_TRUE(copy.vertices.empty() && copy.joints.empty() && copy.posedVertices.empty() &&
                copy.skinTransforms.empty() && copy.animations.empty());
    EXPECT_EQ(moved, m);
    std::vector<Joint> start = {J({1, 2}, -1, "a"), J({3, 4}, 0, "b")};
    m.animationStartPose = {J({}, -1, "x"), J({}, -1, "y"), J({}, -1, "z")};
    m.setAnimationStartPose(start);
    ASSERT_EQ(m.animationStartPose.size(), 2u);
    EXPECT_EQ(m.animationStartPose[1].name, "y");
    EXPECT_EQ(m.animationStartPose[1].position, vec2(3, 4));
    EXPECT_EQ(m.animationStartPose[1].parentI, 0);
}

// Legs left due read as the solved mesh everywhere a reader looks: a joint read by itself, the solved pose,
// a comparison and the record, while the mesh itself keeps its legs due. A knee whose index lies beyond
// the kept bits is solved all the same.
TEST(MeshIK, DueLegsReadAsTheSolvedMesh) {
    auto farKnees = [] {
        Mesh m = Leg();
        const vec2 knee = m.joints[1].position;
        m.joints.resize(70, J({0, 0}, 0));
        m.joints[66] = J(knee, 0);
        m.joints[2].parentI = 66;
        m.pose = m.joints;
        m.ikHandles[0].midJointI = 66;
        return m;
    };
    const Mesh meshes[] = {Leg(), farKnees()};
    auto bits = [](vec2 v) { return std::bit_cast<uint64_t>(v); };
    for (const Mesh& leg : meshes) {
        const int32_t knee = leg.ikHandles[0].midJointI;
        const int32_t ankle = leg.ikHandles[0].tipJointI;
        Mesh due = leg;
        due.pose[ankle].position += vec2(3.0f, -4.0f);
        Mesh solved = due;
        solved.solveIK(-1);
        due.leaveLegsDue(due.kneeBits());
        EXPECT_EQ(due.kneeBits(), knee < 64 ? uint64_t{1} << knee : ~uint64_t{0});
        for (int32_t j = 0; j < static_cast<int32_t>(due.pose.size()); ++j)
            ASSERT_EQ(bits(due.posedPosition(j)), bits(solved.pose[j].position)) << "joint " << j;
        EXPECT_EQ(due.solvedPose(), solved.pose);
        EXPECT_EQ(due, solved);
        EXPECT_EQ(MeshToJSONText(due), MeshToJSONText(solved));
        EXPECT_TRUE(due.legsDue);
        EXPECT_NE(bits(due.pose[knee].position), bits(solved.pose[knee].position));
        // A knee that differs in the solve is a difference.
        solved.pose[knee].position.x += 1.0f;
        EXPECT_NE(due, solved);
    }
}

// A body with a neck, a head and a nose on a turned chain, and one leg whose hip hangs from the body, so
// a turn of the body moves the hip a due knee is solved from. Every joint carries a vertex.
Mesh TurnedBody(std::size_t jointCount) {
    Mesh m;
    m.joints = {J({0, 0}, -1),  J({10, -5}, 0),  J({12, 10}, 1),  J({10, 25}, 2),
                J({14, 40}, 3), J({30, -12}, 1), J({42, -20}, 5), J({50, -16}, 6)};
    for (std::size_t i = m.joints.size(); i < jointCount; ++i)
        m.joints.push_back(J({-3.0f * static_cast<float>(i), 1.0f}, 0)); // beyond the bits past 64
    m.pose = m.joints;
    const float hipToKnee = glm::length(m.joints[3].position - m.joints[2].position);
    const float kneeToAnkle = glm::length(m.joints[4].position - m.joints[3].position);
    m.ikHandles = {IKHandle{2, 3, 4, hipToKnee, kneeToAnkle, true}};
    for (std::size_t i = 0; i < m.joints.size(); ++i)
        m.vertices.push_back(V(m.joints[i].position + vec2(1.0f, 2.0f), static_cast<int32_t>(i)));
    return m;
}

Mesh::DueTurn Plain(uint64_t moved, int32_t pivot, float angle) {
    Mesh::DueTurn t;
    t.moved = moved;
    t.pivot = pivot;
    t.argument = angle;
    return t;
}

Mesh::DueTurn Swing(uint64_t moved, int32_t pivot, float argument, float factor, float amplitude) {
    Mesh::DueTurn t = Plain(moved, pivot, argument);
    t.factor = factor;
    t.amplitude = amplitude;
    t.sine = true;
    return t;
}

// A body's tilt: the joints' rest shape stood at the root's posed place, then turned.
Mesh::DueTurn Tilt(uint64_t moved, int32_t pivot, int32_t root, float angle) {
    Mesh::DueTurn t = Plain(moved, pivot, angle);
    t.fromRestOf = root;
    return t;
}

// Turns left due read as the turns made at once, and making them is turning each in order about where its
// pivot then stands: read joint by joint, as a box, as a solved pose, in a comparison, a record, a copy's
// skin and a move, with legs left due after the turns (whose hip a turn moved) or not, with nested pivots,
// a joint turned twice, a full list, a turn of its own pivot, a pose longer than the bits, and a body's
// tilt from its rest shape, which takes none of the places its joints were left at.
TEST(MeshIK, DueTurnsReadAsTheTurnsMade) {
    constexpr uint64_t kBody = 0b11100110, kNeck = 0b11100000, kHead = 0b11000000, kNose = 0b10000000;
    const std::vector<Mesh::DueTurn> nested = {Plain(kBody, 0, 0.1f), Swing(kNeck, 1, 1.3f, 0.8f, 0.04f),
                                               Swing(kHead, 5, 1.8f, 0.8f, -0.03f), Plain(kNose, 6, -0.5f),
                                               Swing(kHead, 5, -2.0f, 0.5f, 0.2f)};
    std::vector<Mesh::DueTurn> many;
    for (int k = 0; k < 11; ++k)
        many.push_back(
            Swing(k % 2 ? kHead : kNeck, k % 2 ? 5 : 1, 0.3f * static_cast<float>(k), 0.7f, 0.05f));
    // A turn moving the joint it turns about (and the root), then one about a joint the bits do not hold.
    const std::vector<Mesh::DueTurn> ownPivot = {Plain(0b10000011, 1, 0.2f),
                                                 Swing(kNose, 66, 0.7f, 0.9f, 0.1f), Plain(kHead, 5, 0.3f)};
    // The body's tilt about the root, then the bob above it, a tilt about a hip of its own, and a tilt
    // standing at a joint past the bits.
    const std::vector<Mesh::DueTurn> tilted = {Tilt(kBody, 0, 0, 0.15f), Swing(kNeck, 1, 1.3f, 0.8f, 0.04f),
                                               Swing(kHead, 5, 1.8f, 0.8f, -0.03f), Plain(kNose, 6, -0.5f)};
    const std::vector<Mesh::DueTurn> tiltedTwice = {Tilt(kBody, 0, 0, -0.2f), Tilt(kNeck, 1, 0, 0.4f),
                                                    Swing(kHead, 5, 1.8f, 0.8f, -0.03f)};
    const std::vector<Mesh::DueTurn> tiltedPast = {Tilt(kNeck, 66, 66, 0.3f), Plain(kNose, 6, -0.5f)};
    struct Case {
        const char* name;
        std::size_t joints;
        std::vector<Mesh::DueTurn> turns;
        bool legsDue;
        // The root carried away from where the pose was left, as a walk's carry leaves a body it tilts
        // from its rest shape: the pose's places of the tilted joints are stale.
        bool carried = false;
    };
    const Case cases[] = {{"nested", 8, nested, false},
                          {"nested, then legs", 8, nested, true},
                          {"a full list and more", 8, many, true},
                          {"a pose past the bits", 70, nested, true},
                          {"its own pivot turned, a pivot past the bits", 70, ownPivot, true},
                          {"a tilt, then the bob", 8, tilted, false, true},
                          {"a tilt, the bob, then legs", 8, tilted, true, true},
                          {"a tilt within a tilt", 8, tiltedTwice, true, true},
                          {"a tilt standing past the bits", 70, tiltedPast, true, true}};
    auto bits = [](vec2 v) { return std::bit_cast<uint64_t>(v); };
    auto placeBits = [&](const std::vector<Joint>& pose) {
        std::vector<uint64_t> out;
        for (const Joint& j : pose)
            out.push_back(bits(j.position));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh lazy = TurnedBody(c.joints);
        lazy.pose[4].position += vec2(3.0f, -2.0f); // the ankle moved: the knee is off until solved
        if (c.carried) {
            // The roots' rest places off the whole numbers, so that a tilt's sums round as they go.
            lazy.joints[0].position += vec2(0.37f, -0.61f);
            lazy.pose[0].position += vec2(40.37f, -7.13f);
            if (c.joints > 66) {
                lazy.joints[66].position += vec2(0.53f, 0.29f);
                lazy.pose[66].position += vec2(-11.29f, 5.61f);
            }
        }
        // A tilt alone due: each joint it moves, worked out by itself from the tilt's cosine and sine (as the
        // walker's carry reads a hip), is where a read finds it.
        if (const Mesh::DueTurn& tilt = c.turns.front(); tilt.fromRestOf >= 0) {
            Mesh alone = lazy;
            alone.leaveTurnDue(tilt);
            for (int32_t j = 0; j < 64; ++j)
                if ((tilt.moved >> j) & 1u)
                    ASSERT_EQ(bits(DueTiltPlace(alone, j, tilt.pivot, tilt.fromRestOf,
                                                std::cos(tilt.argument), std::sin(tilt.argument))),
                              bits(alone.posedPosition(j)))
                        << "joint " << j;
        }
        // The turns made one by one, each joint by itself, as the walkers turned them before any waited.
        Mesh eager = lazy;
        for (const Mesh::DueTurn& t : c.turns) {
            const PivotRotation r(eager.pose[static_cast<std::size_t>(t.pivot)].position, t.angle());
            const auto root = static_cast<std::size_t>(std::max(t.fromRestOf, 0));
            const vec2 restRoot = eager.joints[root].position;
            const vec2 posedRoot = eager.pose[root].position;
            for (int32_t i = 0; i < 64; ++i) {
                if (((t.moved >> i) & 1u) == 0) continue;
                const vec2 from = t.fromRestOf < 0 ? eager.pose[i].position
                                                   : eager.joints[i].position - restRoot + posedRoot;
                eager.pose[i].position = r.apply(from);
            }
        }
        if (c.legsDue) eager.solveIK(-1);
        for (const Mesh::DueTurn& t : c.turns)
            lazy.leaveTurnDue(t);
        if (c.legsDue) lazy.leaveLegsDue(lazy.kneeBits());
        Mesh made = lazy;
        made.solveDueLegs();
        EXPECT_FALSE(made.poseDue());
        ASSERT_EQ(placeBits(made.pose), placeBits(eager.pose));

        ASSERT_TRUE(lazy.poseDue());
        for (int32_t j = 0; j < static_cast<int32_t>(lazy.pose.size()); ++j)
            ASSERT_EQ(bits(lazy.posedPosition(j)), bits(made.pose[j].position)) << "joint " << j;
        vec2 low(0.0f), high(0.0f), madeLow(0.0f), madeHigh(0.0f);
        ASSERT_TRUE(lazy.posedJointBounds(low, high));
        ASSERT_TRUE(made.posedJointBounds(madeLow, madeHigh));
        EXPECT_EQ(bits(low), bits(madeLow));
        EXPECT_EQ(bits(high), bits(madeHigh));
        EXPECT_EQ(placeBits(lazy.solvedPose()), placeBits(made.pose));
        EXPECT_EQ(lazy, made);
        EXPECT_EQ(MeshToJSONText(lazy), MeshToJSONText(made));
        EXPECT_TRUE(lazy.poseDue()) << "a reader made what was due";

        Mesh skinned = lazy;
        skinned.updatePosedVertices();
        made.updatePosedVertices();
        EXPECT_EQ(skinned.posedVertices, made.posedVertices);
        Mesh from = lazy;
        Mesh moved = std::move(from);
        EXPECT_FALSE(from.poseDue());
        EXPECT_EQ(moved, made);
        // A nose that differs from the made one is a difference.
        made.pose[7].position.x += 1.0f;
        EXPECT_NE(lazy, made);
    }
    // Dropped turns are never made.
    Mesh dropped = TurnedBody(8);
    dropped.leaveTurnDue(nested[0]);
    dropped.dropDueTurns();
    EXPECT_FALSE(dropped.poseDue());
    EXPECT_EQ(placeBits(dropped.pose), placeBits(TurnedBody(8).pose));
}

} // namespace
} // namespace Process
