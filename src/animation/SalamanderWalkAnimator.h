#pragma once
// The newt's legs: the shared walk animator with a quick, short gait, a shallow swimming depth, a head
// and tail that sway with the distance walked, faster swimming while the tail is on, a level walk at
// `digY` and a curl (the mesh's first animation played forwards to roll up and backwards to unroll),
// both of which only a saved animator can ask for. It has no "Ear" or "Nose" joint: it faces by its
// head.
#include "animation/WalkAnimator.h"

#include <cstdint>

namespace Process {

enum class SalamanderAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    EnterCurl = 2,
    Curled = 3,
    ExitCurl = 4,
};

const WalkTraits& SalamanderWalkTraits();

// Its tail joints, `canSwimFast` and `digY` are the walker's own members, which its traits give it.
class SalamanderWalkAnimator : public WalkAnimator {
  public:
    using Action = SalamanderAction;

    SalamanderWalkAnimator() : WalkAnimator(SalamanderWalkTraits()) {}

    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
    // The posed head; the root's posed position when the head is unknown.
    vec2 headPosition(const Mesh& mesh) const;
};

} // namespace Process
