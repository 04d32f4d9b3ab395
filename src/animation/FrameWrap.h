#pragma once
// The frame of a looping animation, wrapped round its length.
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace Process {

// std::fmod(f, duration), bit for bit, without the library's call: every looping walker and bird asks it
// each step. For a positive f below 2^24 and a finite duration of at least one, the quotient truncated in
// doubles is the true one (a quotient short of a whole number falls short by at least 2^-47 of itself, far
// beyond a double's rounding), and f less that many durations is exact in doubles and then in floats, as
// fmod's result always is. Anything else (a zero or negative f, whose zero result takes the sign of f, a
// shorter duration, an infinite one, whose product with no laps is no number, not-a-number) takes fmod
// itself.
inline float WrapFrame(float f, float duration) {
    if (f > 0.0f && f < 16777216.0f && duration >= 1.0f && duration <= FLT_MAX) {
        const auto whole = static_cast<int32_t>(static_cast<double>(f) / static_cast<double>(duration));
        return static_cast<float>(static_cast<double>(f) -
                                  static_cast<double>(whole) * static_cast<double>(duration));
    }
    return std::fmod(f, duration);
}

} // namespace Process
