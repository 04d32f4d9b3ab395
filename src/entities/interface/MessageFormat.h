#pragma once
// Filling a number or a name into a text from the text table. The table is outside input, so its
// texts are never used as printf formats: only the first "%d" (or "%s") is replaced, and every other
// '%' stays as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace Process {

// The most a message floating over the world holds, in bytes of UTF-8 (a hovering text keeps one more
// for its end).
inline constexpr std::size_t kMessageBytes = 127;

// At most `maxBytes`: a longer message loses words, cut at a character boundary and marked with "…",
// never its number.
std::string FormatWithNumber(std::string_view format, int number, std::size_t maxBytes = kMessageBytes);
std::string FormatWithText(std::string_view format, std::string_view text);

} // namespace Process
