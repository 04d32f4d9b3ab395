#pragma once
// What the fox and the wild boar share: the deer's long stride (250 long, a fifth of a second, 35 high,
// edges 0.7 and 0.14, 150 a second), a short paddle, feet that are never put down afresh, and a
// four-joint tail that swings in a wave out to its tip as the animal walks.
#include "animation/WalkAnimator.h"

namespace Process {

class Mesh;

// The shared values; the animal adds its first action, swim depth, gait, own actions and sway.
WalkTraits TailWavingStriderTraits(const char* name);

// The tail swings with the distance walked, by the head bob; each joint lags the one before it, so a
// wave runs out to the tip. The base and first middle joint turn by `swing`, the second middle joint by
// `endSwing`.
void SwayTailWave(WalkAnimator& animator, Mesh& mesh, float swing, float endSwing);

} // namespace Process
