#include "text/GlyphRanges.h"

#include "text/Localization.h"

#include <algorithm>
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

void AddCodePoints(const char* text, std::set<uint32_t>& points) {
    ForEachCodePoint(text, [&](uint32_t c) { points.insert(c); });
}

// The CJK form of a text slot's list: the link arrow, Latin-1, then single code points ascending.
GlyphList CjkList(int slot, Language language, const Localization* table) {
    // The headline and menu fonts start small: what they lack is added on demand. (The whole table's
    // characters are not gathered for them: in Chinese that pass is a good part of a frame.)
    if (slot == 3 || slot == 6) {
        std::set<uint32_t> small{0x0020, 0x0021, 0xFF01};
        for (uint32_t c = '0'; c <= '9'; ++c)
            small.insert(c);
        if (slot == 6)
            for (uint32_t c : {0x2026u, 0xE879u, 0xE93Eu, 0xEDF3u, 0xEE00u, 0xEE04u})
                small.insert(c);
        if (slot == 6 && table)
            for (const char* key : kMenuEntryKeys)
                if (const char* text = table->textIn(language, key)) AddCodePoints(text, small);
        GlyphList list;
        for (uint32_t c : small)
            list.emplace_back(c, c);
        return list;
    }
    std::set<uint32_t> points;
    if (table)
        for (uint32_t c : TableCodePoints(*table, language))
            points.insert(c);
    if (slot == 0)
        for (const GlyphRange& range : kLanguageNames)
            points.insert(range.first);
    GlyphList list{{kLinkArrowGlyph, kLinkArrowGlyph}, {0x0020, 0x00FF}};
    for (uint32_t c : points)
        list.emplace_back(c, c);
    return list;
}

} // namespace

bool IsTextFontSlot(int slot) {
    return slot == 0 || slot == 2 || slot == 3 || slot == 5 || slot == 6;
}

GlyphList InitialGlyphList(int slot, Language language, const Localization* table) {
    if (slot == 1) return kIcons;
    if (slot == 4) return kTabIcons;
    if (!IsTextFontSlot(slot)) return {{0x0020, 0x0020}};
    if (language == Language::ChineseSimplified || language == Language::Japanese)
        return CjkList(slot, language, table);
    GlyphList list;
    if (slot == 2) list.emplace_back(kLinkArrowGlyph, kLinkArrowGlyph);
    Append(list, kLatin);
    if (slot == 2) std::rotate(list.begin(), list.begin() + 1, list.begin() + 2); // U+0153 first
    if (slot == 0) Append(list, kLanguageNames);
    if (slot == 6) Append(list, kMenuIcons);
    if (language == Language::Russian) Append(list, kCyrillic);
    return list;
}

TriedGlyphs InitialTriedGlyphs(int slot, Language) {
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
