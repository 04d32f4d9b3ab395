#pragma once
// Every text the player reads, in all nine interface languages, from the table "localization.tsv".
// The whole table is read once; switching the language only changes which column answers. A lookup
// falls back to English and then to the key itself, so a missing translation never shows a blank.
// Link markup ("[conifers](A:Conifer)") is removed at load and kept as Link records per language.
//
// The table is outside input: a damaged table logs a clear message and keeps what it could read.
#include "text/Language.h"
#include "text/LinkType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Process {

inline constexpr int kLanguageCount = static_cast<int>(Language::Count);

// One link inside a localised text: the byte range of its visible characters (endI inclusive,
// startI − 1 when empty), what it points at, and where it was last drawn.
struct Link {
    static constexpr float kNotDrawn = 3.4028235e38f;
    struct Rect {
        float minX = kNotDrawn, minY = kNotDrawn, maxX = kNotDrawn, maxY = kNotDrawn;
    };
    int32_t startI = 0;
    int32_t endI = -1;
    LinkType targetKind = LinkType::Entity;
    int32_t targetId = 0;
    // The link's first line and the line it wraps onto.
    std::array<Rect, 2> lineRects{};
};

// The cells of the next line of `in`, cut at every tab, one carriage return removed from the end of
// each cell. At the end of the stream: one empty cell.
std::vector<std::string> ReadTabSeparatedLine(std::istream& in);

// The printf conversions of a text in order ("d s" for "%d of %s"), "%%" excluded. Translations must
// carry exactly the English conversions; the table drops those that do not.
std::string PrintfConversions(std::string_view text);

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a UTF-8 character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// One record of a language's comma-separated file: a key in double quotes and a text in double quotes,
// one record a line (what stands outside the quotes is skipped). A double quote inside either is
// written backslash-quote; in a text, backslash-n stands for a line break.
struct CsvTextRecord {
    std::string key;
    std::string text;
};
// The records of a file's content, in file order, duplicates and empty texts included. A text's
// backslash-n pairs become line breaks and its backslash-quote pairs double quotes; a key keeps the
// stand-in "<EMBEDDED_COMMA>" in place of a backslash-quote pair. A last text that runs to the end of the
// content without its closing quote is still taken. A key or text holding a NUL byte is logged and
// left out with its record.
std::vector<CsvTextRecord> ReadCsvTextRecords(std::string_view content);
inline constexpr std::string_view kCsvEmbeddedQuote = "<EMBEDDED_COMMA>";

class Localization {
  public:
    static constexpr int kCellsPerRow = 11;

    // Reads the table file. A file that cannot be read, or a damaged header, is logged and leaves
    // the table empty (every lookup then answers its key). Returns whether any text was read.
    bool setup(const std::string& path);
    // The same from the table's text (tests, tools).
    bool setupFromText(const std::string& text);

    // The key's text in the current language, else in English, else `key` itself (the same
    // pointer). The two further texts are ignored: the table is the only source of texts.
    const char* text(const char* key, const char* = nullptr, const char* = nullptr) const;
    // Whether the key has a text in the current language or in English.
    bool hasText(const char* key) const;
    // The key's text in one language, or null: no fallback.
    const char* textIn(Language language, const char* key) const;
    // The links of the key's text in the current language; null when that text has none. No
    // fallback to English: a text shown through the fallback has no links.
    std::vector<Link>* links(const char* key);
    const std::vector<Link>* links(const char* key) const;

    int language() const { return _currentLanguage; }
    // Values outside 0 … 8 are clamped.
    void setLanguage(int language);
    // Changes whenever an answer of the lookups may change (every load, every switch of language), and
    // no other table of the process ever has it: an answer kept beside it holds while it stays the
    // same. A copy shares its source's, a table moved from takes a new one.
    uint64_t version() const { return _version.value; }

    // Every key with a text in English, in file order (tests, tools).
    std::vector<std::string_view> keys(Language language = Language::English) const;

    // ----- The translators' files (tools only; the game reads the tab-separated table alone)

    // The keys of the first comma-separated file read, in its order and with its duplicates. Only
    // setupFromCSV fills it (a table read from "localization.tsv" leaves it empty) and exportTable
    // writes it. Named apart from keys(), the keys of a language's texts.
    std::vector<std::string> csvKeys;
    // Reads one comma-separated file per language, the file at position i holding the texts of
    // Language i (English first; at most nine). Each record's text is added to its language, an empty
    // text included (its lookup then answers the empty text, not English), with its links; a key's later
    // record wins. While csvKeys is empty when a file is begun, that file's keys fill it. Texts read this
    // way are not checked for printf conversions: no tool formats them. Returns an empty text, or why a
    // file could not be read; the files before it keep their texts.
    std::string setupFromCSV(const std::vector<std::string>& paths);
    // The same from the files' contents.
    void setupFromCSVTexts(const std::vector<std::string>& contents);
    // The first four columns of the tab-separated table for csvKeys: the header "key", "Comment",
    // "English Text", "Simplified Chinese", then per key its empty comment and its English and
    // simplified Chinese texts (no fallback; empty when it has none), line breaks written as
    // backslash-n, one row a line.
    std::string exportTable() const;

    // Removes the link markup from `text` in place and appends one record per link. A malformed
    // link is logged and stops the parse; the text keeps what was already removed.
    static void findLinks(std::string& text, std::vector<Link>& links);

  private:
    using Entry = std::pair<std::string, std::string>;
    std::array<std::vector<Entry>, kLanguageCount> _entries;
    std::array<std::unordered_map<std::string_view, const char*>, kLanguageCount> _textIndex;
    std::array<std::unordered_map<std::string_view, std::vector<Link>>, kLanguageCount> _linkIndex;
    int _currentLanguage = 0;

    // Drawn from a count of the whole process, which only grows, so it needs no reset between tests.
    struct Version {
        uint64_t value = Next();
        Version() = default;
        Version(const Version&) = default;
        Version& operator=(const Version&) = default;
        Version(Version&& other) noexcept : value(other.value) { other.value = Next(); }
        Version& operator=(Version&& other) noexcept {
            value = other.value;
            other.value = Next();
            return *this;
        }
        static uint64_t Next();
    };
    Version _version;

    // Every load starts here.
    void clear();
    // One comma-separated file's records added to the language, and its indexes built again.
    void addCsvTexts(int language, std::string_view content);
};

} // namespace Process
