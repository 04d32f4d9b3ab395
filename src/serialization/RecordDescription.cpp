#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <cmath>

namespace Process {

// The float limits themselves are written as their shortest text, which reads back a little beyond
// them; anything below 2^128 - 2^103 still rounds to a finite float, so those count too (a fresh
// world keeps its water edges at the limits).
bool IsFiniteFloatValue(const JSONValue& value) {
    if (!value.IsNumber()) return false;
    const double number = value.GetDouble();
    const double firstOverflowing = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    return std::isfinite(number) && std::fabs(number) < firstOverflowing;
}

std::string RecordKindError(const char* key, const char* what) {
    return fmt::format("\"{}\" is not {}", key, what);
}

std::string RecordElementError(const char* key, const char* what) {
    return fmt::format("\"{}\" holds something other than {}", key, what);
}

} // namespace Process
