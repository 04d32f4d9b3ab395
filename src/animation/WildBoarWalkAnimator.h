#pragma once
// The wild boar's walker: the deer's gait and head bob with a swaying tail, swimming 92 below a surface,
// and the rooting: the snout goes down to the ground (neck, head and nose bending together), nods there
// for a moment and comes back up, after which the boar walks on by itself. The boar starts the rooting
// by setting the action; nothing in the animator starts it.
#include "animation/WalkAnimator.h"

namespace Process {

enum class WildBoarAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    MoveHeadToGround = 2,
    Eating = 3,
    MoveHeadFromGround = 4,
};

const WalkTraits& WildBoarWalkTraits();

class WildBoarWalkAnimator : public WalkAnimator {
  public:
    using Action = WildBoarAction;
    WildBoarWalkAnimator() : WalkAnimator(WildBoarWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
};

} // namespace Process
