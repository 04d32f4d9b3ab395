#include "animation/Mesh.h"

#include "animation/FrameWrap.h"
#include "animation/JointPlacement.h"
#include "animation/PivotRotation.h"
#include "base/Assert.h"
#include "parameters/Path.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace Process {

namespace {

float Cross(vec2 u, vec2 v) {
    return u.x * v.y - u.y * v.x;
}

mat3 Translation(vec2 v) {
    mat3 m(1.0f);
    m[2] = vec3(v, 1.0f);
    return m;
}

mat3 Rotation(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    mat3 m(1.0f);
    m[0] = vec3(c, s, 0.0f);
    m[1] = vec3(-s, c, 0.0f);
    return m;
}

vec2 Apply(const mat3& m, vec2 p) {
    return vec2(m * vec3(p, 1.0f));
}

vec2 Rotate(vec2 v, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

bool SameBits(float x, float y) {
    return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
}

// Per-joint curve lists may be shorter than the joint list; a missing curve counts as empty.
const Curve* CurveAt(const std::vector<Curve>& curves, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= curves.size() || curves[i].empty()) return nullptr;
    return &curves[i];
}

// The base bone of joint h in the start posture: unit direction (or (0, -1) for a bone of no length)
// and length.
struct BaseBoneOf {
    vec2 dir;
    float length;
};

inline BaseBoneOf BaseBone(const std::vector<Joint>& base, int32_t h) {
    const int32_t o = base[h].parentI;
    const vec2 v = (o >= 0 ? base[h].position - base[o].position : vec2(0.0f));
    const float length = glm::length(v);
    const vec2 dir = (length > 0.0f && !std::isnan(length)) ? v / length : vec2(0.0f, -1.0f);
    return {dir, length > 0.0f ? length : 0.0f};
}

// The root joint as the animation places it at frame `t` (mirrored in x when `s` is -1); a coordinate
// without a curve stays where it was.
[[gnu::always_inline]] inline void PlayRoot(const MeshAnimation& a, float t, float s, const Joint& base,
                                            Joint& posed) {
    if (!a.rootJointX.empty())
        posed.position.x = s * EvaluateKeyFrameCurve(a.rootJointX, t) + base.position.x;
    if (!a.rootJointY.empty()) posed.position.y = EvaluateKeyFrameCurve(a.rootJointY, t) + base.position.y;
}

// Joint h's bone at frame `t`: its direction in the start posture, its length with the animation's
// stretch, and the turn the animation adds to its parent's (mirrored when `s` is -1).
struct PlayedBone {
    vec2 dir;
    float length;
    float turn;
};

// Kept inline: it runs for every joint of every pose.
[[gnu::always_inline]] inline PlayedBone PlayBone(const MeshAnimation& a, float t, float s,
                                                  const std::vector<Joint>& base, int32_t h) {
    auto [dir, length] = BaseBone(base, h);
    if (const Curve* c = CurveAt(a.distances, h)) length += EvaluateKeyFrameCurve(*c, t);
    const Curve* rc = CurveAt(a.rotations, h);
    return {dir, length, rc ? s * EvaluateKeyFrameCurve(*rc, t) : 0.0f};
}

// The frame an animation shows at `time` seconds: wrapped round when it loops, else held at its last.
[[gnu::always_inline]] inline float FramePosition(const MeshAnimation& a, float time, bool loop) {
    const float f = static_cast<float>(a.framesPerSecond) * time;
    const float duration = static_cast<float>(a.durationInFrames);
    if (loop) return WrapFrame(f, duration);
    return duration - 1.0f < f ? duration - 1.0f : f;
}

} // namespace

float MeshAnimation::durationSeconds() const {
    if (framesPerSecond <= 0 || durationInFrames <= 0) return 0.0f;
    return static_cast<float>(durationInFrames) / static_cast<float>(framesPerSecond);
}

// ----- Lifetime

Mesh::Mesh(Mesh&& other) noexcept {
    *this = std::move(other);
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    auto take = [](auto& to, auto& from) {
        to = std::move(from);
        from.clear();
    };
    take(vertices, other.vertices);
    take(triangles, other.triangles);
    take(joints, other.joints);
    take(pose, other.pose);
    take(animationStartPose, other.animationStartPose);
    take(ikHandles, other.ikHandles);
    take(animations, other.animations);
    take(decals, other.decals);
    take(posedVertices, other.posedVertices);
    take(outline, other.outline);
    take(jointOrder, other.jointOrder);
    take(animationJointAngles, other.animationJointAngles);
    take(skinTransforms, other.skinTransforms);
    take(restJointTransforms, other.restJointTransforms);
    take(restJointVisited, other.restJointVisited);
    take(restJointAngles, other.restJointAngles);
    take(restJointInverses, other.restJointInverses);
    take(restJointsInverted, other.restJointsInverted);
    restReachKept = std::exchange(other.restReachKept, false);
    keptRestReach = other.keptRestReach;
    take(restReachVertices, other.restReachVertices);
    take(restReachJoints, other.restReachJoints);
    take(restReachDecals, other.restReachDecals);
    take(posedJointTransforms, other.posedJointTransforms);
    take(posedJointVisited, other.posedJointVisited);
    take(posedJointAngles, other.posedJointAngles);
    legsDue = std::exchange(other.legsDue, false);
    dueKnees = std::exchange(other.dueKnees, ~uint64_t{0});
    dueTurns = other.dueTurns;
    dueTurnCount = std::exchange(other.dueTurnCount, 0);
    dueTurnJoints = std::exchange(other.dueTurnJoints, 0);
    return *this;
}

bool Mesh::operator==(const Mesh& other) const {
    if (!(vertices == other.vertices && triangles == other.triangles && joints == other.joints &&
          ikHandles == other.ikHandles))
        return false;
    if (poseDue() || other.poseDue()) return solvedPose() == other.solvedPose();
    return pose == other.pose;
}

// ----- Queries

int32_t Mesh::rootJointIndex() const {
    for (size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].parentI == -1) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Mesh::ikHandleIndexWithTip(int32_t tipJointI) const {
    for (size_t i = 0; i < ikHandles.size(); ++i) {
        if (ikHandles[i].tipJointI == tipJointI) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Mesh::jointIndex(const std::string& name) const {
    for (size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

vec2 Mesh::minVertexPosition() const {
    vec2 m(FLT_MAX, FLT_MAX);
    for (const Vertex& v : vertices)
        m = glm::min(m, v.position);
    return m;
}

vec2 Mesh::maxVertexPosition() const {
    vec2 m(-FLT_MAX, -FLT_MAX);
    for (const Vertex& v : vertices)
        m = glm::max(m, v.position);
    return m;
}

void Mesh::setAnimationStartPose(const std::vector<Joint>& start) {
    animationStartPose.resize(start.size());
    for (size_t i = 0; i < start.size(); ++i) {
        animationStartPose[i].position = start[i].position;
        animationStartPose[i].parentI = start[i].parentI;
    }
}

bool Mesh::updateJointOrder() {
    if (jointOrder.size() == pose.size()) return true;
    jointOrder.clear();
    jointOrder.reserve(pose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        if (pose[i].parentI == -1) {
            jointOrder.push_back(static_cast<int32_t>(i));
            break;
        }
    }
    for (size_t n = 0; n < jointOrder.size(); ++n) {
        const int32_t j = jointOrder[n];
        for (size_t k = 0; k < pose.size(); ++k) {
            if (pose[k].parentI == j) jointOrder.push_back(static_cast<int32_t>(k));
        }
    }
    return jointOrder.size() == pose.size();
}

float Mesh::animationDuration(int32_t animationI) const {
    if (animationI < 0 || static_cast<size_t>(animationI) >= animations.size()) return 0.0f;
    return animations[animationI].durationSeconds();
}

// ----- Rest reach

namespace {

Mesh::RestReach WorkOutRestReach(const Mesh& mesh) {
    const std::vector<Joint>& joints = mesh.joints;
    // A vertex is its weights times points within `reach` of the posed joints; weights that do not add up
    // to one move it off that hull by their shortfall times the points' distance from the origin.
    Mesh::RestReach rest;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        // A decal's vertex is placed by its triangle, whatever its weights.
        if (std::any_of(mesh.decals.begin(), mesh.decals.end(),
                        [v](const Decal& d) { return static_cast<size_t>(d.vertexI) == v; }))
            continue;
        const Vertex& vertex = mesh.vertices[v];
        float sum = 0.0f;
        for (const VertexWeight& w : vertex.weights) {
            if (w.value == 0.0f) continue;
            if (!(w.value > 0.0f)) return Mesh::RestReach{};
            sum += w.value;
            const vec2 d = vertex.position - joints[w.jointI].position;
            rest.reachSquared = std::max(rest.reachSquared, glm::dot(d, d));
        }
        rest.shortfall = std::max(rest.shortfall, std::abs(sum - 1.0f));
    }
    for (const Decal& d : mesh.decals) {
        if (!(d.barycentric.x >= 0.0f && d.barycentric.y >= 0.0f && d.barycentric.z >= 0.0f))
            return Mesh::RestReach{};
        rest.shortfall =
            std::max(rest.shortfall, std::abs(d.barycentric.x + d.barycentric.y + d.barycentric.z - 1.0f));
    }
    rest.vouched = true;
    return rest;
}

// Compared by their bytes, which are all value: no padding between the members.
static_assert(sizeof(Vertex) == sizeof(vec2) + 3 * sizeof(VertexWeight));
static_assert(sizeof(VertexWeight) == sizeof(int32_t) + sizeof(float));
static_assert(sizeof(Decal) == 2 * sizeof(int32_t) + sizeof(vec3));

template <class T> bool SameBytes(const std::vector<T>& kept, const std::vector<T>& now) {
    return kept.size() == now.size() &&
           (now.empty() || std::memcmp(kept.data(), now.data(), sizeof(T) * now.size()) == 0);
}

bool SameJointPlaces(const std::vector<vec2>& kept, const std::vector<Joint>& joints) {
    if (kept.size() != joints.size()) return false;
    for (size_t i = 0; i < kept.size(); ++i)
        if (std::memcmp(&kept[i], &joints[i].position, sizeof(vec2)) != 0) return false;
    return true;
}

} // namespace

const Mesh::RestReach& Mesh::restReach() const {
    if (!restReachKept || !SameBytes(restReachVertices, vertices) ||
        !SameJointPlaces(restReachJoints, joints) || !SameBytes(restReachDecals, decals)) {
        restReachVertices = vertices;
        restReachJoints.resize(joints.size());
        for (size_t i = 0; i < joints.size(); ++i)
            restReachJoints[i] = joints[i].position;
        restReachDecals = decals;
        keptRestReach = WorkOutRestReach(*this);
        restReachKept = true;
    }
    return keptRestReach;
}

// ----- Posing

void Mesh::computeJointTransform(const std::vector<Joint>& list, int32_t i, std::vector<mat3>& transforms,
                                 std::vector<float>& angles, std::vector<bool>& visited) {
    if (visited[i]) return;
    const int32_t p = list[i].parentI;
    if (p == -1) {
        angles[i] = 0.0f;
        transforms[i] = Translation(list[i].position);
    } else {
        computeJointTransform(list, p, transforms, angles, visited);
        const vec2 d = list[i].position - list[p].position;
        const float theta = std::atan2(d.y, d.x);
        const float e = angles[p];
        const float length = glm::length(d);
        const mat3 m = RotationAboutPoint(mat3(1.0f), list[p].position, theta - e) *
                       Translation(vec2(length * std::cos(e), length * std::sin(e)));
        angles[i] = theta;
        transforms[i] = m * transforms[p];
    }
    visited[i] = true;
}

bool Mesh::updateSkinTransforms() {
    solveDueLegs();
    if (joints.empty()) return false;
    if (pose.size() != joints.size()) pose = joints;
    GAME_ASSERT(joints.size() == pose.size());
    const size_t n = joints.size();
    const bool restKept = restJointInverses.size() == n &&
                          std::equal(joints.begin(), joints.end(), restJointsInverted.begin(),
                                     restJointsInverted.end(), [](const Joint& j, const Joint& k) {
                                         return j.parentI == k.parentI &&
                                                SameBits(j.position.x, k.position.x) &&
                                                SameBits(j.position.y, k.position.y);
                                     });
    if (!restKept) {
        PlaceJoints(joints, restJointTransforms, restJointAngles, restJointVisited);
        restJointInverses.resize(n);
        for (size_t i = 0; i < n; ++i)
            restJointInverses[i] = glm::inverse(restJointTransforms[i]);
        restJointsInverted.resize(n);
        for (size_t i = 0; i < n; ++i) {
            restJointsInverted[i].position = joints[i].position;
            restJointsInverted[i].parentI = joints[i].parentI;
        }
    }
    PlaceJoints(pose, posedJointTransforms, posedJointAngles, posedJointVisited);
    skinTransforms.resize(n);
    for (size_t i = 0; i < n; ++i)
        skinTransforms[i] = posedJointTransforms[i] * restJointInverses[i];
    return true;
}

namespace {

// Where `vertex` stands under the joints' skin transforms: the one sum both posing and the posed box use.
[[gnu::always_inline]] inline vec2 SkinnedPosition(const Vertex& vertex, const std::vector<mat3>& skins) {
    vec2 p(0.0f);
    for (const VertexWeight& w : vertex.weights) {
        if (w.value != 0.0f) p += w.value * Apply(skins[w.jointI], vertex.position);
    }
    return p;
}

} // namespace

void Mesh::updatePosedVertices() {
    if (!updateSkinTransforms()) return;
    posedVertices.resize(vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v)
        posedVertices[v] = SkinnedPosition(vertices[v], skinTransforms);
    for (const Decal& d : decals) {
        const Triangle& t = triangles[d.triangleI];
        posedVertices[d.vertexI] = d.barycentric.x * posedVertices[t.indices[0]] +
                                   d.barycentric.y * posedVertices[t.indices[1]] +
                                   d.barycentric.z * posedVertices[t.indices[2]];
    }
}

void Mesh::posedVertexBounds(vec2 around, bool mirrored, vec2& low, vec2& high) {
    vec2 lo(around), hi(around);
    const auto take = [&](vec2 v) {
        if (mirrored) v.x = 2.0f * around.x - v.x;
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    };
    // A decal is placed from other posed vertices, and a mesh without joints keeps the vertices it was
    // last posed to: both go through the posed vertices themselves.
    if (!decals.empty() || joints.empty()) {
        updatePosedVertices();
        for (const vec2 v : posedVertices)
            take(v);
    } else {
        updateSkinTransforms();
        for (const Vertex& vertex : vertices)
            take(SkinnedPosition(vertex, skinTransforms));
    }
    low = lo;
    high = hi;
}

// ----- Animation and IK

float Mesh::applyAnimation(int32_t animationI, float time, bool loop, bool mirrored, bool skipIKHandles,
                           float rotation) {
    solveDueLegs();
    if (animationI < 0 || static_cast<size_t>(animationI) >= animations.size()) return 0.0f;
    const MeshAnimation& a = animations[animationI];
    if (a.framesPerSecond <= 0 || a.durationInFrames <= 0) return 0.0f;
    if (pose.size() != joints.size()) pose = joints;
    updateJointOrder();
    animationJointAngles.assign(pose.size(), 0.0f);

    const float t = FramePosition(a, time, loop);
    const float s = mirrored ? -1.0f : 1.0f;
    const std::vector<Joint>& base =
        (animationStartPose.size() == joints.size()) ? animationStartPose : joints;

    // The handles' tips as bits, gathered once rather than searched for at every joint; a mesh of more
    // joints than bits searches.
    const bool tipsAsBits = pose.size() <= 64;
    uint64_t tipBits = 0;
    if (tipsAsBits) {
        for (const IKHandle& handle : ikHandles) {
            if (static_cast<uint32_t>(handle.tipJointI) < 64u) tipBits |= uint64_t{1} << handle.tipJointI;
        }
    }
    auto isTip = [&](int32_t h) {
        if (tipsAsBits) return ((tipBits >> h) & 1u) != 0;
        return std::any_of(ikHandles.begin(), ikHandles.end(),
                           [h](const IKHandle& handle) { return handle.tipJointI == h; });
    };

    bool rootFound = false;
    for (int32_t h : jointOrder) {
        if (joints[h].parentI == -1) {
            rootFound = true;
            PlayRoot(a, t, s, base[h], pose[h]);
            continue;
        }
        const int32_t o = base[h].parentI;
        if (o < 0) continue;
        const PlayedBone bone = PlayBone(a, t, s, base, h);
        const float angle = bone.turn + animationJointAngles[o];
        animationJointAngles[h] = angle;
        if (isTip(h)) continue;
        pose[h].position = Rotate(bone.dir, angle) * bone.length + pose[o].position;
    }
    if (skipIKHandles) return t;

    for (size_t j = 0; j < ikHandles.size(); ++j) {
        const int32_t tip = ikHandles[j].tipJointI;
        pose[tip].position = base[tip].position;
        if (const Curve* c = CurveAt(a.ikHandlesJointX, static_cast<int32_t>(j)))
            pose[tip].position.x = s * EvaluateKeyFrameCurve(*c, t) + base[tip].position.x;
        if (const Curve* c = CurveAt(a.ikHandlesJointY, static_cast<int32_t>(j)))
            pose[tip].position.y = EvaluateKeyFrameCurve(*c, t) + base[tip].position.y;
        solveIK(tip);
        for (size_t l = 0; l < pose.size(); ++l) {
            if (pose[l].parentI != tip) continue;
            const int32_t o = base[l].parentI;
            if (o < 0) continue;
            auto [dir, length] = BaseBone(base, static_cast<int32_t>(l));
            if (const Curve* c = CurveAt(a.distances, static_cast<int32_t>(l)))
                length += EvaluateKeyFrameCurve(*c, t);
            const Curve* rc = CurveAt(a.rotations, static_cast<int32_t>(l));
            const float w = rc ? s * EvaluateKeyFrameCurve(*rc, t) : 0.0f;
            pose[l].position = Rotate(dir, w) * length + pose[o].position;
        }
    }
    if (rotation == 0.0f || std::isnan(rotation) || !rootFound) return t;
    for (int32_t m : jointOrder) {
        pose[m].position = base[m].position + Rotate(pose[m].position - base[m].position, rotation);
    }
    return t;
}

float Mesh::applyAnimationAlong(int32_t animationI, float time, bool loop, bool mirrored, int32_t jointI,
                                PosedAlong& posed) {
    solveDueLegs();
    posed = PosedAlong::Nothing;
    if (animationI < 0 || static_cast<size_t>(animationI) >= animations.size()) return 0.0f;
    const MeshAnimation& a = animations[animationI];
    if (a.framesPerSecond <= 0 || a.durationInFrames <= 0) return 0.0f;
    if (pose.size() != joints.size()) pose = joints;
    const std::vector<Joint>& base =
        (animationStartPose.size() == joints.size()) ? animationStartPose : joints;

    // The joints from the root down to `jointI`, gathered from the tip up. Only in one tree, without
    // handles, whose parents are the same in the rest joints, the pose and the start posture, does each
    // joint hang from its chain alone, and does a whole pose write every joint but the root afresh.
    bool alone = ikHandles.empty() && updateJointOrder() && jointI >= 0 &&
                 static_cast<size_t>(jointI) < pose.size() && pose.size() <= 64;
    for (size_t i = 0; alone && i < joints.size(); ++i)
        alone = pose[i].parentI == joints[i].parentI && base[i].parentI == joints[i].parentI;
    // The kept order must still put every joint after its parent, the root first.
    uint64_t ordered = 0;
    for (size_t k = 0; alone && k < jointOrder.size(); ++k) {
        const int32_t h = jointOrder[k];
        const int32_t o = joints[static_cast<size_t>(h)].parentI;
        alone = (k == 0 ? o == -1 : o >= 0 && ((ordered >> o) & 1u) != 0) && ((ordered >> h) & 1u) == 0;
        ordered |= uint64_t{1} << h;
    }
    int32_t chain[64];
    int32_t n = 0;
    for (int32_t h = jointI; alone && h != -1; h = joints[h].parentI) {
        alone = n < 64;
        if (alone) chain[n++] = h;
    }
    if (!alone) {
        posed = PosedAlong::Whole;
        return applyAnimation(animationI, time, loop, mirrored, false, 0.0f);
    }
    posed = PosedAlong::Chain;

    const float t = FramePosition(a, time, loop);
    const float s = mirrored ? -1.0f : 1.0f;
    // The same sums as applyAnimation's, joint by joint, so these joints are posed to the same bits.
    float angle = 0.0f;
    for (int32_t k = n - 1; k >= 0; --k) {
        const int32_t h = chain[k];
        if (k == n - 1) {
            PlayRoot(a, t, s, base[h], pose[h]);
            continue;
        }
        const PlayedBone bone = PlayBone(a, t, s, base, h);
        angle = bone.turn + angle;
        pose[h].position = Rotate(bone.dir, angle) * bone.length + pose[base[h].parentI].position;
    }
    return t;
}

const MeshAnimation* Mesh::keyFrameAnimation(int32_t animationI, float time, float& frame) const {
    if (animationI < 0 || static_cast<size_t>(animationI) >= animations.size()) return nullptr;
    const MeshAnimation& a = animations[animationI];
    if (a.framesPerSecond <= 0 || a.durationInFrames <= 0) return nullptr;
    frame = WrapFrame(static_cast<float>(a.framesPerSecond) * time, static_cast<float>(a.durationInFrames));
    return &a;
}

int32_t Mesh::applyAnimationKeyFrames(int32_t animationI, float time) {
    solveDueLegs();
    float t = 0.0f;
    const MeshAnimation* a = keyFrameAnimation(animationI, time, t);
    if (a == nullptr) return 0;
    const size_t nx = std::min(a->keyFramesX.size(), pose.size());
    for (size_t j = 0; j < nx; ++j) {
        if (!a->keyFramesX[j].empty()) pose[j].position.x = EvaluateKeyFrameCurve(a->keyFramesX[j], t);
    }
    const size_t ny = std::min(a->keyFramesY.size(), pose.size());
    for (size_t j = 0; j < ny; ++j) {
        if (!a->keyFramesY[j].empty()) pose[j].position.y = EvaluateKeyFrameCurve(a->keyFramesY[j], t);
    }
    return static_cast<int32_t>(t);
}

int32_t Mesh::keyFramePosition(int32_t animationI, float time, int32_t jointI, vec2& position) const {
    float t = 0.0f;
    const MeshAnimation* a = keyFrameAnimation(animationI, time, t);
    if (a == nullptr) return 0;
    const auto j = static_cast<size_t>(jointI);
    if (jointI >= 0 && j < pose.size()) {
        if (j < a->keyFramesX.size() && !a->keyFramesX[j].empty())
            position.x = EvaluateKeyFrameCurve(a->keyFramesX[j], t);
        if (j < a->keyFramesY.size() && !a->keyFramesY[j].empty())
            position.y = EvaluateKeyFrameCurve(a->keyFramesY[j], t);
    }
    return static_cast<int32_t>(t);
}

namespace {

// Where the mid joint of `handle` stands for the posed root r and tip q: bent to the handle's side when
// the two bones can reach, else on the line between them.
vec2 SolvedMid(const IKHandle& handle, vec2 r, vec2 q) {
    const vec2 dv = q - r;
    const float d = glm::length(dv);
    const float a = handle.rootToMidLength;
    const float b = handle.midToTipLength;
    if (d >= a + b - 0.01f || !(d > std::max(a, b) - std::min(a, b) + 0.01f)) return r + dv * a / (a + b);
    const float alpha = std::acos((a * a + d * d - b * b) / (2.0f * d * a));
    const float sigma = handle.midJointIsLeftOfLine ? 1.0f : -1.0f;
    const float phi = std::atan2(dv.y, dv.x) + sigma * alpha;
    return r + a * vec2(std::cos(phi), std::sin(phi));
}

vec2 SolvedMid(const IKHandle& handle, const std::vector<Joint>& pose) {
    return SolvedMid(handle, pose[handle.rootJointI].position, pose[handle.tipJointI].position);
}

} // namespace

void Mesh::solveIK(int32_t tipJointI) {
    if (dueTurnCount != 0) makeDueTurnsNow();
    for (const IKHandle& handle : ikHandles) {
        if (tipJointI != -1 && tipJointI != handle.tipJointI) continue;
        pose[handle.midJointI].position = SolvedMid(handle, pose);
    }
    if (tipJointI == -1) legsDue = false;
}

uint64_t Mesh::kneeBits() const {
    uint64_t knees = 0;
    for (const IKHandle& handle : ikHandles) {
        if (handle.midJointI < 0 || handle.midJointI >= 64) return ~uint64_t{0};
        knees |= uint64_t{1} << handle.midJointI;
    }
    return knees;
}

void Mesh::makeDueTurnsNow() {
    Joint* const places = pose.data();
    for (uint32_t k = 0; k < dueTurnCount; ++k) {
        const DueTurn& turn = dueTurns[k];
        const PivotRotation r(places[turn.pivot].position, turn.angle());
        if (turn.fromRestOf < 0) {
            PivotTurns::TurnBitsInPlace(places, turn.moved, r);
        } else {
            const auto root = static_cast<std::size_t>(turn.fromRestOf);
            PivotTurns::TurnBitsFromRest(places, joints.data(), turn.moved, joints[root].position,
                                         places[root].position, r);
        }
    }
    dropDueTurns();
}

void Mesh::settledPlaces(vec2* places) const {
    const std::size_t n = pose.size();
    for (std::size_t i = 0; i < n; ++i)
        places[i] = pose[i].position;
    // Each turn's joints one by one, which is what the turn of them two at a time does to each.
    for (uint32_t k = 0; k < dueTurnCount; ++k) {
        const DueTurn& turn = dueTurns[k];
        const PivotRotation r(places[turn.pivot], turn.angle());
        if (turn.fromRestOf >= 0) {
            const auto root = static_cast<std::size_t>(turn.fromRestOf);
            const vec2 restRoot = joints[root].position;
            const vec2 posedRoot = places[root];
            for (uint64_t moved = turn.moved; moved != 0; moved &= moved - 1) {
                const int j = std::countr_zero(moved);
                places[j] = r.apply(joints[static_cast<std::size_t>(j)].position - restRoot + posedRoot);
            }
            continue;
        }
        for (uint64_t moved = turn.moved; moved != 0; moved &= moved - 1) {
            vec2& p = places[std::countr_zero(moved)];
            p = r.apply(p);
        }
    }
    if (!legsDue) return;
    // A knee's hip and ankle are no handle's knee while legs are due: the order of the solves is free.
    for (const IKHandle& handle : ikHandles)
        places[handle.midJointI] = SolvedMid(handle, places[handle.rootJointI], places[handle.tipJointI]);
}

namespace {

// Where joint `jointI` stands once the due turns are made, for a reader asking about one or two joints
// (a hunter's nose, a walker's head, every step): only the turns moving it, or moving the pivot of such a
// turn as the pivot stands at that turn, are worked out, so a reader of the nose pays for the turns above
// the nose alone. A pass from the last turn back gathers the joints whose places matter (a pivot, or the
// root a tilt stands its rest shape at, for the turns before the one reading it) and the turns moving
// them; a pass forward makes those turns, in order, on those joints alone: each place is the pose's (or,
// for a tilt, the rest shape's) turned by every turn moving it, in order, about its pivot where the turns
// before put that, as making the turns does.
vec2 TurnedPlace(const Mesh& mesh, int32_t jointI) {
    const vec2 own = mesh.pose[static_cast<std::size_t>(jointI)].position;
    if (jointI < 0 || jointI >= 64) return own; // no turn moves it
    // A pivot beyond the bits is moved by no turn either: it is read from the pose.
    auto inBits = [](int32_t j) { return j >= 0 && j < 64; };
    uint64_t wanted = uint64_t{1} << jointI;
    uint32_t needed = 0; // the turns to make, as bits
    for (uint32_t k = mesh.dueTurnCount; k-- > 0;) {
        const Mesh::DueTurn& turn = mesh.dueTurns[k];
        if ((turn.moved & wanted) == 0) continue;
        needed |= 1u << k;
        if (inBits(turn.pivot)) wanted |= uint64_t{1} << turn.pivot;
        if (inBits(turn.fromRestOf)) wanted |= uint64_t{1} << turn.fromRestOf;
    }
    if (needed == 0) return own;
    std::array<vec2, 64> places; // only the wanted ones are read
    for (uint64_t w = wanted; w != 0; w &= w - 1) {
        const int j = std::countr_zero(w);
        places[static_cast<std::size_t>(j)] = mesh.pose[static_cast<std::size_t>(j)].position;
    }
    for (; needed != 0; needed &= needed - 1) {
        const Mesh::DueTurn& turn = mesh.dueTurns[static_cast<std::size_t>(std::countr_zero(needed))];
        const vec2 pivot = inBits(turn.pivot) ? places[static_cast<std::size_t>(turn.pivot)]
                                              : mesh.pose[static_cast<std::size_t>(turn.pivot)].position;
        const PivotRotation r(pivot, turn.angle());
        if (turn.fromRestOf >= 0) {
            const auto root = static_cast<std::size_t>(turn.fromRestOf);
            const vec2 restRoot = mesh.joints[root].position;
            const vec2 posedRoot = inBits(turn.fromRestOf) ? places[root] : mesh.pose[root].position;
            for (uint64_t moved = turn.moved & wanted; moved != 0; moved &= moved - 1) {
                const auto j = static_cast<std::size_t>(std::countr_zero(moved));
                places[j] = r.apply(mesh.joints[j].position - restRoot + posedRoot);
            }
            continue;
        }
        for (uint64_t moved = turn.moved & wanted; moved != 0; moved &= moved - 1) {
            vec2& p = places[static_cast<std::size_t>(std::countr_zero(moved))];
            p = r.apply(p);
        }
    }
    return places[static_cast<std::size_t>(jointI)];
}

} // namespace

vec2 Mesh::duePosition(int32_t jointI) const {
    auto place = [&](int32_t j) {
        return dueTurnCount == 0 ? pose[static_cast<std::size_t>(j)].position : TurnedPlace(*this, j);
    };
    vec2 at = place(jointI);
    if (!legsDue) return at;
    // The last handle bending this joint decides it, as in a solve of every handle; its hip and ankle are
    // no handle's knee while legs are due.
    for (const IKHandle& handle : ikHandles)
        if (handle.midJointI == jointI)
            at = SolvedMid(handle, place(handle.rootJointI), place(handle.tipJointI));
    return at;
}

bool Mesh::posedJointBounds(vec2& low, vec2& high) const {
    if (pose.empty()) return false;
    vec2 lo(FLT_MAX);
    vec2 hi(-FLT_MAX);
    auto take = [&](vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    if (dueTurnCount == 0) {
        // Nothing due but legs: the few knees are worked out where they are met.
        for (std::size_t i = 0; i < pose.size(); ++i)
            take(posedPosition(static_cast<int32_t>(i)));
    } else {
        std::array<vec2, 64> near;
        std::vector<vec2> spill;
        vec2* const places =
            pose.size() <= near.size() ? near.data() : (spill.resize(pose.size()), spill.data());
        settledPlaces(places);
        for (std::size_t i = 0; i < pose.size(); ++i)
            take(places[i]);
    }
    low = lo;
    high = hi;
    return true;
}

std::vector<Joint> Mesh::solvedPose() const {
    std::vector<Joint> solved = pose;
    if (!poseDue()) return solved;
    std::vector<vec2> places(pose.size());
    settledPlaces(places.data());
    for (std::size_t i = 0; i < places.size(); ++i)
        solved[i].position = places[i];
    return solved;
}

// ----- Transforms, hit tests, outline

void Mesh::scale(vec2 f, bool withAnimations) {
    solveDueLegs();
    const int32_t root = rootJointIndex();
    if (root == -1) {
        for (Vertex& v : vertices)
            v.position *= f;
        return;
    }
    const vec2 c = joints[root].position;
    const vec2 b = static_cast<size_t>(root) < pose.size() ? pose[root].position : c;
    for (Joint& j : joints)
        j.position = c + (j.position - c) * f;
    for (Vertex& v : vertices)
        v.position = c + (v.position - c) * f;
    for (Joint& j : pose)
        j.position = b + (j.position - b) * f;
    for (IKHandle& h : ikHandles) {
        h.rootToMidLength = glm::length(joints[h.midJointI].position - joints[h.rootJointI].position);
        h.midToTipLength = glm::length(joints[h.tipJointI].position - joints[h.midJointI].position);
    }
    if (!withAnimations) return;
    auto scaleCurve = [](Curve& curve, float k) {
        for (KeyFrame& key : curve) {
            key.value.y *= k;
            key.inDir.y *= k;
            key.outDir.y *= k;
        }
    };
    for (MeshAnimation& a : animations) {
        for (Curve& c : a.keyFramesX)
            scaleCurve(c, f.x);
        for (Curve& c : a.distances)
            scaleCurve(c, f.x);
        for (Curve& c : a.ikHandlesJointX)
            scaleCurve(c, f.x);
        scaleCurve(a.rootJointX, f.x);
        for (Curve& c : a.keyFramesY)
            scaleCurve(c, f.y);
        for (Curve& c : a.ikHandlesJointY)
            scaleCurve(c, f.y);
        scaleCurve(a.rootJointY, f.y);
        if (f.x < 0.0f) {
            for (Curve& c : a.rotations)
                scaleCurve(c, -1.0f);
        }
    }
}

void Mesh::mirrorX() {
    solveDueLegs();
    const int32_t root = rootJointIndex();
    if (root == -1) return;
    const float rx = joints[root].position.x;
    const float px = static_cast<size_t>(root) < pose.size() ? pose[root].position.x : rx;
    for (Joint& j : joints)
        j.position.x = rx - (j.position.x - rx);
    for (Vertex& v : vertices)
        v.position.x = rx - (v.position.x - rx);
    for (Joint& j : pose)
        j.position.x = px - (j.position.x - px);
    for (IKHandle& h : ikHandles) {
        const vec2 r = joints[h.rootJointI].position;
        h.midJointIsLeftOfLine =
            Cross(joints[h.tipJointI].position - r, joints[h.midJointI].position - r) > 0.0f;
    }
    fixTriangleWinding();
}

void Mesh::fixTriangleWinding() {
    for (Triangle& t : triangles) {
        const vec2 p0 = vertices[t.indices[0]].position;
        if (Cross(vertices[t.indices[1]].position - p0, vertices[t.indices[2]].position - p0) > 0.0f)
            std::swap(t.indices[0], t.indices[2]);
    }
}

void Mesh::fixTriangleWindingReversed() {
    for (Triangle& t : triangles) {
        const vec2 p0 = vertices[t.indices[0]].position;
        if (!(Cross(vertices[t.indices[1]].position - p0, vertices[t.indices[2]].position - p0) > 0.0f))
            std::swap(t.indices[0], t.indices[2]);
    }
}

bool Mesh::containsPoint(vec2 q) const {
    // A mesh never posed (or posed before vertices were added) has no posed corners to test; a triangle
    // naming a vertex it does not have is skipped rather than read past the end.
    const auto posed = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < posedVertices.size(); };
    for (const Triangle& t : triangles) {
        if (!posed(t.indices[0]) || !posed(t.indices[1]) || !posed(t.indices[2])) continue;
        if (PointInTriangle(q, posedVertices[t.indices[0]], posedVertices[t.indices[1]],
                            posedVertices[t.indices[2]]))
            return true;
    }
    return false;
}

void Mesh::generateOutline() {
    outline.clear();
    std::vector<std::vector<int32_t>> trianglesOf(vertices.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        for (int32_t v : triangles[t].indices)
            trianglesOf[v].push_back(static_cast<int32_t>(t));
    }
    // Sorted sets keep the walk deterministic.
    struct Group {
        std::vector<int32_t> triangles; // sorted, unique
        std::vector<int32_t> vertices;  // sorted, unique
    };
    auto unite = [](std::vector<int32_t>& into, const std::vector<int32_t>& from) {
        std::vector<int32_t> merged;
        std::set_union(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(merged));
        into = std::move(merged);
    };
    auto sortedUnique = [](std::vector<int32_t> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < vertices.size(); ++i) {
        std::vector<int32_t> neighbours;
        for (int32_t t : trianglesOf[i]) {
            for (int32_t v : triangles[t].indices)
                neighbours.push_back(v);
        }
        neighbours = sortedUnique(std::move(neighbours));
        for (int32_t n : neighbours) {
            if (n == static_cast<int32_t>(i)) continue;
            int shared = 0;
            for (int32_t t : trianglesOf[n]) {
                const auto& idx = triangles[t].indices;
                if (std::find(idx.begin(), idx.end(), static_cast<int32_t>(i)) != idx.end()) ++shared;
            }
            if (shared < 2) {
                groups.push_back({sortedUnique(trianglesOf[i]), {static_cast<int32_t>(i)}});
                break;
            }
        }
    }
    auto sharesTriangle = [](const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
        std::vector<int32_t> common;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
        return !common.empty();
    };
    for (size_t k = 0; k < groups.size(); ++k) {
        bool merged = true;
        while (merged) {
            merged = false;
            for (size_t g = 0; g < groups.size(); ++g) {
                if (g == k || groups[g].triangles.empty()) continue;
                if (!sharesTriangle(groups[k].triangles, groups[g].triangles)) continue;
                unite(groups[k].triangles, groups[g].triangles);
                unite(groups[k].vertices, groups[g].vertices);
                groups[g] = {};
                merged = true;
                break;
            }
        }
    }
    int32_t largest = -1;
    size_t largestSize = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].vertices.size() > largestSize) {
            largest = static_cast<int32_t>(g);
            largestSize = groups[g].vertices.size();
        }
    }
    // A mesh without a boundary (no triangles) has no outline.
    if (largest == -1) return;
    const Group& group = groups[largest];
    outline.push_back(group.vertices.front());
    std::vector<bool> used(vertices.size(), false);
    used[group.vertices.front()] = true;
    while (outline.size() < group.vertices.size()) {
        const std::vector<int32_t> lastTriangles = sortedUnique(trianglesOf[outline.back()]);
        int32_t best = -1;
        size_t bestCount = 999999;
        for (int32_t v : group.vertices) {
            if (used[v]) continue;
            if (!sharesTriangle(sortedUnique(trianglesOf[v]), lastTriangles)) continue;
            if (trianglesOf[v].size() < bestCount) {
                best = v;
                bestCount = trianglesOf[v].size();
            }
        }
        if (best == -1) break;
        outline.push_back(best);
        used[best] = true;
    }
}

// ----- Free functions

mat3 RotationAboutPoint(const mat3& m, vec2 point, float angle) {
    return m * Translation(point) * Rotation(angle) * Translation(-point);
}

bool PointInTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    auto side = [](vec2 p, vec2 u, vec2 w) { return (p.x - w.x) * (u.y - w.y) - (u.x - w.x) * (p.y - w.y); };
    const float d1 = side(p, a, b);
    const float d2 = side(p, b, c);
    const float d3 = side(p, c, a);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

vec3 BarycentricCoordinates(vec2 p, vec2 a, vec2 b, vec2 c) {
    const float d = Cross(b - a, c - a);
    const float wb = Cross(p - a, c - a) / d;
    const float wc = Cross(b - a, p - a) / d;
    return vec3(1.0f - wb - wc, wb, wc);
}

uint32_t PackMeshColor(vec4 color) {
    auto channel = [](float c) -> uint32_t {
        if (!(c > 0.0f)) return 0;
        if (c > 1.0f) c = 1.0f;
        return static_cast<uint32_t>(c * 255.0f + 0.5f);
    };
    return channel(color.r) | channel(color.g) << 8 | channel(color.b) << 16 | channel(color.a) << 24;
}

} // namespace Process
