#pragma once
// The texts of the table that the game fills with printf: each key with the conversions its callers
// pass, in order ("d" an int, "l" a long, "s" a text, "f" a floating point number). The table is outside
// input, so every language's text of such a key (English included) is checked against this list when
// the table is read, and a text that does not match is refused with a logged error. Callers format
// them only through FormatText, whose arguments are checked against the same list when it compiles:
// a text that reaches printf always asks for exactly what the call passes.
#include "text/Localization.h"

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace Process {

struct FormattedText {
    std::string_view key;
    std::string_view conversions;
};

inline constexpr FormattedText kFormattedTexts[] = {
    {"year_number", "d"},
    {"bp_amount_format", "d"},
    {"too_high_tree_health_format", "ff"},
    {"bp_per_year_format", "d"},
    {"bp_amount_with_prefix", "sd"},
    {"not_available_this_level_format", "s"},
    {"forest_name_taken_format", "s"},
    {"confirm_forest_deletion_format", "s"},
    {"must_complete_level_for_evolution", "s"},
    {"must_complete_goals_singular", "s"},
    {"must_complete_goals_plural", "ss"},
    {"requirement_no_progress_format", "ds"},
    {"requirement_progress_ratio_format", "dds"},
    {"requirement_progress_format", "dsd"},
    {"save_failed_format", "s"},
    {"save_unreadable_format", "ss"},
    {"save_and_backup_unreadable_format", "sss"},
    {"save_backup_used_format", "s"},
    {"save_unmovable_format", "s"},
    {"settings_backup_used_format", "s"},
    {"settings_defaults_used_format", "s"},
    {"date_january", "d"},
    {"date_february", "d"},
    {"date_march", "d"},
    {"date_april", "d"},
    {"date_may", "d"},
    {"date_june", "d"},
    {"date_july", "d"},
    {"date_august", "d"},
    {"date_september", "d"},
    {"date_october", "d"},
    {"date_november", "d"},
    {"date_december", "d"},
};

// The key's place in kFormattedTexts; -1 when the key is not filled with printf.
constexpr int FormattedTextIndex(std::string_view key) {
    for (std::size_t i = 0; i < std::size(kFormattedTexts); ++i)
        if (kFormattedTexts[i].key == key) return static_cast<int>(i);
    return -1;
}

// The kinds of the printf conversions of a text in order, in the letters above ("%%" is none); a
// conversion that no caller may be handed (a width taken from the arguments, "%n", a positional
// argument, an unknown letter, one cut off by the end) is '?'.
std::string ConversionKinds(std::string_view text);

// A key given as a template argument: FormatText<"year_number">(texts, year).
template <std::size_t N> struct TextKey {
    char chars[N]{};
    constexpr TextKey(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

template <class T> constexpr char ConversionKindOf() {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return 's';
    else if constexpr (std::is_floating_point_v<U>)
        return 'f';
    else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>)
        return 'l';
    else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(int) && !std::is_same_v<U, bool>)
        return 'd';
    else
        return '?';
}

template <class... Args> constexpr bool ConversionsMatch(std::string_view expected) {
    constexpr char kinds[] = {ConversionKindOf<Args>()..., '\0'};
    return expected == std::string_view(kinds, sizeof...(Args));
}

// The key's text in the current language filled with the arguments. The key must be listed above
// with exactly the kinds of the arguments, or the call does not compile.
template <TextKey Key, class... Args> std::string FormatText(const Localization& texts, Args... args) {
    constexpr int index = FormattedTextIndex(Key.view());
    static_assert(index >= 0, "the key is not listed in kFormattedTexts");
    static_assert(ConversionsMatch<Args...>(kFormattedTexts[index < 0 ? 0 : index].conversions),
                  "the arguments do not match the key's conversions in kFormattedTexts");
    const char* format = texts.text(Key.chars);
    char small[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int length = std::snprintf(small, sizeof small, format, args...);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, static_cast<std::size_t>(length));
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
#pragma GCC diagnostic pop
    out.pop_back();
    return out;
}

} // namespace Process
