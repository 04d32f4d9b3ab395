/*
 * Pictures of text lines, single glyphs, discs and labelled markers are baked on the CPU and kept
 * as cells of one texture, so that drawing one again takes a textured quad. A lookup first lets
 * the sheet start afresh if it is stale, then searches its map; on a miss it bakes the pixels,
 * takes room on a shelf, hands them to the upload callback and remembers the cell. The drawing
 * functions turn cells into quads, tinted for text and plain discs, untinted for whole markers. A
 * null cell or a false answer tells the caller to draw some other way. Cell pointers die when the
 * sheet starts afresh, so they are fetched anew for each drawing.
 */
#include "widgets/StampSheet.h"

#include "app/AppRunner.h"
#include "base/Log.h"
#include "base/ProcessReset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Process {

namespace {

// The outline's alpha against the letter's (OutlinedText.cpp's colour: 200 of 255).
constexpr float kOutlineShare = 200.0f / 255.0f;
// Cells stand a pixel apart, so the driver's filtering at a cell's edge never reaches a neighbour.
constexpr int kGap = 1;

// Rounds to the nearest step and clamps, so 0.5 gives 128 and a value slightly above 1 from float
// error stays 255 instead of wrapping to 0.
unsigned char ToByte(float value) {
    return static_cast<unsigned char>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

// The window's sheet is owned here, while `test` is only borrowed. `madeFor` records which window
// the owned sheet belongs to, so that ActiveStampSheet can tell when the window has changed.
struct Sheets {
    std::unique_ptr<StampSheet> window;
    GLFWwindow* madeFor = nullptr;
    StampSheet* test = nullptr;
};

Sheets& TheSheets() {
    // Static storage is also what lets the reset lambda below reach the sheets without capturing
    // anything.
    static Sheets sheets;
    // The window's texture goes with its context, which is gone by the next test.
    WILDMERE_PROCESS_RESET("the stamp sheets", [] {
        sheets.window.reset();
        sheets.madeFor = nullptr;
        sheets.test = nullptr;
    });
    return sheets;
}

// The sampler borrows the atlas's pixel pointer and copies no pixels, so it must not outlive them.
// The lookups below build samplers and use them up within one call.
GlyphSampler SamplerOf(const ImFontAtlas& atlas, const ImFontGlyph& glyph) {
    GlyphSampler sampler;
    sampler.alpha = atlas.TexPixelsAlpha8;
    sampler.atlasWidth = atlas.TexWidth;
    sampler.atlasHeight = atlas.TexHeight;
    sampler.x0 = glyph.X0;
    sampler.y0 = glyph.Y0;
    sampler.x1 = glyph.X1;
    sampler.y1 = glyph.Y1;
    sampler.u0 = glyph.U0;
    sampler.v0 = glyph.V0;
    sampler.u1 = glyph.U1;
    sampler.v1 = glyph.V1;
    return sampler;
}

// Baking reads the atlas's 8-bit alpha pixels from memory. When they are absent the lookups answer
// null without remembering a refusal, so the same picture can still be baked on a later call.
bool AtlasHasPixels(const ImFontAtlas* atlas) {
    return atlas != nullptr && atlas->TexPixelsAlpha8 != nullptr && atlas->TexWidth > 0 &&
           atlas->TexHeight > 0;
}

// Calls `each(glyph, codepoint, pen)` for every glyph of a one-line text, the pen from `pen` on by each
// glyph's advance (added as the library adds it); false, at once, at a line break, a character the font
// lacks, or when `each` answers false.
template <class Each>
bool ForEachGlyphOfLine(const ImFont& font, std::string_view text, float pen, const Each& each) {
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s < end) {
        unsigned int c = static_cast<unsigned char>(*s);
        if (c < 0x80) {
            s += 1;
        } else {
            s += ImTextCharFromUtf8(&c, s, end);
            // A decoded zero ends the line early but still counts as success: the glyphs met so
            // far are the line.
            if (c == 0) break;
        }
        // The range is checked before the cast to ImWchar below: with a 16-bit ImWchar, 0x1F600
        // would narrow to 0xF600 and find the wrong glyph.
        if (c == '\n' || c == '\r' || c > IM_UNICODE_CODEPOINT_MAX) return false;
        const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(c));
        if (glyph == nullptr || !each(*glyph, static_cast<ImWchar>(c), pen)) return false;
        // The advance is added unrounded and after the call, so `each` sees the glyph's own start,
        // and blank glyphs such as spaces still move the pen.
        pen += glyph->AdvanceX;
    }
    return true;
}

// The visible glyphs of a one-line text with their pens, or false as ForEachGlyphOfLine answers.
bool PlacedGlyphsOfLine(const ImFontAtlas& atlas, const ImFont& font, std::string_view text,
                        std::vector<PlacedGlyph>& placed) {
    // The pen starts at 0, which makes the baked cell's offset relative to the start of the line.
    // On false `placed` may hold part of the line and must be thrown away.
    return ForEachGlyphOfLine(font, text, 0.0f, [&](const ImFontGlyph& glyph, ImWchar, float pen) {
        if (glyph.Visible) placed.push_back(PlacedGlyph{SamplerOf(atlas, glyph), pen});
        return true;
    });
}

// A picture the sheet refused to keep whole (a line too long, a label out of its disc), remembered so
// it is not baked again every frame it is drawn.
const StampCell kRefused{};

// A zero width can stand for a refusal because place() turns away empty pictures, so a cell really
// on the sheet is at least a pixel wide.
bool Refused(const StampCell& cell) {
    return cell.size.x <= 0.0f;
}

} // namespace

// Gives the glyph's coverage, 0 to 1, at a point measured from its pen, by mapping the point from
// the glyph's box into the atlas and blending the four nearest texels.
float GlyphSampler::operator()(float x, float y) const {
    // The box is half open, so a box without width or height contains no point and the divisions
    // below cannot be by zero. The negated test also sends NaN here.
    if (alpha == nullptr || !(x >= x0 && x < x1 && y >= y0 && y < y1)) return 0.0f;
    const float u = u0 + (x - x0) / (x1 - x0) * (u1 - u0);
    const float v = v0 + (y - y0) / (y1 - y0) * (v1 - v0);
    // Texel centres lie at half coordinates. A position of 10.5 becomes 10.0 and reads texel 10
    // alone; 11.0 becomes 10.5 and mixes texels 10 and 11 equally.
    const float tx = u * static_cast<float>(atlasWidth) - 0.5f;
    const float ty = v * static_cast<float>(atlasHeight) - 0.5f;
    const float fx = std::floor(tx), fy = std::floor(ty);
    const float wx = tx - fx, wy = ty - fy;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const auto texel = [this](int i, int j) {
        // At the atlas's border the blend asks for a texel outside it (u = 0 gives tx = -0.5, so
        // ix = -1), which would read out of bounds without the clamp.
        i = std::clamp(i, 0, atlasWidth - 1);
        j = std::clamp(j, 0, atlasHeight - 1);
        return static_cast<float>(alpha[static_cast<size_t>(j) * atlasWidth + i]);
    };
    const float top = texel(ix, iy) * (1.0f - wx) + texel(ix + 1, iy) * wx;
    const float bottom = texel(ix, iy + 1) * (1.0f - wx) + texel(ix + 1, iy + 1) * wx;
    return (top * (1.0f - wy) + bottom * wy) / 255.0f;
}

// Bakes the glyphs with their outline into straight-alpha RGBA: white letters over a black
// outline, so that tinting the quad colours the letters and leaves the outline black. `offset` is
// where the cell's corner lies from the pen's origin.
std::vector<unsigned char> BakeTextCell(const std::vector<PlacedGlyph>& glyphs, int outline, int& width,
                                        int& height, ImVec2& offset) {
    const int d = std::max(0, outline);
    width = height = 0;
    offset = ImVec2(0.0f, 0.0f);
    // No glyphs, as for a line of spaces, leaves a size of zero. place() refuses that, and the
    // caller falls back to laying out glyph by glyph, which succeeds with no quads.
    if (glyphs.empty()) return {};
    float low = glyphs.front().pen + glyphs.front().sampler.x0,
          high = glyphs.front().pen + glyphs.front().sampler.x1;
    float top = glyphs.front().sampler.y0, bottom = glyphs.front().sampler.y1;
    for (const PlacedGlyph& glyph : glyphs) {
        low = std::min(low, glyph.pen + glyph.sampler.x0);
        high = std::max(high, glyph.pen + glyph.sampler.x1);
        top = std::min(top, glyph.sampler.y0);
        bottom = std::max(bottom, glyph.sampler.y1);
    }
    // The box is rounded outwards to whole pixels and widened by the outline on each side. A glyph
    // from 1.25 to 6.5 with an outline of 1 gives left = 1 - 1 = 0 and width = 7 + 1 - 0 = 8.
    const int left = static_cast<int>(std::floor(low)) - d;
    const int upper = static_cast<int>(std::floor(top)) - d;
    width = std::max(0, static_cast<int>(std::ceil(high)) + d - left);
    height = std::max(0, static_cast<int>(std::ceil(bottom)) + d - upper);
    offset = ImVec2(static_cast<float>(left), static_cast<float>(upper));
    static constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                          {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const float x = static_cast<float>(left + i) + 0.5f;
            const float y = static_cast<float>(upper + j) + 0.5f;
            // As the usual drawing lays them: every outline copy of every glyph over what is there, then
            // the letters over them all, each over the one before.
            float clear = 1.0f;   // what the letters leave of what is under them
            float through = 1.0f; // what the outline copies leave
            for (const PlacedGlyph& glyph : glyphs) {
                clear *= 1.0f - glyph.sampler(x - glyph.pen, y);
                // With d at 0 the eight copies would fall on the letter itself and darken its soft
                // edges.
                if (d == 0) continue;
                for (const auto& o : kAround)
                    through *=
                        1.0f - kOutlineShare * glyph.sampler(x - glyph.pen - static_cast<float>(o[0] * d),
                                                             y - static_cast<float>(o[1] * d));
            }
            // The colour is divided by the alpha because blending multiplies by it again. A letter
            // covering half a pixel over one full outline copy has clear = 0.5 and through =
            // 0.216, so alpha = 1 - 0.108 = 0.892 and white = 0.5 / 0.892 = 0.56.
            const float letter = 1.0f - clear;
            const float alpha = 1.0f - through * clear;
            const float white = alpha > 0.0f ? letter / alpha : 0.0f;
            unsigned char* pixel = rgba.data() + (static_cast<size_t>(j) * width + i) * 4;
            pixel[0] = pixel[1] = pixel[2] = ToByte(white);
            pixel[3] = ToByte(alpha);
        }
    }
    return rgba;
}

// Bakes a regular polygon, not a true circle, in white so that one cell serves any tint. Each
// pixel is tested against each side, so the work grows with size squared times `segments`.
std::vector<unsigned char> BakeDiscCell(float radius, int segments, int& size) {
    segments = std::max(3, segments);
    // The size is even, which puts the centre on a pixel boundary, and the added pixel leaves room
    // for the fringe. A radius of 5.3 gives 2 * ceil(6.3) = 14, with the centre at 7.
    size = 2 * static_cast<int>(std::ceil(std::max(0.0f, radius) + 1.0f));
    const float middle = static_cast<float>(size / 2);
    // The polygon's corners stand on the circle from angle 0; its sides are `apothem` from the centre,
    // their normals halfway between the corners.
    const float step = 2.0f * IM_PI / static_cast<float>(segments);
    // With 4 segments and a radius of 10 this is 10 * cos(45°) = 7.07: the sides lie well inside
    // the circle the corners stand on.
    const float apothem = radius * std::cos(step * 0.5f);
    std::vector<ImVec2> normals;
    for (int k = 0; k < segments; ++k)
        normals.emplace_back(std::cos(step * (static_cast<float>(k) + 0.5f)),
                             std::sin(step * (static_cast<float>(k) + 0.5f)));
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const float dx = static_cast<float>(i) + 0.5f - middle;
            const float dy = static_cast<float>(j) + 0.5f - middle;
            // The fringe runs a pixel wide across the nearest side, half inside it and half outside.
            float outside = -apothem;
            for (const ImVec2& n : normals)
                outside = std::max(outside, dx * n.x + dy * n.y - apothem);
            // On the side itself `outside` is 0 and the coverage 0.5; half a pixel inwards it
            // reaches 1, and half a pixel outwards 0.
            const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            unsigned char* pixel = rgba.data() + (static_cast<size_t>(j) * size + i) * 4;
            // The colour stays white where the alpha is 0 too, so filtering between neighbouring
            // pixels mixes no dark into the edge.
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = ToByte(coverage);
        }
    }
    return rgba;
}

// The callbacks are only stored here. The texture is made when the first cell is placed, so a
// sheet that is never drawn from costs no texture.
StampSheet::StampSheet(int width, int height, MakeTexture make, UpdateTexture update)
    : _width(width), _height(height), _make(std::move(make)), _update(std::move(update)) {}

// Fills the sheet in shelves, left to right and then downwards. A first cell of 10 x 12 goes to
// (1, 1) and leaves _shelfX = 11 and _shelfHeight = 13; the next starts at x = 12, with column 11
// left empty between them.
bool StampSheet::room(int width, int height, int& x, int& y) {
    if (width + kGap > _width || height + kGap > _height) return false;
    // A new shelf starts below the tallest cell of the old one. Whatever space was left on the old
    // shelf is not used again until the sheet starts afresh.
    if (_shelfX + width + kGap > _width) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + height + kGap > _height) return false;
    x = _shelfX + kGap;
    y = _shelfY + kGap;
    _shelfX += width + kGap;
    _shelfHeight = std::max(_shelfHeight, height + kGap);
    return true;
}

// Each lookup calls this before searching its map: the keys hold a font's address, which a
// replacement font may reuse, so searching first could return a picture of the old font. Discs
// pass null because they do not depend on fonts.
void StampSheet::forgetWhenStale(const ImFontAtlas* atlas) {
    // The texture ID is compared as well as the address, which catches an atlas rebuilt in place
    // and uploaded as a new texture.
    const bool fontsReplaced = atlas != nullptr && (atlas != _atlas || atlas->TexID != _atlasTexture);
    // The frame count must have moved on: quads already laid out in the frame that filled the
    // sheet still point at its cells.
    const bool fullBefore = _fullSinceFrame >= 0 && ImGui::GetCurrentContext() != nullptr &&
                            ImGui::GetFrameCount() > _fullSinceFrame;
    if (!fontsReplaced && !fullBefore) return;
    // Cells drawn in a frame in flight are written over only before the next frame is drawn.
    if (fontsReplaced && !_cells.empty()) LOG_DEBUG("The stamp sheet starts afresh for new fonts");
    if (fullBefore) LOG_INFO("The stamp sheet was full ({:d} cells); it starts afresh", cellCount());
    // Every cell pointer handed out before is invalid from here on. The texture itself is kept,
    // and new cells are written over the old pixels.
    _cells.clear();
    _texts.clear();
    _markers.clear();
    _count = 0;
    _shelfX = _shelfY = _shelfHeight = 0;
    _fullSinceFrame = -1;
    if (atlas != nullptr) {
        _atlas = atlas;
        _atlasTexture = atlas->TexID;
    }
}

// The result of place() is a single member that the next placement overwrites, so the cell is
// copied into the map and the map's copy is handed out. A failed placement leaves no entry.
const StampCell* StampSheet::keep(const Key& key, int width, int height, std::vector<unsigned char> rgba,
                                  ImVec2 offset) {
    const StampCell* cell = place(width, height, rgba, offset);
    return cell == nullptr ? nullptr : &_cells.emplace(key, *cell).first->second;
}

// Uploads a picture and describes it in `_placed`, which holds good only until the next call. On
// success `rgba` has been moved from and must not be read again.
const StampCell* StampSheet::place(int width, int height, std::vector<unsigned char>& rgba, ImVec2 offset) {
    if (width <= 0 || height <= 0) return nullptr;
    // Once one picture has not fitted, smaller ones are refused too until the sheet starts afresh.
    if (_fullSinceFrame >= 0) return nullptr;
    if (_texture == nullptr) {
        _texture = _make ? _make(_width, _height) : nullptr;
        if (_texture == nullptr) return nullptr;
    }
    int x = 0, y = 0;
    if (!room(width, height, x, y)) {
        _fullSinceFrame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
        return nullptr;
    }
    _update(_texture, x, y, width, height, std::move(rgba));
    ++_count;
    // The texture coordinates span the cell without its gap: 10 pixels at x = 1 on a sheet 1024
    // wide run from 1/1024 to 11/1024.
    _placed.uv0 = ImVec2(static_cast<float>(x) / static_cast<float>(_width),
                         static_cast<float>(y) / static_cast<float>(_height));
    _placed.uv1 = ImVec2(static_cast<float>(x + width) / static_cast<float>(_width),
                         static_cast<float>(y + height) / static_cast<float>(_height));
    _placed.offset = offset;
    _placed.size = ImVec2(static_cast<float>(width), static_cast<float>(height));
    return &_placed;
}

// `phase` is the pen's fraction of a pixel in steps of 1/kStampPhases, from 0 to kStampPhases - 1.
// It is baked into the picture, so the quad can stand on whole pixels while the letter keeps its
// place between them.
const StampCell* StampSheet::glyph(const ImFont& font, ImWchar c, int phase, int outline) {
    const ImFontAtlas* atlas = font.ContainerAtlas;
    forgetWhenStale(atlas);
    const Key key(&font, static_cast<uint32_t>(c), phase, outline);
    if (auto found = _cells.find(key); found != _cells.end()) return &found->second;
    if (!AtlasHasPixels(atlas)) return nullptr;
    const ImFontGlyph* glyph = font.FindGlyphNoFallback(c);
    if (glyph == nullptr || !glyph->Visible || !(glyph->X1 > glyph->X0) || !(glyph->Y1 > glyph->Y0))
        return nullptr;
    const std::vector<PlacedGlyph> placed{
        PlacedGlyph{SamplerOf(*atlas, *glyph), static_cast<float>(phase) / static_cast<float>(kStampPhases)}};
    int width = 0, height = 0;
    ImVec2 offset;
    std::vector<unsigned char> rgba = BakeTextCell(placed, outline, width, height, offset);
    return keep(key, width, height, std::move(rgba), offset);
}

const StampCell* StampSheet::text(const ImFont& font, std::string_view text, int outline) {
    const ImFontAtlas* atlas = font.ContainerAtlas;
    forgetWhenStale(atlas);
    if (text.empty() || text.size() > kMostTextBytes) return nullptr;
    // The key owns a copy of the text, since the caller's view may not outlive the call.
    const TextKey key(&font, std::string(text), outline);
    if (auto found = _texts.find(key); found != _texts.end())
        return Refused(found->second) ? nullptr : &found->second;
    std::vector<PlacedGlyph> placed;
    if (!AtlasHasPixels(atlas) || !PlacedGlyphsOfLine(*atlas, font, text, placed)) return nullptr;
    int width = 0, height = 0;
    ImVec2 offset;
    std::vector<unsigned char> rgba = BakeTextCell(placed, outline, width, height, offset);
    // A long line is better drawn glyph by glyph than kept whole.
    if (width > kMostTextWidth || height > kMostTextHeight) {
        _texts.emplace(key, kRefused);
        return nullptr;
    }
    const StampCell* cell = place(width, height, rgba, offset);
    return cell == nullptr ? nullptr : &_texts.emplace(key, *cell).first->second;
}

const StampCell* StampSheet::disc(float radius, int segments) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones. The
    // upper limits bound the baking: the largest disc is 2 * 257 = 514 pixels square.
    if (!(radius > 0.0f) || radius > 256.0f || segments < 3 || segments > 512) return nullptr;
    forgetWhenStale(nullptr);
    uint32_t bits = 0;
    // The radius is keyed by its exact bits, so radii that differ however slightly get cells of
    // their own.
    std::memcpy(&bits, &radius, sizeof bits);
    // The null font keeps discs apart from glyphs in the same map, as a glyph's key holds the
    // address of a real font.
    const Key key(nullptr, bits, segments, 0);
    if (auto found = _cells.find(key); found != _cells.end()) return &found->second;
    int size = 0;
    std::vector<unsigned char> rgba = BakeDiscCell(radius, segments, size);
    const float half = static_cast<float>(size / 2);
    return keep(key, size, size, std::move(rgba), ImVec2(-half, -half));
}

// Bakes the disc in its colour with the white label already on it. The colour is therefore part of
// the key, and the cell must be drawn untinted.
const StampCell* StampSheet::marker(float radius, int segments, ImU32 color, const ImFont& font,
                                    std::string_view label, ImVec2 pen) {
    const ImFontAtlas* atlas = font.ContainerAtlas;
    forgetWhenStale(atlas);
    if (!(radius > 0.0f) || radius > 256.0f || segments < 3 || segments > 512 ||
        label.size() > kMostTextBytes)
        return nullptr;
    uint32_t bits = 0;
    std::memcpy(&bits, &radius, sizeof bits);
    // The casts drop any fraction, so `pen` has to be in whole pixels, as AddStampMarker passes
    // it.
    const MarkerKey key(&font, std::string(label), bits, segments, color, static_cast<int>(pen.x),
                        static_cast<int>(pen.y));
    if (auto found = _markers.find(key); found != _markers.end())
        return Refused(found->second) ? nullptr : &found->second;
    std::vector<PlacedGlyph> placed;
    if (!AtlasHasPixels(atlas) || !PlacedGlyphsOfLine(*atlas, font, label, placed)) return nullptr;
    int size = 0;
    std::vector<unsigned char> rgba = BakeDiscCell(radius, segments, size);
    const int half = size / 2;
    int width = 0, height = 0;
    ImVec2 offset;
    const std::vector<unsigned char> letters = BakeTextCell(placed, 0, width, height, offset);
    // The label's cell within the disc's, whose corner is `half` up and left of the centre.
    const int left = half + static_cast<int>(pen.x + offset.x);
    const int top = half + static_cast<int>(pen.y + offset.y);
    // The label has to fit the disc's square cell. A radius of 9 gives size 20 and half 10; a
    // label of 8 x 9 with pen plus offset at (-4, -4) spans 6 to 14 and 6 to 15 and fits.
    if (left < 0 || top < 0 || left + width > size || top + height > size) {
        _markers.emplace(key, kRefused);
        return nullptr;
    }
    const float discAlpha = static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFFu) / 255.0f;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            unsigned char* pixel = rgba.data() + (static_cast<size_t>(j) * size + i) * 4;
            const float disc = discAlpha * static_cast<float>(pixel[3]) / 255.0f;
            float letter = 0.0f;
            // The bounds test guards the index into `letters`, which covers just the label's box.
            // Those were baked without an outline, so their alpha is the letter's coverage.
            if (i >= left && i < left + width && j >= top && j < top + height)
                letter =
                    static_cast<float>(letters[(static_cast<size_t>(j - top) * width + (i - left)) * 4 + 3]) /
                    255.0f;
            // The white letter laid over the disc, as the usual drawing lays it.
            const float alpha = 1.0f - (1.0f - disc) * (1.0f - letter);
            for (int channel = 0; channel < 3; ++channel) {
                const float own = static_cast<float>((color >> (8 * channel)) & 0xFFu) / 255.0f;
                // With disc and letter both 0.5 and a channel of 0.2, alpha is 0.75 and the
                // channel (0.2 * 0.5 * 0.5 + 0.5) / 0.75 = 0.73. The letter takes no part of the
                // disc's alpha, so a faded disc keeps a solid label.
                pixel[channel] =
                    ToByte(alpha > 0.0f ? (own * disc * (1.0f - letter) + letter) / alpha : 0.0f);
            }
            pixel[3] = ToByte(alpha);
        }
    }
    const StampCell* cell =
        place(size, size, rgba, ImVec2(static_cast<float>(-half), static_cast<float>(-half)));
    return cell == nullptr ? nullptr : &_markers.emplace(key, *cell).first->second;
}

// Finds a cell for each visible glyph and the whole pixel it stands at. On false, `laidOut` may be
// partly filled and must not be drawn.
bool LayOutStampText(StampSheet& sheet, const ImFont& font, ImVec2 position, std::string_view text,
                     int outline, StampText& laidOut) {
    laidOut.count = 0;
    const float y = std::floor(position.y);
    return ForEachGlyphOfLine(font, text, std::floor(position.x),
                              [&](const ImFontGlyph& glyph, ImWchar c, float pen) {
                                  if (!glyph.Visible) return true;
                                  if (laidOut.count == StampText::kMostQuads) return false;
                                  const float whole = std::floor(pen);
                                  // Rounding can reach kStampPhases itself, which means the next
                                  // pixel at phase 0. Were there 4 phases, a pen at 10.9 would
                                  // give lround(3.6) = 4, hence x = 11 and phase 0.
                                  int phase = static_cast<int>(std::lround((pen - whole) * kStampPhases));
                                  const float x = phase == kStampPhases ? whole + 1.0f : whole;
                                  phase %= kStampPhases;
                                  const StampCell* cell = sheet.glyph(font, c, phase, outline);
                                  if (cell == nullptr) return false;
                                  laidOut.quads[laidOut.count++] =
                                      StampText::Quad{cell, ImVec2(x + cell->offset.x, y + cell->offset.y)};
                                  return true;
                              });
}

void AddStampText(ImDrawList* drawList, const StampSheet& sheet, const StampText& laidOut, ImU32 color) {
    const ImVec4 clip = drawList->_ClipRectStack.Size > 0 ? drawList->_ClipRectStack.back()
                                                          : drawList->_Data->ClipRectFullscreen;
    drawList->PushTextureID(sheet.texture());
    for (int i = 0; i < laidOut.count; ++i) {
        const StampCell& cell = *laidOut.quads[i].cell;
        const ImVec2 a = laidOut.quads[i].at;
        const ImVec2 b(a.x + cell.size.x, a.y + cell.size.y);
        // A quad wholly outside the clip rectangle is skipped before anything is reserved, because
        // reserved vertices must be written.
        if (b.x < clip.x || a.x > clip.z || b.y < clip.y || a.y > clip.w) continue;
        drawList->PrimReserve(6, 4);
        drawList->PrimRectUV(a, b, cell.uv0, cell.uv1, color);
    }
    drawList->PopTextureID();
}

// Each false answer comes before the first draw call, so the caller can draw the whole marker
// itself without doubling any part of it.
bool AddStampMarker(ImDrawList* drawList, StampSheet& sheet, ImVec2 centre, float radius, int segments,
                    ImU32 color, ImVec2 labelAt, std::string_view label) {
    const ImFont* font = ImGui::GetFont();
    // Cells are baked at the font's own size, so scaled text cannot use them.
    if (font == nullptr || ImGui::GetFontSize() != font->FontSize) return false;
    // The disc with its label as one picture, the label's pen whole pixels from the disc's centre as the
    // usual drawing places them.
    const ImVec2 middle(std::round(centre.x), std::round(centre.y));
    const ImVec2 pen(std::floor(labelAt.x) - middle.x, std::floor(labelAt.y) - middle.y);
    if (const StampCell* whole = sheet.marker(radius, segments, color, *font, label, pen)) {
        drawList->PushTextureID(sheet.texture());
        const ImVec2 at(middle.x + whole->offset.x, middle.y + whole->offset.y);
        drawList->PrimReserve(6, 4);
        drawList->PrimRectUV(at, ImVec2(at.x + whole->size.x, at.y + whole->size.y), whole->uv0, whole->uv1,
                             0xFFFFFFFF);
        drawList->PopTextureID();
        return true;
    }
    // The label first: a glyph asked for after the fonts were replaced starts the sheet afresh, which
    // would take a disc asked for before with it.
    StampText laidOut;
    if (!LayOutStampText(sheet, *font, labelAt, label, 0, laidOut)) return false;
    const StampCell* disc = sheet.disc(radius, segments);
    if (disc == nullptr) return false;
    drawList->PushTextureID(sheet.texture());
    const ImVec2 at(std::round(centre.x) + disc->offset.x, std::round(centre.y) + disc->offset.y);
    drawList->PrimReserve(6, 4);
    drawList->PrimRectUV(at, ImVec2(at.x + disc->size.x, at.y + disc->size.y), disc->uv0, disc->uv1, color);
    // The label goes after the disc so that it lies on top, and in plain white, matching the
    // marker baked whole.
    AddStampText(drawList, sheet, laidOut, 0xFFFFFFFF);
    drawList->PopTextureID();
    return true;
}

StampSheet* ActiveStampSheet() {
    Sheets& sheets = TheSheets();
    // The test sheet comes before the window check, so it works where there is no window at all.
    if (sheets.test != nullptr) return sheets.test;
    if (!HasMainWindow()) return nullptr;
    // A texture belongs to its window's context, so a different window needs a new sheet.
    // Replacing it destroys the old sheet together with its cells.
    if (!sheets.window || sheets.madeFor != MainWindow()) {
        // 1024 x 512: the lines of text a forest shows, the glyphs of longer ones at their pens' places,
        // and the markers, with room to spare; 2 MB.
        sheets.window = std::make_unique<StampSheet>(
            1024, 512, [](int width, int height) { return MakeWindowTexture(width, height); },
            [](ImTextureID texture, int x, int y, int width, int height, std::vector<unsigned char> rgba) {
                UpdateWindowTextureBeforeNextFrame(texture, x, y, width, height, std::move(rgba));
            });
        sheets.madeFor = MainWindow();
    }
    return sheets.window.get();
}

// Ownership stays with the caller, who must keep the sheet alive until another is set; null goes
// back to the window's own.
void SetActiveStampSheet(StampSheet* sheet) {
    TheSheets().test = sheet;
}

} // namespace Process
