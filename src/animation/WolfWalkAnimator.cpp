/*
 * Sets the wolf's traits and runs its step, in which an attack or a howl takes the place of the
 * shared action. update opens the step, poses the mesh for the current action, adds head bob and
 * tail sway while moving forwards and closes the step. attackStep and howlStep take the start pose
 * when _actionT is 0, advance the time and return to MoveForwards through setAction, which also
 * looks after the sounds.
 */
#include "animation/WolfWalkAnimator.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "audio/AudioManager.h"
#include "entities/terrain/Ground.h"
#include "parameters/Path.h"

#include <cmath>

namespace Process {

namespace {

const char* const kWolfActionNames[] = {"Idle", "MoveForwards", "Attack", "Howl"};

constexpr float kWolfSeatTime = 1.0f / 60.0f;

// The wolf trots with one long stride whatever its pace: only the reach of a landing spot follows the
// speed.
void TuneWolfGait(WalkAnimator& a, float size, float) {
    // A rest length of 480 gives a stride of about 299 and a step height of about 26.
    const float restLength = size / 0.0027080788f;
    a.stepLength = restLength * 0.6228581f;
    a.stepHeight = restLength * 0.05416158f;
    a.stepDuration = 0.25f;
    a._bobFactor = 0.8f;
}

// The tail swings with the distance walked, the middle lagging the base; the tip follows them.
void SwayWolfTail(WalkAnimator& a, Mesh& mesh) {
    const float facing = a.facingDirection(mesh);
    const float s = a._pathOffset;
    const WalkAnimator::SwayTurn turns[] = {
        {a._tailBaseJointI, 0.08f * s, 0.02f, 1.0f},
        {a._tailMid1JointI, 0.08f * s - 1.5f * facing, 0.060000002f, 1.0f}};
    a.leaveSwayDue(mesh, turns);
}

// Whether the ground under the walker lies in the view, its edges included.
bool WolfGroundInView(const WalkAnimator& a, TreeGameState& state) {
    // Asked before world.ground() is used. Without a ground nothing counts as in view, so
    // setAction starts no sound.
    if (state.world.untypedContainer(EntityType::Ground).size() == 0) return false;
    const vec2 ground = state.world.ground().path.pointAtDistance(a._pathOffset, vec2(0.0f));
    const vec2 screen = state.worldToScreen(ground);
    return screen.x >= 0.0f && screen.x <= state.viewSize.x && screen.y >= 0.0f &&
           screen.y <= state.viewSize.y;
}

} // namespace

const WalkTraits& WolfWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Wolf";
        t.stepLength = 300.0f;
        t.stepDuration = 0.4f;
        t.stepHeight = 40.0f;
        t.forwardsEdge = 0.7f;
        t.backwardsEdge = 0.2f;
        t.speed = -250.0f;
        t.firstAction = static_cast<int32_t>(WolfAction::MoveForwards);
        t.swimDepth = 125.0f;
        t.paddleReach = 10.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.tuneGait = TuneWolfGait;
        t.actionNames = kWolfActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kWolfActionNames));
        t.tailJoints = {true, true, false, true};
        t.tailJointNames = {"Tail Base", "Tail Mid", "Tail Mid 2", "Tail Tip"};
        t.tailMid1Key = "_tailMidJointI";
        t.keepsJumpLanded = true;
        t.sway = SwayWolfTail;
        // attackStep asks for the previous action on its first step, so a wolf saved just before
        // that step needs it back.
        t.keepsPreviousAction = true;
        return t;
    }();
    return traits;
}

void WolfWalkAnimator::setAction(Action action, TreeGameState& state) {
    // Stored before _action changes, so previousAction() below means the action being left, and
    // attackStep can later tell a lunge out of a howl.
    _prevAction = _action;
    _action = static_cast<int32_t>(action);
    _actionT = 0.0f;
    // The howl is stopped wherever the wolf is, ahead of the view test that governs new sounds. -1
    // marks that there is no howl to stop.
    if (previousAction() == WolfAction::Howl && _howlSoundI != -1) {
        if (state.audio) state.audio->stopWolfHowl(_howlSoundI);
        _howlSoundI = -1;
    }
    if (!WolfGroundInView(*this, state) || !state.audio) return;
    if (action == WolfAction::Howl) _howlSoundI = state.audio->playWolfHowl(state);
    if (action == WolfAction::Attack) state.audio->playAttack(state);
}

void WolfWalkAnimator::attackStep(Mesh& mesh, const Path& ground, float dt, TreeGameState& state) {
    const bool mirrored = speed > 0.0f;
    if (_actionT == 0.0f) {
        // A lunge out of a howl starts from the howl's last pose, not from where the head was raised.
        if (previousAction() == WolfAction::Howl)
            mesh.applyAnimation(kHowlAnimation, AnimationSeconds(mesh, kHowlAnimation), false, mirrored, true,
                                0.0f);
        // Taken after the howl's last pose is applied and before the attack's first one, since the
        // attack is posed from it.
        mesh.animationStartPose = mesh.pose;
        _jumpHasLanded = false;
    }
    mesh.applyAnimation(kAttackAnimation, _actionT, false, mirrored, false, _lowPassedBodyRotation);
    _actionT += dt;
    const size_t animation = static_cast<size_t>(kAttackAnimation);
    // Without an attack animation in the mesh the count is 0; the size test keeps the index in
    // range.
    const float frames = animation < mesh.animations.size()
                             ? static_cast<float>(mesh.animations[animation].durationInFrames)
                             : 0.0f;
    if (frames * _actionT >= kAttackLandingFrames) dropFeetOnGround(mesh, ground, FootDrop::ToGroundPoint);
    if (!(_actionT < AnimationSeconds(mesh, kAttackAnimation))) {
        seatOnGroundUnderRoot(mesh, ground, kWolfSeatTime);
        setAction(WolfAction::MoveForwards, state);
    }
}

void WolfWalkAnimator::howlStep(Mesh& mesh, float dt, TreeGameState& state) {
    if (_actionT == 0.0f) mesh.animationStartPose = mesh.pose;
    mesh.applyAnimation(kHowlAnimation, _actionT, false, speed > 0.0f, false, 0.0f);
    _actionT += dt;
    if (!(_actionT < AnimationSeconds(mesh, kHowlAnimation))) setAction(WolfAction::MoveForwards, state);
}

void WolfWalkAnimator::update(Mesh& mesh, const Path& ground, float dt, TreeGameState& state) {
    if (!error.empty()) return;
    const KeptForStep kept(*this, mesh);
    const bool later = legsSolvedLater(mesh);
    openStep(mesh, later && sharedAction() && !loopWalk);
    switch (action()) {
    case WolfAction::Attack:
        attackStep(mesh, ground, dt, state);
        break;
    case WolfAction::Howl:
        howlStep(mesh, dt, state);
        break;
    default:
        runAction(mesh, ground, dt, later);
        break;
    }
    // Asked anew, because an attack or howl that ends above has already set MoveForwards, and then
    // bob and sway belong to this same step.
    if (action() == WolfAction::MoveForwards) {
        bobHead(mesh);
        traits().sway(*this, mesh);
    }
    if (loopWalk && action() == WolfAction::MoveForwards) wrapLoopWalk(mesh, ground, dt);
    // A foot that lands while the wolf howls stays where it landed: the howl poses from the start pose.
    std::vector<int32_t> landing;
    if (action() == WolfAction::Howl) {
        // Gathered before closeStep, with this step's dt added: with a stepDuration of 0.25 and a
        // dt of a sixtieth, a foot at t 0.24 lands now and one at 0.20 does not.
        for (const auto& [ankle, m] : _legMovements)
            if ((m.t + dt) / stepDuration >= 1.0f) landing.push_back(ankle);
    }
    closeStep(mesh, dt);
    // Ankle and descendant indices are used on the start pose below, so it must have as many
    // joints as the pose.
    if (mesh.animationStartPose.size() != mesh.pose.size()) return;
    for (const int32_t ankle : landing) {
        mesh.animationStartPose[ankle].position = mesh.posedPosition(ankle);
        const auto below = _ankleDescendantJoints.find(ankle);
        // An ankle without a descendant list has only its own position moved.
        if (below == _ankleDescendantJoints.end()) continue;
        for (const int32_t d : below->second)
            mesh.animationStartPose[d].position = mesh.posedPosition(d);
    }
}

} // namespace Process
