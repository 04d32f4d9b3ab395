#pragma once
// The wolverine's walker: a low, quick gait whose steps follow the animal's length and not its speed, a
// shallow swim, a head bob without an ear and a three-jointed tail sway, and a lunge played from the
// mesh's first animation. Late in the lunge the feet are put on the ground; when it ends the animal is
// seated on the ground under its root and walks on.
#include "animation/WalkAnimator.h"

namespace Process {

struct TreeGameState;

enum class WolverineAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    Attack = 2,
};

const WalkTraits& WolverineWalkTraits();

class WolverineWalkAnimator : public WalkAnimator {
  public:
    using Action = WolverineAction;
    // The lunge puts the feet on the ground from this frame on (frames counted at the animation's
    // length, not its rate).
    static constexpr float kAttackLandingFrame = 37.0f;

    // The walker's `_prevAction` is the action before the last change; saved with the animator.
    WolverineWalkAnimator() : WalkAnimator(WolverineWalkTraits()) { _prevAction = _action; }
    Action action() const { return static_cast<Action>(_action); }
    // Switches the action (restarting it when it is the current one); a lunge is heard when the ground
    // under the animal is in view.
    void setAction(Action action, TreeGameState& state);
};

} // namespace Process
