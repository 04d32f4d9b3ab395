/*
 * Gives striding walkers a common base of traits and a tail sway whose wave follows the distance
 * walked, not time.
 */
#include "animation/TailWavingStriders.h"

#include "animation/Mesh.h"

#include <cmath>

namespace Process {

// Returned by value for the caller to complete: neither a gait nor a sway function is set here.
WalkTraits TailWavingStriderTraits(const char* name) {
    WalkTraits t;
    t.name = name;
    t.stepLength = 250.0f;
    t.stepDuration = 0.2f;
    t.stepHeight = 35.0f;
    t.forwardsEdge = 0.7f;
    t.backwardsEdge = 0.14f;
    t.speed = -150.0f;
    t.paddleReach = 20.0f;
    t.resetWhenFeetFarOff = false;
    t.restShapeLegsOnReset = false;
    t.tailJoints = {true, true, true, true};
    t.keepsJumpLanded = true; // the fox's jump reads it; the boar only carries it
    return t;
}

void SwayTailWave(WalkAnimator& a, Mesh& mesh, float swing, float endSwing) {
    const float f = a.facingDirection(mesh);
    const float p = 0.12f * a._pathOffset;
    // The lag takes the facing's sign, so the wave still runs from base to tip when the distance
    // falls. At offset 100 the phases are 12, 11 and 10.5 for facing 1, and 12, 13 and 13.5 for
    // -1.
    const WalkAnimator::SwayTurn turns[] = {{a._tailBaseJointI, p, a._bobFactor, swing},
                                            {a._tailMid1JointI, p - f, a._bobFactor, swing},
                                            {a._tailMid2JointI, p - 1.5f * f, a._bobFactor, endSwing}};
    a.leaveSwayDue(mesh, turns);
}

} // namespace Process
