#pragma once
// Filling the placeholders of a text from the text table. The table is outside input, so its texts
// are never handed to printf: each conversion ("%d", "%s", "%.1f", "%5.2f" …) is replaced, in order,
// by the next of the caller's already formatted values ("%%" is a percent sign); a conversion without
// a value becomes empty and surplus values are dropped.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Process {

std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> values);

} // namespace Process
