#pragma once
// The bear's walker: the deer's gait with a deeper swim, a wider paddle and a heavier head bob, and the
// back rub. For the rub the bear rears up on its hind legs with its back to a trunk, rubs up and down
// for three seconds and comes down again. Its hind feet stay planted throughout: the rub's subtree moves
// skip the hind lower legs only (the front legs go up with the body), and the leg solve puts the hind
// knees back between the raised hips and the planted paws.
#include "animation/WalkAnimator.h"

namespace Process {

enum class BearAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    MoveToBackTarget = 2,
    RaiseBackToTarget = 3,
    RubbingBack = 4,
    LowerBackFromTarget = 5,
};

const WalkTraits& BearWalkTraits();

class BearWalkAnimator : public WalkAnimator {
  public:
    using Action = BearAction;

    // The rub's own state lives in the walker's members the traits give the bear: "Body Back" and the
    // hind lower legs (`_bodyBackJointI`, `_backKneeDescendantJointIndices`), and the back target in
    // the place of the nose target, saved under the back's names.
    float& headToBackTargetRotation() { return _headToNoseTargetRotation; } // how far the body has pivoted up
    vec2& backTarget() { return _noseTargetPosition; } // where MoveToBackTarget brings the hindquarters
    float& targetBackPathOffset() { return _targetNosePathOffset; } // ground arc length under that point
    float& startBackPathOffset() { return _startNosePathOffset; }   // under the hindquarters when it began
    float headToBackTargetRotation() const { return _headToNoseTargetRotation; }
    vec2 backTarget() const { return _noseTargetPosition; }
    float targetBackPathOffset() const { return _targetNosePathOffset; }
    float startBackPathOffset() const { return _startNosePathOffset; }

    BearWalkAnimator() : WalkAnimator(BearWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }

    // Finds "Body Back" and the hind-leg joints again from the mesh and the ankles (after a load, so a
    // record whose indices the mesh does not bear cannot rub). False when the mesh has no "Body Back".
    bool bindBearJoints(const Mesh& mesh);

    // The point 200 × scale behind the hindquarters, at their height: where a trunk must stand to be
    // rubbed.
    vec2 backTargetPosition(const Mesh& mesh, float scale) const;
    // Rears up where the bear stands.
    void startRaisingBack();
    // Walks along the ground, facing the point, until the hindquarters are past it, then rears up.
    void moveBackToTarget(Mesh& mesh, const Path& ground, vec2 point);

    // The rub's subtree moves: like the walker's, but only the hind lower legs stay where they are.
    void turnSubtreeKeepingHindFeet(Mesh& mesh, int32_t joint, float angle) const;
    void moveSubtreeKeepingHindFeet(Mesh& mesh, int32_t joint, vec2 offset) const;
};

} // namespace Process
