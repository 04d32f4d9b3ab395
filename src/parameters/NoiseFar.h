#pragma once
// The general way of the two-dimensional noise, which SimplexNoise2D (Noise.h) takes only for
// coordinates far out and values that are not numbers: declared apart, for the tests that hold the
// short way to its bits, so that the many readers of Noise.h do not see it.
namespace Process::noise_detail {

float SimplexNoise2DFar(float x, float y);

} // namespace Process::noise_detail
