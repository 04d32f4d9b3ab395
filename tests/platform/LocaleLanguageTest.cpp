// "Automatic" language without a store platform: the user's locale, as the C library's message
// catalogues read it.
#include "platform/LocaleLanguage.h"

#include "app/FrameCallback.h"
#include "platform/SteamManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Process {
namespace {

// Stands in for the process environment. The map moves into the closure, so the pointers it hands
// out stay good only while that closure lives. A missing name gives nullptr, as getenv does, while
// a variable set to "" gives an empty string; the LC_ALL case below needs that difference.
EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

// Territory, encoding and modifier do not change the answer: "de_AT.ISO-8859-1@euro" is German and
// a bare "ru" is Russian. "jav_ID" must not match Japanese by its first two letters.
// Language::Count is the answer for no match.
TEST(LocaleLanguage, EachOfTheNineLanguagesIsFoundByItsCode) {
    struct Case {
        const char* locale;
        Language language;
    };
    for (const Case& c :
         {Case{"en_GB.UTF-8", Language::English}, Case{"zh_CN.UTF-8", Language::ChineseSimplified},
          Case{"zh_SG", Language::ChineseSimplified}, Case{"sv_SE.UTF-8", Language::Swedish},
          Case{"ja_JP.UTF-8", Language::Japanese}, Case{"fr_CA", Language::French},
          Case{"de_AT.ISO-8859-1@euro", Language::German}, Case{"ru", Language::Russian},
          Case{"es_MX.UTF-8", Language::Spanish}, Case{"pt_BR", Language::Portuguese},
          Case{"nl_NL.UTF-8", Language::Count}, Case{"C", Language::Count}, Case{"C.UTF-8", Language::Count},
          Case{"POSIX", Language::Count}, Case{"", Language::Count}, Case{"jav_ID", Language::Count}})
        EXPECT_EQ(LanguageOfLocaleName(c.locale), c.language) << "'" << c.locale << "'";
}

// LC_ALL beats LC_MESSAGES, which beats LANG, and an empty LC_ALL counts as unset. With LANGUAGE
// "eo:sv:de", eo matches nothing and sv is taken before de is reached; with "eo:nl" nothing
// matches, so LANG's German holds.
TEST(LocaleLanguage, TheVariablesAreAskedInTheCLibrarysOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        Language language;
    };
    const Case cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, Language::German},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}},
         Language::French},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}}, Language::Japanese},
        // LANGUAGE is a list tried in order, unless the locale is the plain C one.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "eo:sv:de"}}, Language::Swedish},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "sv"}}, Language::Count},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "eo:nl"}}, Language::German},
        {{{"LANG", "nl_NL.UTF-8"}}, Language::Count},
        {{}, Language::Count},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables)
            shown += name + "=" + value + " ";
        EXPECT_EQ(LanguageFromLocale(Environment(c.variables)), c.language) << shown;
    }
}

// Without a platform client the automatic language follows the locale, and English is the last resort;
// a chosen language always stands.
TEST(LocaleLanguage, AutomaticStartsInTheLocalesLanguageElseEnglish) {
    // Language::Count as the chosen language means automatic here. Dutch is not among the nine, so
    // the locale lookup ends in Count and English steps in, while a chosen German is kept against
    // a Japanese locale.
    SteamManager steam(std::make_unique<NoPlatformClient>());
    steam.setup();
    EXPECT_EQ(InterfaceLanguage(Language::Count, steam, Environment({{"LANG", "ja_JP.UTF-8"}})),
              Language::Japanese);
    EXPECT_EQ(InterfaceLanguage(Language::Count, steam, Environment({{"LANG", "nl_NL.UTF-8"}})),
              Language::English);
    EXPECT_EQ(InterfaceLanguage(Language::German, steam, Environment({{"LANG", "ja_JP.UTF-8"}})),
              Language::German);
}

} // namespace
} // namespace Process
