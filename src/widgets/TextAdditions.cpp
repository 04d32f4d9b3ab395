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

// The first byte of the character before `s` (not before `begin`).
const char* PreviousChar(const char* begin, const char* s) {
    if (s <= begin) return begin;
    --s;
    while (s > begin && (static_cast<unsigned char>(*s) & 0xC0) == 0x80)
        --s;
    return s;
}

unsigned CharAt(const char* s, const char* end) {
    const char* at = s;
    return NextChar(at, end);
}

// Whether a wrap of the text could put a closing mark at a line's start: only texts holding one are
// wrapped by our rule; the others go to the library as they are. Every mark is three bytes from E2 on.
bool MayHoldClosingMark(const char* s, const char* end) {
    for (; s < end; ++s)
        if (static_cast<unsigned char>(*s) >= 0xE2) return true;
    return false;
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
                wrapEnd = WrapLineEnd(font, scale, s, end, wrapWidth);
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

bool NoLineStartsWith(unsigned c) {
    switch (c) {
    case 0x3001: // 、
    case 0x3002: // 。
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF09: // ）
    case 0xFF3D: // ］
    case 0xFF5D: // ｝
    case 0x3009: // 〉
    case 0x300B: // 》
    case 0x300D: // 」
    case 0x300F: // 』
    case 0x3011: // 】
    case 0x3015: // 〕
    case 0x3017: // 〗
    case 0xFF01: // ！
    case 0xFF1F: // ？
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0x30FB: // ・
    case 0x30FC: // ー
    case 0x2026: // …
    case 0x3005: // 々
    case 0x309D: // ゝ
    case 0x309E: // ゞ
    case 0x30FD: // ヽ
    case 0x30FE: // ヾ
        return true;
    default:
        break;
    }
    // The small kana: ぁぃぅぇぉっゃゅょゎゕゖ and ァィゥェォッャュョヮヵヶ.
    for (const unsigned small : {0x3041u, 0x3043u, 0x3045u, 0x3047u, 0x3049u, 0x3063u, 0x3083u, 0x3085u,
                                 0x3087u, 0x308Eu, 0x3095u, 0x3096u})
        if (c == small || c == small + 0x60u) return true;
    return false;
}

const char* WrapLineEnd(const ImFont* font, float scale, const char* lineStart, const char* end,
                        float wrapWidth) {
    const char* eol = font->CalcWordWrapPositionA(scale, lineStart, end, wrapWidth);
    if (eol <= lineStart) {
        // Too narrow for anything: one character, as the library shows.
        const char* next = lineStart;
        if (next < end) NextChar(next, end);
        return next;
    }
    if (eol >= end || !NoLineStartsWith(CharAt(eol, end))) return eol;
    // The marks at the break and the character before them begin the next line together.
    const char* p = eol;
    while (p > lineStart && NoLineStartsWith(CharAt(p, end)))
        p = PreviousChar(lineStart, p);
    if (p <= lineStart || *p == '\n' || *PreviousChar(lineStart, p) == '\n') return eol;
    return p;
}

std::vector<std::string_view> WrappedLines(const ImFont* font, float fontSize, std::string_view text,
                                           float wrapWidth) {
    std::vector<std::string_view> lines;
    const char* s = text.data();
    const char* const end = s + text.size();
    const float scale = font && font->FontSize > 0.0f ? fontSize / font->FontSize : 1.0f;
    const bool wrap = font && wrapWidth > 0.0f;
    do {
        const void* feed = std::memchr(s, '\n', static_cast<size_t>(end - s));
        const char* paragraphEnd = feed ? static_cast<const char*>(feed) : end;
        const char* line = s;
        while (wrap && line < paragraphEnd) {
            const char* eol = WrapLineEnd(font, scale, line, paragraphEnd, wrapWidth);
            if (eol >= paragraphEnd) break;
            lines.emplace_back(line, static_cast<size_t>(eol - line));
            // A wrap skips the blanks that follow it.
            line = eol;
            while (line < paragraphEnd && (*line == ' ' || *line == '\t'))
                ++line;
        }
        lines.emplace_back(line, static_cast<size_t>(paragraphEnd - line));
        s = feed ? paragraphEnd + 1 : end;
        // A line feed that ends the text begins no line.
        if (feed && s == end) break;
    } while (s < end);
    return lines;
}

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
                wrapEnd = WrapLineEnd(font, scale, s, end, wrapWidth - (x - position.x));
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
// draw list's two text calls, and every measure of a text from outside the library's drawing unit through
// the font's CalcTextSizeA. The link step routes every call to them from outside the library's own
// drawing unit here (--wrap, see CMakeLists.txt): what the drawn lines lack is recorded, then the
// library draws as ever. A character typed into a field, or shown anywhere else, thus reaches the
// font loader like text drawn through our helpers.

#define WILDMERE_ADD_TEXT_FONT _ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4
#define WILDMERE_ADD_TEXT_SHORT _ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_
#define WILDMERE_CALC_TEXT_SIZE _ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_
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
        // A wrapped text that may break before a closing mark is drawn line by line as our rule breaks it
        // (the library's measure of it comes here too, below).
        if (wrapWidth > 0.0f && drawn != nullptr && Process::MayHoldClosingMark(begin, stop)) {
            const std::vector<std::string_view> lines =
                Process::WrappedLines(drawn, drawnSize, std::string_view(begin, static_cast<size_t>(stop - begin)),
                                      wrapWidth);
            for (size_t i = 0; i < lines.size(); ++i)
                WILDMERE_CONCAT(__wrap_, WILDMERE_ADD_TEXT_FONT)(
                    self, font, size, ImVec2(position.x, position.y + drawnSize * static_cast<float>(i)), color,
                    lines[i].data(), lines[i].data() + lines[i].size(), 0.0f, fineClip);
            return;
        }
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

ImVec2 WILDMERE_CONCAT(__real_, WILDMERE_CALC_TEXT_SIZE)(const ImFont* self, float size, float maxWidth,
                                                          float wrapWidth, const char* begin, const char* end,
                                                          const char** remaining);

// The library's measure of a text, as its wrapped text is sized: by our line breaks when a wrap may put a
// closing mark at a line's start, else its own.
ImVec2 WILDMERE_CONCAT(__wrap_, WILDMERE_CALC_TEXT_SIZE)(const ImFont* self, float size, float maxWidth,
                                                          float wrapWidth, const char* begin, const char* end,
                                                          const char** remaining) {
    if (wrapWidth > 0.0f && remaining == nullptr && begin != nullptr && self->FontSize > 0.0f) {
        const char* stop = end ? end : begin + std::strlen(begin);
        if (Process::MayHoldClosingMark(begin, stop)) {
            ImVec2 total(0.0f, 0.0f);
            for (const std::string_view line : Process::WrappedLines(
                     self, size, std::string_view(begin, static_cast<size_t>(stop - begin)), wrapWidth)) {
                const ImVec2 one = WILDMERE_CONCAT(__real_, WILDMERE_CALC_TEXT_SIZE)(
                    self, size, maxWidth, 0.0f, line.data(), line.data() + line.size(), nullptr);
                total.x = ImMax(total.x, one.x);
                total.y += size;
            }
            return total;
        }
    }
    return WILDMERE_CONCAT(__real_, WILDMERE_CALC_TEXT_SIZE)(self, size, maxWidth, wrapWidth, begin, end, remaining);
}

void WILDMERE_CONCAT(__wrap_, WILDMERE_ADD_TEXT_SHORT)(ImDrawList* self, const ImVec2& position, ImU32 color,
                                                       const char* begin, const char* end) {
    // The short form draws with the list's font through the long one, inside the library's unit.
    WILDMERE_CONCAT(__wrap_, WILDMERE_ADD_TEXT_FONT)(self, nullptr, 0.0f, position, color, begin, end, 0.0f,
                                                     nullptr);
}

} // extern "C"
