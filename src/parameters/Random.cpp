#include "parameters/Random.h"

#include <algorithm>
#include <cstdlib>

namespace Process {

Random::Random() {
    // The C library's generator is re-seeded each time so every default generator gets the same seed.
    // Nothing else in the game uses rand().
    std::srand(0);
    const auto r1 = static_cast<uint64_t>(static_cast<int64_t>(std::rand()));
    const auto r2 = static_cast<uint64_t>(static_cast<int64_t>(std::rand()));
    _seed = r1 | (r2 << 32);
    _state = _seed;
}

uint64_t Random::next() {
    uint64_t x = _state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    _state = x;
    return x * 0x2545F4914F6CDD1DULL;
}

float Random::uniform(float min, float max) {
    const double f = static_cast<double>(next()) * 0x1p-64;
    const double span = static_cast<double>(max - min);
    return static_cast<float>(f * span + static_cast<double>(min));
}

bool Random::chance(float p) {
    return p >= uniform(0.0f, 1.0f);
}

bool Random::chanceInTries(float p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (chance(p)) return true;
    }
    return false;
}

int32_t Random::intRange(int32_t a, int32_t b) {
    if (a == b) return a;
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    // Wrapping 32-bit difference, as callers only ask for small spans.
    const auto diff = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo));
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(diff)) + 1;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(lo) + next() % span));
}

} // namespace Process
