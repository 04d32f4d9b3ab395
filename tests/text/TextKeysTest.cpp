// Every key the code looks up is in the shipped text table, with a text in all nine languages.
#include "TestPaths.h"
#include "model/EntityType.h"
#include "serialization/EntityNames.h"
#include "text/FormattedTexts.h"
#include "text/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace Process {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Literal keys handed to the table's lookups: text("…"), hasText("…"), links("…").
std::set<std::string> LiteralKeysInCode() {
    static const char* const kCalls[] = {".text(\"", "->text(\"", "hasText(\"", ".links(\"", "->links(\""};
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(WILDMERE_SOURCE_DIR) / "src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string code = ReadAll(entry.path());
        for (const char* call : kCalls) {
            const std::string pattern(call);
            for (size_t at = code.find(pattern); at != std::string::npos; at = code.find(pattern, at + 1)) {
                const size_t start = at + pattern.size();
                const size_t end = code.find('"', start);
                if (end != std::string::npos) keys.insert(code.substr(start, end - start));
            }
        }
    }
    return keys;
}

TEST(TextKeys, EveryKeyTheCodeLooksUpHasAllNineLanguages) {
    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv"));
    std::set<std::string> keys = LiteralKeysInCode();
    // The built kinds' names, plurals and descriptions.
    for (EntityType type : AllEntityTypes())
        if (ToInt(type) > ToInt(EntityType::TreeTypeStart) && ToInt(type) < ToInt(EntityType::TreeTypeEnd))
            for (const char* suffix : {"", "_plural", "_info"})
                keys.insert(std::string(EntityTypeToString(type)) + suffix);
    for (EntityType type : {EntityType::FlyAgaric, EntityType::Chanterelle, EntityType::Mycelium})
        for (const char* suffix : {"", "_plural", "_info"})
            keys.insert(std::string(EntityTypeToString(type)) + suffix);
    keys.insert("mycelium_network_info"); // a hint's key, handed over as a name
    // The texts filled with printf, whose every language must also carry the call's conversions.
    for (const FormattedText& formatted : kFormattedTexts)
        keys.insert(std::string(formatted.key));
    for (EntityAttribute attribute :
         {EntityAttribute::Tree, EntityAttribute::Conifer, EntityAttribute::Deciduous})
        for (const char* suffix : {"", "_plural", "_info"})
            keys.insert(std::string(EntityAttributeToString(attribute)) + suffix);
    EXPECT_GE(keys.size(), 40u);
    for (const std::string& key : keys)
        for (int language = 0; language < kLanguageCount; ++language)
            EXPECT_NE(table.textIn(static_cast<Language>(language), key.c_str()), nullptr)
                << "'" << key << "' has no text in language " << language;
}

TEST(TextKeys, EveryRowOfTheTableIsTranslated) {
    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv"));
    const std::vector<std::string_view> keys = table.keys();
    EXPECT_GE(keys.size(), 70u) << "the table ended early";
    for (std::string_view key : keys)
        for (int language = 1; language < kLanguageCount; ++language)
            EXPECT_NE(table.textIn(static_cast<Language>(language), std::string(key).c_str()), nullptr)
                << "'" << key << "' has no text in language " << language;
}

TEST(TextKeys, AGainNamesThePointsAsEveryPriceDoes) {
    // The floating "+50" of a gain once said "bp" where every price, chunk button and tooltip said "BP".
    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv"));
    for (int language = 0; language < kLanguageCount; ++language) {
        const char* gain = table.textIn(static_cast<Language>(language), "bp_add_format");
        const char* amount = table.textIn(static_cast<Language>(language), "bp_amount_format");
        ASSERT_NE(gain, nullptr);
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(std::string(gain), "+" + std::string(amount)) << "language " << language;
    }
}

} // namespace
} // namespace Process
