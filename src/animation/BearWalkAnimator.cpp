/*
 * Makes a walking bear back up to a target, rear, rub its back and come down again.
 * moveBackToTarget records the target as distances along the ground and turns the bear, then
 * BearAct, hooked into the shared walker through BearWalkTraits, advances one phase per step:
 * approach, raise, rub, lower, idle. The phases share the action timer and a running pivot sum,
 * which startRaisingBack zeroes and lowering unwinds. bindBearJoints has to run first, after the
 * ankles are known, because the pose edits rely on its hindquarters index and its set of hind-leg
 * joints that must stay planted.
 */
#include "animation/BearWalkAnimator.h"

#include "animation/DeerWalkAnimator.h"
#include "animation/Mesh.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// The traits take their action count from this array's size, so a name added or removed here
// changes that count too.
const char* const kBearActionNames[] = {
    "Idle", "MoveForwards", "MoveToBackTarget", "RaiseBackToTarget", "RubbingBack", "LowerBackFromTarget"};

// moveBackToTarget gets no frame time, so the step it takes after turning the bear round uses this
// one.
constexpr float kBearFirstStepTime = 1.0f / 60.0f;
// Rearing up: the body pivots at up to 5 × 0.25 rad/s, slowing to 0.25 rad/s as the pivot nears 0.5 rad,
// where the rub begins; the front feet are drawn back under the raised chest meanwhile.
constexpr float kBearRaiseRate = 0.25f;
constexpr float kBearRubbingPivot = 0.5f;
// Undoing a pivot of 0.5 rad at this rate takes about 0.9 s.
constexpr float kBearLowerRate = 0.55f;
constexpr float kBearFrontLeftDraw = 90.0f;
constexpr float kBearFrontRightDraw = 70.0f;
constexpr float kBearRubSeconds = 3.0f;
constexpr double kBearFourPi = 12.566370614359172;

// The third component of 1 lets the matrix's translation act on the point, which a rotation about
// a pivot other than the origin needs.
vec2 BearTransform(const mat3& m, vec2 p) {
    const vec3 r = m * vec3(p, 1.0f);
    return vec2(r.x, r.y);
}

// A heavier head bob than the deer's, with the neck held level against the slope first.
constexpr HeadBob kBearHeadBob{0.06f, 0.045f, 0.09f, 0.09f, true};

void BobBearHead(WalkAnimator& a, Mesh& mesh) {
    a.bobHead(mesh, kBearHeadBob);
}

// Rearing up or coming down: the body pivots by dA about the planted hind feet while the front legs turn
// back by as much and the front feet are drawn along by `draw` (-1 back under the chest, +1 out again);
// f is the facing the bear had when the step began.
void PivotBearBody(BearWalkAnimator& a, Mesh& mesh, float f, float dA, float draw, float dt) {
    // Each turn reads its pivot from the parent joint's position at that moment, so the body turns
    // come before the counter-turns of the legs.
    const int32_t frontLeft = a._ankleJointIndices[0];
    const int32_t frontRight = a._ankleJointIndices[1];
    a.turnSubtreeKeepingHindFeet(mesh, a._bodyBackJointI, dA);
    a.turnSubtreeKeepingHindFeet(mesh, a._bodyCenterJointI, dA);
    a.turnSubtreeKeepingHindFeet(mesh, frontLeft, -dA);
    a.turnSubtreeKeepingHindFeet(mesh, frontRight, -dA);
    a.moveSubtreeKeepingHindFeet(mesh, frontLeft, vec2(draw * kBearFrontLeftDraw * f * dt, 0.0f));
    a.moveSubtreeKeepingHindFeet(mesh, frontRight, vec2(draw * kBearFrontRightDraw * f * dt, 0.0f));
}

void BearAct(WalkAnimator& walker, Mesh& mesh, const Path& ground, float dt) {
    // Only the bear's animator runs on the bear's traits.
    auto& a = static_cast<BearWalkAnimator&>(walker);
    // Checked before the switch because the approach indexes the pose with this joint directly.
    if (a._bodyBackJointI < 0 || static_cast<size_t>(a._bodyBackJointI) >= mesh.pose.size()) {
        a.startMoving(); // a mesh without hindquarters cannot rub: it walks on
        return;
    }
    const float f = a.facingDirection(mesh);
    const int32_t frontLeft = a._ankleJointIndices[0];
    const int32_t frontRight = a._ankleJointIndices[1];
    switch (a.action()) {
    case BearAction::MoveToBackTarget: {
        a._actionT += dt;
        const float n = GroundDistanceBelow(ground, mesh.pose[a._bodyBackJointI].position);
        // Both offsets are fixed when the approach begins, so the direction holds for the whole
        // approach even as the bear passes the target.
        const float way = a.startBackPathOffset() > a.targetBackPathOffset() ? -1.0f : 1.0f;
        // The speed can be negative, as the traits' -180 is, so only its size counts here: 180 for
        // 1/60 s gives 3 units along the path.
        a.stepTo(mesh, ground, a._pathOffset + std::abs(a.speed) * dt * way, false, dt);
        // Arrival is a change of side, not an exact match. With start 500 and target 300 the way
        // is -1; once n is 300 or less the test yields 1 and the raise begins. n was measured
        // before this step's move.
        if ((n > a.targetBackPathOffset() ? -1.0f : 1.0f) != way) a.startRaisingBack();
        break;
    }
    case BearAction::RaiseBackToTarget: {
        a._actionT += dt;
        a._legMovements.clear(); // steps in the air are abandoned: the feet stay where they are
        // The factor is 5 at a pivot of 0, 3 at 0.25 and 1 from 0.5 on, so reaching the rubbing
        // pivot takes about 0.8 s. The lower bound keeps the pivot moving to the end.
        const float rate = std::clamp(5.0f - 8.0f * std::abs(a.headToBackTargetRotation()), 1.0f, 5.0f);
        const float dA = rate * dt * (-kBearRaiseRate * f);
        // The sum grows against the facing: towards -0.5 for a bear facing 1, towards +0.5 for one
        // facing -1.
        a.headToBackTargetRotation() += dA;
        PivotBearBody(a, mesh, f, dA, -1.0f, dt);
        if (std::abs(a.headToBackTargetRotation()) > kBearRubbingPivot) {
            a._action = static_cast<int32_t>(BearAction::RubbingBack);
            a._actionT = 0.0f;
        }
        break;
    }
    case BearAction::RubbingBack: {
        a._actionT += dt;
        // Per-step nudges, not scaled by dt: two rubs a second up and down the trunk.
        const double t = static_cast<double>(a._actionT);
        // Over the three seconds this runs through six cycles and the sway below through three.
        const double up = std::cos(kBearFourPi * t);
        const double sway = std::sin(0.5 * kBearFourPi * t);
        a.rotateJointSubtree(mesh, a._neckJointI, static_cast<float>(up * f * 0.008));
        a.moveSubtreeKeepingHindFeet(mesh, a._bodyBackJointI, vec2(0.0f, static_cast<float>(3.0 * up)));
        a.moveSubtreeKeepingHindFeet(mesh, frontLeft,
                                     vec2(static_cast<float>(0.3 * up), static_cast<float>(1.4 * sway)));
        a.moveSubtreeKeepingHindFeet(mesh, frontRight,
                                     vec2(static_cast<float>(0.7 * sway), static_cast<float>(up)));
        if (a._actionT > kBearRubSeconds) {
            a._action = static_cast<int32_t>(BearAction::LowerBackFromTarget);
            a._actionT = 0.0f;
        }
        break;
    }
    case BearAction::LowerBackFromTarget: {
        a._actionT += dt;
        const float dA = kBearLowerRate * f * dt;
        a.headToBackTargetRotation() += dA;
        PivotBearBody(a, mesh, f, dA, 1.0f, dt);
        // Lowering adds in the direction of the facing, so the product climbs from about -0.5 and
        // turns positive just past level. The small overshoot stays in the sum until the next
        // raise clears it.
        if (f * a.headToBackTargetRotation() > 0.0f) a._action = static_cast<int32_t>(BearAction::Idle);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Built once, on the first call, and shared by reference afterwards; the deer's traits are fetched
// during that build.
const WalkTraits& BearWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Bear";
        t.stepLength = 220.0f;
        t.stepDuration = 0.3f;
        t.stepHeight = 20.0f;
        t.forwardsEdge = 0.8f;
        t.backwardsEdge = 0.2f;
        t.speed = -180.0f;
        t.firstAction = static_cast<int32_t>(BearAction::MoveForwards);
        t.swimDepth = 150.0f;
        t.paddleReach = 60.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.tuneGait = DeerWalkTraits().tuneGait; // the deer's gait table
        t.ownAction = BearAct;
        t.actionNames = kBearActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kBearActionNames));
        t.deerHeadBob = false;
        t.sway = BobBearHead;
        t.walksAndSwaysIn = static_cast<int32_t>(BearAction::MoveToBackTarget);
        t.rubsBack = true;
        return t;
    }();
    return traits;
}

// Finds the hindquarters and collects the joints the pose edits must leave alone: both hind
// ankles, their parents and whatever hangs below them. A root joint is passed over, since the
// edits ignore joints without a parent, and the last match wins among duplicate names. Unless
// there are exactly four ankles the set stays empty and nothing is held in place. Returns false
// when no hindquarters were found, in which case BearAct just walks on.
bool BearWalkAnimator::bindBearJoints(const Mesh& mesh) {
    _bodyBackJointI = -1;
    _backKneeDescendantJointIndices.clear();
    const int32_t count = static_cast<int32_t>(mesh.joints.size());
    for (int32_t i = 0; i < count; ++i) {
        if (mesh.joints[i].parentI != -1 && mesh.joints[i].name == "Body Back") _bodyBackJointI = i;
    }
    if (_ankleJointIndices.size() == 4) {
        for (const size_t slot : {size_t{2}, size_t{3}}) {
            const int32_t ankle = _ankleJointIndices[slot];
            if (ankle < 0 || ankle >= count) continue;
            _backKneeDescendantJointIndices.insert(ankle);
            if (mesh.joints[ankle].parentI != -1)
                _backKneeDescendantJointIndices.insert(mesh.joints[ankle].parentI);
            for (int32_t i = 0; i < count; ++i) {
                if (isJointDescendant(mesh, i, ankle)) _backKneeDescendantJointIndices.insert(i);
            }
        }
    }
    return _bodyBackJointI != -1;
}

// A point level with the hindquarters and 200 scaled units behind them: at x 1000, facing right
// with scale 0.5, it gives x 900. Yields the origin when the joint is not bound.
vec2 BearWalkAnimator::backTargetPosition(const Mesh& mesh, float scale) const {
    if (_bodyBackJointI < 0 || static_cast<size_t>(_bodyBackJointI) >= mesh.pose.size()) return vec2(0.0f);
    const vec2 back = mesh.posedPosition(_bodyBackJointI);
    const float behind = facingDirection(mesh) >= 0.0f ? -200.0f * scale : 200.0f * scale;
    return vec2(back.x + behind, back.y);
}

void BearWalkAnimator::startRaisingBack() {
    _action = static_cast<int32_t>(BearAction::RaiseBackToTarget);
    _actionT = 0.0f;
    headToBackTargetRotation() = 0.0f;
}

// Does nothing on an animator with an error or an unbound hindquarters joint. Due legs are solved
// first because the pose is read directly below.
void BearWalkAnimator::moveBackToTarget(Mesh& mesh, const Path& ground, vec2 point) {
    if (!error.empty() || _bodyBackJointI < 0 || static_cast<size_t>(_bodyBackJointI) >= mesh.pose.size())
        return;
    mesh.solveDueLegs();
    _actionT = 0.0f;
    const vec2 back = mesh.pose[_bodyBackJointI].position;
    // The goal lies 80 units beyond the point as seen from the hindquarters: from x 700, a point
    // at 1000 becomes 1080.
    backTarget() = point.x >= back.x ? vec2(point.x + 80.0f, point.y) : vec2(point.x - 80.0f, point.y);
    targetBackPathOffset() = GroundDistanceBelow(ground, backTarget());
    _action = static_cast<int32_t>(BearAction::MoveToBackTarget);
    startBackPathOffset() = GroundDistanceBelow(ground, back);
    const float way = startBackPathOffset() > targetBackPathOffset() ? -1.0f : 1.0f;
    if (facingDirection(mesh) == way) return;
    // Steps under way belong to the old facing, so they are dropped before the mesh is mirrored,
    // and the feet are then placed anew at the same path offset.
    _legMovements.clear();
    mesh.mirrorX();
    stepTo(mesh, ground, _pathOffset, true, kBearFirstStepTime);
}

// Rotates the joint's subtree about its parent's position while the collected hind-leg joints keep
// theirs. An index out of range or a joint without a parent changes nothing, so an unbound ankle
// of -1 is harmless.
void BearWalkAnimator::turnSubtreeKeepingHindFeet(Mesh& mesh, int32_t joint, float angle) const {
    if (joint < 0 || static_cast<size_t>(joint) >= mesh.joints.size()) return;
    mesh.solveDueLegs();
    const int32_t parent = mesh.joints[joint].parentI;
    if (parent == -1) return;
    const mat3 m = RotationAboutPoint(mat3(1.0f), mesh.pose[parent].position, angle);
    for (int32_t i = 0; i < static_cast<int32_t>(mesh.pose.size()); ++i) {
        if (isJointDescendant(mesh, i, joint) && !_backKneeDescendantJointIndices.count(i))
            mesh.pose[i].position = BearTransform(m, mesh.pose[i].position);
    }
}

// Shifts a subtree under the same exceptions as the turn above; a root joint is refused here too,
// although no pivot is needed.
void BearWalkAnimator::moveSubtreeKeepingHindFeet(Mesh& mesh, int32_t joint, vec2 offset) const {
    if (joint < 0 || static_cast<size_t>(joint) >= mesh.joints.size()) return;
    mesh.solveDueLegs();
    if (mesh.joints[joint].parentI == -1) return;
    for (int32_t i = 0; i < static_cast<int32_t>(mesh.pose.size()); ++i) {
        if (isJointDescendant(mesh, i, joint) && !_backKneeDescendantJointIndices.count(i))
            mesh.pose[i].position += offset;
    }
}

} // namespace Process
