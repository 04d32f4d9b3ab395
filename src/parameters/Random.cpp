#include "parameters/Random.h"

#include "base/ProcessReset.h"
#include "parameters/RandomChances.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// One step of the generator's state, and the draw a state gives.
[[gnu::always_inline]] inline uint64_t NextState(uint64_t x) {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return x;
}

[[gnu::always_inline]] inline uint64_t DrawOfState(uint64_t x) {
    return x * 0x2545F4914F6CDD1DULL;
}

} // namespace

uint64_t Random::next() {
    _state = NextState(_state);
    return DrawOfState(_state);
}

namespace {

// What uniform() gives for one draw of the generator.
float UniformOfDraw(uint64_t draw, float min, float max) {
    const double f = static_cast<double>(draw) * 0x1p-64;
    const double span = static_cast<double>(max - min);
    return static_cast<float>(f * span + static_cast<double>(min));
}

bool ChanceOfDraw(float p, uint64_t draw) {
    return p >= UniformOfDraw(draw, 0.0f, 1.0f);
}

// A chance as a bound on the draws: the value a draw takes in [0, 1] never falls as the draw rises (a
// conversion and a scaling by a power of two, each rounded to nearest), so the draws that make a chance
// come true are those up to the greatest one that does, found by halving. `any` is false when not even
// the draw 0 does (p below 0 or not a number).
struct ChanceBound {
    uint32_t pBits = 0;
    bool filled = false;
    bool any = false;
    uint64_t greatest = 0;
};

ChanceBound BoundOfChance(float p, uint32_t pBits) {
    ChanceBound bound;
    bound.pBits = pBits;
    bound.filled = true;
    bound.any = ChanceOfDraw(p, 0);
    if (!bound.any) return bound;
    uint64_t low = 0;
    uint64_t high = ~uint64_t{0};
    if (ChanceOfDraw(p, high)) {
        bound.greatest = high;
        return bound;
    }
    // True at low, false at high.
    while (high - low > 1) {
        const uint64_t middle = low + (high - low) / 2;
        if (ChanceOfDraw(p, middle))
            low = middle;
        else
            high = middle;
    }
    bound.greatest = low;
    return bound;
}

// The bounds of the last few chances asked, by their bits: the loops of tries mostly ask a handful of
// fixed chances. A kept bound is a function of p alone, so a reset only empties the slots.
constexpr std::size_t kChanceSlots = 16;
thread_local ChanceBound keptChanceBounds[kChanceSlots];
WILDMERE_PROCESS_RESET("the kept bounds of chances", [] {
    for (ChanceBound& slot : keptChanceBounds)
        slot = ChanceBound{};
});

const ChanceBound& KeptBoundOfChance(float p) {
    uint32_t bits = 0;
    std::memcpy(&bits, &p, sizeof bits);
    ChanceBound& slot = keptChanceBounds[(bits * 0x9E3779B1u) >> 28];
    if (!slot.filled || slot.pBits != bits) slot = BoundOfChance(p, bits);
    return slot;
}

} // namespace

float Random::uniform(float min, float max) {
    return UniformOfDraw(next(), min, max);
}

bool Random::chance(float p) {
    return ChanceOfDraw(p, next());
}

bool Random::chanceInTries(float p, int32_t n) {
    return FirstChanceAmong(*this, p, n) >= 0;
}

namespace {

#if defined(__x86_64__)
// One step of the generator's state held in the low lane of a vector register, whose shifts leave
// their operand as it was: six instructions instead of nine (three copies).
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i NextStateInLane(__m128i lane) {
    lane = _mm_xor_si128(lane, _mm_srli_epi64(lane, 12));
    lane = _mm_xor_si128(lane, _mm_slli_epi64(lane, 25));
    return _mm_xor_si128(lane, _mm_srli_epi64(lane, 27));
}

[[gnu::target("avx2"), gnu::always_inline]] inline uint64_t StateOfLane(__m128i lane) {
    return static_cast<uint64_t>(_mm_cvtsi128_si64(lane));
}

// The first of `tries` draws from state `x` that is at most `greatest`, stepped in a vector register:
// the same states and draws as NextState and DrawOfState, bit for bit. Returns the try that came true,
// or -1; `x` is left at the state of the last draw made.
[[gnu::target("avx2")]] int32_t FirstDrawUpTo(uint64_t& x, uint64_t greatest, int32_t tries) {
    __m128i lane = _mm_cvtsi64_si128(static_cast<long long>(x));
    int32_t i = 0;
    int32_t result = -1;
    // Four draws a round, as the run in general registers.
    for (; i + 4 <= tries; i += 4) {
        const __m128i x0 = NextStateInLane(lane);
        const __m128i x1 = NextStateInLane(x0);
        const __m128i x2 = NextStateInLane(x1);
        const __m128i x3 = NextStateInLane(x2);
        if (DrawOfState(StateOfLane(x0)) <= greatest) {
            lane = x0;
            result = i;
        } else if (DrawOfState(StateOfLane(x1)) <= greatest) {
            lane = x1;
            result = i + 1;
        } else if (DrawOfState(StateOfLane(x2)) <= greatest) {
            lane = x2;
            result = i + 2;
        } else if (DrawOfState(StateOfLane(x3)) <= greatest) {
            lane = x3;
            result = i + 3;
        } else {
            lane = x3;
            continue;
        }
        x = StateOfLane(lane);
        return result;
    }
    for (; i < tries; ++i) {
        lane = NextStateInLane(lane);
        if (DrawOfState(StateOfLane(lane)) <= greatest) {
            result = i;
            break;
        }
    }
    x = StateOfLane(lane);
    return result;
}

// Asked once: whether this processor has the vector instructions of that run.
bool HasVectorDraws() {
    static const bool vector = __builtin_cpu_supports("avx2");
    return vector;
}
#endif

} // namespace

int32_t FirstChanceAmong(Random& random, float p, int32_t tries) {
    if (tries <= 0) return -1;
    const ChanceBound& bound = KeptBoundOfChance(p);
    // The state is stepped in a register and stored once, where the run stops.
    uint64_t x = random.getState();
    const auto leave = [&random](uint64_t state, int32_t result) {
        random = Random(random.getSeed(), state);
        return result;
    };
    if (!bound.any) {
        for (int32_t i = 0; i < tries; ++i)
            x = NextState(x);
        return leave(x, -1);
    }
    const uint64_t greatest = bound.greatest;
#if defined(__x86_64__)
    if (HasVectorDraws()) {
        const int32_t first = FirstDrawUpTo(x, greatest, tries);
        return leave(x, first);
    }
#endif
    int32_t i = 0;
    // Four draws a round: most runs go through every try without a success.
    for (; i + 4 <= tries; i += 4) {
        const uint64_t x0 = NextState(x);
        const uint64_t x1 = NextState(x0);
        const uint64_t x2 = NextState(x1);
        const uint64_t x3 = NextState(x2);
        if (DrawOfState(x0) <= greatest) return leave(x0, i);
        if (DrawOfState(x1) <= greatest) return leave(x1, i + 1);
        if (DrawOfState(x2) <= greatest) return leave(x2, i + 2);
        if (DrawOfState(x3) <= greatest) return leave(x3, i + 3);
        x = x3;
    }
    for (; i < tries; ++i) {
        x = NextState(x);
        if (DrawOfState(x) <= greatest) return leave(x, i);
    }
    return leave(x, -1);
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
