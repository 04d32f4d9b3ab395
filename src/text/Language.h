#pragma once
// The interface languages. Count doubles as "automatic": the language then follows the platform.
#include <cstdint>

namespace Process {

enum class Language : int32_t {
    English = 0,
    ChineseSimplified = 1,
    Swedish = 2,
    Japanese = 3,
    French = 4,
    German = 5,
    Russian = 6,
    Spanish = 7,
    Portuguese = 8,
    Count = 9,
};

} // namespace Process
