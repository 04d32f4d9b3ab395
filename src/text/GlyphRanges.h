#pragma once
// Which code points each font slot of the atlas rasterises before anything is added on demand, per
// interface language. Text slots get Latin-1 and the typographic punctuation; Russian adds the
// Cyrillic blocks; Chinese and Japanese get the single code points their texts in the table use
// (never a whole CJK block). Slot 0 also carries the native names of the languages.
#include "text/Language.h"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Process {

class Localization;

using GlyphRange = std::pair<uint32_t, uint32_t>; // first, last; both inclusive
using GlyphList = std::vector<GlyphRange>;
using TriedGlyphs = std::unordered_set<uint32_t>;

inline constexpr int kFontSlotCount = 8;
inline constexpr uint32_t kLinkArrowGlyph = 0xEDE2; // appended to hovered links

// The text slots: 0, 2, 3, 5 and 6.
bool IsTextFontSlot(int slot);

// Every slot's first glyph list and tried set for a language, from one pass over its texts.
struct InitialGlyphs {
    std::vector<GlyphList> lists;   // per slot
    std::vector<TriedGlyphs> tried; // per slot
};
InitialGlyphs InitialGlyphsFor(Language language, const Localization* table);

// The slot's list for the language. For Chinese and Japanese the table's texts in that language
// supply the ideographs and kana (none when `table` is null): the texts' every character for the body
// slots 0, 2 and 5; for the headline and menu slots 3 and 6 a fixed number from each script, the
// characters the texts use most (the main menu's entries first in slot 6).
GlyphList InitialGlyphList(int slot, Language language, const Localization* table);
// Code points that never start a rebuild for the slot. The space, which is the text fonts' fallback,
// is among them in every text slot, or every drawn space would start one. Chinese starts from larger
// sets: for the body and headline slots a fixed number of ideographs, most of them in the slot's list
// already and the rest ideographs its texts never use, with the digits, the punctuation and, in slot
// 0, the icons its fonts lack; its menu slot tries the space alone, so a zero-width space is added there
// once.
TriedGlyphs InitialTriedGlyphs(int slot, Language language, const Localization* table = nullptr);

// The code points above Latin-1 used by the texts of a language in the table, ascending.
std::vector<uint32_t> TableCodePoints(const Localization& table, Language language);

// Whether the list covers the code point.
bool GlyphListHas(const GlyphList& list, uint32_t codePoint);

} // namespace Process
