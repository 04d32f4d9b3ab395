#pragma once
// Filling a number or a name into a text from the text table. The table is outside input, so its
// texts are never used as printf formats: only the first "%d" (or "%s") is replaced, and every other
// '%' stays as written.
#include <string>
#include <string_view>

namespace Process {

std::string FormatWithNumber(std::string_view format, int number);
std::string FormatWithText(std::string_view format, std::string_view text);

} // namespace Process
