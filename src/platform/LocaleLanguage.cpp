/*
 * Cuts a locale name down to its language code and looks that up in a table. The environment is
 * read in two stages: the governing locale first, because it decides whether the LANGUAGE list
 * counts, then the list, with the locale as fallback.
 */
#include "platform/LocaleLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace Process {

namespace {

constexpr std::array<std::pair<std::string_view, Language>, 9> kLanguageCodes = {{
    {"en", Language::English},
    {"zh", Language::ChineseSimplified},
    {"sv", Language::Swedish},
    {"ja", Language::Japanese},
    {"fr", Language::French},
    {"de", Language::German},
    {"ru", Language::Russian},
    {"es", Language::Spanish},
    {"pt", Language::Portuguese},
}};

bool IsPlainLocale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

} // namespace

Language LanguageOfLocaleName(std::string_view name) {
    if (IsPlainLocale(name)) return Language::Count;
    // The language code ends at the territory, the code set or the modifier.
    const std::string_view code = name.substr(0, name.find_first_of("_.@-"));
    // The whole code must match, case included: "pt_BR" is found as "pt", but "por" is not.
    for (const auto& [known, language] : kLanguageCodes)
        if (code == known) return language;
    return Language::Count;
}

Language LanguageFromLocale(const EnvironmentLookup& variable) {
    const auto read = [&](const char* key) -> std::string_view {
        const char* value = variable ? variable(key) : std::getenv(key);
        return value != nullptr ? std::string_view(value) : std::string_view();
    };
    std::string_view locale;
    // An empty value counts as unset. With none set, locale stays empty, which is not plain, so
    // LANGUAGE is still tried.
    for (const char* key : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = read(key);
        if (!locale.empty()) break;
    }
    if (!IsPlainLocale(locale)) {
        std::string_view list = read("LANGUAGE");
        // Unknown entries are skipped: "it:de_AT:fr" passes over "it" and returns German without
        // reaching "fr".
        while (!list.empty()) {
            const size_t colon = list.find(':');
            const Language language = LanguageOfLocaleName(list.substr(0, colon));
            if (language != Language::Count) return language;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    return LanguageOfLocaleName(locale);
}

} // namespace Process
