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

// The slot's list for the language. For Chinese and Japanese the table's texts in that language
// supply the ideographs and kana (none when `table` is null).
GlyphList InitialGlyphList(int slot, Language language, const Localization* table);
// Code points that never start a rebuild for the slot (the space, which is the text fonts'
// fallback, is among them, or every drawn space would).
TriedGlyphs InitialTriedGlyphs(int slot, Language language);

// The code points above Latin-1 used by the texts of a language in the table, ascending.
std::vector<uint32_t> TableCodePoints(const Localization& table, Language language);

// Whether the list covers the code point.
bool GlyphListHas(const GlyphList& list, uint32_t codePoint);

} // namespace Process
