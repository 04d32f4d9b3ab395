/*
 * Converts the game's text table between one tab-separated file and a folder of quoted CSV files,
 * and makes a shorter table of two languages for translators. Exporting splits the table into
 * columns; importing joins them again by key, with the English file deciding which rows exist and
 * in what order. A TextTable with its line breaks decoded stands between the two forms. Failures
 * travel as text: the commands return a reason or an empty string, while the converters fill an
 * `error` that they leave untouched on success, so a caller must hand in an empty one.
 */
#include "TableCsv.h"

#include "base/Log.h"
#include "serialization/SafeFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace Process {

namespace {

// Scans from the left and turns a backslash followed by n into one line break, so the four
// characters a\nb become three. A backslash before another character, or as the last one of the
// cell, is kept as it is.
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

// A row must stay on one line of the file, so a line break in a text is spelled out as two
// characters. Tabs and carriage returns pass through unchanged, which is why WriteTextTable
// refuses them first and TranslatorsTableText replaces them.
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

// A backslash is written as it stands, because the reader takes it literally unless a quote or an
// n follows. A text ending in one therefore runs into the closing quote and reads as an embedded
// quote; ColumnCsvText finds such records by reading them back.
void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as stored, so line ends are not translated on platforms that
    // would do so in text mode.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // For an empty file this inserts nothing and marks `buffer` as failed, but its string is still
    // empty and the function answers true: an empty file counts as read.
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
        // TableFromCsvTexts takes a header of the wrong size as none and uses the standard one, so
        // a table with a damaged header can still be replaced by an import.
        table.header.clear();
        return table;
    }
    int line = 1;
    // Peeking finds the end without consuming anything, so a line break at the end of the text
    // does not start another row.
    while (in.peek() != std::char_traits<char>::eof()) {
        std::vector<std::string> cells = ReadTabSeparatedLine(in);
        ++line;
        if (cells.size() == 1 && cells[0].empty()) continue;
        if (cells.size() != Localization::kCellsPerRow) {
            error = "line " + std::to_string(line) + " has " + std::to_string(cells.size()) +
                    " cells instead of " + std::to_string(Localization::kCellsPerRow);
            // The rows read so far stay in the table. ExportTableToCsv rejects them because
            // `error` is set, while ImportTableFromCsv still takes their comments.
            break;
        }
        // Decoding comes after the split into cells and the count, so a decoded line break cannot
        // be mistaken for the end of a row.
        for (std::string& cell : cells)
            cell = DecodeTableCell(cell);
        table.rows.push_back(std::move(cells));
    }
    return table;
}

std::string WriteTextTable(const TextTable& table, std::string& error) {
    std::string out;
    // Answers false at the first cell that cannot be written. The caller then returns empty text
    // instead of the rows already in `out`, so a partial table never gets out.
    auto writeRow = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            // Nothing in this format stands for these two characters: a raw tab would split the
            // cell in two and shift the columns after it.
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

namespace {

// One column of the table as records ("key","cell"), in table order.
std::string ColumnCsvText(const TextTable& table, size_t column, const std::string& fileName,
                          std::string& error) {
    std::string out;
    for (const std::vector<std::string>& row : table.rows) {
        // Keeps row[column] within the row, and row[0] with it. Rows from ReadTextTable have the
        // full number of cells and are not skipped here.
        if (row.size() <= column) continue;
        std::string record;
        AppendQuoted(record, row[0]);
        record += ',';
        AppendQuoted(record, row[column]);
        // Each record must come back from the reader as it went in.
        const std::vector<CsvTextRecord> back = ReadCsvTextRecords(record);
        // The record is tested alone, before it joins `out`, so a failure can be tied to its key.
        // One failing record gives up the whole column.
        if (back.size() != 1 || back[0].key != row[0] || back[0].text != row[column]) {
            error = "the text of \"" + row[0] + "\" in " + fileName +
                    " cannot be written so that it reads back the same (a quote in its key, a backslash "
                    "at its end, or \"" +
                    std::string(kCsvEmbeddedQuote) + "\")";
            return {};
        }
        out += record;
        out += '\n';
    }
    return out;
}

} // namespace

// The key and the comment take the first two columns, so language 0 (English) is column 2 and
// language 5 (German) is column 7. The order of Language, the names in LanguageCsvFileName and the
// columns of StandardTableHeader must therefore agree.
std::string LanguageCsvText(const TextTable& table, Language language, std::string& error) {
    return ColumnCsvText(table, 2 + static_cast<size_t>(language), LanguageCsvFileName(language), error);
}

// Comments pass the same read-back test as texts, so a comment ending in a backslash stops the
// export too.
std::string CommentsCsvText(const TextTable& table, std::string& error) {
    return ColumnCsvText(table, 1, kCommentsCsvFileName, error);
}

const std::vector<std::string>& StandardTableHeader() {
    static const std::vector<std::string> header{"key",     "Comment",  "English Text", "Simplified Chinese",
                                                 "Swedish", "Japanese", "French",       "German",
                                                 "Russian", "Spanish",  "Portuguese"};
    return header;
}

TextTable TableFromCsvTexts(const std::array<std::string, kLanguageCount>& files,
                            const std::string& commentsFile, const TextTable& previous, int& droppedKeys) {
    TextTable table;
    // The CSV files carry no header, so it can only come from the table being replaced or from the
    // standard one.
    table.header =
        previous.header.size() == Localization::kCellsPerRow ? previous.header : StandardTableHeader();
    std::unordered_map<std::string, std::string> comments;
    // Reads two cells of each row without a check, which holds for rows made by ReadTextTable.
    // When a key is repeated, its last comment stays.
    for (const std::vector<std::string>& row : previous.rows)
        comments[row[0]] = row[1];
    // The comments file's records come after the old table's: what came back with the texts wins.
    for (CsvTextRecord& record : ReadCsvTextRecords(commentsFile))
        comments[record.key] = std::move(record.text);

    // Every language's texts by key, each key's last record winning.
    std::array<std::unordered_map<std::string, std::string>, kLanguageCount> texts;
    // Holds the English order and its repeated keys, which the maps cannot. English records
    // ("a","x") and ("a","y") give two rows with key a, both with the text y.
    std::vector<std::string> keys;
    for (int language = 0; language < kLanguageCount; ++language)
        for (CsvTextRecord& record : ReadCsvTextRecords(files[static_cast<size_t>(language)])) {
            if (language == 0) keys.push_back(record.key);
            texts[static_cast<size_t>(language)][record.key] = std::move(record.text);
        }
    droppedKeys = 0;
    // Counts once for each language that holds the key, not once for the key: one that only the
    // French and German files have adds 2. Repeats inside one file add nothing more.
    for (int language = 1; language < kLanguageCount; ++language)
        for (const auto& [key, text] : texts[static_cast<size_t>(language)])
            if (!texts[0].count(key)) ++droppedKeys;
    for (const std::string& key : keys) {
        // The cells start empty, so a missing comment or translation leaves an empty cell and the
        // row keeps its full width.
        std::vector<std::string> row(Localization::kCellsPerRow);
        row[0] = key;
        if (auto comment = comments.find(key); comment != comments.end()) row[1] = comment->second;
        for (int language = 0; language < kLanguageCount; ++language) {
            const auto& byKey = texts[static_cast<size_t>(language)];
            if (auto text = byKey.find(key); text != byKey.end())
                row[2 + static_cast<size_t>(language)] = text->second;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string LanguageCsvFileName(Language language) {
    static constexpr const char* kNames[kLanguageCount] = {
        "english", "chinese_simplified", "swedish", "japanese", "french", "german", "russian",
        "spanish", "portuguese"};
    const int i = static_cast<int>(language);
    // A value outside the languages gives "unknown.csv" instead of reading past the array.
    return std::string(i >= 0 && i < kLanguageCount ? kNames[i] : "unknown") + ".csv";
}

std::string ExportTableToCsv(const std::string& tablePath, const std::string& folder) {
    std::string text;
    if (!ReadWholeFile(tablePath, text)) return "cannot read the table " + tablePath;
    std::string error;
    const TextTable table = ReadTextTable(text, error);
    if (!error.empty()) return "the table " + tablePath + " is damaged: " + error;
    std::error_code made;
    // The error code keeps this from throwing and is not examined; if the folder could not be
    // made, the first write below fails and gives the reason.
    std::filesystem::create_directories(folder, made);
    // Every language's file, then the comments'.
    std::array<std::string, kLanguageCount + 1> files;
    std::array<std::string, kLanguageCount + 1> names;
    for (int language = 0; language < kLanguageCount; ++language) {
        names[static_cast<size_t>(language)] = LanguageCsvFileName(static_cast<Language>(language));
        // Every text is built before the first file is written, so one that cannot be expressed
        // leaves the folder's files as they were. After a write that fails, files written earlier
        // in the loop stay.
        files[static_cast<size_t>(language)] = LanguageCsvText(table, static_cast<Language>(language), error);
        if (!error.empty()) return "nothing written: " + error;
    }
    names.back() = kCommentsCsvFileName;
    files.back() = CommentsCsvText(table, error);
    if (!error.empty()) return "nothing written: " + error;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = folder + "/" + names[i];
        if (std::string failed = WriteFileSafely(path, files[i]); !failed.empty())
            return "cannot write " + path + ": " + failed;
    }
    // Only a warning, since the files themselves are complete: the header is the one part of the
    // table they do not hold.
    if (table.header != StandardTableHeader())
        LOG_WARN(
            "Authoring: the header of {:s} is not the game's; a table made anew from {:s} gets the game's "
            "header",
            tablePath, folder);
    LOG_INFO("Authoring: wrote {:d} texts in {:d} languages and their comments to {:s}",
             static_cast<int>(table.rows.size()), kLanguageCount, folder);
    return {};
}

std::string ImportTableFromCsv(const std::string& folder, const std::string& tablePath, bool overwrite) {
    std::error_code ignored;
    const bool exists = std::filesystem::exists(tablePath, ignored);
    // Answered before any file is read, so a refused import changes nothing.
    if (exists && !overwrite) return "the table " + tablePath + " exists; add --overwrite to replace it";
    std::array<std::string, kLanguageCount> files;
    for (int language = 0; language < kLanguageCount; ++language) {
        const std::string path = folder + "/" + LanguageCsvFileName(static_cast<Language>(language));
        if (!ReadWholeFile(path, files[static_cast<size_t>(language)])) return "cannot read " + path;
    }
    TextTable previous;
    // The old table must be read before the write at the end replaces it, since its header and
    // comments may live nowhere else.
    if (std::string text; exists && ReadWholeFile(tablePath, text)) {
        std::string error;
        previous = ReadTextTable(text, error); // a damaged old table only loses its comments
    }
    // The comments come back in their own file; folders written before it was carried have none.
    const std::string commentsPath = folder + "/" + kCommentsCsvFileName;
    std::string comments;
    const bool hasComments = std::filesystem::exists(commentsPath, ignored);
    // A missing comments file is accepted, but one that exists and cannot be read stops the
    // import; going on would drop its comments silently.
    if (hasComments && !ReadWholeFile(commentsPath, comments)) return "cannot read " + commentsPath;
    int dropped = 0;
    const TextTable table = TableFromCsvTexts(files, comments, previous, dropped);
    // Rows come from English records alone, so none here means the English file gave none,
    // whatever the other files hold.
    if (table.rows.empty()) return "the English file holds no texts; nothing written";
    if (dropped > 0) LOG_WARN("Authoring: {:d} texts have keys the English file lacks; left out", dropped);
    if (!hasComments) {
        // Counts empty comment cells in the finished table, after comments from the old table have
        // been filled in.
        const auto uncommented =
            std::count_if(table.rows.begin(), table.rows.end(),
                          [](const std::vector<std::string>& row) { return row[1].empty(); });
        LOG_WARN("Authoring: {:s} has no {:s}: {:d} of {:d} rows have no comment{:s}", folder,
                 kCommentsCsvFileName, static_cast<int>(uncommented), static_cast<int>(table.rows.size()),
                 exists ? " (comments are kept from the table replaced)" : "");
    }
    std::string error;
    const std::string text = WriteTextTable(table, error);
    if (!error.empty()) return "cannot write the table: " + error;
    if (std::string failed = WriteFileSafely(tablePath, text); !failed.empty())
        return "cannot write " + tablePath + ": " + failed;
    LOG_INFO("Authoring: read {:d} texts from {:s} into {:s}", static_cast<int>(table.rows.size()), folder,
             tablePath);
    return {};
}

// Builds each row as key, empty comment, English, Chinese. Key "greet" with the English text "Hi"
// and no Chinese record gives greet, an empty cell, Hi and another empty cell. Repeated keys give
// repeated rows.
std::string TranslatorsTableText(const std::vector<std::string>& keys, const std::string& englishFile,
                                 const std::string& chineseFile, int& linkedTexts) {
    // Each key's last record in each file, as written.
    std::array<std::unordered_map<std::string, std::string>, 2> written;
    for (size_t i = 0; i < written.size(); ++i)
        for (CsvTextRecord& record : ReadCsvTextRecords(i == 0 ? englishFile : chineseFile))
            written[i][record.key] = std::move(record.text);
    // A tab or a carriage return would break the row: a space, as the game's own export writes.
    auto appendCell = [](std::string& out, std::string text, const std::string& key) {
        // Here the text is changed and the export goes on, whereas WriteTextTable refuses the
        // whole table. `text` is a copy, so the stored record keeps its characters.
        if (text.find_first_of("\t\r") != std::string::npos) {
            LOG_WARN("Authoring: a cell of \"{:s}\" holds a tab or a carriage return, written as a space",
                     key);
            std::replace_if(
                text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r'; }, ' ');
        }
        out += EncodeTableCell(text);
    };
    linkedTexts = 0;
    // The game's header, up to the Chinese column.
    const std::vector<std::string>& header = StandardTableHeader();
    std::string out = header[0] + "\t" + header[1] + "\t" + header[2] + "\t" + header[3] + "\n";
    for (const std::string& key : keys) {
        appendCell(out, key, key);
        // This tab ends the key, and the one before each text below ends the cell ahead of it,
        // which leaves the comment column empty.
        out += "\t";
        for (const auto& texts : written) {
            const auto found = texts.find(key);
            const std::string text = found == texts.end() ? std::string() : found->second;
            std::string visible = text;
            std::vector<Link> links;
            Localization::findLinks(visible, links);
            // findLinks works on a copy, and a change to it shows that the text holds markup; the
            // cell still gets the unchanged text. A key with links in both languages adds 2.
            linkedTexts += visible != text ? 1 : 0;
            out += '\t';
            appendCell(out, text, key);
        }
        out += '\n';
    }
    return out;
}

std::string ExportTranslatorsTable(const std::string& folder, const std::string& outputPath, bool overwrite) {
    std::error_code ignored;
    if (std::filesystem::exists(outputPath, ignored) && !overwrite)
        return "the file " + outputPath + " exists; add --overwrite to replace it";
    // Only the English and simplified Chinese texts are written: the other files need not be there.
    const std::string englishPath = folder + "/" + LanguageCsvFileName(Language::English);
    const std::string chinesePath = folder + "/" + LanguageCsvFileName(Language::ChineseSimplified);
    Localization texts;
    // Localization decides which keys count and in what order. The files are read again below
    // because TranslatorsTableText needs the texts as written, with their markup.
    if (const std::string failed = texts.setupFromCSV({englishPath, chinesePath}); !failed.empty())
        return failed;
    if (texts.csvKeys.empty()) return "the English file holds no texts; nothing written";
    std::string english, chinese;
    if (!ReadWholeFile(englishPath, english) || !ReadWholeFile(chinesePath, chinese))
        return "cannot read the files of " + folder;
    int linked = 0;
    const std::string table = TranslatorsTableText(texts.csvKeys, english, chinese, linked);
    // The output may lie in a folder that does not exist yet, so its parent is made before the
    // write.
    if (std::string made = EnsureParentFolderExists(outputPath); !made.empty())
        return "cannot write " + outputPath + ": " + made;
    if (std::string written = WriteFileSafely(outputPath, table); !written.empty())
        return "cannot write " + outputPath + ": " + written;
    LOG_INFO("Authoring: wrote the English and simplified Chinese texts of {:d} keys from {:s} to {:s}; {:d} "
             "texts keep their link markup as written",
             static_cast<int>(texts.csvKeys.size()), folder, outputPath, linked);
    return {};
}

} // namespace Process
