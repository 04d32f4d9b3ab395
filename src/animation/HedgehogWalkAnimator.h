#pragma once
// The hedgehog's walker: a small, quick gait with a shallow swim and a sway of the neck and head in
// place of the deer's head bob (it has no ear or nose joint: it faces by its head), a level walk at
// `digY` that only a saved animator can ask for, and a curl played from the mesh's animation 0:
// forwards to roll up, held while curled, backwards to unroll.
#include "animation/WalkAnimator.h"

namespace Process {

enum class HedgehogAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    EnterCurl = 2,
    Curled = 3,
    ExitCurl = 4,
};

const WalkTraits& HedgehogWalkTraits();

class HedgehogWalkAnimator : public WalkAnimator {
  public:
    using Action = HedgehogAction;
    HedgehogWalkAnimator() : WalkAnimator(HedgehogWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
};

} // namespace Process
