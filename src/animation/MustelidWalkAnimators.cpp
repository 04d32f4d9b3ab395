#include "animation/MustelidWalkAnimators.h"

#include "animation/Mesh.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

const char* const kMustelidActionNames[] = {"Idle", "MoveForwards", "DiggingDen"};

// Both keep their feet this far below a pond's surface at most, and paddle this far ahead.
constexpr float kMustelidSwimDepth = 34.0f;
constexpr float kMustelidPaddleReach = 20.0f;
// A root moved this far (squared) in one stand is a jump: the feet go under it afresh.
constexpr float kMustelidJumpSquared = 1600.0f;
constexpr float kMustelidStepsPerSecond = 59.999996f;
// The toes of a climbing marten stand this far from the ankle, square to the body.
constexpr float kMartenToeReach = 5.0f;

float MustelidClamp(float v, float lo, float hi) {
    return std::max(std::min(v, hi), lo); // the upper bound first
}

// The marten's quick, bounding gait.
void TuneMartenGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * MustelidClamp((e - 0.5f) * 90.0f + 110.0f, 110.0f, 200.0f);
    a.stepHeight = size * 30.0f;
    a.stepDuration = MustelidClamp(0.25f - (e - 0.6f) * 0.0625f, 0.2f, 0.25f);
    a._bobFactor = MustelidClamp(e * 0.38461539f, 0.0f, 0.5f);
}

// Neck and head bob with the stride; the tail swings with the distance walked, a wave running from its
// base towards its tip, which itself is never turned.
void SwayMustelid(WalkAnimator& a, Mesh& mesh) {
    const float phase = a.stridePhase(mesh);
    const float f = a.facingDirection(mesh);
    const float p = 0.12f * a._pathOffset;
    const float bob = a._bobFactor;
    const WalkAnimator::SwayTurn turns[] = {{a._neckJointI, phase, bob, 0.03f},
                                            {a._headJointI, phase + 0.5f, bob, 0.05f},
                                            {a._tailBaseJointI, p, bob, 0.05f},
                                            {a._tailMid1JointI, p - f, bob, 0.05f},
                                            {a._tailMid2JointI, p - 1.5f * f, bob, 0.15f}};
    a.leaveSwayDue(mesh, turns);
}

} // namespace

// Longer strides with speed.
void TuneLongStrideGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * MustelidClamp((e - 0.5f) * 140.0f + 130.0f, 130.0f, 270.0f);
    a.stepHeight = size * 20.0f;
    a.stepDuration = MustelidClamp(0.33f - (e - 0.6f) * 0.12500003f, 0.23f, 0.33f);
    a._bobFactor = MustelidClamp(e * 0.61538464f, 0.0f, 0.8f);
}

namespace {

// The dig: the mesh's first animation once from the pose it had, then on walking. A mesh without it
// ends the dig at once.
void DigDen(WalkAnimator& a, Mesh& mesh, const Path&, float dt) {
    if (a._action != static_cast<int32_t>(MustelidAction::DiggingDen)) return;
    if (a._actionT == 0.0f) {
        a._legMovements.clear();
        mesh.setAnimationStartPose(mesh.pose);
    }
    if (!mesh.animations.empty()) mesh.applyAnimation(0, a._actionT, false, a.speed > 0.0f, false, 0.0f);
    a._actionT += dt;
    if (a._actionT >= AnimationSeconds(mesh, 0)) {
        a._action = static_cast<int32_t>(MustelidAction::MoveForwards);
        a._actionT = 0.0f;
    }
}

} // namespace

WalkTraits TailSwayingWalkerTraits(const char* name) {
    WalkTraits t;
    t.name = name;
    t.stepLength = 250.0f;
    t.stepDuration = 0.2f;
    t.stepHeight = 35.0f;
    t.speed = -150.0f;
    t.firstAction = static_cast<int32_t>(MustelidAction::MoveForwards);
    t.earAndNose = false;
    t.swimDepth = kMustelidSwimDepth;
    t.paddleReach = kMustelidPaddleReach;
    t.resetWhenFeetFarOff = false;
    t.ownAction = DigDen;
    t.actionNames = kMustelidActionNames;
    t.actionCount = static_cast<int32_t>(std::size(kMustelidActionNames));
    t.tailJoints = {true, true, true, true};
    t.keepsJumpLanded = true; // carried with the record, read by none of them
    t.deerHeadBob = false;
    t.sway = SwayMustelid;
    return t;
}

namespace {

// Every stand of the shared machine (the set-up's, a wrap's) is the marten's own, with its legs unturned
// and its toes to the right.
void StandMarten(WalkAnimator& a, Mesh& mesh, const Path& path, float pathOffset, bool reset, float dt) {
    // These traits serve only the marten's animator.
    static_cast<MartenWalkAnimator&>(a).stepTo(mesh, path, pathOffset, reset, dt, vec2(1.0f, 0.0f), false);
}

// After a step of the shared gait (its landing spots the closest points over the whole path), what the
// marten keeps of the path: its direction at the arc length and the normal of the direction the body
// tilts to (level while swimming); the scrabbling time runs on; a landing puts the feet under the root.
void AfterMartenWalk(WalkAnimator& a, Mesh& mesh, const Path& path, float pathOffset, float dt) {
    path.updateSegmentsIfNeeded();
    const vec2 d = path.directionAtDistance(pathOffset);
    const bool swimming = a.waterSurfaceY != FLT_MAX && path.pointAtDistance(pathOffset, vec2(0.0f)).y >
                                                            a.waterSurfaceY + kMustelidSwimDepth;
    a.pathForward = d;
    const vec2 tilt = swimming ? vec2(1.0f, 0.0f) : d;
    a.pathUp = vec2(tilt.y, -tilt.x);
    a._footAnimationT += dt;
    if (a.timeToForcePoseReset) a.putFeetUnderRoot(mesh);
}

vec2 PosedJointOr(const Mesh& mesh, int32_t joint, int32_t fallback) {
    for (const int32_t j : {joint, fallback}) {
        if (j >= 0 && static_cast<std::size_t>(j) < mesh.pose.size()) return mesh.posedPosition(j);
    }
    return vec2(0.0f);
}

// A rest offset turned by the unit direction c.
vec2 TurnedBy(vec2 offset, vec2 c) {
    return vec2(offset.x * c.x - offset.y * c.y, offset.x * c.y + offset.y * c.x);
}

} // namespace

const WalkTraits& BadgerWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = TailSwayingWalkerTraits("Badger");
        t.forwardsEdge = 0.7f;
        t.backwardsEdge = 0.14f;
        t.restShapeLegsOnReset = false; // a reset carries the legs in the shape they have
        t.tuneGait = TuneLongStrideGait;
        t.digs = true;
        return t;
    }();
    return traits;
}

const WalkTraits& MartenWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = TailSwayingWalkerTraits("Marten");
        t.forwardsEdge = 0.65f;
        t.backwardsEdge = 0.5f;
        t.tuneGait = TuneMartenGait;
        t.tiltLooksAhead = false;
        t.tiltWeight = 0.9f;
        t.speedFilterOnReset = true;
        t.landsOnWholePath = true;
        t.ownStepTo = StandMarten;
        t.afterWalk = AfterMartenWalk;
        t.climbs = true;
        return t;
    }();
    return traits;
}

// ----- Badger

vec2 BadgerWalkAnimator::headPosition(const Mesh& mesh) const {
    return PosedJointOr(mesh, _headJointI, _rootJointI);
}

// ----- Marten

vec2 MartenWalkAnimator::headPosition(const Mesh& mesh) const {
    return PosedJointOr(mesh, _headJointI, _rootJointI);
}

vec2 MartenWalkAnimator::bodyDirection(const Mesh& mesh) const {
    const vec2 d = PosedJointOr(mesh, _neckJointI, -1) - PosedJointOr(mesh, _bodyCenterJointI, -1);
    const float length = glm::length(d);
    if (!(length > 1e-6f))
        return vec2(error.empty() && _rootJointI >= 0 ? facingDirection(mesh) : 1.0f, 0.0f);
    return d / length;
}

void MartenWalkAnimator::stepTo(Mesh& mesh, const Path& path, float pathOffset, bool reset, float dt,
                                vec2 direction, bool side) {
    mesh.solveDueLegs();
    if (!reset) {
        sharedStepTo(mesh, path, pathOffset, false, dt);
        AfterMartenWalk(*this, mesh, path, pathOffset, dt);
        return;
    }
    // A forced stand: the body is carried to the spot at once, its legs in their rest shape turned to
    // the path, its feet on the path.
    path.updateSegmentsIfNeeded();
    const vec2 oldRoot = mesh.pose[_rootJointI].position;
    const vec2 restRoot = mesh.joints[_rootJointI].position;
    auto restOffset = [&](int32_t j) { return mesh.joints[j].position - restRoot; };

    vec2 target = path.pointAtDistance(pathOffset, vec2(0.0f));
    const vec2 d = path.directionAtDistance(pathOffset);
    bool swimming = false;
    if (waterSurfaceY != FLT_MAX && target.y > waterSurfaceY + kMustelidSwimDepth) {
        target.y = waterSurfaceY + kMustelidSwimDepth;
        swimming = true;
    }
    const vec2 carry = target - oldRoot;
    for (int32_t i = 0; i < static_cast<int32_t>(mesh.pose.size()); ++i) {
        if (_kneeDescendantJointIndices.count(i))
            mesh.pose[i].position = target + TurnedBy(restOffset(i), direction);
        else
            mesh.pose[i].position += carry;
    }
    mesh.pose[_rootJointI].position = target;

    const float k = std::pow(0.8f, dt * kMustelidStepsPerSecond);
    _lowPassedSpeed = k * _lowPassedSpeed + (1.0f - k) * glm::length(carry) / dt;

    pathForward = d;
    const vec2 tiltDirection = swimming ? vec2(1.0f, 0.0f) : d;
    pathUp = vec2(tiltDirection.y, -tiltDirection.x);
    const float kTilt = std::pow(0.9f, dt * kMustelidStepsPerSecond);
    _lowPassedBodyRotation =
        kTilt * _lowPassedBodyRotation + (1.0f - kTilt) * std::atan2(tiltDirection.y, tiltDirection.x);
    rotateJointSubtreeRelativeToRoot(mesh, _bodyCenterJointI, _lowPassedBodyRotation);

    for (const int32_t a : _ankleJointIndices) {
        const float h = restOffset(a).y;
        vec2 foot = mesh.pose[a].position - vec2(0.0f, h); // where it is, on a path without segments
        vec2 normal(Path::kNoNormal);
        float along = 0.0f;
        path.findClosestPoint(mesh.pose[a].position - vec2(0.0f, h), foot, normal, along, true);
        placeJoint(mesh, a, foot + vec2(-h * direction.y, h * direction.x));
    }

    const float size =
        glm::length(mesh.joints[_rootJointI].position - mesh.joints[_headJointI].position) * 0.0027080788f;
    const float e = std::abs(_lowPassedSpeed) * (0.0033333334f / size);
    TuneMartenGait(*this, size, e);

    const vec2 b = bodyDirection(mesh);
    _footAnimationT += dt;
    if (isInTree) {
        // The feet run round small ellipses at the bark, the left pair half a round before the right.
        const vec2 n(b.y, -b.x);
        for (std::size_t i = 0; i < _ankleJointIndices.size(); ++i) {
            const auto phi = static_cast<float>(static_cast<double>(23.0f * _footAnimationT) +
                                                static_cast<double>(i % 2) * M_PI);
            mesh.pose[_ankleJointIndices[i]].position +=
                1.75f * (1.0f + std::sin(phi)) * n - 2.25f * (1.0f + std::cos(phi)) * b;
        }
    }
    mesh.solveIK(-1);
    const float s = side ? -1.0f : 1.0f;
    for (const int32_t a : _ankleJointIndices) {
        const auto below = _ankleDescendantJoints.find(a);
        if (below == _ankleDescendantJoints.end()) continue;
        for (const int32_t j : below->second)
            mesh.pose[j].position = mesh.pose[a].position + s * kMartenToeReach * vec2(-b.y, b.x);
    }
    _pathOffset = pathOffset;
    if (glm::dot(carry, carry) > kMustelidJumpSquared || timeToForcePoseReset) putFeetUnderRoot(mesh);
}

} // namespace Process
