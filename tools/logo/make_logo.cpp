// Draws the game's logo from vector shapes and the name set in a Debian font, and writes it as an RGBA
// PNG (drawn by the menu at half its size):
//     build/wildmere_make_logo assets/images/logo.png /usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf
//     Wildmere
//     build/wildmere_make_logo assets/images/logo_schinese.png \
//         /usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc 野湖
// A still lake under the name, a birch at each end of it, the name in white with a dark green outline.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The shapes and the name in main are placed in absolute pixels of this 512 by 256 canvas (256 is
// its middle column), so a new size needs new positions too.
constexpr int kWidth = 512;
constexpr int kHeight = 256;
// Nine samples per pixel, so coverage comes in ninths; the cost of each fill rises with the square
// of this.
constexpr int kSamples = 3; // per axis, for smooth edges

// Channels run from 0 to 1 and the colour is not multiplied by its alpha; blend and the final
// conversion to bytes both rely on that.
struct Color {
    float r, g, b, a;
};

// Pixels are stored row by row, at y * kWidth + x, and the masks of the name use the same layout.
// Paint order matters: each fill or blend lies over what is already there.
struct Canvas {
    std::vector<Color> pixels = std::vector<Color>(kWidth * kHeight, Color{0, 0, 0, 0});

    // Paints `color` over the pixels in proportion to the shape's coverage (`inside` in pixel units).
    void fill(const std::function<bool(float, float)>& inside, Color color, int x0 = 0, int y0 = 0,
              int x1 = kWidth, int y1 = kHeight) {
        // The bounds only save work: they are clipped to the canvas, x1 and y1 are excluded, and
        // any part of a shape outside them is not painted.
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                int hits = 0;
                // The samples sit at 1/6, 1/2 and 5/6 of the pixel on each axis. A pixel with 6 of
                // its 9 samples inside gets a coverage of 0.67.
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
                if (hits) blend(x, y, color, float(hits) / (kSamples * kSamples));
            }
    }

    // The usual "over" blend for colours not multiplied by alpha. Paint of alpha 0.85 over paint
    // of alpha 0.85 gives 0.85 + 0.85 * 0.15 = 0.9775.
    void blend(int x, int y, Color color, float coverage) {
        Color& p = pixels[y * kWidth + x];
        const float a = color.a * coverage;
        const float outA = a + p.a * (1.0f - a);
        // Both layers are fully transparent here, and the divisions below would be by zero.
        if (outA <= 0.0f) return;
        p.r = (color.r * a + p.r * p.a * (1.0f - a)) / outA;
        p.g = (color.g * a + p.g * p.a * (1.0f - a)) / outA;
        p.b = (color.b * a + p.b * p.a * (1.0f - a)) / outA;
        p.a = outA;
    }
};

std::function<bool(float, float)> Ellipse(float cx, float cy, float rx, float ry) {
    // The centre and radii are captured by value, since the returned function outlives this call.
    return [=](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    };
}

std::function<bool(float, float)> Box(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// A birch: a slim white trunk with dark marks and a crown of overlapping leaf clusters.
void DrawBirch(Canvas& canvas, float baseX, float baseY, float height, bool leanLeft) {
    const float lean = leanLeft ? -1.0f : 1.0f;
    // The proportions follow from the height, so a birch scales as a whole; only the rim and the
    // margins of the painted areas are in fixed pixels.
    const float width = height * 0.07f;
    const Color trunk{0.95f, 0.94f, 0.90f, 1.0f};
    const Color mark{0.12f, 0.12f, 0.12f, 1.0f};
    // t runs from 0 at the foot to 1 at the top. The centre line shifts with t squared, so the
    // trunk leaves the ground upright and bends more towards the top, while its width tapers to
    // 40%. At height 172 the half width goes from about 6.0 to 2.4 pixels and the top leans 13.8
    // pixels aside.
    auto trunkShape = [=](float x, float y) {
        if (y > baseY || y < baseY - height) return false;
        const float t = (baseY - y) / height;
        const float centre = baseX + lean * t * t * height * 0.08f;
        const float half = width * (1.0f - 0.6f * t) * 0.5f;
        return std::fabs(x - centre) <= half;
    };
    canvas.fill(trunkShape, Color{0.2f, 0.22f, 0.16f, 1.0f}, int(baseX - height), int(baseY - height * 1.2f),
                int(baseX + height), int(baseY + 2));
    // The same trunk, 1.5 pixels narrower on each side and at the foot. Painted over the dark
    // shape, it leaves a dark rim; the bend and taper must match trunkShape or the rim becomes
    // uneven.
    auto inner = [=](float x, float y) {
        if (y > baseY - 1.5f || y < baseY - height) return false;
        const float t = (baseY - y) / height;
        const float centre = baseX + lean * t * t * height * 0.08f;
        const float half = width * (1.0f - 0.6f * t) * 0.5f - 1.5f;
        return std::fabs(x - centre) <= half;
    };
    canvas.fill(inner, trunk, int(baseX - height), int(baseY - height * 1.2f), int(baseX + height),
                int(baseY + 2));
    // Seven marks from 8% to 74% of the height, alternately left and right of the bent centre
    // line.
    for (int i = 0; i < 7; ++i) {
        const float t = 0.08f + i * 0.11f;
        const float y = baseY - t * height;
        const float centre = baseX + lean * t * t * height * 0.08f;
        const float side = (i % 2 ? 1.0f : -1.0f) * width * 0.18f;
        canvas.fill(Ellipse(centre + side, y, width * 0.28f, height * 0.012f), mark, int(centre - width),
                    int(y - 6), int(centre + width), int(y + 6));
    }
    const Color leafDark{0.22f, 0.50f, 0.20f, 0.95f};
    const Color leafLight{0.45f, 0.72f, 0.28f, 0.95f};
    // This is where the centre line ends at t = 1, so the crown sits on the leaning top.
    const float crownX = baseX + lean * height * 0.08f;
    const float crownY = baseY - height * 0.78f;
    // Each row is an x offset, a y offset (positive is lower) and a radius, as fractions of the
    // tree's height.
    const float clusters[][3] = {{-0.20f, 0.05f, 0.20f}, {0.18f, 0.02f, 0.19f}, {0.0f, -0.16f, 0.22f},
                                 {-0.12f, 0.22f, 0.15f}, {0.14f, 0.24f, 0.14f}, {0.02f, 0.10f, 0.2f}};
    for (const auto& c : clusters)
        canvas.fill(
            Ellipse(crownX + c[0] * height, crownY + c[1] * height, c[2] * height, c[2] * height * 0.9f),
            leafDark);
    // A second pass, so that no dark cluster covers a highlight. Each highlight is smaller and
    // shifted up and to the left, whichever way the tree leans.
    for (const auto& c : clusters)
        canvas.fill(Ellipse(crownX + c[0] * height - c[2] * height * 0.2f,
                            crownY + c[1] * height - c[2] * height * 0.25f, c[2] * height * 0.6f,
                            c[2] * height * 0.5f),
                    leafLight);
}

// A file that cannot be opened gives an empty vector, which main has to check.
std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// UTF-8 to code points.
std::vector<int> CodePoints(const std::string& text) {
    std::vector<int> points;
    for (size_t i = 0; i < text.size();) {
        // Unsigned, because a plain char may be negative and would then pass for ASCII below.
        const unsigned char c = text[i];
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte; each following byte adds six. For E9
        // 87 8E, the length is 3 and the steps give 0x9, 0x247 and 0x91CE, which is 野.
        int point = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (text[i + k] & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// The name's coverage mask, centred on (cx, baseline), as wide as `maxWidth` at most.
std::vector<float> NameMask(const stbtt_fontinfo& font, const std::vector<int>& points, float cx,
                            float baseline, float pixelHeight, float maxWidth) {
    float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    // The pen's travel over the whole name at scale s, kerning included; the drawing loop below
    // must advance in the same way or the name is off centre.
    auto measure = [&](float s) {
        float width = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, points[i], &advance, &bearing);
            width += advance * s;
            if (i + 1 < points.size())
                width += stbtt_GetCodepointKernAdvance(&font, points[i], points[i + 1]) * s;
        }
        return width;
    };
    // The width is proportional to the scale, so one correction is enough: a name 425 wide with a
    // limit of 340 is scaled by 0.8, in height as well. A shorter name is not stretched.
    if (measure(scale) > maxWidth) scale *= maxWidth / measure(scale);
    std::vector<float> mask(kWidth * kHeight, 0.0f);
    float x = cx - measure(scale) * 0.5f;
    for (size_t i = 0; i < points.size(); ++i) {
        int w = 0, h = 0, xo = 0, yo = 0;
        // The fraction of x goes into the rasterising and its whole part into the column below: at
        // x = 100.3 the glyph is drawn 0.3 pixels to the right and placed from column 100 + xo.
        unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&font, scale, scale, x - std::floor(x), 0.0f,
                                                                 points[i], &w, &h, &xo, &yo);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int px = int(std::floor(x)) + xo + col, py = int(baseline) + yo + row;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                // Boxes of neighbouring glyphs can overlap, and the maximum keeps an empty corner
                // of one from erasing the edge of the other.
                mask[py * kWidth + px] = std::max(mask[py * kWidth + px], bitmap[row * w + col] / 255.0f);
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, points[i], &advance, &bearing);
        x += advance * scale;
        if (i + 1 < points.size())
            x += stbtt_GetCodepointKernAdvance(&font, points[i], points[i + 1]) * scale;
    }
    return mask;
}

// The mask grown by `radius` pixels (a round brush), for the outline.
std::vector<float> Grow(const std::vector<float>& mask, int radius) {
    std::vector<float> grown(mask.size(), 0.0f);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float best = 0.0f;
            // Nothing exceeds full coverage, so the search stops after the row that finds it.
            for (int dy = -radius; dy <= radius && best < 1.0f; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // This makes the brush round: with radius 7, the offset (4, 5) counts (41 <=
                    // 49) and (5, 5) does not (50).
                    if (dx * dx + dy * dy > radius * radius) continue;
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
                    best = std::max(best, mask[sy * kWidth + sx]);
                }
            grown[y * kWidth + x] = best;
        }
    return grown;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png FONT NAME\n", argv[0]);
        return 2;
    }
    // stb_truetype keeps a pointer to these bytes instead of copying them, so they must outlive
    // every use of the font.
    const std::vector<unsigned char> fontData = ReadFile(argv[2]);
    stbtt_fontinfo font;
    const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
    if (fontData.empty() || offset < 0 || !stbtt_InitFont(&font, fontData.data(), offset)) {
        std::fprintf(stderr, "cannot read the font %s\n", argv[2]);
        return 1;
    }

    Canvas canvas;
    // The mere: a still lake with a lighter rim of reflected sky.
    canvas.fill(Ellipse(256.0f, 206.0f, 230.0f, 34.0f), Color{0.10f, 0.30f, 0.45f, 0.85f});
    canvas.fill(Ellipse(256.0f, 200.0f, 214.0f, 24.0f), Color{0.22f, 0.50f, 0.68f, 0.85f});
    // Four glints, 40 by 2 pixels and 60 apart, alternately at y = 196 and 204.
    for (int i = 0; i < 4; ++i)
        canvas.fill(
            Box(150.0f + i * 60.0f, 196.0f + (i % 2) * 8.0f, 190.0f + i * 60.0f, 198.0f + (i % 2) * 8.0f),
            Color{0.75f, 0.88f, 0.95f, 0.7f});
    DrawBirch(canvas, 52.0f, 214.0f, 172.0f, true);
    DrawBirch(canvas, 462.0f, 212.0f, 150.0f, false);

    // At most 340 wide around x = 256, the name's advance stays between 86 and 426, between the
    // feet of the two birches.
    const std::vector<float> name = NameMask(font, CodePoints(argv[3]), 256.0f, 168.0f, 118.0f, 340.0f);
    const std::vector<float> outline = Grow(name, 7);
    // Grown two pixels further than the outline and shifted, so it shows beyond the outline mainly
    // below and to the right.
    const std::vector<float> shadow = Grow(name, 9);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int i = y * kWidth + x;
            // Reading 5 rows up and 4 columns left moves the shadow down and right: pixel (10, 20)
            // takes the value at (6, 15). At the top and left edges the index is held at 0.
            const int shadowIndex = std::max(0, y - 5) * kWidth + std::max(0, x - 4);
            // Shadow, outline and letters must be blended in this order. Each touches only its own
            // pixel, so one pass gives the same picture as three layers.
            if (shadow[shadowIndex] > 0.0f)
                canvas.blend(x, y, Color{0.0f, 0.0f, 0.0f, 0.35f}, shadow[shadowIndex]);
            if (outline[i] > 0.0f) canvas.blend(x, y, Color{0.09f, 0.24f, 0.12f, 1.0f}, outline[i]);
            if (name[i] > 0.0f) {
                // White at the top fading to a pale birch-leaf green at the bottom of the letters.
                const float t = std::clamp((y - 80.0f) / 90.0f, 0.0f, 1.0f);
                // t is 0 down to y = 80 and 1 from y = 170, just below the baseline at 168.
                // Halfway, at y = 125, the colour is (0.91, 0.98, 0.79).
                canvas.blend(x, y, Color{1.0f - 0.18f * t, 1.0f - 0.04f * t, 0.94f - 0.3f * t, 1.0f},
                             name[i]);
            }
        }

    std::vector<unsigned char> bytes(kWidth * kHeight * 4);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const Color& p = canvas.pixels[i];
        // Rounded rather than cut off: 0.85 becomes 217, from 216.75. PNG also expects colour not
        // multiplied by alpha, so the channels go out as they are.
        bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255.0f));
        bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255.0f));
        bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255.0f));
        bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255.0f));
    }
    if (!stbi_write_png(argv[1], kWidth, kHeight, 4, bytes.data(), kWidth * 4)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s\n", argv[1]);
    return 0;
}
