#pragma once
// Floats compared bit for bit: what is kept worked out from a float is still right for the same bits,
// including -0 and a value that is not a number, which an ordinary comparison would tell apart from
// itself or mix up with +0.
#include "base/MathTypes.h"

#include <bit>
#include <cstdint>

namespace Process {

inline bool SameFloatBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

inline bool SameFloatBits(vec2 a, vec2 b) {
    return SameFloatBits(a.x, b.x) && SameFloatBits(a.y, b.y);
}

} // namespace Process
