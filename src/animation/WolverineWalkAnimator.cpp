#include "animation/WolverineWalkAnimator.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "audio/AudioManager.h"
#include "entities/terrain/Ground.h"
#include "parameters/Path.h"

#include <cmath>

namespace Process {

namespace {

const char* const kWolverineActionNames[] = {"Idle", "MoveForwards", "Attack"};

constexpr float kWolverineSeatTime = 1.0f / 60.0f;

// Steps as long and as high as the animal is long, whatever its speed; the head bobs fully.
void TuneWolverineGait(WalkAnimator& a, float size, float) {
    a.stepLength = size * 230.0f;
    a.stepHeight = size * 20.0f;
    a.stepDuration = 0.25f;
    a._bobFactor = 0.8f;
}

// The deer's head bob without an ear, and the tail swinging with the distance walked.
constexpr HeadBob kWolverineHeadBob{kDeerHeadBob.neck, kDeerHeadBob.head, 0.0f, kDeerHeadBob.nose};

void SwayWolverine(WalkAnimator& a, Mesh& mesh) {
    a.bobHead(mesh, kWolverineHeadBob);
    const float facing = a.facingDirection(mesh);
    const float s = a._pathOffset;
    const WalkAnimator::SwayTurn turns[] = {
        {a._tailBaseJointI, 0.1f * s, 0.02f, 1.0f},
        {a._tailMid1JointI, 0.12f * s - facing, a._bobFactor, 0.04f},
        {a._tailMid2JointI, 0.12f * s - 1.5f * facing, a._bobFactor, 0.04f}};
    a.leaveSwayDue(mesh, turns);
}

// The lunge is over: seated on the ground under the root, it walks on.
void EndWolverineAttack(WolverineWalkAnimator& a, Mesh& mesh, const Path& ground) {
    a.seatOnGroundUnderRoot(mesh, ground, kWolverineSeatTime);
    a._prevAction = a._action;
    a._action = static_cast<int32_t>(WolverineAction::MoveForwards);
    a._actionT = 0.0f;
}

void WolverineAct(WalkAnimator& walker, Mesh& mesh, const Path& ground, float dt) {
    // Only the wolverine's animator runs on the wolverine's traits.
    auto& a = static_cast<WolverineWalkAnimator&>(walker);
    if (a.action() != WolverineAction::Attack) return;
    // A mesh without the lunge ends it at once instead of reading an animation it does not have.
    if (mesh.animations.empty()) {
        EndWolverineAttack(a, mesh, ground);
        return;
    }
    if (a._actionT == 0.0f) {
        mesh.animationStartPose = mesh.pose;
        a._jumpHasLanded = false;
    }
    mesh.applyAnimation(0, a._actionT, false, a.speed > 0.0f, false, a._lowPassedBodyRotation);
    a._actionT += dt;
    const MeshAnimation& lunge = mesh.animations.front();
    if (static_cast<float>(lunge.durationInFrames) * a._actionT >= WolverineWalkAnimator::kAttackLandingFrame)
        a.dropFeetOnGround(mesh, ground, FootDrop::ByOffset);
    if (!(a._actionT < AnimationSeconds(mesh, 0))) EndWolverineAttack(a, mesh, ground);
}

} // namespace

const WalkTraits& WolverineWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Wolverine";
        t.stepLength = 300.0f;
        t.stepDuration = 0.4f;
        t.stepHeight = 40.0f;
        t.forwardsEdge = 0.7f;
        t.backwardsEdge = 0.2f;
        t.speed = -250.0f;
        t.firstAction = static_cast<int32_t>(WolverineAction::MoveForwards);
        t.hasEar = false;
        t.swimDepth = 65.0f;
        t.paddleReach = 10.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.tuneGait = TuneWolverineGait;
        t.ownAction = WolverineAct;
        t.actionNames = kWolverineActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kWolverineActionNames));
        t.tailJoints = {true, true, true, true};
        t.keepsJumpLanded = true; // the lunge clears it; the record keeps it
        t.keepsPreviousAction = true;
        t.deerHeadBob = false;
        t.sway = SwayWolverine;
        return t;
    }();
    return traits;
}

void WolverineWalkAnimator::setAction(Action action, TreeGameState& state) {
    _prevAction = _action;
    _action = static_cast<int32_t>(action);
    _actionT = 0.0f;
    if (action != WolverineAction::Attack || state.audio == nullptr) return;
    const GameWorld& world = state.world;
    if (world.untypedContainer(EntityType::Ground).size() == 0) return;
    const vec2 under = state.world.ground().path.pointAtDistance(_pathOffset, vec2(0.0f));
    const vec2 screen = state.worldToScreen(under);
    if (screen.x >= 0.0f && screen.x <= state.viewSize.x && screen.y >= 0.0f && screen.y <= state.viewSize.y)
        state.audio->playAttack(state);
}

} // namespace Process
