#include "widgets/TextAdditions.h"

#include "base/ProcessReset.h"

#include <cstring>
#include <unordered_map>

namespace Process {

namespace {

std::unordered_map<const ImFont*, std::vector<uint32_t>>& MissingRecords() {
    static std::unordered_map<const ImFont*, std::vector<uint32_t>> records;
    // Keyed by the font's address, which a font built later (another window, another test) may reuse.
    WILDMERE_PROCESS_RESET("the characters each font lacked", [] { records.clear(); });
    return records;
}

// Decodes one character at `s` and advances past it. A zero byte ends the text.
unsigned NextChar(const char*& s, const char* end) {
    unsigned c = static_cast<unsigned char>(*s);
    if (c < 0x80)
        ++s;
    else
        s += ImTextCharFromUtf8(&c, s, end);
    return c;
}

bool IsMissing(const ImFont* font, unsigned c) {
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
    return glyph == nullptr || glyph == font->FallbackGlyph;
}

void Grow(TextColorRange& range, float x1, float y1, float x2, float y2) {
    constexpr float unset = TextColorRange::kUnset;
    if (range.rect1.x == unset) {
        range.rect1 = ImVec4(x1, y1, x2, y2);
    } else if (range.rect2.x == unset && x1 >= range.rect1.z) {
        range.rect1.z = x2;
        range.rect1.y = ImMin(range.rect1.y, y1);
        range.rect1.w = ImMax(range.rect1.w, y2);
    } else if (range.rect2.x == unset) {
        range.rect2 = ImVec4(x1, y1, x2, y2);
    } else {
        range.rect2.z = x2;
        range.rect2.y = ImMin(range.rect2.y, y1);
        range.rect2.w = ImMax(range.rect2.w, y2);
    }
}

// A font whose record nobody reads (a font of no atlas the loader manages) stops growing here; the
// loader empties its fonts' records every frame, far below this.
constexpr size_t kMaxRecorded = 1 << 16;

void Record(const ImFont* font, unsigned c, std::vector<uint32_t>*& record) {
    if (!IsMissing(font, c)) return;
    if (!record) record = &MissingRecords()[font];
    if (record->size() < kMaxRecorded) record->push_back(c);
}

// What the library's text drawing looks up, glyph by glyph: every character of the lines it reaches.
// Without wrapping, lines wholly above the clip rectangle are skipped, and drawing stops at the first
// line below it; line feeds and carriage returns are not looked up; a wrapped line starts after its
// blanks and after one line feed among them.
void RecordDrawnText(const ImFont* font, float size, ImVec2 position, const ImVec4& clip, const char* s,
                     const char* end, float wrapWidth) {
    if (!font || font->FontSize <= 0.0f || s >= end) return;
    const float scale = size / font->FontSize;
    const float lineHeight = font->FontSize * scale;
    const bool wrap = wrapWidth > 0.0f;
    float y = position.y;
    if (y > clip.w) return;
    if (!wrap) {
        while (y + lineHeight < clip.y && s < end) {
            const void* feed = std::memchr(s, '\n', static_cast<size_t>(end - s));
            s = feed ? static_cast<const char*>(feed) + 1 : end;
            y += lineHeight;
        }
    }
    std::vector<uint32_t>* record = nullptr;
    const char* wrapEnd = nullptr;
    while (s < end) {
        if (wrap) {
            if (!wrapEnd) {
                wrapEnd = font->CalcWordWrapPositionA(scale, s, end, wrapWidth);
                if (wrapEnd == s) ++wrapEnd;
            }
            if (s >= wrapEnd) {
                y += lineHeight;
                wrapEnd = nullptr;
                while (s < end && (*s == ' ' || *s == '\t'))
                    ++s;
                if (s < end && *s == '\n') ++s;
                continue;
            }
        }
        const unsigned c = NextChar(s, end);
        if (c == 0) break;
        if (c == '\n') {
            y += lineHeight;
            if (y > clip.w) break;
            continue;
        }
        if (c == '\r') continue;
        Record(font, c, record);
    }
}

} // namespace

void RecordMissingCodepoints(const ImFont* font, std::string_view text) {
    if (!font || text.empty()) return;
    const char* s = text.data();
    const char* end = s + text.size();
    std::vector<uint32_t>* record = nullptr;
    while (s < end) {
        const unsigned c = NextChar(s, end);
        if (c == 0) break;
        if (c == '\n' || c == '\r') continue;
        Record(font, c, record);
    }
}

const std::vector<uint32_t>& MissingCodepoints(const ImFont* font) {
    static const std::vector<uint32_t> none;
    auto found = MissingRecords().find(font);
    return found == MissingRecords().end() ? none : found->second;
}

void ClearMissingCodepoints(const ImFont* font) {
    MissingRecords().erase(font);
}

void ClearAllMissingCodepoints() {
    MissingRecords().clear();
}

void TextRecorded(std::string_view text) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void AddTextRecorded(ImDrawList* drawList, ImVec2 position, ImU32 color, std::string_view text) {
    drawList->AddText(position, color, text.data(), text.data() + text.size());
}

ImVec2 AddTextWithColorRanges(ImDrawList* drawList, ImFont* font, float fontSize, ImVec2 position,
                              ImU32 color, std::string_view text, float wrapWidth,
                              std::vector<TextColorRange>& ranges) {
    if (!font || text.empty()) return ImVec2(0.0f, 0.0f);
    const float scale = fontSize / font->FontSize;
    const float lineHeight = fontSize;
    const bool wrap = wrapWidth > 0.0f;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* s = begin;
    const char* wrapEnd = nullptr;
    float x = position.x, y = position.y, widest = 0.0f;
    size_t rangeI = 0;

    drawList->PushTextureID(font->ContainerAtlas->TexID);
    while (s < end) {
        if (wrap) {
            if (!wrapEnd) {
                wrapEnd = font->CalcWordWrapPositionA(scale, s, end, wrapWidth - (x - position.x));
                if (wrapEnd == s) ++wrapEnd; // at least one character per line
            }
            if (s >= wrapEnd) {
                widest = ImMax(widest, x - position.x);
                x = position.x;
                y += lineHeight;
                wrapEnd = nullptr;
                // Blanks at the start of a wrapped line are skipped, and one line feed with them.
                while (s < end) {
                    if (*s == ' ' || *s == '\t') {
                        ++s;
                    } else if (*s == '\n') {
                        ++s;
                        break;
                    } else {
                        break;
                    }
                }
                continue;
            }
        }
        const int32_t byteIndex = static_cast<int32_t>(s - begin);
        const unsigned c = NextChar(s, end);
        if (c == 0) break;
        if (c == '\n') {
            widest = ImMax(widest, x - position.x);
            x = position.x;
            y += lineHeight;
            continue;
        }
        if (c == '\r') continue;
        if (IsMissing(font, c)) {
            std::vector<uint32_t>* record = nullptr;
            Record(font, c, record);
        }
        const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(c));
        if (!glyph) continue;
        if (glyph->Visible) {
            const float x1 = x + glyph->X0 * scale, y1 = y + glyph->Y0 * scale;
            const float x2 = x + glyph->X1 * scale, y2 = y + glyph->Y1 * scale;
            ImU32 glyphColor = color;
            while (rangeI < ranges.size() && ranges[rangeI].end < byteIndex)
                ++rangeI;
            if (rangeI < ranges.size() && byteIndex >= ranges[rangeI].start) {
                glyphColor = ranges[rangeI].col;
                Grow(ranges[rangeI], x1, y1, x2, y2);
            }
            drawList->PrimReserve(6, 4);
            drawList->PrimRectUV(ImVec2(x1, y1), ImVec2(x2, y2), ImVec2(glyph->U0, glyph->V0),
                                 ImVec2(glyph->U1, glyph->V1), glyphColor);
        }
        x += glyph->AdvanceX * scale;
    }
    drawList->PopTextureID();
    widest = ImMax(widest, x - position.x);
    return ImVec2(widest, y - position.y + lineHeight);
}

} // namespace Process

// ---------------------------------------------------------------------------------------------
// Every text the library draws
// ---------------------------------------------------------------------------------------------
//
// All of the library's text (labels, buttons, text fields, plain text) reaches the screen through the
// draw list's two text calls. The link step routes every call to them from outside the library's own
// drawing unit here (--wrap, see CMakeLists.txt): what the drawn lines lack is recorded, then the
// library draws as ever. A character typed into a field, or shown anywhere else, thus reaches the
// font loader like text drawn through our helpers.

#define WILDMERE_ADD_TEXT_FONT _ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4
#define WILDMERE_ADD_TEXT_SHORT _ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_
#define WILDMERE_CONCAT2(a, b) a##b
#define WILDMERE_CONCAT(a, b) WILDMERE_CONCAT2(a, b)

extern "C" {

void WILDMERE_CONCAT(__real_, WILDMERE_ADD_TEXT_FONT)(ImDrawList* self, const ImFont* font, float size,
                                                      const ImVec2& position, ImU32 color, const char* begin,
                                                      const char* end, float wrapWidth, const ImVec4* fineClip);

void WILDMERE_CONCAT(__wrap_, WILDMERE_ADD_TEXT_FONT)(ImDrawList* self, const ImFont* font, float size,
                                                      const ImVec2& position, ImU32 color, const char* begin,
                                                      const char* end, float wrapWidth, const ImVec4* fineClip) {
    // As the library does: nothing for a transparent colour or an empty text; the list's own font and
    // size unless given.
    if ((color & IM_COL32_A_MASK) != 0 && begin != nullptr) {
        const char* stop = end ? end : begin + std::strlen(begin);
        const ImFont* drawn = font ? font : self->_Data->Font;
        const float drawnSize = size != 0.0f ? size : self->_Data->FontSize;
        ImVec4 clip = self->_CmdHeader.ClipRect;
        if (fineClip) {
            clip.x = ImMax(clip.x, fineClip->x);
            clip.y = ImMax(clip.y, fineClip->y);
            clip.z = ImMin(clip.z, fineClip->z);
            clip.w = ImMin(clip.w, fineClip->w);
        }
        Process::RecordDrawnText(drawn, drawnSize, position, clip, begin, stop, wrapWidth);
    }
    WILDMERE_CONCAT(__real_, WILDMERE_ADD_TEXT_FONT)(self, font, size, position, color, begin, end, wrapWidth,
                                                     fineClip);
}

void WILDMERE_CONCAT(__wrap_, WILDMERE_ADD_TEXT_SHORT)(ImDrawList* self, const ImVec2& position, ImU32 color,
                                                       const char* begin, const char* end) {
    // The short form draws with the list's font through the long one, inside the library's unit.
    WILDMERE_CONCAT(__wrap_, WILDMERE_ADD_TEXT_FONT)(self, nullptr, 0.0f, position, color, begin, end, 0.0f,
                                                     nullptr);
}

} // extern "C"
