#pragma once
// The interface language the user's locale asks for. Without a store platform that names a game
// language, "automatic" follows the locale the way the C library's message catalogues do: LANGUAGE (a
// colon-separated list, tried in order; ignored while the locale is "C" or "POSIX"), else the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty.
#include "text/Language.h"

#include <functional>
#include <string_view>

namespace Process {

// One locale or language name ("ja_JP.UTF-8", "pt_BR", "de", "zh_CN.GB2312@euro") as one of the nine
// interface languages; Count for any other language and for "C" and "POSIX".
Language LanguageOfLocaleName(std::string_view name);

// Reads the variables through `variable` (the environment by default); Count when none of the nine
// languages is asked for.
using EnvironmentLookup = std::function<const char*(const char*)>;
Language LanguageFromLocale(const EnvironmentLookup& variable = {});

} // namespace Process
