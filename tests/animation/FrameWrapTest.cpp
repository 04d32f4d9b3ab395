// A looping animation's frame wrapped round its length without the library's remainder.
#include "animation/FrameWrap.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace Process {
namespace {

uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// The wrap against fmod, bit for bit (the sign of a zero and not-a-number's bits included), over the
// frames a loop meets (whole laps, a frame a hair either side of one, tiny and huge frames, the edge of
// the shortcut at 2^24) and what takes fmod itself (zeros, negatives, short or odd lengths, infinities,
// not a number), then over random frames and lengths.
TEST(FrameWrap, WrappedFrameIsFmodBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> frames = {0.0f,
                                       -0.0f,
                                       1e-45f,
                                       1e-30f,
                                       0.5f,
                                       1.0f,
                                       59.0f,
                                       60.0f,
                                       120.0f,
                                       std::nextafter(60.0f, 0.0f),
                                       std::nextafter(60.0f, 100.0f),
                                       std::nextafter(180.0f, 0.0f),
                                       1234.5678f,
                                       16777215.0f,
                                       16777216.0f,
                                       3.0e7f,
                                       1e30f,
                                       FLT_MAX,
                                       -0.5f,
                                       -60.0f,
                                       -61.25f,
                                       inf,
                                       -inf,
                                       nan};
    const std::vector<float> lengths = {1.0f, 3.0f,   7.0f,  24.0f, 60.0f, 61.0f, 1000.0f, 16777216.0f,
                                        0.0f, -60.0f, 0.25f, 1.5f,  2.75f, inf,   nan};
    for (const float f : frames)
        for (const float d : lengths)
            EXPECT_EQ(Bits(WrapFrame(f, d)), Bits(std::fmod(f, d))) << "frame " << f << " length " << d;

    std::mt19937 random(31);
    std::uniform_real_distribution<float> time(0.0f, 4000.0f);
    std::uniform_int_distribution<int> frameRate(1, 240);
    std::uniform_int_distribution<int> length(1, 600);
    for (int i = 0; i < 200000; ++i) {
        const float f = static_cast<float>(frameRate(random)) * time(random);
        const auto d = static_cast<float>(length(random));
        ASSERT_EQ(Bits(WrapFrame(f, d)), Bits(std::fmod(f, d))) << "frame " << f << " length " << d;
    }
}

} // namespace
} // namespace Process
