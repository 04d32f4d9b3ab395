/*
 * Plays the fox's pounce from key frames and brings it back onto the ground, and gathers the
 * traits that tie this to the shared walk animator. FoxAct runs the crouch into the jump, with
 * `_actionT` as the clock of both and a value of exactly zero marking an action's first step. Late
 * in the jump SeatNear puts the body on the path and FeetToGround the ankles, and the pose so made
 * becomes the new start pose for the rest of the animation. When the jump ends, walking is started
 * again.
 */
#include "animation/FoxWalkAnimator.h"

#include "animation/Mesh.h"
#include "animation/TailWavingStriders.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// Indexed by FoxAction's values, so the two lists must keep the same order.
const char* const kFoxActionNames[] = {"Idle",
                                       "MoveForwards",
                                       "MoveToCrouch",
                                       "Crouching",
                                       "Jumping",
                                       "MoveToNoseTarget",
                                       "MoveHeadToNoseTarget",
                                       "Eating",
                                       "MoveHeadFromNoseTarget"};

// One frame at sixty a second: the seat is a single short step, not a stride.
constexpr float kPutDownTime = 1.0f / 60.0f;

void TuneFoxGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * GaitClamp((e - 0.5f) * 140.0f + 130.0f, 130.0f, 270.0f);
    a.stepHeight = size * 20.0f;
    // 0.33 up to e = 0.6, falling to 0.23 at e = 1.4.
    a.stepDuration = GaitClamp(0.33f - (e - 0.6f) * 0.12500003f, 0.23f, 0.33f);
    a._bobFactor = GaitClamp(e * 0.61538464f, 0.0f, 0.8f);
}

void SwayFoxTail(WalkAnimator& a, Mesh& mesh) {
    SwayTailWave(a, mesh, 0.05f, 0.15f);
}

// Stands the fox on the ground point nearest `query`.
void SeatNear(WalkAnimator& a, Mesh& mesh, const Path& ground, vec2 query) {
    vec2 point(0.0f);
    float offset = 0.0f;
    ground.closestPointAndDistanceNearX(query, point, offset);
    // Only the arc length along the path is used; stepTo works out the stand from it, and the
    // nearest point itself is dropped.
    a.stepTo(mesh, ground, offset, true, kPutDownTime);
}

// Puts the first `count` ankles on the ground below where the jump holds them, `shift` further along.
void FeetToGround(WalkAnimator& a, Mesh& mesh, const Path& ground, size_t count, float shift) {
    const int32_t root = a._rootJointI;
    // The smaller of the two counts, so a mesh with fewer ankles than asked for is not read past
    // its end.
    for (size_t k = 0; k < std::min(count, a._ankleJointIndices.size()); ++k) {
        const int32_t ankle = a._ankleJointIndices[k];
        // The ankle's height over the root at rest, taken off before the ground is searched and
        // put back after: with h = 12 and ground at 300 the ankle goes to 312, which keeps the paw
        // on the ground and not the ankle in it.
        const float h = mesh.joints[ankle].position.y - mesh.joints[root].position.y;
        const vec2 posed = mesh.pose[ankle].position;
        vec2 point(0.0f), normal(0.0f);
        float distance = 0.0f;
        ground.findClosestPointNearX(vec2(posed.x + shift, posed.y - h), point, normal, distance, false);
        a.placeJoint(mesh, ankle, vec2(point.x, point.y + h));
    }
}

void FoxAct(WalkAnimator& a, Mesh& mesh, const Path& ground, float dt) {
    // A positive speed plays the key frames mirrored; a speed of zero does not.
    const bool mirrored = a.speed > 0.0f;
    switch (static_cast<FoxAction>(a._action)) {
    case FoxAction::MoveToCrouch:
        // Saved on the first step only, before the key frames change the pose.
        if (a._actionT == 0.0f) mesh.animationStartPose = mesh.pose;
        mesh.applyAnimation(0, a._actionT, false, mirrored, true, 0.0f);
        a._actionT += dt;
        if (a._actionT >= AnimationSeconds(mesh, 0)) {
            a._action = static_cast<int32_t>(FoxAction::Jumping);
            // Back to exactly zero, dropping any time left over, because the jump knows its first
            // step by that value.
            a._actionT = 0.0f;
        }
        break;
    case FoxAction::Jumping: {
        if (a._actionT == 0.0f) {
            // Clears the last jump's landing, without which the put-down below would be skipped on
            // every later pounce.
            a._jumpHasLanded = false;
        } else if (a._actionT > FoxWalkAnimator::kJumpPutDownT && !a._jumpHasLanded) {
            // The jump's key frames carry the root forward from where the jump began, and they go on
            // doing so from the new start pose: the body is seated that far back, so that the flight
            // goes on from where it is, and the feet are put down below where they hang now.
            const vec2 r = mesh.pose[a._rootJointI].position;
            // The jump can be set without a crouch before it, so a start pose of the wrong size
            // counts as none and nothing is taken as carried.
            const bool started = mesh.animationStartPose.size() == mesh.pose.size();
            // With the root at x = 500 and the start pose's at 380, 120 is carried: the body is
            // seated near 380 and the feet look for ground 120 further along.
            const float carried = started ? r.x - mesh.animationStartPose[a._rootJointI].position.x : 0.0f;
            SeatNear(a, mesh, ground, vec2(r.x - carried, r.y));
            FeetToGround(a, mesh, ground, a._ankleJointIndices.size(), carried);
            // Taken after both the body and the feet are down, so that the frames from here on
            // build on the landed pose; the flag set next makes the call below use it in this same
            // step.
            mesh.animationStartPose = mesh.pose;
            a._jumpHasLanded = true;
        }
        mesh.applyAnimation(1, a._actionT, false, mirrored, a._jumpHasLanded, 0.0f);
        // Holds the first two ankles down until the put-down, and comes after the key frames
        // because they pose the ankles afresh each step.
        if (a._actionT > FoxWalkAnimator::kFrontFeetDownT && !a._jumpHasLanded)
            FeetToGround(a, mesh, ground, 2, 0.0f);
        a._actionT += dt;
        if (a._actionT >= AnimationSeconds(mesh, 1)) {
            // Seats the body where the last frame left the root, so walking sets off from the
            // ground; a jump too short to reach the put-down time is seated only here.
            SeatNear(a, mesh, ground, mesh.pose[a._rootJointI].position);
            a.startMoving();
        }
        break;
    }
    default:
        break; // Crouching waits for a click
    }
}

} // namespace

void GivePouncersNose(WalkTraits& t, int32_t moveToNoseTarget, int32_t afterRaised,
                      bool afterRaisedFromStart) {
    // The four codes must be consecutive: the fox passes 5, which gives 6, 7 and 8 for the head
    // going down, eating and the head coming up.
    t.moveToNoseTarget = moveToNoseTarget;
    t.moveHeadToNoseTarget = moveToNoseTarget + 1;
    t.eating = moveToNoseTarget + 2;
    t.moveHeadFromNoseTarget = moveToNoseTarget + 3;
    t.noseLowerRate = 6.0f;
    t.eatingSeconds = 0.5f;
    t.noseRaiseRate = 5.0f;
    t.afterNoseRaised = afterRaised;
    t.afterNoseRaisedFromStart = afterRaisedFromStart;
    t.noseTargetUnchecked = true;
}

const WalkTraits& FoxWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = TailWavingStriderTraits("Fox");
        t.firstAction = static_cast<int32_t>(FoxAction::MoveForwards);
        t.swimDepth = 85.0f;
        t.tuneGait = TuneFoxGait;
        // With the head back up it is on its way again.
        GivePouncersNose(t, static_cast<int32_t>(FoxAction::MoveToNoseTarget),
                         static_cast<int32_t>(FoxAction::MoveForwards), false);
        t.ownAction = FoxAct;
        t.actionNames = kFoxActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kFoxActionNames));
        t.sway = SwayFoxTail;
        return t;
    }();
    return traits;
}

} // namespace Process
