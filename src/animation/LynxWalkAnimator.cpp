#include "animation/LynxWalkAnimator.h"

#include "animation/FoxWalkAnimator.h"
#include "animation/Mesh.h"
#include "parameters/Path.h"

#include <cmath>

namespace Process {

namespace {

const char* const kLynxActionNames[] = {"Idle",
                                        "MoveForwards",
                                        "MoveToCrouch",
                                        "Crouching",
                                        "Jumping",
                                        "MoveFromCrouch",
                                        "MoveToNoseTarget",
                                        "MoveHeadToNoseTarget",
                                        "Eating",
                                        "MoveHeadFromNoseTarget",
                                        "Chewing"};

constexpr float kLynxSeatTime = 1.0f / 60.0f;

void TuneLynxGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * GaitClamp((e - 0.5f) * 100.0f + 200.0f, 200.0f, 300.0f);
    a.stepHeight = size * 20.0f;
    a.stepDuration = GaitClamp(0.37f - (e - 0.6f) * 0.13750003f, 0.26f, 0.37f);
    a._bobFactor = GaitClamp(e * 0.61538464f, 0.0f, 0.8f);
}

// Only the tail's first middle joint swings; the rest of the short tail follows it.
void SwayLynxTail(WalkAnimator& a, Mesh& mesh) {
    const float f = a.facingDirection(mesh);
    const WalkAnimator::SwayTurn turn{a._tailMid1JointI, 0.096f * a._pathOffset - f, a._bobFactor, 0.07f};
    a.leaveSwayDue(mesh, std::span<const WalkAnimator::SwayTurn>(&turn, 1));
}

// Plays one of the ambush's animations at `time`, its legs left where they stand.
void PoseLynx(WalkAnimator& a, Mesh& mesh, int32_t animation, float time, bool loop) {
    mesh.applyAnimation(animation, time, loop, a.speed > 0.0f, true, a._lowPassedBodyRotation);
}

void LynxLeap(WalkAnimator& a, Mesh& mesh, const Path& ground, float dt) {
    if (a._actionT == 0.0f && mesh.animationStartPose.size() == mesh.pose.size()) {
        // The leap starts from where the feet stand now.
        for (const IKHandle& handle : mesh.ikHandles)
            mesh.animationStartPose[handle.tipJointI].position = mesh.pose[handle.tipJointI].position;
    }
    mesh.applyAnimation(LynxWalkAnimator::kLeapAnimation, a._actionT, false, a.speed > 0.0f, false,
                        a._lowPassedBodyRotation);
    a._actionT += dt;
    if (a._actionT < AnimationSeconds(mesh, LynxWalkAnimator::kLeapAnimation)) return;
    // Landed: the body is carried to the ground under it (the feet stay where the leap put them), and
    // it stays down, crouched, to chew.
    vec2 point(0.0f);
    float offset = a._pathOffset;
    ground.closestPointAndDistanceNearX(mesh.pose[a._rootJointI].position, point, offset);
    a.stepTo(mesh, ground, offset, false, kLynxSeatTime);
    a._legMovements.clear();
    mesh.animationStartPose = mesh.pose;
    PoseLynx(a, mesh, LynxWalkAnimator::kCrouchAnimation, AnimationSeconds(mesh, LynxWalkAnimator::kCrouchAnimation),
             false);
    a._action = static_cast<int32_t>(LynxAction::Chewing);
    a._actionT = 0.0f;
}

void LynxAct(WalkAnimator& a, Mesh& mesh, const Path& ground, float dt) {
    switch (static_cast<LynxAction>(a._action)) {
    case LynxAction::MoveToCrouch:
        if (a._actionT == 0.0f) mesh.animationStartPose = mesh.pose;
        PoseLynx(a, mesh, LynxWalkAnimator::kCrouchAnimation, a._actionT, false);
        a._actionT += dt;
        if (a._actionT >= AnimationSeconds(mesh, LynxWalkAnimator::kCrouchAnimation)) {
            a._action = static_cast<int32_t>(LynxAction::Jumping);
            a._actionT = 0.0f;
        }
        break;
    case LynxAction::Jumping:
        LynxLeap(a, mesh, ground, dt);
        break;
    case LynxAction::Chewing:
        if (a._actionT == 0.0f) {
            // The standing pose the crouch began from is kept to rise from after the meal.
            a._crouchAnimationStartPose = mesh.animationStartPose;
            mesh.animationStartPose = mesh.pose;
        }
        PoseLynx(a, mesh, LynxWalkAnimator::kChewAnimation, a._actionT, true);
        a._actionT += dt;
        if (a._actionT > 2.0f * AnimationSeconds(mesh, LynxWalkAnimator::kChewAnimation)) {
            a._action = static_cast<int32_t>(LynxAction::MoveFromCrouch);
            a._actionT = 0.0f;
        }
        break;
    case LynxAction::MoveFromCrouch: {
        const float crouch = AnimationSeconds(mesh, LynxWalkAnimator::kCrouchAnimation);
        // It rises from the standing pose it crouched from; one that never crouched here (a head raised
        // from a nose target, a saved record) rises from where it stands, not from the mesh's own frame.
        if (a._actionT == 0.0f)
            mesh.animationStartPose =
                a._crouchAnimationStartPose.empty() ? mesh.pose : a._crouchAnimationStartPose;
        PoseLynx(a, mesh, LynxWalkAnimator::kCrouchAnimation, crouch - a._actionT, false);
        a._actionT += dt;
        if (a._actionT >= crouch) a.startMoving();
        break;
    }
    default:
        break; // Crouching waits for a click
    }
}

} // namespace

const WalkTraits& LynxWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Lynx";
        t.stepLength = 350.0f;
        t.stepDuration = 0.35f;
        t.stepHeight = 35.0f;
        t.forwardsEdge = 0.6f;
        t.backwardsEdge = 0.3f;
        t.speed = -220.0f;
        t.firstAction = static_cast<int32_t>(LynxAction::MoveForwards);
        t.swimDepth = 110.0f;
        t.paddleReach = 20.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.tuneGait = TuneLynxGait;
        // With the head back up the lynx rises out of its crouch.
        GivePouncersNose(t, static_cast<int32_t>(LynxAction::MoveToNoseTarget),
                         static_cast<int32_t>(LynxAction::MoveFromCrouch), true);
        t.ownAction = LynxAct;
        t.actionNames = kLynxActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kLynxActionNames));
        t.tailJoints = {true, true, false, true};
        t.sway = SwayLynxTail;
        t.waterSurfaceFirstInRecord = true;
        t.keepsCrouchPose = true;
        return t;
    }();
    return traits;
}

} // namespace Process
