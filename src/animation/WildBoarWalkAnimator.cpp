/*
 * Builds the wild boar's traits on those of the tail-waving striders and adds its rooting.
 * RootWithSnout is handed over as ownAction and works through lowering, eating and raising, then
 * gives the walk back by setting MoveForwards. Between steps, _actionT holds the time spent in the
 * current rooting action and _headToNoseTargetRotation the bend made so far.
 */
#include "animation/WildBoarWalkAnimator.h"

#include "animation/Mesh.h"
#include "animation/MustelidWalkAnimators.h"
#include "animation/TailWavingStriders.h"
#include "parameters/Path.h"

#include <cmath>
#include <iterator>

namespace Process {

namespace {

// Names stand at the index of their WildBoarAction value, Eating at 3, so the table and the enum
// have to change together.
const char* const kWildBoarActionNames[] = {"Idle", "MoveForwards", "MoveHeadToGround", "Eating",
                                            "MoveHeadFromGround"};

// The snout turns down and up at this rate (radians per second), and stops going down past this turn
// even where it never meets the ground.
constexpr double kWildBoarHeadTurnRate = 1.7;
// At 1.7 radians per second and steps of a sixtieth, the bend reaches 0.397 after 14 steps and
// passes the limit on the 15th.
constexpr float kWildBoarMaxHeadTurn = 0.4f;
constexpr float kWildBoarEatingSeconds = 1.5f;

// Half the fox's swing: a short, stiff tail.
void SwayWildBoarTail(WalkAnimator& a, Mesh& mesh) {
    SwayTailWave(a, mesh, 0.025f, 0.075f);
}

void BendWildBoarSnout(WalkAnimator& a, Mesh& mesh, float delta) {
    const WalkAnimator::SubtreeTurn turns[] = {
        {a._neckJointI, delta}, {a._headJointI, delta}, {a._noseJointI, delta}};
    a.rotateJointSubtrees(mesh, turns);
}

void RootWithSnout(WalkAnimator& a, Mesh& mesh, const Path& ground, float dt) {
    const float facing = a.facingDirection(mesh);
    const float delta = static_cast<float>(facing * kWildBoarHeadTurnRate) * dt;
    switch (static_cast<WildBoarAction>(a._action)) {
    case WildBoarAction::MoveHeadToGround: {
        a._actionT += dt;
        ground.updateSegmentsIfNeeded();
        // The ground point is sought before the bend and the nose is tested after it. y grows
        // downwards, so a nose y greater than g.y means the snout has reached the ground.
        vec2 g = mesh.pose[a._noseJointI].position;
        vec2 normal(Path::kNoNormal);
        float along = 0.0f;
        ground.findClosestPointNearX(mesh.pose[a._noseJointI].position, g, normal, along, false);
        a._headToNoseTargetRotation += delta;
        BendWildBoarSnout(a, mesh, delta);
        if (mesh.pose[a._noseJointI].position.y > g.y ||
            std::abs(a._headToNoseTargetRotation) > kWildBoarMaxHeadTurn) {
            a._action = static_cast<int32_t>(WildBoarAction::Eating);
            a._actionT = 0.0f;
        }
        break;
    }
    case WildBoarAction::Eating: {
        a._actionT += dt;
        // The cosine repeats every half second, so the 1.5 seconds hold three nods. They are left
        // out of _headToNoseTargetRotation, which counts only the bend to be undone.
        const double nod = std::cos(12.566370614359172 * static_cast<double>(a._actionT)) * facing * 0.008;
        a.rotateJointSubtree(mesh, a._neckJointI, static_cast<float>(nod));
        if (a._actionT > kWildBoarEatingSeconds) {
            a._action = static_cast<int32_t>(WildBoarAction::MoveHeadFromGround);
            a._actionT = 0.0f;
        }
        break;
    }
    case WildBoarAction::MoveHeadFromGround:
        a._actionT += dt;
        a._headToNoseTargetRotation -= delta;
        BendWildBoarSnout(a, mesh, -delta);
        // Back up: it walks on by itself.
        if (facing * a._headToNoseTargetRotation < 0.0f)
            a._action = static_cast<int32_t>(WildBoarAction::MoveForwards);
        break;
    default:
        break;
    }
}

} // namespace

const WalkTraits& WildBoarWalkTraits() {
    // Built once and kept at one address, by which WalkAnimatorRecord finds its description.
    static const WalkTraits traits = [] {
        WalkTraits t = TailWavingStriderTraits("WildBoar");
        t.firstAction = static_cast<int32_t>(WildBoarAction::MoveForwards);
        t.swimDepth = 92.0f;
        t.tuneGait = TuneLongStrideGait;
        t.ownAction = RootWithSnout;
        t.actionNames = kWildBoarActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kWildBoarActionNames));
        t.sway = SwayWildBoarTail;
        return t;
    }();
    return traits;
}

} // namespace Process
