#include "animation/SalamanderWalkAnimator.h"

#include "animation/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

const char* const kSalamanderActionNames[] = {"Idle", "MoveForwards", "EnterCurl", "Curled", "ExitCurl"};

// The newt's swimming depth: its root stays this far below the surface at most.
constexpr float kNewtSwimDepth = 10.0f;

float ClampNewt(float v, float lo, float hi) {
    return std::max(std::min(v, hi), lo); // the upper bound first
}

// Short, quick steps that lengthen with speed, and a gentle sway.
void TuneNewtGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * ClampNewt(((e - 0.5f) + 1.0f) * 100.0f, 100.0f, 200.0f);
    a.stepHeight = size * 20.0f;
    a.stepDuration = ClampNewt(0.2f - (e - 0.6f) * 0.0625f, 0.15f, 0.2f);
    a._bobFactor = ClampNewt(e * 0.30769232f, 0.0f, 0.4f);
}

// The sway follows the distance walked: a wave runs from the tail's base towards its tip.
void SwayNewt(WalkAnimator& a, Mesh& mesh) {
    const float p = a._pathOffset;
    const float f = a.facingDirection(mesh);
    const WalkAnimator::SwayTurn turns[] = {{a._neckJointI, 0.3f * p, a._bobFactor, 0.03f},
                                            {a._headJointI, 0.3f * p + 0.5f, a._bobFactor, 0.05f},
                                            {a._tailBaseJointI, 0.22f * p, a._bobFactor, 0.05f},
                                            {a._tailMid1JointI, 0.22f * p - f, a._bobFactor, 0.05f},
                                            {a._tailMid2JointI, 0.22f * p - 1.5f * f, a._bobFactor, 0.15f}};
    a.leaveSwayDue(mesh, turns);
}

// The curl: the mesh's first animation from the pose the newt had, forwards into a ball and backwards
// out of it. A mesh without that animation has a curl of no length, which ends at once.
void CurlStep(WalkAnimator& a, Mesh& mesh, const Path&, float dt) {
    const float duration = mesh.animationDuration(0);
    const bool mirrored = a.speed > 0.0f;
    switch (static_cast<SalamanderAction>(a._action)) {
    case SalamanderAction::EnterCurl:
        if (a._actionT == 0.0f) mesh.setAnimationStartPose(mesh.pose);
        mesh.applyAnimation(0, a._actionT, false, mirrored, true, 0.0f);
        if (a._actionT >= duration) {
            a._action = static_cast<int32_t>(SalamanderAction::Curled);
            a._actionT = 0.0f;
        }
        a._actionT += dt;
        break;
    case SalamanderAction::Curled:
        a._actionT += dt;
        break;
    case SalamanderAction::ExitCurl:
        mesh.applyAnimation(0, duration - a._actionT, false, mirrored, true, 0.0f);
        if (a._actionT >= duration) {
            a._action = static_cast<int32_t>(SalamanderAction::MoveForwards);
            a._actionT = 0.0f;
        }
        a._actionT += dt;
        break;
    default:
        break;
    }
}

bool JointFits(const Mesh& mesh, int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < mesh.joints.size() &&
           mesh.pose.size() == mesh.joints.size();
}

} // namespace

const WalkTraits& SalamanderWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Salamander";
        t.stepLength = 250.0f;
        t.stepDuration = 0.2f;
        t.stepHeight = 5.0f;
        t.forwardsEdge = 0.5f;
        t.backwardsEdge = 0.5f;
        t.speed = -150.0f;
        t.firstAction = static_cast<int32_t>(SalamanderAction::MoveForwards);
        t.earAndNose = false;
        t.swimDepth = kNewtSwimDepth;
        t.paddleReach = 3.0f;
        t.swimSpeedUp = 0.5f; // with its tail: half as fast again where it swims
        t.swimSpeedUpNeedsFastSwim = true;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.reachFloor = 1.0f;
        t.tuneGait = TuneNewtGait;
        t.ownAction = CurlStep;
        t.actionNames = kSalamanderActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kSalamanderActionNames));
        t.tailJoints = {true, true, true, true};
        t.tailAfterBody = true;
        t.keepsJumpLanded = true;
        t.deerHeadBob = false;
        t.sway = SwayNewt;
        t.digs = true;
        t.tiltWeight = 0.94f;
        t.keepsFastSwim = true;
        return t;
    }();
    return traits;
}

vec2 SalamanderWalkAnimator::headPosition(const Mesh& mesh) const {
    if (JointFits(mesh, _headJointI)) return mesh.posedPosition(_headJointI);
    const int32_t root = mesh.rootJointIndex();
    return JointFits(mesh, root) ? mesh.posedPosition(root) : vec2(0.0f);
}

} // namespace Process
