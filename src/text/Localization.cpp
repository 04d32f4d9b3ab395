#include "text/Localization.h"
#include "text/FormattedTexts.h"

#include "base/Log.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace Process {

namespace {

void ReplaceEscapedNewlines(std::string& text) {
    std::size_t at = 0;
    while ((at = text.find("\\n", at)) != std::string::npos) {
        text.replace(at, 2, "\n");
        ++at;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Small text helpers
// ---------------------------------------------------------------------------------------------

std::vector<std::string> ReadTabSeparatedLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (!cell.empty() && cell.back() == '\r') cell.pop_back();
        cells.push_back(std::move(cell));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

namespace {

// Calls `each` with every printf conversion of the text ("%%" is none): what stands after its '%' up
// to and with its conversion character ("5.2f", "ld", "*d"), and whether the text ended before that
// character came.
template <class Each> void ForEachConversion(std::string_view text, Each each) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        // Flags, width, precision and length modifiers, then the conversion character.
        while (j < text.size() &&
               std::string_view("-+ #0123456789.*hlLqjzt'").find(text[j]) != std::string_view::npos)
            ++j;
        const bool cut = j >= text.size();
        each(text.substr(i + 1, cut ? j - i - 1 : j - i), cut);
        i = j;
    }
}

// What a caller must pass for one conversion: 'd' an int, 'l' a long, 'f' a double, 's' a text; '?'
// for what none may be handed (a width from the arguments, "%n", a positional argument …).
char KindOf(std::string_view conversion, bool cut) {
    if (cut || conversion.find_first_of("*'") != std::string_view::npos) return '?';
    const char c = conversion.back();
    std::size_t lengthStart = conversion.size() - 1;
    while (lengthStart > 0 &&
           std::string_view("hlLqjzt").find(conversion[lengthStart - 1]) != std::string_view::npos)
        --lengthStart;
    const std::string_view length = conversion.substr(lengthStart, conversion.size() - 1 - lengthStart);
    if (std::string_view("diouxXc").find(c) != std::string_view::npos)
        return length.empty() ? 'd' : length == "l" ? 'l' : '?';
    if (std::string_view("fFeEgGaA").find(c) != std::string_view::npos) return length.empty() ? 'f' : '?';
    if (c == 's') return length.empty() ? 's' : '?';
    return '?';
}

} // namespace

std::string PrintfConversions(std::string_view text) {
    std::string conversions;
    ForEachConversion(text, [&](std::string_view conversion, bool cut) {
        if (!conversions.empty()) conversions.push_back(' ');
        conversions.append(conversion);
        if (cut) conversions.push_back('?'); // a lone '%' at the end
    });
    return conversions;
}

std::string ConversionKinds(std::string_view text) {
    std::string kinds;
    ForEachConversion(
        text, [&](std::string_view conversion, bool cut) { kinds.push_back(KindOf(conversion, cut)); });
    return kinds;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the first byte of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// ---------------------------------------------------------------------------------------------
// Reading the table
// ---------------------------------------------------------------------------------------------

uint64_t Localization::Version::Next() {
    static std::atomic<uint64_t> drawn{0};
    return drawn.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Localization::clear() {
    _version.value = Version::Next();
    for (auto& list : _entries)
        list.clear();
    for (auto& index : _textIndex)
        index.clear();
    for (auto& index : _linkIndex)
        index.clear();
}

bool Localization::setup(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    if (!file || file.bad()) {
        clear();
        LOG_ERROR("Could not read the text table '{:s}'; texts show their keys", path);
        return false;
    }
    return setupFromText(text.str());
}

bool Localization::setupFromText(const std::string& text) {
    clear();
    std::istringstream in(text);
    const std::vector<std::string> header = ReadTabSeparatedLine(in);
    if (header.size() != kCellsPerRow) {
        LOG_INFO("Can't parse localization, too few tokens in header: {:d}", header.size());
        return false;
    }

    // Links by key per language, from the key's last row, as its text is: a later row without links
    // leaves the text none (the earlier row's ranges would point into another text).
    std::array<std::unordered_map<std::string, std::vector<Link>>, kLanguageCount> rowLinks;
    std::vector<Link> cellLinks;
    int lineNumber = 1;
    while (true) {
        const bool atEnd = in.peek() == std::char_traits<char>::eof();
        std::vector<std::string> cells = ReadTabSeparatedLine(in);
        ++lineNumber;
        if (cells.size() != kCellsPerRow) {
            // The end of the file or a closing blank line ends the table quietly; anything else is a
            // damaged row, and nothing after it is read.
            const bool blank = cells.size() == 1 && cells[0].empty();
            if (!atEnd && !(blank && in.peek() == std::char_traits<char>::eof()))
                LOG_ERROR("Text table: line {:d} has {:d} cells instead of {:d}; the table ends there",
                          lineNumber, cells.size(), kCellsPerRow);
            break;
        }
        const std::string& key = cells[0];
        // A text is looked up and drawn as a C string, which ends at a NUL byte, while its links are
        // found over the whole cell: a link after the NUL would point past the text shown. No text
        // holds one; a cell that does is damaged and left out (its lookups answer English), a key
        // that does is no key the game could ask for.
        if (key.find('\0') != std::string::npos) {
            LOG_ERROR("Text table: the key on line {:d} holds a NUL byte; the row is left out", lineNumber);
            continue;
        }
        for (int language = 0; language < kLanguageCount; ++language) {
            std::string& cell = cells[2 + language];
            if (cell.empty()) continue;
            if (cell.find('\0') != std::string::npos) {
                LOG_ERROR("Text table: '{:s}' in language {:d} holds a NUL byte; the text is not used", key,
                          language);
                continue;
            }
            ReplaceEscapedNewlines(cell);
            cellLinks.clear();
            findLinks(cell, cellLinks);
            if (cellLinks.empty())
                rowLinks[language].erase(key);
            else
                rowLinks[language][key] = cellLinks;
            _entries[language].emplace_back(key, std::move(cell));
        }
    }

    // The texts never move again: the indexes point into them.
    for (int language = 0; language < kLanguageCount; ++language) {
        for (const Entry& entry : _entries[language]) {
            const std::string_view key(entry.first);
            _textIndex[language][key] = entry.second.c_str();
            if (auto found = rowLinks[language].find(entry.first); found != rowLinks[language].end())
                _linkIndex[language][key] = found->second;
        }
    }

    // A text that the game fills with printf must ask for exactly what the callers pass, in every
    // language, English included: anything else could read arguments that are not there. It is refused,
    // so its lookups answer the English text, or the key itself when English is the refused one.
    for (int language = 0; language < kLanguageCount; ++language) {
        for (const FormattedText& formatted : kFormattedTexts) {
            auto found = _textIndex[language].find(formatted.key);
            if (found == _textIndex[language].end()) continue;
            const std::string kinds = ConversionKinds(found->second);
            if (kinds == formatted.conversions) continue;
            LOG_ERROR(
                "Text table: '{:s}' in language {:d} has the conversions \"{:s}\" where the game passes "
                "\"{:s}\"; the text is not used",
                formatted.key, language, kinds, formatted.conversions);
            _linkIndex[language].erase(formatted.key);
            _textIndex[language].erase(found);
        }
    }

    // Any other translation whose printf conversions differ from the English text's is dropped as well,
    // so its lookups answer the English text.
    const auto& english = _textIndex[0];
    for (int language = 1; language < kLanguageCount; ++language) {
        for (auto it = _textIndex[language].begin(); it != _textIndex[language].end();) {
            if (FormattedTextIndex(it->first) >= 0) {
                ++it;
                continue;
            }
            auto englishText = english.find(it->first);
            const std::string expected =
                PrintfConversions(englishText == english.end() ? "" : englishText->second);
            const std::string found = PrintfConversions(it->second);
            if (found != expected) {
                LOG_ERROR("Text table: '{:s}' in language {:d} has the conversions \"{:s}\" instead of "
                          "English's \"{:s}\"; the English text is used",
                          it->first, language, found, expected);
                _linkIndex[language].erase(it->first);
                it = _textIndex[language].erase(it);
            } else {
                ++it;
            }
        }
    }
    return !english.empty();
}

// ---------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------

const char* Localization::text(const char* key, const char*, const char*) const {
    const std::string_view k(key);
    const auto& current = _textIndex[_currentLanguage];
    if (auto found = current.find(k); found != current.end()) return found->second;
    const auto& english = _textIndex[0];
    if (auto found = english.find(k); found != english.end()) return found->second;
    return key;
}

bool Localization::hasText(const char* key) const {
    const std::string_view k(key);
    return _textIndex[_currentLanguage].count(k) != 0 || _textIndex[0].count(k) != 0;
}

const char* Localization::textIn(Language language, const char* key) const {
    const int index = static_cast<int>(language);
    if (index < 0 || index >= kLanguageCount) return nullptr;
    const auto& texts = _textIndex[index];
    auto found = texts.find(std::string_view(key));
    return found == texts.end() ? nullptr : found->second;
}

std::vector<Link>* Localization::links(const char* key) {
    auto& index = _linkIndex[_currentLanguage];
    auto found = index.find(std::string_view(key));
    return found == index.end() ? nullptr : &found->second;
}

const std::vector<Link>* Localization::links(const char* key) const {
    return const_cast<Localization*>(this)->links(key);
}

void Localization::setLanguage(int language) {
    const int clamped = std::clamp(language, 0, kLanguageCount - 1);
    if (clamped == _currentLanguage) return;
    _currentLanguage = clamped;
    _version.value = Version::Next();
}

std::vector<std::string_view> Localization::keys(Language language) const {
    std::vector<std::string_view> result;
    const int index = std::clamp(static_cast<int>(language), 0, kLanguageCount - 1);
    for (const Entry& entry : _entries[index])
        result.emplace_back(entry.first);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Link markup
// ---------------------------------------------------------------------------------------------

void Localization::findLinks(std::string& text, std::vector<Link>& links) {
    while (true) {
        if (text.empty()) return;
        const std::size_t s = text.find('[');
        if (s == std::string::npos) return;
        text.erase(s, 1);

        const std::size_t e = text.find(']', s);
        if (e == std::string::npos) {
            LOG_INFO("Couldn't find end I for link in string: {:s}", text);
            return;
        }
        text.erase(e, 1);
        if (e == text.size()) {
            LOG_INFO("Couldn't link target start, too short");
            return;
        }
        if (text[e] != '(') {
            LOG_INFO("No link start ( found, in string: {:s}", text);
            return;
        }
        text.erase(e, 1);
        if (e == text.size()) {
            LOG_INFO("Couldn't find link target type, too short");
            return;
        }
        const char marker = text[e];
        if (marker != 'E' && marker != 'A') {
            LOG_INFO("Couldn't identify link target type: {:c}", marker);
            return;
        }
        text.erase(e, 1);
        if (e == text.size()) {
            LOG_INFO("Couldn't find link target, too short");
            return;
        }
        if (text[e] != ':') {
            LOG_INFO("Wrong separator for links");
            return;
        }
        text.erase(e, 1);
        const std::size_t t = text.find(')', e);
        if (t == std::string::npos) {
            LOG_INFO("Failed to find ending ) for link target");
            return;
        }
        const std::string_view name(text.data() + e, t - e);
        const int32_t id = marker == 'A' ? static_cast<int32_t>(EntityAttributeFromString(name))
                                         : static_cast<int32_t>(EntityTypeFromString(name));
        if (id == 0) {
            LOG_INFO("Failed to find target id for link target name: {:s}, in string: {:s}, targetEndI: {}, "
                     "linkEndI: {}",
                     name, text, t, e);
            return;
        }
        text.erase(e, t - e + 1);
        Link link;
        link.startI = static_cast<int32_t>(s);
        link.endI = static_cast<int32_t>(e) - 1;
        link.targetKind = marker == 'A' ? LinkType::Attribute : LinkType::Entity;
        link.targetId = id;
        links.push_back(link);
    }
}

} // namespace Process
