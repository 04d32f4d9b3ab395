#include "widgets/TextAdditions.h"

#include "base/ProcessReset.h"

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
        if (!IsMissing(font, c)) continue;
        if (!record) record = &MissingRecords()[font];
        record->push_back(c);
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
    RecordMissingCodepoints(ImGui::GetFont(), text);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void AddTextRecorded(ImDrawList* drawList, ImVec2 position, ImU32 color, std::string_view text) {
    RecordMissingCodepoints(ImGui::GetFont(), text);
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
        if (IsMissing(font, c)) MissingRecords()[font].push_back(c);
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
