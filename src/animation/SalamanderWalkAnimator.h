#pragma once
// The newt's legs: the shared walk animator with a quick, short gait, a shallow swimming depth, a head
// and tail that sway with the distance walked, faster swimming while the tail is on, and a curl (the
// mesh's first animation played forwards to roll up and backwards to unroll) that only a saved
// animator can be in. It has no "Ear" or "Nose" joint: it faces by its head.
#include "animation/WalkAnimator.h"

#include <cfloat>
#include <cstdint>
#include <string>

namespace Process {

enum class SalamanderAction : int32_t {
    Idle = 0,
    MoveForwards = 1,
    EnterCurl = 2,
    Curled = 3,
    ExitCurl = 4,
};

const WalkTraits& SalamanderWalkTraits();

class SalamanderWalkAnimator : public WalkAnimator {
  public:
    using Action = SalamanderAction;

    bool canSwimFast = false; // while the tail is on: half as fast again where it swims
    float digY = FLT_MAX;     // kept with the record; nothing in the game digs a newt in
    bool _jumpHasLanded = false;
    int32_t _tailBaseJointI = -1;
    int32_t _tailMid1JointI = -1;
    int32_t _tailMid2JointI = -1;
    int32_t _tailTipJointI = -1;

    SalamanderWalkAnimator() : WalkAnimator(SalamanderWalkTraits()) {}

    // The shared set-up, with the four tail joints besides.
    void setup(Mesh& mesh, const Path& ground, float pathOffset);
    void update(Mesh& mesh, const Path& ground, float dt);

    Action action() const { return static_cast<Action>(_action); }
    void setAction(Action action) {
        _action = static_cast<int32_t>(action);
        _actionT = 0.0f;
    }
    // The posed head; the root's posed position when the head is unknown.
    vec2 headPosition(const Mesh& mesh) const;
    // "" when the four tail joints name joints of the mesh.
    std::string checkTailAgainstMesh(const Mesh& mesh) const;

    // Saved record "animator": the shared walker's keys (without ear and nose), then the newt's own.
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const;
    void setupFromJSON(const JSONValue& value, TreeGameState& state);

  protected:
    void sway(Mesh& mesh) const;
};

// A loaded newt's animator: a record of the wrong kind, or one whose joints do not fit the mesh, is
// dropped and logged, and the animator is set up afresh on the ground at `pathOffset`. "" when taken.
std::string ReadSalamanderWalkAnimatorRecord(SalamanderWalkAnimator& animator, const JSONValue& record,
                                             Mesh& mesh, const Path& ground, float pathOffset);

} // namespace Process
