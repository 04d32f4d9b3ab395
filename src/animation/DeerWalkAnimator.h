#pragma once
// The walkers of the deer family: the deer, the reindeer and the moose. Each is the shared walk
// animator with its own traits; they add no members of their own.
#include "animation/WalkAnimator.h"

namespace Process {

// The deer family's actions, the codes of the saved record's names.
enum class DeerAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    MoveToNoseTarget = 2,
    MoveHeadToNoseTarget = 3,
    Eating = 4,
    MoveHeadFromNoseTarget = 5,
};

const WalkTraits& DeerWalkTraits();
const WalkTraits& ReindeerWalkTraits();
const WalkTraits& MooseWalkTraits();

class DeerFamilyWalkAnimator : public WalkAnimator {
  public:
    using Action = DeerAction;
    using WalkAnimator::WalkAnimator;
    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) { _action = static_cast<int32_t>(action); }
};

class DeerWalkAnimator : public DeerFamilyWalkAnimator {
  public:
    DeerWalkAnimator() : DeerFamilyWalkAnimator(DeerWalkTraits()) {}
};

class ReindeerWalkAnimator : public DeerFamilyWalkAnimator {
  public:
    ReindeerWalkAnimator() : DeerFamilyWalkAnimator(ReindeerWalkTraits()) {}
};

// Starts walking: its constructor's action is MoveForwards.
class MooseWalkAnimator : public DeerFamilyWalkAnimator {
  public:
    MooseWalkAnimator() : DeerFamilyWalkAnimator(MooseWalkTraits()) {}
};

} // namespace Process
