#pragma once
// The player's choice of drawing detail, read by the drawing of grass, trees and leaves.
#include <cstdint>

namespace Process {

enum class RenderQuality : int32_t {
    QualityLow = 0,
    QualityMedium = 1,
    QualityHigh = 2,
    QualityCount = 3,
};

} // namespace Process
