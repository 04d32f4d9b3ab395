#pragma once
// Small pictures made while the game runs and drawn as one quad each: a line of text with its dark
// outline already around it, a glyph (of a line too long to keep whole), an anti-aliased disc with its
// label over it. Zoomed out at speed 18 a forest shows some seven hundred rising texts and a hundred
// marker discs at once; drawn the usual way, each outlined glyph is nine quads (eight outline copies and
// the letter) and each disc seventy triangles, together nearly as many as the rest of the world. From
// the sheet each is one quad of the same pixels.
//
// The sheet is one RGBA texture, filled cell by cell as the pictures are first asked for: a cell is
// baked on the CPU from the font atlas's own coverage, sampled where the driver would sample it, and
// its pixels are handed to the render thread before the next frame is drawn, so a cell may be drawn in
// the frame that asked for it. The vertex colour tints a cell: a glyph's letter is white and its outline
// black, the alpha their coverages laid one over the other; a plain disc is white; a disc with its label
// is baked in its own colours and drawn in white. Main thread only, during the GUI frame.
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Process {

struct StampCell {
    ImVec2 uv0;
    ImVec2 uv1;
    ImVec2 offset; // the quad's top-left corner from the pen (glyphs) or the centre (discs), pixels
    ImVec2 size;   // the quad's size in pixels
};

// Pen positions between pixels are drawn from cells baked at 256ths of a pixel, the step the rasteriser
// snaps corners to: a coarser step moves a glyph's quad edge over a pixel centre now and then, and the
// edge column of a glyph sampled twice a pixel across is well inked. A text's pens fall on few places
// between pixels (the sums of its glyphs' advances), so a glyph has few cells.
inline constexpr int kStampPhases = 256;

class StampSheet {
  public:
    // Makes the texture (the sheet's size, all transparent) where a context is current.
    using MakeTexture = std::function<ImTextureID(int width, int height)>;
    // Writes `rgba` (rows top first) at (x, y) of the texture before the next frame is drawn.
    using UpdateTexture = std::function<void(ImTextureID texture, int x, int y, int width, int height,
                                             std::vector<unsigned char> rgba)>;

    StampSheet(int width, int height, MakeTexture make, UpdateTexture update);

    // The glyph of `font` for `c` drawn at a pen `phase` 256ths of a pixel right of a whole pixel,
    // with an outline `outline` pixels wide (0: none); null when the font's atlas keeps no pixels, the
    // glyph is missing or invisible, or the sheet is full for this frame.
    const StampCell* glyph(const ImFont& font, ImWchar c, int phase, int outline);
    // A whole line of text of `font` (its pen on a whole pixel) with an outline `outline` pixels wide,
    // laid as the usual drawing lays it: every glyph's outline copies, then the letters over them; null
    // as above, and for a line longer than the sheet keeps whole.
    const StampCell* text(const ImFont& font, std::string_view text, int outline);
    // The library's anti-aliased fill of a circle of `radius` pixels and `segments` sides, centred on a
    // pixel corner; null as above.
    const StampCell* disc(float radius, int segments);
    // A disc as above in `color` with a label of `font` in white over it, its pen `pen` whole pixels from
    // the disc's centre: one picture, drawn in white. Null as above, and when the label reaches out of the
    // disc's cell.
    const StampCell* marker(float radius, int segments, ImU32 color, const ImFont& font,
                            std::string_view label, ImVec2 pen);

    ImTextureID texture() const { return _texture; }
    int cellCount() const { return _count; }

  private:
    static constexpr size_t kMostTextBytes = 96;
    static constexpr int kMostTextWidth = 320;
    static constexpr int kMostTextHeight = 64;
    // Room for a picture of `width` x `height` pixels, or false; `x`, `y` set to its corner.
    bool room(int width, int height, int& x, int& y);
    // The picture written into room found for it: a cell to copy at once (the next call reuses it), or
    // null when there is no room.
    const StampCell* place(int width, int height, std::vector<unsigned char>& rgba, ImVec2 offset);
    using Key = std::tuple<const void*, uint32_t, int, int>;
    using TextKey = std::tuple<const void*, std::string, int>;
    using MarkerKey = std::tuple<const void*, std::string, uint32_t, int, ImU32, int, int>;
    const StampCell* keep(const Key& key, int width, int height, std::vector<unsigned char> rgba,
                          ImVec2 offset);
    // Starts afresh when the fonts were replaced, or when the sheet filled in an earlier frame.
    void forgetWhenStale(const ImFontAtlas* atlas);

    int _width;
    int _height;
    MakeTexture _make;
    UpdateTexture _update;
    ImTextureID _texture = nullptr;
    std::map<Key, StampCell> _cells;
    std::map<TextKey, StampCell> _texts;
    std::map<MarkerKey, StampCell> _markers;
    StampCell _placed;
    int _count = 0;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    const ImFontAtlas* _atlas = nullptr;
    ImTextureID _atlasTexture = nullptr;
    int _fullSinceFrame = -1;
};

// The sheet the world's texts and markers draw from: the game window's (made at its first use), a
// test's when one is set, else none (headless: the usual drawing is used).
StampSheet* ActiveStampSheet();
// A test's sheet, or null to go back to the window's. The caller keeps it alive while it is set.
void SetActiveStampSheet(StampSheet* sheet);

// A line of text laid out from a sheet as the library lays out its glyphs: the pen on the whole pixel
// at or left of the position, then on by each glyph's advance; a quad a visible glyph.
struct StampText {
    struct Quad {
        const StampCell* cell;
        ImVec2 at; // the quad's top-left corner
    };
    static constexpr int kMostQuads = 64;
    Quad quads[kMostQuads];
    int count = 0;
};
// False when the sheet cannot give every glyph of `text` with `font` at its own size (a glyph the font
// lacks, a line break, a full sheet): the text is then drawn the usual way, whose drawing also records
// the characters the font lacks.
bool LayOutStampText(StampSheet& sheet, const ImFont& font, ImVec2 position, std::string_view text,
                     int outline, StampText& laidOut);
// Draws the quads in `color` from the sheet's texture; those wholly outside the clip rectangle are left
// out, as the library leaves out such glyphs.
void AddStampText(ImDrawList* drawList, const StampSheet& sheet, const StampText& laidOut, ImU32 color);

// A marker: a disc of `radius` pixels and `segments` sides in `color` (its centre on the pixel corner
// nearest `centre`) and its label over it in white, its pen at `labelAt`. False, with nothing drawn, when
// the sheet cannot give them all.
bool AddStampMarker(ImDrawList* drawList, StampSheet& sheet, ImVec2 centre, float radius, int segments,
                    ImU32 color, ImVec2 labelAt, std::string_view label);

// ----- The pixel work, on its own for the tests

// A glyph's coverage at pixel centres as the driver samples it: the glyph's quad in pixels from the
// pen (x0, y0, x1, y1) mapped onto its texels (u0, v0, u1, v1) of an alpha atlas, bilinear.
struct GlyphSampler {
    const unsigned char* alpha = nullptr;
    int atlasWidth = 0;
    int atlasHeight = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // The coverage (0 to 1) of the pixel whose centre is (x, y) pixels from the pen.
    float operator()(float x, float y) const;
};

// A glyph of a line, its pen `pen` pixels right of the line's first pen (on a whole pixel).
struct PlacedGlyph {
    GlyphSampler sampler;
    float pen = 0.0f;
};
// The cell of a line of glyphs: the letters over eight copies of each `outline` pixels around it (each at
// 200/255 of the letters' alpha), laid one over the other as the usual drawing lays them at full alpha;
// `outline` 0 gives the letters alone. Sets the cell's size and its offset from the first pen; rows top
// first, RGBA.
std::vector<unsigned char> BakeTextCell(const std::vector<PlacedGlyph>& glyphs, int outline, int& width,
                                        int& height, ImVec2& offset);

// A disc's cell: the coverage of the library's anti-aliased fill of a polygon of `segments` corners on
// the circle (full half a pixel inside its sides, nothing half a pixel outside), its centre on the
// middle pixel corner. Sets its size; RGBA, rows top first.
std::vector<unsigned char> BakeDiscCell(float radius, int segments, int& size);

} // namespace Process
