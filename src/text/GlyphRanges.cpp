#include "text/GlyphRanges.h"

#include "text/Localization.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

namespace Process {

namespace {

const GlyphList kLatin{{0x0153, 0x0153}, {0x0020, 0x00FF}, {0x200B, 0x201F}};
const GlyphList kCyrillic{{0x0400, 0x052F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}};
// "简体中文", the distinct letters of "Русский", "简体中文" again, "日本語" and "한국어": the
// settings window shows every language by its own name.
const GlyphList kLanguageNames{{0x7B80, 0x7B80}, {0x4F53, 0x4F53}, {0x4E2D, 0x4E2D}, {0x6587, 0x6587},
                               {0x0420, 0x0420}, {0x0443, 0x0443}, {0x0441, 0x0441}, {0x043A, 0x043A},
                               {0x0438, 0x0438}, {0x0439, 0x0439}, {0x7B80, 0x7B80}, {0x4F53, 0x4F53},
                               {0x4E2D, 0x4E2D}, {0x6587, 0x6587}, {0x65E5, 0x65E5}, {0x672C, 0x672C},
                               {0x8A9E, 0x8A9E}, {0xD55C, 0xD55C}, {0xAD6D, 0xAD6D}, {0xC5B4, 0xC5B4}};
// The icons the large menu font draws inside its texts.
const GlyphList kMenuIcons{{0xE93E, 0xE93E}, {0xEDF3, 0xEDF3}, {0xEE00, 0xEE0C}, {0xE879, 0xE879}};
const GlyphList kIcons{{0xEDC7, 0xEE0C}, {0x0030, 0x0039}, {0xEDE8, 0xEDE9}, {0xE824, 0xE842},
                       {0xEDC7, 0xEDC7}, {0xEDEC, 0xEDEC}, {0xEDED, 0xEDED}, {0xE879, 0xE879},
                       {0xEDEF, 0xEDEF}, {0xEDF3, 0xEDF3}, {0xEDFA, 0xEDFA}, {0xEDF9, 0xEDF9},
                       {0xEDEB, 0xEDEB}, {0xEDFD, 0xEDFD}, {0xEDFE, 0xEDFE}, {0xEDEA, 0xEDEA},
                       {0xEDFB, 0xEDFB}, {0xEA98, 0xEA98}, {0xEA7D, 0xEA7D}, {0xEF29, 0xEF29},
                       {0xEDF0, 0xEDF0}, {0xEDFC, 0xEDFC}, {0xEDFF, 0xEDFF}, {0xEF5E, 0xEF5E}};
const GlyphList kTabIcons{{0xEF43, 0xEF43}, {0xEF44, 0xEF44}, {0xEF44, 0xEF44}, {0xEF46, 0xEF46},
                          {0xEF45, 0xEF45}, {0xEF47, 0xEF47}, {0xEF48, 0xEF48}, {0xEF49, 0xEF49},
                          {0xEF4A, 0xEF4A}, {0xEF4B, 0xEF4B}, {0xEF4C, 0xEF4C}};

void Append(GlyphList& list, const GlyphList& more) {
    list.insert(list.end(), more.begin(), more.end());
}

// The main menu's entries, drawn in the large menu font (slot 6) whenever the menu shows: in Chinese and
// Japanese that font starts small, but not without them, or the first menu frame in either language (at
// a start, or at once from a kept atlas after a switch) would show them blank until a rebuild.
constexpr const char* kMenuEntryKeys[] = {"play_campaign", "freeplay", "settings", "credits", "quit"};

// Calls `take` with each code point above Latin-1 (and within 16 bits) of a UTF-8 text; malformed
// sequences are skipped byte by byte.
template <typename Take> void ForEachCodePoint(const char* text, Take&& take) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= (0x3F >> extra);
        const unsigned char* q = p + 1;
        bool valid = !(*p >= 0x80 && *p < 0xC0);
        for (int i = 0; i < extra && valid; ++i, ++q) {
            if ((*q & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (*q & 0x3F);
        }
        p = valid ? q : p + 1;
        if (valid && c > 0xFF && c <= 0xFFFF) take(c);
    }
}

// How often each 16-bit code point occurs in a language's texts (all zero without a table).
std::vector<uint32_t> CodePointUse(const Localization* table, Language language) {
    std::vector<uint32_t> use(0x10000, 0);
    if (!table) return use;
    for (std::string_view key : table->keys(language)) {
        const std::string key0(key);
        const char* text = table->textIn(language, key0.c_str());
        if (!text) continue;
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
            if (*p < 0x80) ++use[*p];
        ForEachCodePoint(text, [&](uint32_t c) { ++use[c]; });
    }
    return use;
}

struct GlyphBlock {
    uint32_t first, last;
};
constexpr GlyphBlock kDigits{'0', '9'};
constexpr GlyphBlock kIdeographs{0x4E00, 0x9FFF};
constexpr GlyphBlock kHiragana{0x3041, 0x309F};
constexpr GlyphBlock kKatakana{0x30A0, 0x30FF};
constexpr GlyphBlock kPrintableAscii{0x21, 0x7E}; // the space apart

bool IsLatinLetter(uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool AnyCodePoint(uint32_t) {
    return true;
}

// `count` code points of the block that `wanted` allows, `preferred` first, then those the texts use
// most (ties to the lower code point); too few are made up by the lowest it allows that no text uses.
std::vector<uint32_t> MostUsed(const std::vector<uint32_t>& use, GlyphBlock block, size_t count,
                               const std::function<bool(uint32_t)>& wanted,
                               const std::vector<uint32_t>& preferred = {}) {
    std::vector<uint32_t> picked;
    auto take = [&](uint32_t c) {
        if (picked.size() < count && wanted(c) && std::find(picked.begin(), picked.end(), c) == picked.end())
            picked.push_back(c);
    };
    for (uint32_t c : preferred)
        if (c >= block.first && c <= block.last) take(c);
    std::vector<uint32_t> used;
    for (uint32_t c = block.first; c <= block.last; ++c)
        if (use[c] > 0) used.push_back(c);
    std::stable_sort(used.begin(), used.end(), [&](uint32_t a, uint32_t b) { return use[a] > use[b]; });
    for (uint32_t c : used)
        take(c);
    for (uint32_t c = block.first; c <= block.last && picked.size() < count; ++c)
        if (use[c] == 0) take(c);
    return picked;
}

// `count` code points of the block that no text uses and `list` does not hold, lowest first.
std::vector<uint32_t> NeverUsed(const std::vector<uint32_t>& use, GlyphBlock block, size_t count,
                                const GlyphList& list) {
    std::vector<uint32_t> picked;
    for (uint32_t c = block.first; c <= block.last && picked.size() < count; ++c)
        if (use[c] == 0 && !GlyphListHas(list, c)) picked.push_back(c);
    return picked;
}

// The characters above Latin-1 of the main menu's entries, in order of first use.
std::vector<uint32_t> MenuEntryCodePoints(const Localization* table, Language language) {
    std::vector<uint32_t> points;
    if (!table) return points;
    for (const char* key : kMenuEntryKeys)
        if (const char* text = table->textIn(language, key))
            ForEachCodePoint(text, [&](uint32_t c) {
                if (std::find(points.begin(), points.end(), c) == points.end()) points.push_back(c);
            });
    return points;
}

GlyphList SinglesAscending(const std::set<uint32_t>& points) {
    GlyphList list;
    for (uint32_t c : points)
        list.emplace_back(c, c);
    return list;
}

// The headline slot 3 and the menu slot 6 of Chinese and Japanese start with a fixed number of
// characters from each script, those the texts use most; in slot 6 the menu's entries come first, so
// the first frame of the menu shows them whole. (Chinese: the space, "!", the digits, six letters, 49
// ideographs and the full-width "!" in slot 3; the space, the digits, "…", "《", "》", 43 ideographs,
// five icons and the full-width "!" in slot 6. Japanese: 18 of Basic Latin, 15 Hiragana, 23 Katakana,
// 28 ideographs and the full-width "!" in slot 3; 18 of Basic Latin, "…", 9 Hiragana, 27 Katakana, 17
// ideographs and five icons in slot 6.)
GlyphList CjkHeadlineList(int slot, Language language, const std::vector<uint32_t>& use,
                          const std::vector<uint32_t>& menu) {
    const bool japanese = language == Language::Japanese;
    const bool headline = slot == 3;
    std::set<uint32_t> points{0x0020};
    for (uint32_t c = kDigits.first; c <= kDigits.last; ++c)
        points.insert(c);
    auto add = [&](const std::vector<uint32_t>& more) { points.insert(more.begin(), more.end()); };
    const std::vector<uint32_t> none;
    const std::vector<uint32_t>& first = headline ? none : menu;
    add(MostUsed(use, kPrintableAscii, headline || japanese ? (!headline && japanese ? 7 : 6) : 0,
                 IsLatinLetter));
    if (japanese) {
        add(MostUsed(use, kHiragana, headline ? 15 : 9, AnyCodePoint, first));
        add(MostUsed(use, kKatakana, headline ? 23 : 27, AnyCodePoint, first));
    }
    add(MostUsed(use, kIdeographs, japanese ? (headline ? 28 : 17) : (headline ? 49 : 43), AnyCodePoint,
                 first));
    if (headline) {
        points.insert({0x0021, 0xFF01});
    } else {
        points.insert({0x2026, 0xE879, 0xE93E, 0xEDF3, 0xEE00, 0xEE04});
        if (!japanese) points.insert({0x300A, 0x300B, 0xFF01});
    }
    return SinglesAscending(points);
}

// The CJK form of a body slot's list (0, 2, 5): the link arrow, Latin-1, then every character above
// Latin-1 that the texts use, in slot 0 with the language names, as single code points ascending.
GlyphList CjkBodyList(int slot, const std::vector<uint32_t>& use) {
    std::set<uint32_t> points;
    for (uint32_t c = 0x100; c < 0x10000; ++c)
        if (use[c] > 0) points.insert(c);
    if (slot == 0)
        for (const GlyphRange& range : kLanguageNames)
            points.insert(range.first);
    GlyphList list{{kLinkArrowGlyph, kLinkArrowGlyph}, {0x0020, 0x00FF}};
    for (uint32_t c : points)
        list.emplace_back(c, c);
    return list;
}

// The tried set of a Chinese body or headline slot: the space, `printable` more of Basic Latin that the
// texts use most, `more`, and `ideographs` ideographs: the ones the texts use most of those its list
// holds, and at least `outside` that no text uses, so that trying them hides no character of a text.
TriedGlyphs ChineseTried(const std::vector<uint32_t>& use, const GlyphList& list, size_t printable,
                         size_t ideographs, size_t outside, std::initializer_list<uint32_t> more) {
    TriedGlyphs tried(more);
    tried.insert(0x0020);
    for (uint32_t c : MostUsed(use, kPrintableAscii, printable, AnyCodePoint))
        tried.insert(c);
    const auto inList = [&](uint32_t c) { return use[c] > 0 && GlyphListHas(list, c); };
    std::vector<uint32_t> inside;
    for (uint32_t c : MostUsed(use, kIdeographs, ideographs - outside, inList))
        if (inList(c)) inside.push_back(c);
    tried.insert(inside.begin(), inside.end());
    for (uint32_t c : NeverUsed(use, kIdeographs, ideographs - inside.size(), list))
        tried.insert(c);
    return tried;
}

// The nineteen icons of "fonts/icons.ttf" tried in the Chinese slot 0, whose fonts lack them.
constexpr uint32_t kSlotZeroTriedIcons[] = {0xE879, 0xEA7D, 0xEA98, 0xEDC7, 0xEDE8, 0xEDE9, 0xEDEA,
                                            0xEDEB, 0xEDEC, 0xEDED, 0xEDEF, 0xEDF0, 0xEDF3, 0xEDF9,
                                            0xEDFA, 0xEDFB, 0xEDFC, 0xEDFD, 0xEDFE};

TriedGlyphs ChineseSlotTried(int slot, const std::vector<uint32_t>& use, const GlyphList& list) {
    switch (slot) {
    case 0: {
        TriedGlyphs tried = ChineseTried(use, list, 0, 64, 8, {});
        for (uint32_t c = kDigits.first; c <= kDigits.last; ++c)
            tried.insert(c);
        tried.insert(std::begin(kSlotZeroTriedIcons), std::end(kSlotZeroTriedIcons));
        return tried;
    }
    case 2:
        return ChineseTried(use, list, 17, 164, 8, {0x3002, 0xFF01, 0xFF08, 0xFF09, 0xFF0C});
    case 3: {
        // The headline slot's own digits and letters, "!" and its full-width form.
        TriedGlyphs tried = ChineseTried(use, list, 0, 48, 29, {0x0021, 0xFF01});
        for (const GlyphRange& range : list)
            if (range.first < 0x80) tried.insert(range.first);
        return tried;
    }
    case 5:
        return ChineseTried(use, list, 21, 522, 80,
                            {0x3001, 0x3002, 0x300A, 0x300B, 0xFF01, 0xFF08, 0xFF09, 0xFF0C});
    default:
        return {0x0020}; // the menu slot 6 tries the space alone
    }
}

TriedGlyphs DefaultTried(int slot) {
    if (slot == 1) {
        TriedGlyphs tried{0xE879, 0xEA7D, 0xEA98, 0xEDC7, 0xEDEF, 0xEDF0, 0xEDF3, 0xEE04, 0xEF29, 0xEF5E};
        for (uint32_t c = '0'; c <= '9'; ++c)
            tried.insert(c);
        for (uint32_t c = 0xEDE8; c <= 0xEDED; ++c)
            tried.insert(c);
        for (uint32_t c = 0xEDF9; c <= 0xEDFF; ++c)
            tried.insert(c);
        return tried;
    }
    if (slot == 4) {
        TriedGlyphs tried{0xEF34};
        for (uint32_t c = 0xEF44; c <= 0xEF4C; ++c)
            tried.insert(c);
        return tried;
    }
    if (!IsTextFontSlot(slot)) return {0x0020};
    return {0x0020, 0x200B};
}

GlyphList LatinOrCyrillicList(int slot, Language language) {
    if (slot == 1) return kIcons;
    if (slot == 4) return kTabIcons;
    if (!IsTextFontSlot(slot)) return {{0x0020, 0x0020}};
    GlyphList list;
    if (slot == 2) list.emplace_back(kLinkArrowGlyph, kLinkArrowGlyph);
    Append(list, kLatin);
    if (slot == 2) std::rotate(list.begin(), list.begin() + 1, list.begin() + 2); // U+0153 first
    if (slot == 0) Append(list, kLanguageNames);
    if (slot == 6) Append(list, kMenuIcons);
    if (language == Language::Russian) Append(list, kCyrillic);
    return list;
}

} // namespace

bool IsTextFontSlot(int slot) {
    return slot == 0 || slot == 2 || slot == 3 || slot == 5 || slot == 6;
}

InitialGlyphs InitialGlyphsFor(Language language, const Localization* table) {
    InitialGlyphs glyphs;
    const bool cjk = language == Language::ChineseSimplified || language == Language::Japanese;
    // One pass over the language's texts serves every slot.
    const std::vector<uint32_t> use = cjk ? CodePointUse(table, language) : std::vector<uint32_t>{};
    const std::vector<uint32_t> menu = cjk ? MenuEntryCodePoints(table, language) : std::vector<uint32_t>{};
    for (int slot = 0; slot < kFontSlotCount; ++slot) {
        if (!cjk || !IsTextFontSlot(slot))
            glyphs.lists.push_back(LatinOrCyrillicList(slot, language));
        else if (slot == 3 || slot == 6)
            glyphs.lists.push_back(CjkHeadlineList(slot, language, use, menu));
        else
            glyphs.lists.push_back(CjkBodyList(slot, use));
        const bool chinese = language == Language::ChineseSimplified && IsTextFontSlot(slot);
        glyphs.tried.push_back(chinese ? ChineseSlotTried(slot, use, glyphs.lists.back())
                                       : DefaultTried(slot));
    }
    return glyphs;
}

GlyphList InitialGlyphList(int slot, Language language, const Localization* table) {
    if (slot < 0 || slot >= kFontSlotCount) return {};
    return InitialGlyphsFor(language, table).lists[static_cast<size_t>(slot)];
}

TriedGlyphs InitialTriedGlyphs(int slot, Language language, const Localization* table) {
    if (slot < 0 || slot >= kFontSlotCount) return {};
    return InitialGlyphsFor(language, table).tried[static_cast<size_t>(slot)];
}

std::vector<uint32_t> TableCodePoints(const Localization& table, Language language) {
    // One bit a 16-bit code point: a Chinese table has some hundred thousand characters, and a sorted
    // set took most of the time of gathering them.
    std::vector<bool> seen(0x10000, false);
    for (std::string_view key : table.keys(language)) {
        const std::string key0(key);
        if (const char* text = table.textIn(language, key0.c_str()))
            ForEachCodePoint(text, [&](uint32_t c) { seen[c] = true; });
    }
    std::vector<uint32_t> points;
    for (uint32_t c = 0; c < 0x10000; ++c)
        if (seen[c]) points.push_back(c);
    return points;
}

bool GlyphListHas(const GlyphList& list, uint32_t codePoint) {
    return std::any_of(list.begin(), list.end(),
                       [&](const GlyphRange& r) { return r.first <= codePoint && codePoint <= r.second; });
}

} // namespace Process
