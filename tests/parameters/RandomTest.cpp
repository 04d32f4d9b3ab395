/*
 * Checks the random generator and the chance functions built on it, from raw 64-bit output up to
 * long runs of tries. A generator is a seed plus a moving state, and the tests lean on that:
 * comparing the state before and after a call shows whether it drew. Elsewhere two generators
 * start from the same state, take different routes through the interface and must agree in results
 * and in final state. Exact draw counts matter because one extra or missing draw shifts each later
 * value.
 */
#include "parameters/Random.h"

#include "parameters/RandomChances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace Process;

TEST(Random, SeedOneGivesKnownSequence) {
    Random random(1, 1);
    EXPECT_EQ(random.next(), 0x47E4CE4B896CDD1DULL);
    EXPECT_EQ(random.next(), 0xABCFA6A8E079651DULL);
    EXPECT_EQ(random.next(), 0xB9D10D8FEB731F57ULL);
}

TEST(Random, DefaultGeneratorsRepeatTheSameNonZeroSequence) {
    Random a;
    EXPECT_NE(a.getSeed(), 0u);
    EXPECT_EQ(a.getSeed(), a.getState());
    for (int i = 0; i < 5; ++i)
        a.next();
    Random b; // made after a has drawn: still the same start
    Random c;
    EXPECT_EQ(b.getSeed(), a.getSeed());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(b.next(), c.next());
}

TEST(Random, SeedingResettingAndRestoringContinueTheSameSequence) {
    Random fromPair(42, 42);
    Random seeded(7, 9);
    // Replaces the state as well as the seed: the 9 given as state must not affect the next draw.
    seeded.setSeed(42);
    const uint64_t first = fromPair.next();
    EXPECT_EQ(seeded.next(), first);

    fromPair.next();
    // Two draws in, the seed is still 42 but the state has moved on, so the copy resumes at the
    // third draw.
    Random restored(fromPair.getSeed(), fromPair.getState());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(restored.next(), fromPair.next());

    fromPair.reset();
    EXPECT_EQ(fromPair.next(), first);

    Random stored(5, 5);
    stored.next();
    const uint64_t state = stored.getState();
    // Changes the seed alone; the sequence under way continues until reset() copies the new seed
    // into the state.
    stored.storeSeed(42);
    EXPECT_EQ(stored.getState(), state);
    stored.reset();
    EXPECT_EQ(stored.next(), first);
}

TEST(Random, UniformStaysBetweenEndsInEitherOrderAndAlwaysDraws) {
    Random random(3, 3);
    for (int i = 0; i < 1000; ++i) {
        const float v = random.uniform(5.0f, 2.0f);
        EXPECT_GE(v, 2.0f);
        EXPECT_LE(v, 5.0f);
        const float u = random.unit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
    const uint64_t before = random.getState();
    // Equal ends leave nothing to choose, yet a draw is still used up, unlike intRange below.
    EXPECT_EQ(random.uniform(3.0f, 3.0f), 3.0f);
    EXPECT_NE(random.getState(), before);
    EXPECT_EQ(random.rangeIn(vec2(3.0f, 3.0f)), 3.0f);
}

TEST(Random, IntRangeCoversBothEndsAndSkipsTheDrawForOneValue) {
    Random random(11, 11);
    const uint64_t before = random.getState();
    EXPECT_EQ(random.intRange(4, 4), 4);
    EXPECT_EQ(random.getState(), before);

    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const uint64_t s = random.getState();
        // Reversed ends are accepted, and both remain reachable.
        seen.insert(random.intRange(6, 4));
        EXPECT_NE(random.getState(), s);
        seen.insert(random.intRange(4, 6));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{4, 5, 6}));
    // The same draw must map to the same number whichever end comes first.
    EXPECT_EQ(Random(1, 1).intRange(-3, 3), Random(1, 1).intRange(3, -3));
}

TEST(Random, ChanceRules) {
    Random random(17, 17);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(random.chance(1.0f));
        EXPECT_FALSE(random.chance(0.0f));
        EXPECT_FALSE(random.chance(-0.5f));
    }
    const uint64_t before = random.getState();
    // With no tries there is no success and no draw.
    EXPECT_FALSE(random.chanceInTries(1.0f, 0));
    EXPECT_EQ(random.getState(), before);
    EXPECT_TRUE(random.chanceInTries(1.0f, 5));
    Random oneDraw(before, before);
    oneDraw.next();
    EXPECT_EQ(random.getState(), oneDraw.getState()); // stopped at the first success
}

// A run of chances must come true at the same try as chance after chance, and leave the generator in
// the same state, whatever the chance: the bounds it keeps per chance meet each other between runs.
TEST(Random, RunsOfChancesComeTrueWhereChanceAfterChanceDoes) {
    std::vector<float> chances{0.0f,   -0.0f,
                               1e-30f, std::numeric_limits<float>::denorm_min(),
                               1e-7f,  0.004f,
                               0.01f,  0.3f,
                               0.5f,   std::nextafter(1.0f, 0.0f),
                               1.0f,   2.0f,
                               -0.5f,  std::numeric_limits<float>::quiet_NaN()};
    // Chances equal to a draw's own value, and the floats either side, asked of that draw: it lies on
    // their bounds.
    for (const uint64_t seed : {5ull, 99ull, 0x9E3779B97F4A7C15ull}) {
        Random draw(seed, seed);
        for (int i = 0; i < 4; ++i) {
            // Copied ahead of the draw, so that run and single below repeat the very draw that
            // gave value.
            const Random before = draw;
            const float value = draw.unit();
            for (const float p : {value, std::nextafter(value, 0.0f), std::nextafter(value, 2.0f)}) {
                Random run = before;
                Random single = before;
                EXPECT_EQ(FirstChanceAmong(run, p, 1), single.chance(p) ? 0 : -1) << p;
                EXPECT_EQ(run, single);
                chances.push_back(p);
            }
        }
    }
    for (const uint64_t seed : {1ull, 5ull, 99ull, 0x9E3779B97F4A7C15ull, 12345678901ull}) {
        // Neither generator is reseeded between rounds, so each chance comes up again at new
        // states and after other chances.
        Random run(seed, seed);
        Random single(seed, seed);
        for (int round = 0; round < 3; ++round) {
            for (const float p : chances) {
                for (const int32_t tries : {0, 1, 3, 4, 5, 7, 8, 60, 300}) {
                    // Zero-based index of the first success, or -1. The loop stops there, so
                    // success on the third try gives 2 after exactly three draws.
                    int32_t expected = -1;
                    for (int32_t i = 0; i < tries && expected < 0; ++i)
                        if (single.chance(p)) expected = i;
                    EXPECT_EQ(FirstChanceAmong(run, p, tries), expected) << p << " in " << tries;
                    EXPECT_EQ(run, single) << p << " in " << tries;
                    // Continues from the state both generators have just reached, now asking only
                    // whether some try succeeds.
                    bool anyTrue = false;
                    for (int32_t i = 0; i < tries && !anyTrue; ++i)
                        anyTrue = single.chance(p);
                    EXPECT_EQ(run.chanceInTries(p, tries), anyTrue) << p << " in " << tries;
                    EXPECT_EQ(run, single) << p << " in " << tries;
                }
            }
        }
    }
}

TEST(Random, ZeroStateIsAFixedPoint) {
    Random random(0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(random.next(), 0u);
    EXPECT_EQ(random.uniform(2.0f, 9.0f), 2.0f);
    // A zero draw gives the lower end, not the first argument.
    EXPECT_EQ(random.intRange(8, 3), 3);
    // A draw equal to the chance counts as success, so even a chance of zero comes true on a draw
    // of exactly zero.
    EXPECT_TRUE(random.chance(0.0f));
}
