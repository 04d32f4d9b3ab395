#pragma once
// Filling a number or a name into a text from the text table. The table is outside input, so its
// texts are never used as printf formats: only the first "%d" (or "%s") is replaced, and every other
// '%' stays as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace Process {

// The most a message floating over the world holds: 63 characters, of up to four bytes of UTF-8 each (a
// hovering text keeps one byte more for its end). Counted in characters, a Russian or Japanese message
// holds as much as an English one.
inline constexpr std::size_t kMessageCharacters = 63;
inline constexpr std::size_t kMessageBytes = 4 * kMessageCharacters;

// The longest prefix of `text` of at most `count` characters of UTF-8.
std::string_view CutToCharacters(std::string_view text, std::size_t count);
// How many characters of UTF-8 the text holds.
std::size_t CharacterCount(std::string_view text);

// At most `maxCharacters`: a longer message loses words, cut at a character boundary and marked with "…",
// never its number.
std::string FormatWithNumber(std::string_view format, int number,
                             std::size_t maxCharacters = kMessageCharacters);
std::string FormatWithText(std::string_view format, std::string_view text);

} // namespace Process
