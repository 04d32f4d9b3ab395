#include "TableCsv.h"

#include "base/Log.h"
#include "serialization/SafeFileWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace Process {

namespace {

std::string DecodeTableCell(const std::string& cell) {
    std::string text;
    text.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += cell[i];
        }
    }
    return text;
}

std::string EncodeTableCell(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '\n')
            cell += "\\n";
        else
            cell += c;
    }
    return cell;
}

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    out += '"';
}

// Reads a quoted field whose opening quote is at `at`; leaves `at` after its closing quote (or at the end).
std::string ReadQuotedField(std::string_view text, size_t& at) {
    std::string field;
    ++at;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return field;
        }
        if (c == '\\' && at + 1 < text.size()) {
            const char next = text[at + 1];
            if (next == '"' || next == '\\' || next == 'n') {
                field += next == 'n' ? '\n' : next;
                at += 2;
                continue;
            }
        }
        field += c;
        ++at;
    }
    return field;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

TextTable ReadTextTable(std::string_view text, std::string& error) {
    TextTable table;
    std::istringstream in{std::string(text)};
    table.header = ReadTabSeparatedLine(in);
    if (table.header.size() != Localization::kCellsPerRow) {
        error = "the header has " + std::to_string(table.header.size()) + " cells instead of " +
                std::to_string(Localization::kCellsPerRow);
        table.header.clear();
        return table;
    }
    int line = 1;
    while (in.peek() != std::char_traits<char>::eof()) {
        std::vector<std::string> cells = ReadTabSeparatedLine(in);
        ++line;
        if (cells.size() == 1 && cells[0].empty()) continue;
        if (cells.size() != Localization::kCellsPerRow) {
            error = "line " + std::to_string(line) + " has " + std::to_string(cells.size()) + " cells instead of " +
                    std::to_string(Localization::kCellsPerRow);
            break;
        }
        for (std::string& cell : cells) cell = DecodeTableCell(cell);
        table.rows.push_back(std::move(cells));
    }
    return table;
}

std::string WriteTextTable(const TextTable& table, std::string& error) {
    std::string out;
    auto writeRow = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].find_first_of("\t\r") != std::string::npos) {
                error = "the text of \"" + cells[0] + "\" holds a tab or a carriage return";
                return false;
            }
            if (i > 0) out += '\t';
            out += EncodeTableCell(cells[i]);
        }
        out += '\n';
        return true;
    };
    if (!writeRow(table.header)) return {};
    for (const std::vector<std::string>& row : table.rows)
        if (!writeRow(row)) return {};
    return out;
}

std::string LanguageCsvText(const TextTable& table, Language language) {
    const size_t column = 2 + static_cast<size_t>(language);
    std::string out;
    for (const std::vector<std::string>& row : table.rows) {
        if (row.size() <= column) continue;
        AppendQuoted(out, row[0]);
        out += ',';
        AppendQuoted(out, row[column]);
        out += '\n';
    }
    return out;
}

std::vector<CsvRecord> ReadCsvRecords(std::string_view text) {
    std::vector<CsvRecord> records;
    size_t at = 0;
    while (true) {
        at = text.find('"', at);
        if (at == std::string_view::npos) break;
        CsvRecord record;
        record.key = ReadQuotedField(text, at);
        at = text.find('"', at);
        if (at == std::string_view::npos) break; // a key without a text
        record.text = ReadQuotedField(text, at);
        records.push_back(std::move(record));
    }
    return records;
}

TextTable TableFromCsvTexts(const std::array<std::string, kLanguageCount>& files, const TextTable& previous,
                            int& droppedKeys) {
    TextTable table;
    table.header = previous.header.size() == Localization::kCellsPerRow
                       ? previous.header
                       : std::vector<std::string>{"key", "Comment", "English Text", "Simplified Chinese", "Swedish",
                                                  "Japanese", "French", "German", "Russian", "Spanish", "Portuguese"};
    std::unordered_map<std::string, std::string> comments;
    for (const std::vector<std::string>& row : previous.rows) comments[row[0]] = row[1];

    std::unordered_map<std::string, size_t> rowOfKey;
    for (const CsvRecord& record : ReadCsvRecords(files[0])) {
        auto [found, added] = rowOfKey.try_emplace(record.key, table.rows.size());
        if (added) {
            std::vector<std::string> row(Localization::kCellsPerRow);
            row[0] = record.key;
            if (auto comment = comments.find(record.key); comment != comments.end()) row[1] = comment->second;
            table.rows.push_back(std::move(row));
        }
        table.rows[found->second][2] = record.text;
    }
    droppedKeys = 0;
    for (int language = 1; language < kLanguageCount; ++language) {
        for (const CsvRecord& record : ReadCsvRecords(files[static_cast<size_t>(language)])) {
            auto found = rowOfKey.find(record.key);
            if (found == rowOfKey.end()) {
                ++droppedKeys;
                continue;
            }
            table.rows[found->second][2 + static_cast<size_t>(language)] = record.text;
        }
    }
    return table;
}

std::string LanguageCsvFileName(Language language) {
    static constexpr const char* kNames[kLanguageCount] = {
        "english", "chinese_simplified", "swedish", "japanese", "french", "german", "russian", "spanish", "portuguese"};
    const int i = static_cast<int>(language);
    return std::string(i >= 0 && i < kLanguageCount ? kNames[i] : "unknown") + ".csv";
}

std::string ExportTableToCsv(const std::string& tablePath, const std::string& folder) {
    std::string text;
    if (!ReadWholeFile(tablePath, text)) return "cannot read the table " + tablePath;
    std::string error;
    const TextTable table = ReadTextTable(text, error);
    if (!error.empty()) return "the table " + tablePath + " is damaged: " + error;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    for (int language = 0; language < kLanguageCount; ++language) {
        const std::string path = folder + "/" + LanguageCsvFileName(static_cast<Language>(language));
        if (std::string failed = WriteFileSafely(path, LanguageCsvText(table, static_cast<Language>(language)));
            !failed.empty())
            return "cannot write " + path + ": " + failed;
    }
    LOG_INFO("Authoring: wrote {:d} texts in {:d} languages to {:s}", static_cast<int>(table.rows.size()),
             kLanguageCount, folder);
    return {};
}

std::string ImportTableFromCsv(const std::string& folder, const std::string& tablePath, bool overwrite) {
    std::error_code ignored;
    const bool exists = std::filesystem::exists(tablePath, ignored);
    if (exists && !overwrite) return "the table " + tablePath + " exists; add --overwrite to replace it";
    std::array<std::string, kLanguageCount> files;
    for (int language = 0; language < kLanguageCount; ++language) {
        const std::string path = folder + "/" + LanguageCsvFileName(static_cast<Language>(language));
        if (!ReadWholeFile(path, files[static_cast<size_t>(language)])) return "cannot read " + path;
    }
    TextTable previous;
    if (std::string text; exists && ReadWholeFile(tablePath, text)) {
        std::string error;
        previous = ReadTextTable(text, error); // a damaged old table only loses its comments
    }
    int dropped = 0;
    const TextTable table = TableFromCsvTexts(files, previous, dropped);
    if (table.rows.empty()) return "the English file holds no texts; nothing written";
    if (dropped > 0) LOG_WARN("Authoring: {:d} texts have keys the English file lacks; left out", dropped);
    std::string error;
    const std::string text = WriteTextTable(table, error);
    if (!error.empty()) return "cannot write the table: " + error;
    if (std::string failed = WriteFileSafely(tablePath, text); !failed.empty())
        return "cannot write " + tablePath + ": " + failed;
    LOG_INFO("Authoring: read {:d} texts from {:s} into {:s}", static_cast<int>(table.rows.size()), folder, tablePath);
    return {};
}

} // namespace Process
