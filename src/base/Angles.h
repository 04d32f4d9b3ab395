#pragma once
// Angles in the parameter values are written in degrees; the geometry works in radians.

namespace Process {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegreesToRadians = kPi / 180.0f;

} // namespace Process
