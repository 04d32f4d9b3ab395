#pragma once
// The wolf's walker: the deer's gait at a fixed long stride, a tail that swings with the distance walked,
// and two actions played from the mesh's own key frames (animation 0 the howl, animation 1 the lunge).
// Changing action starts the action's sound when the wolf stands in view, and a howl's sound ends with
// the howl. The walker keeps the action it left, so a lunge out of a howl starts from the howl's last
// pose.
#include "animation/WalkAnimator.h"

namespace Process {

enum class WolfAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    Attack = 2,
    Howl = 3,
};

const WalkTraits& WolfWalkTraits();

class WolfWalkAnimator : public WalkAnimator {
  public:
    using Action = WolfAction;
    static constexpr int32_t kHowlAnimation = 0;
    static constexpr int32_t kAttackAnimation = 1;
    // The lunge's feet go down once its frame count times the time into it reaches this.
    static constexpr float kAttackLandingFrames = 46.0f;

    // The howl now heard, as the audio handed it out; -1 when none. Not saved.
    int32_t _howlSoundI = -1;

    WolfWalkAnimator() : WalkAnimator(WolfWalkTraits()) { _prevAction = _action; }
    Action action() const { return static_cast<Action>(_action); }
    Action previousAction() const { return static_cast<Action>(_prevAction); }

    // Switches to `action` from its start (setting the current action again restarts it): a howl being
    // heard fades out when the howl is left, and the new howl or lunge is heard when the ground under
    // the wolf lies in view.
    void setAction(Action action, TreeGameState& state);
    // One step: walks, or plays the howl or the lunge; a finished one returns to walking.
    void update(Mesh& mesh, const Path& ground, float dt, TreeGameState& state);

  private:
    void attackStep(Mesh& mesh, const Path& ground, float dt, TreeGameState& state);
    void howlStep(Mesh& mesh, float dt, TreeGameState& state);
};

} // namespace Process
