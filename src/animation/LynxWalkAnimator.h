#pragma once
// The lynx's walker: the deer's gait with a longer, slower stride and a swaying tail, and an ambush
// played from the mesh's own key frames (animation 0 the crouch, 1 the leap, 2 the chewing). The lynx
// lands crouched from every leap, chews a while, then rises by playing the crouch backwards from the
// standing pose it kept, and walks on. Its crouch, leap and chewing follow the slope under its body.
#include "animation/WalkAnimator.h"

namespace Process {

enum class LynxAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    MoveToCrouch = 2,
    Crouching = 3,
    Jumping = 4,
    MoveFromCrouch = 5,
    MoveToNoseTarget = 6,
    MoveHeadToNoseTarget = 7,
    Eating = 8,
    MoveHeadFromNoseTarget = 9,
    Chewing = 10,
};

const WalkTraits& LynxWalkTraits();

class LynxWalkAnimator : public WalkAnimator {
  public:
    using Action = LynxAction;
    static constexpr int32_t kCrouchAnimation = 0;
    static constexpr int32_t kLeapAnimation = 1;
    static constexpr int32_t kChewAnimation = 2;

    LynxWalkAnimator() : WalkAnimator(LynxWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
};

} // namespace Process
