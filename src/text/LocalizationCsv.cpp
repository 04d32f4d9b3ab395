// The text table's way to and from translators: one comma-separated file per language read into the
// table, and the first four columns of the tab-separated table written for the keys those files gave.
// Neither runs while the game plays; the authoring host's commands call them.
#include "text/Localization.h"

#include "base/Log.h"
#include "serialization/SaveDocument.h"

#include <unordered_map>
#include <unordered_set>

namespace Process {

namespace {

void ReplaceAllIn(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A text cell of the tab-separated table: a line break is written backslash-n, and a tab, which would
// end the cell, a space.
std::string TableCell(const char* text, const std::string& key) {
    std::string cell = text ? text : "";
    ReplaceAllIn(cell, "\n", "\\n");
    if (cell.find_first_of("\t\r") != std::string::npos) {
        LOG_ERROR("Text table export: a text of '{:s}' holds a tab or a carriage return, written as a space",
                  key);
        for (char& c : cell)
            if (c == '\t' || c == '\r') c = ' ';
    }
    return cell;
}

} // namespace

std::vector<CsvTextRecord> ReadCsvTextRecords(std::string_view content) {
    // Quotes inside keys and texts first become a stand-in, so that every quote left delimits.
    std::string text(content);
    ReplaceAllIn(text, "\\\"", kCsvEmbeddedQuote);

    // Each read takes what stands up to and with the next quote; a read that finds nothing more to
    // read ends the records, and a read that meets the end without a quote takes the rest.
    std::size_t at = 0;
    auto read = [&](std::string* out) {
        if (at >= text.size()) return false;
        const std::size_t quote = text.find('"', at);
        const std::size_t end = quote == std::string::npos ? text.size() : quote;
        if (out) out->assign(text, at, end - at);
        at = quote == std::string::npos ? text.size() : quote + 1;
        return true;
    };
    std::vector<CsvTextRecord> records;
    while (true) {
        CsvTextRecord record;
        if (!read(nullptr) || !read(&record.key) || !read(nullptr) || !read(&record.text)) break;
        // A key or text is used as a C string, which would end at a NUL byte.
        if (record.key.find('\0') != std::string::npos || record.text.find('\0') != std::string::npos) {
            LOG_ERROR("Text file: a record near byte {:d} holds a NUL byte and is left out", at);
            continue;
        }
        ReplaceAllIn(record.text, "\\n", "\n");
        ReplaceAllIn(record.text, kCsvEmbeddedQuote, "\"");
        records.push_back(std::move(record));
    }
    return records;
}

void Localization::addCsvTexts(int language, std::string_view content) {
    const bool fillKeys = csvKeys.empty();
    std::vector<Entry>& entries = _entries[language];
    // The links of texts that no record of this file replaces stay theirs; the indexes point into the
    // entries, which may move as they grow, so they are taken by value first and built again.
    std::unordered_map<std::string, std::vector<Link>> keptLinks;
    for (const auto& [key, links] : _linkIndex[language])
        keptLinks.emplace(std::string(key), links);
    std::unordered_map<std::string, std::vector<Link>> fileLinks;
    std::unordered_set<std::string> fileKeys;
    std::vector<Link> links;
    for (CsvTextRecord& record : ReadCsvTextRecords(content)) {
        links.clear();
        findLinks(record.text, links);
        // A later record's text without links leaves the key none: an earlier record's ranges would
        // point into another text.
        if (links.empty())
            fileLinks.erase(record.key);
        else
            fileLinks[record.key] = links;
        fileKeys.insert(record.key);
        if (fillKeys) csvKeys.push_back(record.key);
        entries.emplace_back(std::move(record.key), std::move(record.text));
    }

    auto& texts = _textIndex[language];
    auto& linkIndex = _linkIndex[language];
    texts.clear();
    linkIndex.clear();
    for (const Entry& entry : entries)
        texts[std::string_view(entry.first)] = entry.second.c_str();
    for (auto& [key, kept] : keptLinks)
        if (!fileKeys.count(key))
            if (auto found = texts.find(key); found != texts.end()) linkIndex[found->first] = std::move(kept);
    for (auto& [key, found] : fileLinks)
        if (auto text = texts.find(key); text != texts.end()) linkIndex[text->first] = std::move(found);
    _version.value = Version::Next();
}

std::string Localization::setupFromCSV(const std::vector<std::string>& paths) {
    if (paths.size() > static_cast<std::size_t>(kLanguageCount))
        LOG_ERROR(
            "Text files: {:d} files given for {:d} languages; the files after the last language are not read",
            paths.size(), kLanguageCount);
    const std::size_t count = std::min(paths.size(), static_cast<std::size_t>(kLanguageCount));
    for (std::size_t language = 0; language < count; ++language) {
        std::string content;
        if (std::string error = ReadFileToString(paths[language], content); !error.empty())
            return "Could not read the text file '" + paths[language] + "': " + error;
        addCsvTexts(static_cast<int>(language), content);
    }
    return {};
}

void Localization::setupFromCSVTexts(const std::vector<std::string>& contents) {
    const std::size_t count = std::min(contents.size(), static_cast<std::size_t>(kLanguageCount));
    for (std::size_t language = 0; language < count; ++language)
        addCsvTexts(static_cast<int>(language), contents[language]);
}

std::string Localization::exportTable() const {
    std::string out = "key\tComment\tEnglish Text\tSimplified Chinese\n";
    for (const std::string& key : csvKeys) {
        out += TableCell(key.c_str(), key);
        out += "\t\t";
        out += TableCell(textIn(Language::English, key.c_str()), key);
        out += '\t';
        out += TableCell(textIn(Language::ChineseSimplified, key.c_str()), key);
        out += '\n';
    }
    return out;
}

} // namespace Process
