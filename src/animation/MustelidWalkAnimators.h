#pragma once
// The walkers of the badger and the marten: the shared walk animator with a four-joint tail that sways
// with the distance walked, a bob of the neck and head only (neither mesh is read for an ear or a nose:
// they face by the head), and a dig played from the mesh's first animation, which only a saved animator
// or `setAction` starts.
//
// The badger can walk level at a fixed height (the walker's `digY`) while its arc length runs on along
// the ground: that is how it walks into a hill to dig its den. The marten climbs: on a branch it is stood at
// each step by a forced call that turns its legs to the branch and lets its feet scrabble at the bark.
#include "animation/WalkAnimator.h"

#include <cfloat>
#include <cstdint>
#include <string>

namespace Process {

enum class MustelidAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    DiggingDen = 2,
};

const WalkTraits& BadgerWalkTraits();
const WalkTraits& MartenWalkTraits();

// What the badger, the marten and the beaver share: a small four-legged walker without ear or nose
// joints (it faces by its head) that sways a four-joint tail with the distance walked, bobs its neck and
// head, swims 34 below a surface with a short paddle, and plays its mesh's first animation once as its
// action 2 (a dig, a gnaw), standing still. The action names and the gait are the caller's.
WalkTraits TailSwayingWalkerTraits(const char* name);
// Strides that grow with speed: the step length from 130 to 270 (by size), shorter steps in time.
void TuneLongStrideGait(WalkAnimator& animator, float size, float e);

class BadgerWalkAnimator : public WalkAnimator {
  public:
    using Action = MustelidAction;

    BadgerWalkAnimator() : WalkAnimator(BadgerWalkTraits()) {}

    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
    // The posed head; the posed root when the head is unknown, (0, 0) when neither is.
    vec2 headPosition(const Mesh& mesh) const;
};

// The marten's walker keeps its climbing state in the walker's own members (`isInTree`, `pathForward`,
// `pathUp`, `timeToForcePoseReset`, `_footAnimationT`): its traits give it a gait of its own, which every
// stand of the shared machine goes through.
class MartenWalkAnimator : public WalkAnimator {
  public:
    using Action = MustelidAction;

    MartenWalkAnimator() : WalkAnimator(MartenWalkTraits()) {}

    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
    vec2 headPosition(const Mesh& mesh) const;
    // The body's line, from the posed body centre to the posed neck (towards the head); the facing
    // along x when the two joints coincide.
    vec2 bodyDirection(const Mesh& mesh) const;

    // Stands the marten at an arc length of any path (the ground or a branch). Without `reset` it is
    // the shared walker's step, which also keeps the path's direction and normal and counts the
    // scrabbling time. A forced call (`reset`) carries the body there at once, with the legs' rest shape
    // turned to `direction` (unit; (1, 0) leaves it unturned), the feet on the path, the toes to the side
    // `side` chooses (true: the left of the body's line) and, in a tree, the feet scrabbling. The set-up,
    // the walk and the wrap stand it with the direction (1, 0) and the side false.
    void stepTo(Mesh& mesh, const Path& path, float pathOffset, bool reset, float dt, vec2 direction, bool side);
    void stepTo(Mesh& mesh, const Path& path, float pathOffset, bool reset, float dt) {
        stepTo(mesh, path, pathOffset, reset, dt, vec2(1.0f, 0.0f), false);
    }
};

} // namespace Process
