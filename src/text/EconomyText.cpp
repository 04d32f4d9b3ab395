/*
 * Looks up message texts by key in a tab-separated table held in memory, one map per language. The
 * first lookup reads the table unless LoadLocalizationTexts has already run; both work on one
 * static table, which also holds the current language. Loading fills the maps of all languages at
 * once, so a language change only moves an index.
 */
#include "text/EconomyText.h"

#include "AppRunner.h"
#include "base/Log.h"

#include <array>
#include <fstream>
#include <map>
#include <vector>

namespace Process {

namespace {

constexpr int kLanguageCount = 9;
// Key, a translator's comment, then one text per language.
constexpr size_t kCellCount = 2 + kLanguageCount;

struct TextTable {
    std::array<std::map<std::string, std::string, std::less<>>, kLanguageCount> texts;
    int language = 0;
    bool loaded = false;
};

TextTable& Table() {
    static TextTable table;
    return table;
}

// Empty cells are kept so the columns stay in place: "a\t\tb" gives three cells, an empty line
// gives one.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        // The file is opened in binary mode, so a CRLF line still carries its '\r' here.
        if (!cell.empty() && cell.back() == '\r') cell.pop_back();
        cells.push_back(std::move(cell));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

std::string WithLineBreaks(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

void EnsureLoaded() {
    if (!Table().loaded) LoadLocalizationTexts(AssetFolder() + "localization_economy.tsv");
}

const std::string* Find(int language, const char* key) {
    const auto& texts = Table().texts[language];
    auto it = texts.find(std::string_view(key));
    return it != texts.end() ? &it->second : nullptr;
}

} // namespace

void LoadLocalizationTexts(const std::string& path) {
    TextTable& table = Table();
    // Set before the file is opened, so a failed load is logged once and not repeated by each
    // lookup.
    table.loaded = true;
    for (auto& texts : table.texts)
        texts.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LOG_ERROR("Can't read the message texts '{:s}'; keys are shown instead", path);
        return;
    }
    std::string line;
    std::getline(file, line);
    if (SplitTabs(line).size() != kCellCount) {
        LOG_ERROR("Message texts '{:s}': the header needs {:d} cells", path, (int)kCellCount);
        return;
    }
    while (std::getline(file, line)) {
        const std::vector<std::string> cells = SplitTabs(line);
        // A blank line has one cell, so it ends the load too.
        if (cells.size() != kCellCount) break;
        for (int language = 0; language < kLanguageCount; ++language) {
            const std::string& text = cells[2 + language];
            // An empty cell gets no entry, which lets the lookup go on to English.
            if (!text.empty()) table.texts[language][cells[0]] = WithLineBreaks(text);
        }
    }
}

const char* LocalizationText(const char* key) {
    EnsureLoaded();
    // The pointer leads into the map's own string and holds until the next load clears the maps.
    if (const std::string* text = Find(Table().language, key)) return text->c_str();
    if (const std::string* text = Find(0, key)) return text->c_str();
    return key;
}

bool LocalizationHasText(const char* key) {
    EnsureLoaded();
    return Find(Table().language, key) != nullptr || Find(0, key) != nullptr;
}

void SetLocalizationLanguage(int language) {
    // Keeps the index Find uses within the array.
    if (language >= 0 && language < kLanguageCount) Table().language = language;
}

int LocalizationLanguage() {
    return Table().language;
}

} // namespace Process
