#pragma once
// The text table moved to translators and back: one comma-separated file per language, each record
// a quoted key and a quoted text ("key","text"), read back into a whole table of all nine languages.
//
// In a quoted field a backslash escapes: \" is a double quote, \n a line break, \\ a backslash; any
// other backslash stands for itself. Outside the quotes everything (commas, line breaks) is skipped.
#include "text/Localization.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

// The table's cells as written, with line breaks decoded: key, comment, then one text per language.
struct TextTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows; // each of Localization::kCellsPerRow cells
};

// The tab-separated table; a damaged header or row gives a reason in `error` and the rows before it.
TextTable ReadTextTable(std::string_view text, std::string& error);
// The table as tab-separated text, line breaks as \n. A cell holding a tab or a carriage return cannot
// be written: empty text and the reason (its key) in `error`.
std::string WriteTextTable(const TextTable& table, std::string& error);

struct CsvRecord {
    std::string key;
    std::string text;
};

// One language's texts as records, in table order (empty texts included).
std::string LanguageCsvText(const TextTable& table, Language language);
// The records of one file; a last text without its closing quote is still taken.
std::vector<CsvRecord> ReadCsvRecords(std::string_view text);

// A table from one file per language (English first, in the order of Language). The keys and their
// order are the English file's; a key's later record in a file replaces its earlier one; comments come
// from `previous` by key. Keys that only later files hold are left out and counted in `droppedKeys`.
TextTable TableFromCsvTexts(const std::array<std::string, kLanguageCount>& files, const TextTable& previous,
                            int& droppedKeys);

// The file name of a language's comma-separated file ("english.csv", "chinese_simplified.csv", …).
std::string LanguageCsvFileName(Language language);

// The commands of the host: every language of `tablePath` into `folder`, and the nine files of
// `folder` into a table at `tablePath` (comments kept from the table there). An existing table is
// replaced only with `overwrite`. Empty on success, else why not.
std::string ExportTableToCsv(const std::string& tablePath, const std::string& folder);
std::string ImportTableFromCsv(const std::string& folder, const std::string& tablePath, bool overwrite);

} // namespace Process
