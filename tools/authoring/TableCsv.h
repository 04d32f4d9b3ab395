#pragma once
// The text table moved to translators and back: one comma-separated file per language, each record
// a quoted key and a quoted text ("key","text"), read back into a whole table of all nine languages,
// or into the first four columns of the table (English and simplified Chinese) as the game's own
// text table exports them.
//
// The files are read as Localization::setupFromCSV reads them (ReadCsvTextRecords): in a quoted field
// \" is a double quote, and in a text \n a line break; a backslash stands for itself otherwise.
// Outside the quotes everything (commas, line breaks) is skipped.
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

// One language's texts as records, in table order (empty texts included). A key or text the reader
// would not give back as it is (a quote in a key, a text ending in a backslash, the reader's stand-in
// for a quote) cannot be written: empty text and the reason (its key) in `error`.
std::string LanguageCsvText(const TextTable& table, Language language, std::string& error);

// A table from one file per language (English first, in the order of Language). One row per record of
// the English file, in its order and with its duplicates; a key's text in a language is its last
// record's in that file; comments come from `previous` by key. Keys that only later files hold are left
// out and counted in `droppedKeys`.
TextTable TableFromCsvTexts(const std::array<std::string, kLanguageCount>& files, const TextTable& previous,
                            int& droppedKeys);

// The file name of a language's comma-separated file ("english.csv", "chinese_simplified.csv", …).
std::string LanguageCsvFileName(Language language);

// The commands of the host: every language of `tablePath` into `folder`, and the nine files of
// `folder` into a table at `tablePath` (comments kept from the table there). An existing table is
// replaced only with `overwrite`. Empty on success, else why not.
std::string ExportTableToCsv(const std::string& tablePath, const std::string& folder);
std::string ImportTableFromCsv(const std::string& folder, const std::string& tablePath, bool overwrite);
// The English and simplified Chinese files of `folder` read through Localization::setupFromCSV, and
// the first four columns of the table for their keys (Localization::exportTable) written to
// `outputPath`; an existing file is replaced only with `overwrite`.
std::string ExportTranslatorsTable(const std::string& folder, const std::string& outputPath, bool overwrite);

} // namespace Process
