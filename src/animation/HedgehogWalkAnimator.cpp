/*
 * Gives the shared walk animator a hedgehog's gait, neck sway and curl. HedgehogAct plays one
 * animation both ways, forwards to roll up and backwards to unroll, with `_actionT` as the clock,
 * and the traits record built on first use hooks it in along with the tuner and the sway. Rolling
 * up passes on to the held curl by itself, but the held curl lasts until another action is set
 * from outside.
 */
#include "animation/HedgehogWalkAnimator.h"

#include "animation/Mesh.h"

#include <iterator>

namespace Process {

namespace {

// Indexed by HedgehogAction's values; keep both in the same order.
const char* const kHedgehogActionNames[] = {"Idle", "MoveForwards", "EnterCurl", "Curled", "ExitCurl"};

void TuneHedgehogGait(WalkAnimator& a, float size, float e) {
    // At scale 1 this is 100 up to e = 0.5, 150 at e = 1 and 200 from e = 1.5 on.
    a.stepLength = size * GaitClamp(((e - 0.5f) + 1.0f) * 100.0f, 100.0f, 200.0f);
    a.stepHeight = size * 20.0f;
    a.stepDuration = GaitClamp(0.2f - (e - 0.6f) * 0.0625f, 0.15f, 0.2f);
    a._bobFactor = GaitClamp(e * 0.4615385f, 0.0f, 0.6f);
}

// Only the neck and the head sway with the stride: it has neither ear nor nose joint.
constexpr HeadBob kHedgehogHeadBob{0.03f, 0.05f, 0.0f, 0.0f};

void SwayHedgehog(WalkAnimator& a, Mesh& mesh) {
    a.bobHead(mesh, kHedgehogHeadBob);
}

void HedgehogAct(WalkAnimator& a, Mesh& mesh, const Path&, float dt) {
    const bool mirrored = a.speed > 0.0f;
    // A mesh without the curl ends each curl action at once and leaves the pose alone.
    const float duration = AnimationSeconds(mesh, 0);
    switch (static_cast<HedgehogAction>(a._action)) {
    case HedgehogAction::EnterCurl:
        // The pose the roll starts from, kept before the first frame is applied.
        if (a._actionT == 0.0f) mesh.animationStartPose = mesh.pose;
        mesh.applyAnimation(0, a._actionT, false, mirrored, true, 0.0f);
        if (a._actionT >= duration) {
            a._action = static_cast<int32_t>(HedgehogAction::Curled);
            a._actionT = 0.0f;
        }
        // Runs after the change of action too, so the held curl starts its clock at dt and not at
        // zero.
        a._actionT += dt;
        break;
    case HedgehogAction::Curled:
        a._actionT += dt;
        break;
    case HedgehogAction::ExitCurl:
        // Time runs down from the end: in a curl of 0.8 seconds, 0.2 into the unrolling shows the
        // frame at 0.6. No new start pose is saved here, so the one in the mesh, kept when it
        // rolled up, still serves.
        mesh.applyAnimation(0, duration - a._actionT, false, mirrored, true, 0.0f);
        if (a._actionT >= duration) {
            a._action = static_cast<int32_t>(HedgehogAction::MoveForwards);
            a._actionT = 0.0f;
        }
        a._actionT += dt;
        break;
    default:
        break;
    }
}

} // namespace

const WalkTraits& HedgehogWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Hedgehog";
        t.stepLength = 250.0f;
        t.stepDuration = 0.2f;
        t.stepHeight = 5.0f;
        t.forwardsEdge = 0.5f;
        t.backwardsEdge = 0.5f;
        t.speed = -150.0f;
        t.firstAction = static_cast<int32_t>(HedgehogAction::MoveForwards);
        t.earAndNose = false; // it faces by its head
        t.swimDepth = 20.0f;
        t.paddleReach = 0.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.reachFloor = 1.0f;
        // The tuner assigns the step's length, height and duration outright, so once it has run
        // the three values set above no longer count.
        t.tuneGait = TuneHedgehogGait;
        t.ownAction = HedgehogAct;
        t.actionNames = kHedgehogActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kHedgehogActionNames));
        t.deerHeadBob = false;
        t.sway = SwayHedgehog;
        t.keepsJumpLanded = true;
        t.digs = true;
        return t;
    }();
    return traits;
}

} // namespace Process
