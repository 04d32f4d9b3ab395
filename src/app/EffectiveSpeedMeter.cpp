/*
 * Adds up the frames' times and work and, once they cover a second of wall time, derives the
 * speeds and frame rate and starts again from zero.
 */
#include "app/EffectiveSpeedMeter.h"

namespace Process {

std::optional<EffectiveSpeedMeter::Second> EffectiveSpeedMeter::addFrame(float frameSeconds, int steps,
                                                                         float stepLength, float chosenSpeed,
                                                                         float slowedSpeed,
                                                                         const FrameWork& work) {
    // A frame without a measured length (the first, or a clock that went back) tells nothing.
    if (!(frameSeconds > 0.0f)) return std::nullopt;
    _wallSeconds += frameSeconds;
    _worldSeconds += static_cast<double>(steps) * stepLength;
    _slowedSum += slowedSpeed;
    _current.steps += steps;
    _current.frames += 1;
    _current.chosenSpeed = chosenSpeed;
    _current.work.steps += work.steps;
    _current.work.view += work.view;
    _current.work.interface += work.interface;
    _current.work.driverWait += work.driverWait;
    // The sum may overshoot: frames of 0.6 s and 0.7 s close at 1.3 s, giving a rate of 2 / 1.3,
    // about 1.54.
    if (_wallSeconds < 1.0) return std::nullopt;
    Second second = _current;
    second.effectiveSpeed = static_cast<float>(_worldSeconds / _wallSeconds);
    // Each frame weighs the same whatever its length; this one is already counted, so the divisor
    // is at least 1.
    second.slowedSpeed = static_cast<float>(_slowedSum / second.frames);
    second.frameRate = static_cast<float>(second.frames / _wallSeconds);
    // Clears _current too, hence the copy taken above.
    reset();
    return second;
}

} // namespace Process
