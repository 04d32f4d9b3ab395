#pragma once
// The bear's walker: the deer's gait with a deeper swim, a wider paddle and a heavier head bob, and the
// back rub. For the rub the bear rears up on its hind legs with its back to a trunk, rubs up and down
// for three seconds and comes down again. Its hind feet stay planted throughout: the rub's subtree moves
// skip the hind lower legs only (the front legs go up with the body), and the leg solve puts the hind
// knees back between the raised hips and the planted paws.
#include "animation/WalkAnimator.h"

#include <unordered_set>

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

    // The rub's own state. The joint index and the hind-leg set follow from the mesh (BindBearJoints);
    // the rest is saved with the animator.
    int32_t _bodyBackJointI = -1;
    // The hind ankles, their knees and every joint below either ankle.
    std::unordered_set<int32_t> _backKneeDescendantJointIndices;
    float _headToBackTargetRotation = 0.0f; // how far the body has pivoted up while rearing
    vec2 _backTargetPosition{0.0f};         // where MoveToBackTarget brings the hindquarters
    float _targetBackPathOffset = 0.0f;     // ground arc length under that point
    float _startBackPathOffset = 0.0f;      // ground arc length under the hindquarters when it began

    BearWalkAnimator() : WalkAnimator(BearWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }

    // The walker's set-up, then the rub's joints; a mesh without "Body Back" fails with its text.
    void setup(Mesh& mesh, const Path& ground, float pathOffset);
    // Finds "Body Back" and the hind-leg joints from the mesh and the ankles found by the set-up (also
    // after a load, so a saved record never names them). False when the mesh has no "Body Back".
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
