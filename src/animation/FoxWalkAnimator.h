#pragma once
// The fox's walker: the deer's gait with a quicker step, a shallower swim and a swaying tail, and a
// pounce played from the mesh's own key frames (animation 0 the crouch, animation 1 the jump). The
// jump is put down on the ground once, late in its flight; then the feet stay where it put them.
#include "animation/WalkAnimator.h"

namespace Process {

enum class FoxAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    MoveToCrouch = 2,
    Crouching = 3,
    Jumping = 4,
    MoveToNoseTarget = 5,
    MoveHeadToNoseTarget = 6,
    Eating = 7,
    MoveHeadFromNoseTarget = 8,
};

const WalkTraits& FoxWalkTraits();

// The pouncers' nose-target actions (the fox's and the lynx's), their codes running from
// `moveToNoseTarget` on in the deer's order: the head goes down and up three times as fast as the deer's
// and eats a third as long, then `afterRaised` follows (from its start when `afterRaisedFromStart`), and a
// target over no ground is walked to all the same.
void GivePouncersNose(WalkTraits& traits, int32_t moveToNoseTarget, int32_t afterRaised,
                      bool afterRaisedFromStart);

class FoxWalkAnimator : public WalkAnimator {
  public:
    using Action = FoxAction;
    // Past this time of the jump the fox is put down on the ground; before it, from kFrontFeetDownT on,
    // only its front feet are held to the ground.
    static constexpr float kJumpPutDownT = 0.6434444f;
    static constexpr float kFrontFeetDownT = 0.5323333f;

    FoxWalkAnimator() : WalkAnimator(FoxWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
};

} // namespace Process
