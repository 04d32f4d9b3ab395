/*
 * Checks the meter that gathers frames until a wall-clock second is full and then reports that
 * second: world time stepped per wall second, frame rate, step count and where the time went.
 * addFrame returns nothing until the frame that completes a second, and the sums then start again
 * from empty. The tests feed invented frame lengths, so no real clock is involved and the results
 * can be worked out by hand.
 */
#include "app/EffectiveSpeedMeter.h"

#include "SimulationStep.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Feeds `frames` frames of `seconds` each, running `steps` steps a frame, and returns the first second
// the meter completes.
std::optional<EffectiveSpeedMeter::Second> Feed(EffectiveSpeedMeter& meter, int frames, float seconds,
                                                int steps, float chosen) {
    // The loop stops at the first completed second. `frames` is an upper bound, so a meter that
    // never completes one yields an empty result instead of a hang. `seconds` must not be zero, as
    // the frame rate is its inverse.
    std::optional<EffectiveSpeedMeter::Second> second;
    for (int i = 0; i < frames && !second; ++i)
        second = meter.addFrame(seconds, steps, kStep, chosen, EffectiveSpeed(chosen, 1.0f / seconds));
    return second;
}

TEST(EffectiveSpeedMeter, ASecondReportsTheWorldTimeSteppedPerWallSecond) {
    struct Case {
        const char* what;
        float frameSeconds;
        int stepsPerFrame;
        float chosen;
        float effective;
        float slowed;
        float frameRate;
    };
    // Effective speed is steps * kStep / frame length: 11 steps of 1/60 s in 0.05 s give 11/3, or
    // 3.67. That lies above the slowed 3.56 because 3.56 would need 10.67 steps a frame and steps
    // are whole.
    const Case cases[] = {
        {"60 frames holding speed 18", 1.0f / 60.0f, 18, 18.0f, 18.0f, 18.0f, 60.0f},
        // (20 / 30)^4 of 18 is 3.56: 11 steps a frame of a twentieth of a second.
        {"20 frames slow speed 18 down", 0.05f, 11, 18.0f, 11.0f / 3.0f, 18.0f * 16.0f / 81.0f, 20.0f},
        {"speed 1 at 30 frames", 1.0f / 30.0f, 2, 1.0f, 1.0f, 1.0f, 30.0f},
    };
    for (const Case& c : cases) {
        EffectiveSpeedMeter meter;
        const auto second = Feed(meter, 1000, c.frameSeconds, c.stepsPerFrame, c.chosen);
        ASSERT_TRUE(second) << c.what;
        EXPECT_NEAR(second->effectiveSpeed, c.effective, 0.05f * c.effective) << c.what;
        EXPECT_NEAR(second->slowedSpeed, c.slowed, 0.01f * c.slowed) << c.what;
        EXPECT_NEAR(second->frameRate, c.frameRate, 0.05f * c.frameRate) << c.what;
        EXPECT_EQ(second->chosenSpeed, c.chosen) << c.what;
        EXPECT_EQ(second->steps, second->frames * c.stepsPerFrame) << c.what;
    }
}

TEST(EffectiveSpeedMeter, FramesWithoutALengthAreLeftOutAndAResetStartsAfresh) {
    EffectiveSpeedMeter meter;
    EXPECT_FALSE(meter.addFrame(0.0f, 1000, kStep, 18.0f, 18.0f));
    EXPECT_FALSE(meter.addFrame(-1.0f, 1000, kStep, 18.0f, 18.0f));
    EXPECT_FALSE(meter.addFrame(0.6f, 18, kStep, 18.0f, 18.0f));
    meter.reset();
    // Without the reset, 0.6 + 0.6 s would complete a second here.
    EXPECT_FALSE(meter.addFrame(0.6f, 36, kStep, 18.0f, 18.0f)) << "the reset forgot the first 0.6 s";
    // Two frames make 1.2 s of wall time and 72 steps, which is 1.2 s of world time, hence speed
    // 1.
    const auto second = meter.addFrame(0.6f, 36, kStep, 18.0f, 18.0f);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->frames, 2);
    EXPECT_NEAR(second->effectiveSpeed, 1.0f, 1e-4f);
    EXPECT_FALSE(meter.addFrame(0.5f, 30, kStep, 18.0f, 18.0f)) << "the next second starts empty";
}

TEST(EffectiveSpeedMeter, ASecondSumsWhereItsFramesWent) {
    EffectiveSpeedMeter meter;
    // Four different values, so a sum credited to the wrong part would show.
    const EffectiveSpeedMeter::FrameWork work{0.02, 0.005, 0.003, 0.012};
    std::optional<EffectiveSpeedMeter::Second> second;
    for (int i = 0; i < 100 && !second; ++i)
        second = meter.addFrame(0.05f, 12, kStep, 18.0f, 3.5f, work);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->frames, 20);
    EXPECT_NEAR(second->work.steps, 20 * 0.02, 1e-9);
    EXPECT_NEAR(second->work.view, 20 * 0.005, 1e-9);
    EXPECT_NEAR(second->work.interface, 20 * 0.003, 1e-9);
    EXPECT_NEAR(second->work.driverWait, 20 * 0.012, 1e-9);
    // Feed passes no work, so anything above zero would be left over from the second before.
    const auto next = Feed(meter, 100, 0.05f, 12, 18.0f);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->work.steps, 0.0) << "the next second starts without the last one's work";
}

} // namespace
} // namespace Process
