// Every key the interface can look up is in the shipped text table, with a text in all nine languages:
// the keys written in the code and the keys the interface composes from the names of kinds, attributes,
// statistics and activities, so that no name ever shows as its raw key.
#include "text/TextKeys.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "gui/HabitatRequirements.h"
#include "gui/StatisticsColumn.h"
#include "gui/StatisticsWindow.h"
#include "menu/EvolutionsWindow.h"
#include "model/Campaign.h"
#include "model/EntityType.h"
#include "serialization/EntityNames.h"
#include "serialization/EntityStatsJson.h"
#include "serialization/WorldJson.h"
#include "text/FormattedTexts.h"
#include "text/Localization.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys to check, each with one place that asks for it (for the failure message).
class KeyList {
  public:
    void add(const std::string& key, const std::string& where) { _keys.emplace(key, where); }
    const std::map<std::string, std::string>& keys() const { return _keys; }

  private:
    std::map<std::string, std::string> _keys;
};

// ----- Keys written in the code

// The functions that look a key up, or hand it on to a lookup: a literal among their arguments that
// reads like a key ("all", "sort_by") is one.
const std::set<std::string>& LookupFunctions() {
    static const std::set<std::string> names = {".text",
                                                ".hasText",
                                                ".links",
                                                ".textIn",
                                                "Text",
                                                "MenuText",
                                                "Label",
                                                "MenuButton",
                                                "MenuEntry",
                                                "TextWithLinks",
                                                "ShowPurchaseMessage",
                                                "ShowGiveBackButton",
                                                "HintBubble",
                                                "AskAboutWater",
                                                "ShowCover",
                                                "AmountCombo",
                                                "ShowVolumeSlider",
                                                "StatisticsLabelLines",
                                                "DrawStatisticsLine",
                                                "AddWarningCircle",
                                                "OpenWarningPopup",
                                                "AddInfoPopup",
                                                "PlacementRefusal::Plain",
                                                "PlacementRefusal::WithNumber",
                                                "PlacementRefusal::WithName"};
    return names;
}

// Literals in lower case with an underscore ("sort_by") are keys wherever they stand (in tables, in
// variables, returned by a function), except these, which name other things: interface ids, files,
// sounds.
const std::set<std::string>& SnakeCaseLiteralsThatAreNoKeys() {
    static const std::set<std::string> names = {
        "behavior_tree", "close_info_popup", "crash_content", "ground_noise", "open_source_licenses_content",
        "tab_button",    "wolf_howl"};
    return names;
}

bool IdentifierLike(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool SnakeCase(const std::string& text) {
    // One that ends in "_" is the beginning of a composed key.
    if (text.empty() || !std::islower(static_cast<unsigned char>(text[0])) ||
        text.find('_') == std::string::npos || text.back() == '_')
        return false;
    for (char c : text)
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
            c != '_')
            return false;
    return true;
}

// The name called by the parenthesis that opens at `open`: the (possibly qualified) identifier before
// it, after a "." when it is a member's.
std::string CalleeBefore(const std::string& code, size_t open) {
    size_t start = open;
    while (start > 0) {
        const char c = code[start - 1];
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':')
            --start;
        else
            break;
    }
    // A member's call ("localization.text(", "texts->links(") is told apart from a free function's.
    const bool member = start > 0 && (code[start - 1] == '.' || code[start - 1] == '>');
    return (member ? "." : "") + code.substr(start, open - start);
}

// Reads one source file's string literals outside comments; each literal is handed to `found` with the
// function whose call it stands in (empty outside any call).
template <class Found> void EachLiteral(const std::string& code, Found found) {
    std::vector<std::string> calls;
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            i = code.find('\n', i);
            if (i == std::string::npos) return;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) return;
            i += 2;
        } else if (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1])))) {
            // A character literal ('"' opens no string); after a digit it separates thousands.
            size_t j = i + 1;
            while (j < code.size() && code[j] != '\'')
                j += code[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (c == '"' && i > 0 && code[i - 1] == 'R') {
            const size_t paren = code.find('(', i);
            const std::string end = ")" + code.substr(i + 1, paren - i - 1) + "\"";
            i = code.find(end, paren);
            if (i == std::string::npos) return;
            i += end.size();
        } else if (c == '"') {
            std::string literal;
            size_t j = i + 1;
            while (j < code.size() && code[j] != '"') {
                if (code[j] == '\\' && j + 1 < code.size()) literal += code[j++];
                literal += code[j++];
            }
            found(literal, calls.empty() ? std::string() : calls.back());
            i = j + 1;
        } else {
            if (c == '(') calls.push_back(CalleeBefore(code, i));
            if (c == ')' && !calls.empty()) calls.pop_back();
            if (c == ';' || c == '{' || c == '}') calls.clear();
            ++i;
        }
    }
}

void AddKeysWrittenInTheCode(KeyList& keys) {
    const fs::path source = fs::path(WILDMERE_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string where = fs::relative(entry.path(), source).string();
        EachLiteral(ReadAll(entry.path()), [&](const std::string& literal, const std::string& callee) {
            if (SnakeCase(literal) && !SnakeCaseLiteralsThatAreNoKeys().contains(literal))
                keys.add(literal, where);
            else if (IdentifierLike(literal) && LookupFunctions().contains(callee))
                keys.add(literal, where + ", " + callee + "(…)");
        });
    }
    for (const FormattedText& formatted : kFormattedTexts)
        keys.add(std::string(formatted.key), "FormatText");
}

// ----- Keys composed from names

// The values of the enumeration that are kinds of their own: not the range markers, not "no kind".
bool IsKind(EntityType type) {
    switch (type) {
    case EntityType::None:
    case EntityType::ToolTypeStart:
    case EntityType::ToolTypeEnd:
    case EntityType::PlantTypeStart:
    case EntityType::TreeTypeStart:
    case EntityType::TreeTypeEnd:
    case EntityType::SmallPlantTypeStart:
    case EntityType::SmallPlantTypeEnd:
    case EntityType::PlantTypeEnd:
    case EntityType::AnimalTypeStart:
    case EntityType::AnimalTypeEnd:
    case EntityType::EntityCount:
        return false;
    default:
        return ToInt(type) > 0 && ToInt(type) < ToInt(EntityType::EntityCount);
    }
}

std::vector<EntityAttribute> AllAttributes() {
    std::vector<EntityAttribute> all;
    for (int value = 1; value < static_cast<int>(EntityAttribute::Count); ++value)
        all.push_back(static_cast<EntityAttribute>(value));
    return all;
}

std::vector<StatisticType> AllStatistics() {
    std::vector<StatisticType> all;
    for (int value = 1; StatisticTypeToString(static_cast<StatisticType>(value)) != std::string("Unknown");
         ++value)
        all.push_back(static_cast<StatisticType>(value));
    return all;
}

// Every kind is named: the statistics' columns and their breakdowns name whatever kind earned or cost
// points, the pseudo kinds of clicks, automatic gains and bonuses included; so do the lists, the
// notices and the gains over the world. The attributes have a name, a plural (filters, categories)
// and an explanation (links, the information tab).
void AddNames(KeyList& keys, TreeGameState& state) {
    for (EntityType type : AllEntityTypes())
        if (IsKind(type)) keys.add(EntityTypeToString(type), "a kind's name (statistics, lists, notices)");
    for (EntityAttribute attribute : AllAttributes())
        for (const char* suffix : {"", "_plural", "_info"})
            keys.add(std::string(EntityAttributeToString(attribute)) + suffix,
                     "an attribute (filters, links)");
    for (EntityAttribute attribute : {EntityAttribute::Tree, EntityAttribute::Flower})
        keys.add(std::string(EntityAttributeToString(attribute)) + "_info_first",
                 "an attribute's first notice");
    // The plants and animals of the lists: their plural (needs, goals) and their information tab.
    for (const auto* list : {&state.parameters.plantParameters(), &state.parameters.animalParameters()})
        for (const EntityInfo* info : *list)
            for (const char* suffix : {"_plural", "_info"})
                keys.add(std::string(EntityTypeToString(info->type)) + suffix, "a listed kind");
}

// The statistics window and tab: the rows of every section and activity (the profit below 0 too), the
// breakdown of a section by activity and of an activity by the other party, and the sort keys.
void AddStatisticsLabels(KeyList& keys) {
    for (int32_t profit : {-5, 5}) {
        EntityStats stats;
        for (BPHistoryType kind : {BPHistoryType::BPProfit, BPHistoryType::BPGained, BPHistoryType::BPSpent,
                                   BPHistoryType::NumberOf}) {
            BPHistoryEntry& entry = stats.entries[kind];
            entry.value = kind == BPHistoryType::BPProfit ? profit : 5;
            for (int activity = 1;
                 ActivityToString(static_cast<Activity>(activity)) != std::string("Unknown"); ++activity) {
                ActivityEntry& activityEntry = entry.entries[static_cast<Activity>(activity)];
                activityEntry.value = 1;
                for (EntityType party : AllEntityTypes())
                    if (IsKind(party)) activityEntry.entries[party] = 1;
                keys.add(StatisticKeyLabelKey({kind, static_cast<Activity>(activity)}), "a sort key");
            }
            keys.add(StatisticKeyLabelKey({kind, Activity::None}), "a sort key");
            for (const BreakdownLine& line : ActivityBreakdown(kind, entry))
                keys.add(line.nameKey, "a section's breakdown");
            for (const BreakdownLine& line : PartyBreakdown(entry.entries.begin()->second))
                keys.add(line.nameKey, "an activity's breakdown");
        }
        for (const StatisticsRow& row : StatisticsRowsOf(stats, false, false))
            keys.add(row.labelKey, "a statistics row");
    }
    keys.add(StatisticCategoryLabelKey(EntityAttribute::None), "a statistics category");
    for (EntityAttribute attribute : AllAttributes())
        keys.add(StatisticCategoryLabelKey(attribute), "a statistics category");
}

// Needs and goals name a kind, an attribute or a statistic, in the singular or the plural; the warning
// over an animal whose habitat is gone names them too.
void AddRequirementNames(KeyList& keys, TreeGameState& state) {
    std::vector<const HabitatRequirement*> all;
    for (const auto* list : {&state.parameters.plantParameters(), &state.parameters.animalParameters(),
                             &state.parameters.toolParameters()})
        for (const EntityInfo* info : *list)
            all.push_back(&info->requirements);
    for (const CampaignLevel& level : state.campaign.levels)
        all.push_back(&level.info.requirements);
    for (const HabitatRequirement* needs : all)
        for (RequirementsMode mode : {RequirementsMode::Needs, RequirementsMode::Goals})
            for (bool plural : {false, true}) {
                for (const SpeciesRatio& need : needs->species)
                    keys.add(RequirementNameKey(RequirementKind::Species, ToInt(need.type), plural, mode),
                             "a need or goal");
                for (const AttributeRatio& need : needs->attributes)
                    keys.add(RequirementNameKey(RequirementKind::Attribute, static_cast<int32_t>(need.type),
                                                plural, mode),
                             "a need or goal");
            }
    for (StatisticType statistic : AllStatistics())
        for (RequirementsMode mode : {RequirementsMode::Needs, RequirementsMode::Goals})
            for (bool plural : {false, true})
                keys.add(RequirementNameKey(RequirementKind::Statistic, static_cast<int32_t>(statistic),
                                            plural, mode),
                         "a statistic as a need or goal");
}

// The campaign's levels and their prerequisites, the evolutions, and the choices of a new forest.
void AddMenuNames(KeyList& keys, TreeGameState& state) {
    for (const CampaignLevel& level : state.campaign.levels) {
        keys.add(level.key, "a level's title");
        for (const std::string& prerequisite : level.prerequisites)
            keys.add(prerequisite, "a level's prerequisite");
    }
    for (const EvolutionSlot& slot : EvolutionSlots())
        if (!slot.empty()) keys.add(slot.textKey, "an evolution");
    for (int value = 0; value < static_cast<int>(ResourceAmount::Count); ++value)
        keys.add(ResourceAmountToString(static_cast<ResourceAmount>(value)), "a new forest's amount");
    for (int value = 0; value < static_cast<int>(BackgroundType::Count); ++value)
        keys.add(std::string("background_") + BackgroundTypeToString(static_cast<BackgroundType>(value)),
                 "a new forest's background");
}

// A link in a text shows its target's explanation, or its name where the level does not offer it.
void AddLinkTargets(KeyList& keys, Localization& table) {
    for (int language = 0; language < kLanguageCount; ++language) {
        table.setLanguage(language);
        for (std::string_view key : table.keys(static_cast<Language>(language))) {
            const std::vector<Link>* links = table.links(std::string(key).c_str());
            if (links == nullptr) continue;
            for (const Link& link : *links) {
                if (link.targetKind == LinkType::Entity && link.targetId == ToInt(EntityType::None)) continue;
                const std::string name =
                    link.targetKind == LinkType::Entity
                        ? EntityTypeToString(static_cast<EntityType>(link.targetId))
                        : EntityAttributeToString(static_cast<EntityAttribute>(link.targetId));
                const std::string where = "a link in '" + std::string(key) + "'";
                keys.add(name, where);
                keys.add(name + "_info", where);
            }
        }
    }
    table.setLanguage(0);
}

TEST(TextKeys, EveryKeyTheInterfaceCanLookUpHasAllNineLanguages) {
    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv"));
    testing::TestWorld world;
    TreeGameState& state = world.game();
    KeyList keys;
    AddKeysWrittenInTheCode(keys);
    AddNames(keys, state);
    AddStatisticsLabels(keys);
    AddRequirementNames(keys, state);
    AddMenuNames(keys, state);
    AddLinkTargets(keys, table);
    // The scan of the code finds what it should: keys handed to a lookup, in tables and composed.
    for (const char* key : {"all", "sort_by", "statistics_title", "create_water", "season_winter",
                            "not_enough_bp", "Click", "BPProfit_Total_negative", "Tree_info_first"})
        EXPECT_TRUE(keys.keys().contains(key)) << key;
    EXPECT_GE(keys.keys().size(), 800u);
    for (const auto& [key, where] : keys.keys())
        for (int language = 0; language < kLanguageCount; ++language)
            EXPECT_NE(table.textIn(static_cast<Language>(language), key.c_str()), nullptr)
                << "'" << key << "' (" << where << ") has no text in language " << language;
}

TEST(TextKeys, TheScanOfTheCodeFindsKeysInCallsAndTables) {
    const std::string code = R"code(
        // texts.text("in_a_comment") is no call
        const char* Tab() { return "population_tab"; }
        void f() { Text(state, ready ? "resume" : "wait_here"); ImGui::Text("Hello"); Label(state, "name", 2); }
        void g() { state.localization.text("category"); texts->hasText("attributes"); text(3, "i"); }
        const char* raw = R"(text("raw_json"))";
        char quote = '"'; const char* id = "##id";
    )code";
    std::map<std::string, std::string> found;
    EachLiteral(code,
                [&](const std::string& literal, const std::string& callee) { found[literal] = callee; });
    // A literal the scanner missed reads as such, not as an empty callee.
    const auto callee = [&](const std::string& literal) {
        const auto it = found.find(literal);
        return it == found.end() ? std::string("(not found)") : it->second;
    };
    EXPECT_FALSE(found.contains("in_a_comment"));
    EXPECT_FALSE(found.contains("raw_json"));
    EXPECT_EQ(callee("population_tab"), "");
    EXPECT_EQ(callee("resume"), "Text");
    EXPECT_EQ(callee("wait_here"), "Text");
    EXPECT_EQ(callee("Hello"), "ImGui::Text");
    EXPECT_EQ(callee("name"), "Label");
    EXPECT_EQ(callee("##id"), "");
    EXPECT_EQ(callee("category"), ".text");
    EXPECT_EQ(callee("attributes"), ".hasText");
    EXPECT_EQ(callee("i"), "text") << "a function of its own, not the table's";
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
