#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <cmath>

namespace Process {

// The float limits themselves are written as their shortest text, which reads back a little beyond
// them; anything below 2^128 - 2^103 still rounds to a finite float, so those count too (a fresh
// world keeps its water edges at the limits).
bool IsFiniteFloatValue(const JSONValue& value) {
    float ignored = 0.0f;
    return NumberAsFloat(value, ignored);
}

std::string RecordKindError(const char* key, const char* what) {
    return fmt::format("\"{}\" is not {}", key, what);
}

std::string RecordElementError(const char* key, const char* what) {
    return fmt::format("\"{}\" holds something other than {}", key, what);
}

} // namespace Process
