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
// The comment column as records of the same form ("key","comment"), in table order, so that a table
// made anew from the files keeps its comments.
std::string CommentsCsvText(const TextTable& table, std::string& error);

// A table from one file per language (English first, in the order of Language). One row per record of
// the English file, in its order and with its duplicates; a key's text in a language is its last
// record's in that file. A key's comment is its last record's in `comments` (the comments file's text,
// empty without one), else its comment in `previous`. Keys that only later files hold are left out and
// counted in `droppedKeys`. Without a `previous` header the table takes the game's.
TextTable TableFromCsvTexts(const std::array<std::string, kLanguageCount>& files, const std::string& comments,
                            const TextTable& previous, int& droppedKeys);

// The file name of a language's comma-separated file ("english.csv", "chinese_simplified.csv", …).
std::string LanguageCsvFileName(Language language);
// The file of the comment column beside them.
inline constexpr const char* kCommentsCsvFileName = "comments.csv";
// The header of the game's table: key, comment, and the nine languages' columns.
const std::vector<std::string>& StandardTableHeader();

// The commands of the host: every language of `tablePath` and its comments into `folder`, and the
// nine files of `folder` into a table at `tablePath` (comments from the comments file, else from the
// table there; a table made without either says so). An existing table is replaced only with
// `overwrite`. A table exported and imported into a new file comes back byte for byte. Empty on
// success, else why not.
std::string ExportTableToCsv(const std::string& tablePath, const std::string& folder);
std::string ImportTableFromCsv(const std::string& folder, const std::string& tablePath, bool overwrite);
// The English and simplified Chinese files of `folder` as the first four columns of the table
// (the header "key", "Comment", "English Text", "Simplified Chinese"; an empty comment) written to
// `outputPath`; an existing file is replaced only with `overwrite`. The keys are those that
// Localization::setupFromCSV takes (the English file's, in order, with duplicates); each text is its
// key's last record in its file, link markup kept as written, so that the columns can go back into the
// game's table (Localization::exportTable would write the markup's visible words only).
std::string ExportTranslatorsTable(const std::string& folder, const std::string& outputPath, bool overwrite);
// The four columns as ExportTranslatorsTable writes them, from the two files' texts; `linkedTexts`
// counts the texts that hold link markup.
std::string TranslatorsTableText(const std::vector<std::string>& keys, const std::string& englishFile,
                                 const std::string& chineseFile, int& linkedTexts);

} // namespace Process
