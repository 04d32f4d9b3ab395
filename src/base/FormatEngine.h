#pragma once
// The formatting engine behind every log line is compiled once, in the formatting library's shared
// library, which exports its one instance for char. Left undeclared here, each unit that logs compiles
// its own copy of that engine (integer, float and padding writers: a sixth of all the code a
// sanitizer build generates) only for the linker to throw all but one away. The declaration below
// makes every unit call the library's instance instead; the code that runs is the same.
#include <fmt/format.h>

#ifndef FMT_HEADER_ONLY
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);
} // namespace detail
FMT_END_NAMESPACE
#endif
