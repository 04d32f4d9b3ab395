#include "animation/BeaverWalkAnimator.h"

#include "animation/Mesh.h"
#include "animation/MustelidWalkAnimators.h"

#include <iterator>

namespace Process {

namespace {

const char* const kBeaverActionNames[] = {"Idle", "MoveForwards", "CutTree"};

// A swimming step carries it this much further than a walking one.
constexpr float kBeaverSwimSpeedUp = 0.5f;

} // namespace

const WalkTraits& BeaverWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = TailSwayingWalkerTraits("Beaver");
        t.forwardsEdge = 0.7f;
        t.backwardsEdge = 0.14f;
        t.restShapeLegsOnReset = false; // a reset carries the legs in the shape they have
        t.swimSpeedUp = kBeaverSwimSpeedUp;
        t.tuneGait = TuneLongStrideGait;
        t.actionNames = kBeaverActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kBeaverActionNames));
        return t;
    }();
    return traits;
}

vec2 BeaverWalkAnimator::headPosition(const Mesh& mesh) const {
    for (const int32_t j : {_headJointI, _rootJointI}) {
        if (j >= 0 && static_cast<std::size_t>(j) < mesh.pose.size()) return mesh.posedPosition(j);
    }
    return vec2(0.0f);
}

} // namespace Process
