#pragma once
// The game's one pseudo-random generator: xorshift64* with a remembered starting state, so a world,
// an entity or a drawing pass can replay its sequence exactly (and save and restore it).
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

class Random {
  public:
    // Every default-made generator starts from the same fixed seed, so runs repeat.
    Random();
    Random(uint64_t seed, uint64_t state) : _seed(seed), _state(state) {}

    void setSeed(uint64_t value) { _seed = value, _state = value; }
    void storeSeed(uint64_t value) { _seed = value; }
    void reset() { _state = _seed; }
    uint64_t getSeed() const { return _seed; }
    uint64_t getState() const { return _state; }

    uint64_t next();
    // Between min and max inclusive; the ends may be given in either order. One step each.
    float uniform(float min, float max);
    float range(float min, float max) { return uniform(min, max); }
    float uniformIn(vec2 span) { return uniform(span.x, span.y); }
    float rangeIn(vec2 span) { return uniform(span.x, span.y); }
    float unit() { return uniform(0.0f, 1.0f); }
    bool chance(float p);
    // Up to n chances, stopping at the first success.
    bool chanceInTries(float p, int32_t n);
    // Closed range; no step is consumed when a == b. The span must fit in 31 bits.
    int32_t intRange(int32_t a, int32_t b);

    bool operator==(const Random&) const = default;

  private:
    uint64_t _seed = 0;
    uint64_t _state = 0;
};

} // namespace Process
