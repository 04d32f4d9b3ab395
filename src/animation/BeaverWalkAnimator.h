#pragma once
// The beaver's walker: the small tail-swaying gait of the badger and the marten (it faces by its head,
// having neither ear nor nose joint), swimming half as fast again as it walks once it is 34 below a
// surface, and a gnaw at a tree trunk played once from the mesh's first animation (`CutTree`), during
// which it stands still.
#include "animation/WalkAnimator.h"

#include <string>

namespace Process {

enum class BeaverAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    CutTree = 2,
};

const WalkTraits& BeaverWalkTraits();

class BeaverWalkAnimator : public WalkAnimator {
  public:
    using Action = BeaverAction;
    BeaverWalkAnimator() : WalkAnimator(BeaverWalkTraits()) {}
    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
    // The posed head; the posed root when the head is unknown, (0, 0) when neither is.
    vec2 headPosition(const Mesh& mesh) const;
};

} // namespace Process
