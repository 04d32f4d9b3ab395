#pragma once
// Runs of chances drawn from the game's generator, for loops that try a chance many times over: the
// same outcomes and the same generator state as Random::chance called once per try.
#include <cstdint>

namespace Process {

class Random;

// The number of the first of up to `tries` chances of `p` that comes true (0 for the first), or -1
// when none does; the generator moves on by the draws those calls of Random::chance would make: up to
// and including the one that came true, or all of them.
int32_t FirstChanceAmong(Random& random, float p, int32_t tries);

} // namespace Process
