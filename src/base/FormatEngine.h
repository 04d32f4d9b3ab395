#pragma once
// The formatting engine behind every log line is compiled once, in the formatting library's shared library
// (built by GCC), which exports its one instance for char. Undeclared, each unit that logs compiles its own
// copy (a sixth of all the code a sanitizer build generates) only for the linker to keep one. The declaration
// below makes every unit call the library's instance. Clang names that instance otherwise than GCC does (a
// known difference of the two in mangling such templates), so its units keep their own copies.
#include <fmt/format.h>

#if !defined(FMT_HEADER_ONLY) && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);
} // namespace detail
FMT_END_NAMESPACE
#endif
